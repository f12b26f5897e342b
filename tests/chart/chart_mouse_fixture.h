#pragma once
// A demo data folder and an open daily chart window for the tests of the mouse
// tools: clicks and moves at the pixels of given bars and prices, the chart's tool
// file, and the main window's hooks recorded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QtTest/QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_image_view.h"
#include "chart/chart_settings_file.h"
#include "chart/graph_form.h"
#include "chart/graph_form_hooks.h"
#include "database/color_themes.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/open_charts.h"
#include "database/settings_record.h"
#include "engine/stock_graph.h"
#include "engine/tool_store.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"
#include "workspace/annotation_state.h"
#include "workspace/drawing_tool_state.h"
#include "workspace/main_window_state.h"

namespace kvt::test {

class ChartMouseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        fixtures::DemoOptions options;
        options.Securities = 120;
        options.Years = 2;
        options.Seed = 7;
        options.Threads = 2;
        ASSERT_TRUE(fixtures::BuildDemoFolder(folder_->path(), options));
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override {
        scope_ = std::make_unique<DataFolderScope>(folder_->path());
        savedSettings_ = Settings;
        savedNow_ = CurrentDateTime.load();
        Settings = DefaultSettings();
        Settings.Language = 'H';
        Settings.FontSize = 8;
        Settings.OscillatorSize = 1;
        Settings.OpenChartMode = 0;
        Settings.NoFixedTimeRanges = 0;
        Settings.OscillatorScroll = 0;
        Settings.NoLineAutoExtension = 1;
        CurrentDateTime = fixtures::DemoLastDay() + EncodeTime(17, 30, 0);
        SetThemeColors(0);
        LoadMasterTables();
        ActiveChartId.clear();
        ChartTemplateName.clear();
        OpenChartCount = 0;
        EmptyOpenChartsList();
        RemoveFile(DefsGraphFileName());
        MakeFolders(folder_->file("NLINES/"));
        for (const std::string& name : ListFolder(folder_->file("NLINES/")))
            RemoveFile(folder_->file("NLINES/" + name));
        ClearDrawingToolState();
        AnnotationKind = 0;
        AnnotationArmed = 0;
        AnnotationColor = clBlack;
        dialogs_ = std::make_unique<DialogScript>();
        ChartHooks = GraphFormHooks{};
        ChartHooks.ShowStatusMessage = [this](const std::string& text) { status_.push_back(text); };
        ChartHooks.ReleaseToolButton = [this](ToolButton b) { released_.push_back(b); };
    }
    void TearDown() override {
        for (const QPointer<TGraphForm>& form : forms_)
            if (form) form->close();
        Flush();
        ChartHooks = GraphFormHooks{};
        ClearDrawingToolState();
        AnnotationArmed = 0;
        dialogs_.reset();
        InstallMasterTables(nullptr);
        EmptyOpenChartsList();
        Settings = savedSettings_;
        CurrentDateTime = savedNow_;
        scope_.reset();
    }

    static void Flush() {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The first share with two years of history.
    static SecurityRecord Share() {
        const auto tables = MasterTablesSnapshot();
        for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
            const SecurityRecord& s = tables->Securities[static_cast<std::size_t>(i)];
            if (s.Group == 2 && FileSize(GetHistoryFileName(s)) > 25 * 400) return s;
        }
        ADD_FAILURE() << "no share";
        return {};
    }

    TGraphForm* Open(const SecurityRecord& s, int width = 1000, int height = 640) {
        auto* form = new TGraphForm;
        forms_.push_back(form);
        form->resize(width, height);
        form->LoadGraph(s, 1);
        // Shown, so that the toolkit's mouse moves reach the images.
        form->show();
        Flush();
        return form;
    }
    TGraphForm* OpenShare() { return Open(Share()); }

    // The pixel of a bar and of a price on the form's chart.
    static int X(TGraphForm* f, std::int32_t bar) { return f->Graph->BarX(bar); }
    static int Y(TGraphForm* f, double price) { return f->Graph->PriceToY(price); }
    // The bar n bars before the last visible one.
    static std::int32_t Back(TGraphForm* f, int n) { return f->Graph->LastVisible() - n; }

    // A click (press and release) on the price image, through the handlers.
    static void Click(TGraphForm* f, int x, int y, MouseButton b = MouseButton::Left) {
        f->GraphImageMouseDown(b, x, y);
        f->GraphImageMouseUp(b, x, y);
    }
    // Moves the mouse to the point a refresh step's worth of times.
    static void MoveTo(TGraphForm* f, int x, int y) {
        for (int i = 0; i < 6; ++i) f->GraphImageMouseMove(x, y);
    }
    // The same through the toolkit's events on the price image.
    static void QtClick(TGraphForm* f, int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseClick(f->GraphImage, b, {}, QPoint(x, y));
    }
    // The toolkit passes on only moves to another point: the mouse wanders beside
    // the target until the next move is a refresh step, then lands on it.
    static void QtMoveTo(TGraphForm* f, int x, int y) {
        QTest::mouseMove(f->GraphImage, QPoint(x + 1, y));
        const int step = std::max(1, static_cast<int>(Settings.MoveRedrawStep));
        for (int i = 0; i < 10 && (f->MoveCounter + 1) % step != 0; ++i)
            QTest::mouseMove(f->GraphImage, QPoint(x + 1 + (i % 2 == 0 ? 1 : 0), y));
        QTest::mouseMove(f->GraphImage, QPoint(x, y));
    }

    static std::vector<ChartToolRecord> Tools(TGraphForm* f) {
        const char period = f->PeriodName.empty() ? 'D' : f->PeriodName[0];
        return ReadToolFile(f->Security, period, static_cast<char>(f->ConfigLetter));
    }
    static std::string ToolFile(TGraphForm* f) {
        const char period = f->PeriodName.empty() ? 'D' : f->PeriodName[0];
        return ToolFileName(f->Security, period, static_cast<char>(f->ConfigLetter));
    }
    // Appends a record to the form's tool file.
    static void Store(TGraphForm* f, const ChartToolRecord& r) {
        const char period = f->PeriodName.empty() ? 'D' : f->PeriodName[0];
        ASSERT_TRUE(AppendToolRecord(r, f->Security, period, static_cast<char>(f->ConfigLetter)));
    }
    // A plain line from bar b1 at price p1 to bar b2 at price p2.
    static ChartToolRecord LineRecord(TGraphForm* f, std::int32_t b1, double p1, std::int32_t b2, double p2) {
        ChartToolRecord r{};
        r.Date1 = f->Graph->BarIndexToDate(b1);
        r.Date2 = f->Graph->BarIndexToDate(b2);
        r.Price1 = p1;
        r.Price2 = p2;
        r.Color = clBlue;
        return r;
    }

    // The visible price range's middle and a step of a tenth of it.
    static double MidPrice(TGraphForm* f) { return (f->Graph->ScaleMin() + f->Graph->ScaleMax()) / 2; }
    static double PriceStep(TGraphForm* f) { return (f->Graph->ScaleMax() - f->Graph->ScaleMin()) / 10; }

    static TempFolder* folder_;
    std::unique_ptr<DataFolderScope> scope_;
    std::unique_ptr<DialogScript> dialogs_;
    std::vector<QPointer<TGraphForm>> forms_;
    std::vector<std::string> status_;
    std::vector<ToolButton> released_;
    SettingsRecord savedSettings_{};
    TDateTime savedNow_ = 0;
};

inline TempFolder* ChartMouseTest::folder_ = nullptr;

}  // namespace kvt::test
