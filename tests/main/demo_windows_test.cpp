// The main window over a demo data folder: six charts laid out by the six split,
// eight charts by every arrangement, the delivered split screen of Israel, and the
// Gann spiral panel. With KVT_SHOT_DIR set the window is saved there after each step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <atomic>
#include <set>

#include "chart/chart_image_view.h"
#include "chart/chart_settings_file.h"
#include "chart/graph_form.h"
#include "chart/tech_tools_params.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "main/mdi_children.h"
#include "main/window_arrangement.h"
#include "platform/sys/text_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_hint.h"
#include "scanner/scanner_hooks.h"
#include "scanner/super_kvt_form.h"
#include "tests/support/keyboard.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/program_files/program_files.h"
#include "tools/program_files/split_screens.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

void Shot(QWidget& window, const char* name) {
    const QByteArray folder = qgetenv("KVT_SHOT_DIR");
    if (folder.isEmpty()) return;
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(QString::fromLocal8Bit(folder) + "/" + name));
}

class DemoWindows : public testing::Test {
protected:
    void SetUp() override {
        fixtures::DemoOptions options;
        options.Securities = 300;
        options.Years = 2;
        options.Threads = 3;
        ASSERT_TRUE(fixtures::BuildDemoFolder(folder.path(), options));
        ASSERT_TRUE(WriteProgramFiles(folder.path()));
        formerNow = CurrentDateTime.load();
        CurrentDateTime = fixtures::DemoLastDay() + 0.75;
        form = std::make_unique<TControlForm>();
        Settings.UpdateServerMode = 0;
        Settings.OpenChartMode = 1;
        form->resize(1600, 1000);
        form->show();
        form->OpeningPanel->hide();
    }
    void TearDown() override {
        form.reset();
        CurrentDateTime = formerNow;
    }
    std::vector<QMdiSubWindow*> Charts() const {
        std::vector<QMdiSubWindow*> out;
        for (QMdiSubWindow* child : ChildrenInOrder(form->mdiArea()))
            if (!WindowHint(child).empty()) out.push_back(child);
        return out;
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DialogScript script;
    std::unique_ptr<TControlForm> form;
    TDateTime formerNow = 0;
};

TEST_F(DemoWindows, SixChartsTakeTheSixSplit) {
    for (std::int32_t number : {1334, 1333, 1337, 1221, 11111024, 11111030}) form->OpenChart(number, 0, 0);
    ASSERT_EQ(Charts().size(), 6u);
    // The tiles of the area as the command finds it.
    ArrangementInput in;
    in.areaWidth = form->mdiArea()->viewport()->width();
    in.areaHeight = form->mdiArea()->viewport()->height();
    in.childCount = 6;
    form->PrisaClick();
    const std::vector<ChildPlace> places = ArrangeChildren(Arrangement::Six, in);
    const std::vector<QMdiSubWindow*> charts = Charts();
    for (size_t i = 0; i < charts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(charts[i]->geometry(), QRect(places[i].left, places[i].top, places[i].width, places[i].height));
    }
    Shot(*form, "six-charts.png");
}

// With the scanner open among them, the six charts take the six tiles and the
// scanner none: it stays where it was, behind them, with no piece of it left in a
// tile.
TEST_F(DemoWindows, TheSixSplitWithTheScannerOpenTilesTheChartsOnly) {
    ScannerHooks.DownloadServerFile = [](const std::string&, const std::string&, const std::string&, bool, bool,
                                         const std::atomic<bool>*) { return false; };
    for (std::int32_t number : {1334, 1333, 1337}) form->OpenChart(number, 0, 0);
    form->M_More_SuperKvtClick();
    ASSERT_FALSE(ScannerWindows().empty());
    auto* scanner = qobject_cast<QMdiSubWindow*>(ScannerWindows().back()->parentWidget());
    ASSERT_NE(scanner, nullptr);
    for (std::int32_t number : {1221, 11111024, 11111030}) form->OpenChart(number, 0, 0);
    ASSERT_EQ(Charts().size(), 6u);
    // The user works in the main window: it is the active one.
    ASSERT_TRUE(test::ActivateWindow(form.get()));
    const QRect scannerPlace = scanner->geometry();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ArrangementInput in;
    in.areaWidth = form->mdiArea()->maximumViewportSize().width();
    in.areaHeight = form->mdiArea()->maximumViewportSize().height();
    in.childCount = 6;
    const std::vector<ChildPlace> places = ArrangeChildren(Arrangement::Six, in);
    form->PrisaClick();
    QApplication::processEvents();
    std::set<std::pair<int, int>> tiles;
    for (QMdiSubWindow* chart : Charts()) tiles.insert({chart->x(), chart->y()});
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const QRect tile(places[i].left, places[i].top, places[i].width, places[i].height);
        // A chart fills the tile, in front of the scanner.
        const std::vector<QMdiSubWindow*> charts = Charts();
        const auto inTile =
            std::find_if(charts.begin(), charts.end(), [&](QMdiSubWindow* c) { return c->geometry() == tile; });
        ASSERT_NE(inTile, charts.end());
        const QList<QMdiSubWindow*> stack = form->mdiArea()->subWindowList(QMdiArea::StackingOrder);
        EXPECT_GT(stack.indexOf(*inTile), stack.indexOf(scanner));
    }
    EXPECT_EQ(tiles.size(), 6u);
    EXPECT_EQ(scanner->geometry(), scannerPlace);
    Shot(*form, "six-charts-and-the-scanner.png");
    ScannerHooks = {};
}

// Eight charts laid out by each arrangement of the Windows menu on main windows of
// 1024 x 768 and 1366 x 768, without oscillators and with five: every chart keeps
// the tile the arrangement gave it (after its relayout and the next drawing pass
// too), shows its price picture over at least half of its client height and its
// first read-out row inside the window.
TEST_F(DemoWindows, EveryArrangementKeepsEachChartsPicture) {
    Settings.OpenChartMode = 0;  // each chart takes the general chart settings
    // Eight daily charts: the indices the demo holds and shares of group 2.
    std::vector<std::int32_t> numbers{1334, 1333, 1337, 1221, 11111024, 11111030};
    const auto tables = MasterTablesSnapshot();
    for (std::int32_t i = 1; i <= tables->SecurityCount && numbers.size() < 8; ++i) {
        const SecurityRecord& s = tables->Securities[static_cast<std::size_t>(i)];
        // A packed record's field is read by value.
        if (s.Group == 2) numbers.push_back(std::int32_t{s.Number});
    }
    const struct {
        const char* what;
        void (TControlForm::*command)();
        Arrangement arrangement;
    } commands[] = {
        {"six", &TControlForm::PrisaClick, Arrangement::Six},
        {"four", &TControlForm::M_Windows_Prisa4Click, Arrangement::Four},
        {"horizontal", &TControlForm::M_Windows_HorizonalClick, Arrangement::Horizontal},
        {"vertical", &TControlForm::M_Windows_VerticalClick, Arrangement::Vertical},
    };
    const std::vector<std::string> oscillators[] = {{}, {"RSI=1", "MACD=1", "CCI=1", "ATR=1", "OBOS=1"}};
    for (const QSize screen : {QSize(1024, 768), QSize(1366, 768)}) {
        for (const std::vector<std::string>& defs : oscillators) {
            SCOPED_TRACE(std::to_string(screen.width()) + ", panes: " + std::to_string(defs.size()));
            ASSERT_TRUE(WriteTextLines(DefsGraphFileName(), defs));
            // A chart shown takes the palette's switches: the palette holds none of the
            // charts closed before.
            TechToolsParams = TechToolsBlock{};
            form->resize(screen);
            QApplication::processEvents();
            for (const std::int32_t number : numbers) form->OpenChart(number, 0, 0);
            ASSERT_EQ(Charts().size(), 8u);
            for (const auto& c : commands) {
                SCOPED_TRACE(c.what);
                // The tiles of the area as the command finds it.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                ArrangementInput in;
                in.areaWidth = form->mdiArea()->viewport()->width();
                in.areaHeight = form->mdiArea()->viewport()->height();
                in.childCount = 8;
                (form.get()->*c.command)();
                QApplication::processEvents();
                // The relayout 600 ms after the size change, then a refresh's drawing pass.
                for (QMdiSubWindow* sub : Charts()) {
                    auto* chart = dynamic_cast<TGraphForm*>(sub->widget());
                    ASSERT_TRUE(chart);
                    for (int tick = 0; tick < 6; ++tick) chart->ResizingTimerTimer();
                    chart->ReDrawGraph();
                }
                QApplication::processEvents();
                const std::vector<ChildPlace> places = ArrangeChildren(c.arrangement, in);
                const std::vector<QMdiSubWindow*> charts = Charts();
                for (std::size_t i = 0; i < charts.size(); ++i) {
                    if (!places[i].moves) continue;
                    SCOPED_TRACE(i);
                    auto* chart = dynamic_cast<TGraphForm*>(charts[i]->widget());
                    const QRect tile(places[i].left, places[i].top, places[i].width, places[i].height);
                    EXPECT_EQ(charts[i]->geometry(), tile);
                    EXPECT_EQ(CountOscillatorPanes(chart->ChartIndicators), static_cast<int>(defs.size()));
                    const int client = chart->height();
                    EXPECT_GE(chart->GraphImage->height(), client - client / 2);
                    EXPECT_EQ(chart->PriceImage().height(), chart->GraphImage->height());
                    const QRect name(chart->Name_Label->mapTo(chart, QPoint(0, 0)), chart->Name_Label->size());
                    EXPECT_TRUE(chart->rect().contains(name));
                    EXPECT_EQ(name.y(), chart->BottomStrip->y());
                }
            }
            form->M_Windows_CloseClick();
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(DemoWindows, DeliveredSplitScreenOpensItsFourCharts) {
    for (int i = 0; i < 4; ++i) script.answerButton(MsgButton::Yes);
    form->FourCharts1Click();
    const std::vector<QMdiSubWindow*> charts = Charts();
    ASSERT_EQ(charts.size(), 4u);
    const std::vector<ScreenConfigRecord> records = SplitScreenRecords(1);
    // The last opened is the active one, first in child order.
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const ScreenConfigRecord r = records[3 - i];
        EXPECT_EQ(charts[i]->geometry(), QRect(r.Left, r.Top, r.Width, r.Height));
    }
    Shot(*form, "split-screen-israel.png");
}

// The four delivered split screens in the work area of the small and the large
// screen, in both languages: four charts, each inside the area, none over another.
TEST_F(DemoWindows, SplitScreensOpenSideBySideInsideTheWorkArea) {
    void (TControlForm::*items[])() = {&TControlForm::FourCharts1Click, &TControlForm::FourCharts2Click,
                                       &TControlForm::FourCharts3Click, &TControlForm::FourCharts4Click};
    for (const char language : {'H', 'E'}) {
        form.reset();
        SettingsRecord settings = DefaultSettings();
        settings.Language = language;
        ASSERT_TRUE(WriteSettingsFile(folder.file("Defs2010.Dat"), settings));
        form = std::make_unique<TControlForm>();
        Settings.UpdateServerMode = 0;
        Settings.OpenChartMode = 1;
        form->show();
        form->OpeningPanel->hide();
        for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
            form->LayoutForScreenSize(screen.width(), screen.height());
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QRect area = form->mdiArea()->viewport()->rect();
            for (int n = 1; n <= 4; ++n) {
                SCOPED_TRACE(std::string(1, language) + " " + std::to_string(screen.width()) + " MainScr" +
                             std::to_string(n) + " in " + std::to_string(area.width()) + "x" +
                             std::to_string(area.height()));
                for (int i = 0; i < 4; ++i) script.answerButton(MsgButton::Yes);
                (form.get()->*items[n - 1])();
                QApplication::processEvents();
                const std::vector<QMdiSubWindow*> charts = Charts();
                ASSERT_EQ(charts.size(), 4u);
                for (size_t i = 0; i < charts.size(); ++i) {
                    const QRect place = charts[i]->geometry();
                    EXPECT_TRUE(area.contains(place)) << i;
                    for (size_t j = i + 1; j < charts.size(); ++j)
                        EXPECT_FALSE(place.intersects(charts[j]->geometry())) << i << " over " << j;
                }
                form->M_Windows_CloseClick();
                QApplication::processEvents();
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }
}

TEST_F(DemoWindows, GannSpiralPanel) {
    form->M_Tools_Gan_G3Click();
    ASSERT_FALSE(form->GanPanel->isHidden());
    Shot(*form, "gann-spiral-window.png");
    if (const QByteArray shots = qgetenv("KVT_SHOT_DIR"); !shots.isEmpty()) {
        EXPECT_TRUE(form->GanPicture.save(QString::fromLocal8Bit(shots) + "/gann-spiral.png"));
    }
}

}  // namespace
}  // namespace kvt
