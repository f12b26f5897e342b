// The chart window's menus and side panels on an open chart: erasures, the trend
// panel's pivot lines, the relayout, the detached window and the day cursor.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QComboBox>
#include <QDateEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_image_view.h"
#include "chart/graph_form.h"
#include "chart/chart_window_state.h"
#include "chart/graph_form_hooks.h"
#include "database/color_themes.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/open_charts.h"
#include "database/settings_record.h"
#include "database/watch_list.h"
#include "workspace/main_window_state.h"
#include "engine/stock_graph.h"
#include "engine/tool_store.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "tests/support/date_typing.h"
#include "tests/support/keyboard.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wheel.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/master_files.h"

namespace kvt {
namespace {

constexpr std::int32_t kShare = 1234;
constexpr std::int32_t kYoungShare = 1235;  // 15 bars: too few for the trend score
constexpr std::int32_t kForeign = 3001;     // traded Monday to Friday

// Bars of the weekdays Monday to Friday from firstDay on.
std::vector<PriceBar> MondayToFridayBars(std::int32_t firstDay, int count) {
    std::vector<PriceBar> bars;
    for (std::int32_t day = firstDay; static_cast<int>(bars.size()) < count; ++day) {
        const int weekday = DayOfWeek(day);
        if (weekday == 1 || weekday == 7) continue;  // Sunday and Saturday
        const double close = 20 + 0.1 * static_cast<double>(bars.size());
        bars.push_back(PriceBar{day, close, close, close * 0.99, close * 1.01, 500});
    }
    return bars;
}

class GraphFormPanels : public ::testing::Test {
protected:
    void SetUp() override {
        using fixtures::IndexEntry;
        const std::vector<IndexEntry> entries = {{kShare, "טבע", 2, 1, "TEVA"}, {kYoungShare, "חדשה", 2, 1, "NEW"},
                                                 {kForeign, "Abroad", 3, 1, "ABRD"}};
        ASSERT_TRUE(fixtures::WriteIndexFile(folder.path(), entries));
        const std::int32_t first = static_cast<std::int32_t>(EncodeDate(2024, 1, 7));
        ASSERT_TRUE(fixtures::WriteHistory(folder.path(), 2, kShare, fixtures::MakeDailyBars(first, 120, 100.0)));
        ASSERT_TRUE(fixtures::WriteHistory(folder.path(), 2, kYoungShare, fixtures::MakeDailyBars(first + 105, 15, 50.0)));
        ASSERT_TRUE(fixtures::WriteHistory(folder.path(), 3, kForeign, MondayToFridayBars(first, 120)));
        MakeFolders(folder.file("NLINES/Conf"));
        savedSettings = Settings;
        savedNow = CurrentDateTime.load();
        Settings = DefaultSettings();
        Settings.Language = 'H';
        Settings.OpenChartMode = 1;
        Settings.NoFixedTimeRanges = 1;
        CurrentDateTime = first + 125 + EncodeTime(17, 0, 0);
        SetThemeColors(0);
        LoadMasterTables();
        ActiveChartId.clear();
        EmptyOpenChartsList();
    }
    void TearDown() override {
        for (const QPointer<TGraphForm>& f : forms)
            if (f) f->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InstallMasterTables(nullptr);
        EmptyOpenChartsList();
        Settings = savedSettings;
        CurrentDateTime = savedNow;
    }
    TGraphForm* Open(std::int32_t number, QWidget* parent = nullptr) {
        auto* form = new TGraphForm(parent);
        forms.push_back(form);
        form->resize(900, 600);
        form->LoadGraph(FindSecurity("", 0, number, "", 0), 1);
        return form;
    }
    // The share's chart in a language, shown: a label's new text asks a shown strip
    // to place the read-outs again.
    TGraphForm* OpenShown(char language) {
        Settings.Language = language;
        TGraphForm* form = Open(kShare);
        form->setLayoutDirection(language == 'H' ? Qt::RightToLeft : Qt::LeftToRight);
        form->show();
        return form;
    }
    // A shown chart laid out at a size, with the fields as the mouse over the last bar
    // writes them (more than once: a strip that grows builds the chart again, which
    // writes its own).
    static void LayOutWithReadouts(TGraphForm* form, QSize size) {
        form->resize(size);
        QApplication::processEvents();
        form->Resizing_Graph();
        for (int move = 0; move < 3; ++move) {
            form->Update_StatusBar(form->Graph->BarCount(), -1, -1, form->Graph->LastVisibleDate());
            QApplication::processEvents();
        }
    }
    // A shown chart resized and laid out again.
    static void LayOutAt(TGraphForm* form, int width, int height) {
        form->resize(width, height);
        QApplication::processEvents();
        form->Resizing_Graph();
        QApplication::processEvents();
    }
    std::string ToolFile(TGraphForm* form) const { return ToolFileName(form->Security, 0, 0); }
    // A line, a hand level, a pivot level and a computed level in the chart's tool file.
    void WriteTools(TGraphForm* form) const {
        const SecurityRecord& s = form->Security;
        const TDateTime d = form->FromDate + 5;
        ASSERT_TRUE(CreateToolFile(s, 0, 0).ok());
        ASSERT_TRUE(AppendTool(0, 0, clBlue, d, d + 10, 95, 105, 0, "", "", s, 0, kToolLine, 0, 0, 0));
        ASSERT_TRUE(AppendTool(0, 0, clBlue, 0, 0, 101, 101, 0, "", "", s, 0, kToolLine, 0, 0, 0));
        ASSERT_TRUE(AppendTool(1, 1, clBlack, 0, 0, 102, 102, 0, "", "DOT", s, 0, kToolLine, 0, 0, 0));
        ASSERT_TRUE(AppendTool(2, 2, clRed, 0, 0, 103, 103, 0, "", "", s, 0, kToolLine, 0, 0, 0));
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DialogScript script;
    std::vector<QPointer<TGraphForm>> forms;
    SettingsRecord savedSettings{};
    TDateTime savedNow = 0;
};

// ---- view ----

TEST_F(GraphFormPanels, StartKeyMinusOnAMondayGoesToFriday) {
    TGraphForm* form = Open(kForeign);
    ASSERT_TRUE(form->Graph);
    TDateTime monday = form->Graph->FirstDate() + 30;
    while (DayOfWeek(monday) != 2) ++monday;
    form->FromDate = monday;
    form->RangeChanged = 1;
    form->ReDrawGraph();
    ASSERT_EQ(std::floor(form->FromDate), monday);
    form->FromDateScrollBarKeyPress('-');
    EXPECT_EQ(std::floor(form->FromDate), monday - 3);
    EXPECT_EQ(DayOfWeek(static_cast<std::int32_t>(std::floor(form->FromDate))), 6);
}

// A click gives a date scroll bar the keyboard; its "+" and "-" then step its date
// (the end bar by a bar, the start bar by a day on a daily chart).
TEST_F(GraphFormPanels, DateScrollBarsTakeTheKeysOnceClicked) {
    struct Case {
        const char* name;
        QScrollBar* TGraphForm::*bar;
        Qt::Key key;
    };
    const Case cases[] = {
        {"start +", &TGraphForm::FromDateScrollBar, Qt::Key_Plus},
        {"start -", &TGraphForm::FromDateScrollBar, Qt::Key_Minus},
        {"end -", &TGraphForm::UntilDateScrollBar, Qt::Key_Minus},
        {"end +", &TGraphForm::UntilDateScrollBar, Qt::Key_Plus},
    };
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    form->FromDate = form->Graph->FirstDate() + 40;
    form->UntilDate = form->Graph->EndDate() - 20;
    form->RangeChanged = 1;
    form->ReDrawGraph();
    ASSERT_TRUE(test::ActivateWindow(form));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QScrollBar* bar = form->*c.bar;
        form->GraphImage->setFocus();
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 2));
        ASSERT_EQ(QApplication::focusWidget(), bar);
        const TDateTime from = form->FromDate, until = form->UntilDate;
        const bool plus = c.key == Qt::Key_Plus;
        const TDateTime expected = bar == form->UntilDateScrollBar
                                       ? (plus ? form->Graph->NextEndDate() : form->Graph->PrevEndDate())
                                       : from + (plus ? 1 : -1);
        test::PressKey(c.key);
        if (bar == form->UntilDateScrollBar) {
            EXPECT_DOUBLE_EQ(form->UntilDate, expected);
            EXPECT_DOUBLE_EQ(form->FromDate, from);
        } else if (plus) {
            EXPECT_EQ(std::floor(form->FromDate), std::floor(expected));
            EXPECT_DOUBLE_EQ(form->UntilDate, until);
        } else {
            // Back to the bar before, over the days without one.
            EXPECT_LE(form->FromDate, expected);
            EXPECT_GE(form->FromDate, expected - 3);
            EXPECT_DOUBLE_EQ(form->UntilDate, until);
        }
    }
}

// ---- erasure ----

// The start box takes a date the user types, in either language, whether the whole
// date is typed over the text or only the day over a clicked day.
TEST_F(GraphFormPanels, StartBoxTakesTheTypedDate) {
    // A share traded Sunday to Thursday from January 2024 to December 2026: every day
    // the cases type is a trading day, so the chart starts on that very day.
    constexpr std::int32_t kLongShare = 1236;
    const std::vector<fixtures::IndexEntry> entries = {{kLongShare, "ותיקה", 2, 1, "OLD"}};
    ASSERT_TRUE(fixtures::WriteIndexFile(folder.path(), entries));
    const std::int32_t first = static_cast<std::int32_t>(EncodeDate(2024, 1, 7));
    ASSERT_TRUE(fixtures::WriteHistory(folder.path(), 2, kLongShare, fixtures::MakeDailyBars(first, 760, 10.0)));
    LoadMasterTables();
    CurrentDateTime = EncodeDate(2026, 12, 17) + EncodeTime(12, 0, 0);
    for (const char language : {'H', 'E'}) {
        Settings.Language = language;
        TGraphForm* form = Open(kLongShare);
        ASSERT_TRUE(form->Graph);
        form->setLayoutDirection(language == 'H' ? Qt::RightToLeft : Qt::LeftToRight);
        ASSERT_TRUE(test::ActivateWindow(form));
        QDateEdit* box = form->FromDatePicker;
        for (const test::DateEntry entry : {test::DateEntry::WholeText, test::DateEntry::DayClicked}) {
            for (const test::TypedDate& typed : test::kTypedDates) {
                SCOPED_TRACE(std::string(1, language) + " " + test::EntryName(entry) + " " + typed.Text);
                // The chart starts on a day of the typed month first.
                box->setDate(test::DateBefore(typed));
                form->FromDatePickerCloseUp();
                const TDateTime before = form->FromDate;
                ASSERT_EQ(ToQDate(before).month(), test::DateBefore(typed).month());

                test::TypeDate(box, typed, entry);

                // A day the calendar lacks leaves the start where it was.
                const QDate expected = typed.Date.isValid() ? typed.Date : ToQDate(before);
                EXPECT_EQ(test::DayMonthYear(ToQDate(form->FromDate)), test::DayMonthYear(expected));
                EXPECT_EQ(test::DayMonthYear(box->date()), test::DayMonthYear(expected));
                EXPECT_EQ(box->text().toStdString(), test::DayMonthYear(expected));
            }
        }
        form->close();
    }
}

TEST_F(GraphFormPanels, ErasureItemsAskFirstAndNoKeepsTheFile) {
    using Handler = void (TGraphForm::*)();
    const std::pair<const char*, Handler> items[] = {
        {"tools", &TGraphForm::PU_DelToolsClick},     {"gann", &TGraphForm::PU_DelGanClick},
        {"fib days", &TGraphForm::PU_DelFibDaysClick}, {"fib", &TGraphForm::PU_DelFiboClick},
        {"cycles", &TGraphForm::PU_DelCyclesClick},   {"percent", &TGraphForm::PU_DelPercClick},
        {"levels", &TGraphForm::PU_DelLevelsClick},   {"verticals", &TGraphForm::PU_DelVerticalsClick},
        {"lines", &TGraphForm::PU_DelLinesClick},     {"all", &TGraphForm::Pu_DelAllClick},
    };
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    WriteTools(form);
    const std::string before = ReadWholeFile(ToolFile(form)).value();
    for (const auto& [name, handler] : items) {
        SCOPED_TRACE(name);
        script.calls.clear();
        script.answerButton(MsgButton::No);
        form->ChartIndicators.Ma1 = 1;
        (form->*handler)();
        EXPECT_EQ(script.calls.size(), 1u);
        EXPECT_EQ(ReadWholeFile(ToolFile(form)).value(), before);
        EXPECT_EQ(form->ChartIndicators.Ma1, 1);
    }
}

TEST_F(GraphFormPanels, ErasureItemsOnYes) {
    using Handler = void (TGraphForm::*)();
    const struct {
        const char* name;
        Handler handler;
        std::vector<double> kept;  // Price1 of the records left, in order
    } cases[] = {
        {"lines", &TGraphForm::PU_DelLinesClick, {101, 102, 103}},
        {"levels", &TGraphForm::PU_DelLevelsClick, {95}},
        {"computed levels, without a question", &TGraphForm::PU_DelLevelsLVLClick, {95, 101, 102}},
        {"all", &TGraphForm::Pu_DelAllClick, {}},
    };
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTools(form);
        script.answerButton(MsgButton::Yes);
        (form->*c.handler)();
        std::vector<double> kept;
        for (const ChartToolRecord& r : ReadToolFile(form->Security, 0, 0)) kept.push_back(r.Price1);
        EXPECT_EQ(kept, c.kept);
        script.buttons.clear();
    }
}

TEST_F(GraphFormPanels, DeleteAllReturnsToThePlainView) {
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    form->WidthRatio = 0.8;
    form->AutoVolumeScale = 0;
    form->ScaleMode = 2;
    form->ChartIndicators.Rsi = 1;
    form->ChartIndicators.JCS = 1;
    script.answerButton(MsgButton::Yes);
    form->Pu_DelAllClick();
    EXPECT_EQ(form->WidthRatio, 1.0);
    EXPECT_EQ(form->AutoVolumeScale, 1);
    EXPECT_EQ(form->ScaleMode, 0);
    EXPECT_EQ(form->ChartIndicators.Rsi, 0);
    EXPECT_EQ(form->ChartIndicators.JCS, 0);
    ASSERT_TRUE(form->Graph);
}

// ---- trend panel ----

TEST_F(GraphFormPanels, PivotButtonTwiceRestoresTheToolFile) {
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    form->PU_VelcartaTrend->setChecked(true);
    form->PU_VelcartaTrendClick();
    ASSERT_TRUE(CreateToolFile(form->Security, 0, 0).ok());
    const std::string before = ReadWholeFile(ToolFile(form)).value_or("");
    form->PivotDrawDelButClick();
    const auto drawn = ReadToolFile(form->Security, 0, 0);
    ASSERT_EQ(drawn.size(), 5u);
    for (const ChartToolRecord& r : drawn) {
        EXPECT_EQ(std::int32_t{r.Offset1}, 1);
        EXPECT_EQ(std::int32_t{r.Offset2}, 1);
        EXPECT_EQ(double{r.Price1}, double{r.Price2});
    }
    form->PivotDrawDelButClick();
    EXPECT_EQ(ReadWholeFile(ToolFile(form)).value_or(""), before);
}

TEST_F(GraphFormPanels, TrendPanelOfAYoungShareSaysNo) {
    TGraphForm* form = Open(kYoungShare);
    ASSERT_TRUE(form->Graph);
    form->PU_VelcartaTrend->setChecked(true);
    form->PU_VelcartaTrendClick();
    EXPECT_EQ(form->VelcartaTrendUpLabel->text(), QStringLiteral("לא"));
}

// ---- layout ----

TEST_F(GraphFormPanels, ABurstOfResizesRelaysOnceAfterSixTicks) {
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    form->Resizing_Graph();  // the size the test starts from is the laid-out one
    const int width = form->PriceImage().width();

    // One pixel starts nothing.
    form->resize(form->width() + 1, form->height());
    form->FormResize();
    EXPECT_FALSE(form->ResizingTimer.isActive());

    for (const int w : {950, 1000, 1050}) {
        form->resize(w, form->height());
        form->FormResize();
    }
    EXPECT_TRUE(form->ResizingTimer.isActive());
    for (int tick = 1; tick < 6; ++tick) form->ResizingTimerTimer();
    EXPECT_EQ(form->PriceImage().width(), width);
    form->ResizingTimerTimer();
    EXPECT_FALSE(form->ResizingTimer.isActive());
    EXPECT_EQ(form->PriceImage().width(), 1050);
    const QImage after = form->PriceImage().copy();
    form->ResizingTimerTimer();
    EXPECT_EQ(form->PriceImage(), after);
}

// Every control panel of the bottom strip shows at every width: on a narrow window
// the panels stand in more rows (a panel wider than the window wraps its own
// controls), the strip grows by those rows and the price image gives them up.
TEST_F(GraphFormPanels, StripPanelsWrapByWidth) {
    const struct {
        int width;
        int stripRows;  // the read-outs' rows included (two at 420, above the controls)
    } cases[] = {{1600, 2}, {900, 3}, {580, 5}, {420, 7}};
    TGraphForm* form = Open(kShare);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const QSize old = form->size();
        form->resize(c.width, 600);
        QResizeEvent event(form->size(), old);
        QApplication::sendEvent(form, &event);
        EXPECT_EQ(form->BottomStrip->height(), c.stripRows * 19);
        EXPECT_EQ(form->BottomStrip->geometry().bottom(), form->height() - 1);
        EXPECT_LE(form->GraphImage->geometry().bottom(), form->BottomStrip->y());
        std::vector<QRect> places;
        for (QWidget* panel : {form->Panel_StopDate, form->Panel_Tools, form->Panel_Buttons}) {
            SCOPED_TRACE(panel->objectName().toStdString());
            EXPECT_TRUE(panel->isVisibleTo(form));
            const QRect place(panel->mapTo(form->BottomStrip, QPoint(0, 0)), panel->size());
            EXPECT_TRUE(form->BottomStrip->rect().contains(place));
            // Below the read-outs' row, clear of the other panels.
            EXPECT_GE(place.y(), 19);
            for (const QRect& other : places) EXPECT_FALSE(other.intersects(place));
            places.push_back(place);
            // Each control whole inside its panel.
            for (QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!control->isHidden()) {
                    EXPECT_TRUE(panel->rect().contains(control->geometry())) << control->objectName().toStdString();
                }
        }
        // The read-outs' first row shows whole, clear of the controls.
        for (QLabel* label : std::initializer_list<QLabel*>{form->TheDateLabel, form->OpenLabel, form->ClosingLabel}) {
            const QRect place(label->mapTo(form->BottomStrip, QPoint(0, 0)), label->size());
            EXPECT_TRUE(form->BottomStrip->rect().contains(place)) << label->objectName().toStdString();
            for (const QRect& panel : places) EXPECT_FALSE(panel.intersects(place)) << label->objectName().toStdString();
        }
    }
    // The panels stand from the leading edge: the right in a Hebrew window (whose
    // direction the main window gives the application).
    form->setLayoutDirection(Qt::RightToLeft);
    const QSize old = form->size();
    form->resize(1600, 600);
    QResizeEvent event(form->size(), old);
    QApplication::sendEvent(form, &event);
    QApplication::sendPostedEvents();
    EXPECT_EQ(form->BottomStrip->width(), 1600);
    EXPECT_EQ(form->Panel_StopDate->mapTo(form->BottomStrip, QPoint(form->Panel_StopDate->width() - 1, 0)).x(),
              form->BottomStrip->width() - 1);
}

// A window too low for every tool row: the read-outs keep their rows, the tool rows
// show what is left and scroll over the rest, by the scroll bar or the wheel; lower
// still they fold away. A window with room shows them all, and the read-outs beside
// the controls of their last row take the mouse themselves.
TEST_F(GraphFormPanels, ToolRowsScrollWhereTheWindowIsLow) {
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    form->show();
    auto layOut = [form](int width, int height) { LayOutAt(form, width, height); };
    auto stripTop = [form](QWidget* w) { return w->mapTo(form->BottomStrip, QPoint(0, 0)).y(); };

    layOut(420, 220);
    QScrollBar* bar = form->ToolRowsScrollBar;
    ASSERT_FALSE(form->ToolRows->isHidden());
    ASSERT_FALSE(bar->isHidden());
    EXPECT_GE(form->PriceImage().height(), 110);
    const int rows = form->ToolRows->height() / 19;
    EXPECT_GE(rows, 1);
    EXPECT_EQ(bar->pageStep(), rows);
    EXPECT_GE(bar->maximum(), 1);
    EXPECT_EQ(bar->height(), form->ToolRows->height());
    const int top = stripTop(form->Panel_StopDate);
    bar->setValue(1);
    EXPECT_EQ(stripTop(form->Panel_StopDate), top - 19);
    // A notch of the wheel down steps one row more, up one row back.
    const QPoint inside(form->ToolRows->width() / 2, 5);
    for (const int delta : {-120, 120, 120}) {
        QWheelEvent wheel(inside, form->ToolRows->mapToGlobal(inside), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->ToolRows, &wheel);
    }
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(stripTop(form->Panel_StopDate), top);
    // The read-outs stand clear of the tool rows.
    const QRect tools(form->ToolRows->mapTo(form->BottomStrip, QPoint(0, 0)), form->ToolRows->size());
    for (QLabel* label : form->InfoPanel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->isHidden()) continue;
        const QRect place(label->mapTo(form->BottomStrip, QPoint(0, 0)), label->size());
        if (form->BottomStrip->rect().intersects(place)) {
            EXPECT_FALSE(tools.intersects(place)) << label->objectName().toStdString();
        }
    }

    // Lower still: only the read-outs.
    layOut(420, 90);
    EXPECT_TRUE(form->ToolRows->isHidden());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_GE(form->PriceImage().height(), 45);
    EXPECT_EQ(form->Name_Label->mapTo(form, QPoint(0, 0)).y(), form->BottomStrip->y());

    // Room enough: every row, no scroll bar; a read-out beside the last row's
    // controls is what the mouse finds there.
    layOut(590, 600);
    // The fields as the mouse over the last bar writes them (the strip that grows for
    // them builds the chart again, which writes its own).
    for (int move = 0; move < 3; ++move) {
        form->Update_StatusBar(form->Graph->BarCount(), -1, -1, form->Graph->LastVisibleDate());
        QApplication::processEvents();
    }
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(form->ToolRows->isHidden());
    int beside = 0;
    for (QLabel* label : form->InfoPanel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->isHidden() || label->y() < 19) continue;
        ++beside;
        const QPoint centre = label->mapTo(form, label->rect().center());
        EXPECT_EQ(form->childAt(centre), label) << label->objectName().toStdString();
    }
    EXPECT_GE(beside, 1);
}

// Every read-out shows whole at every width a chart opens at, in both languages:
// the fields that the upper row and the controls' last row do not hold wrap onto
// rows below, the strip grows by them and the chart above gives them up.
TEST_F(GraphFormPanels, ReadoutsWrapAndNoneIsLost) {
    for (const char language : {'H', 'E'}) {
        TGraphForm* form = OpenShown(language);
        ASSERT_TRUE(form->Graph);
        for (const int width : {320, 420, 590, 685, 755, 880, 1024, 1366, 1920}) {
            SCOPED_TRACE(std::string(1, language) + " " + std::to_string(width));
            LayOutWithReadouts(form, QSize(width, 600));

            QWidget* strip = form->BottomStrip;
            EXPECT_EQ(strip->geometry().bottom(), form->height() - 1);
            EXPECT_LE(form->GraphImage->geometry().bottom(), strip->y());
            std::vector<QRect> controls;
            for (QWidget* panel : {form->Panel_StopDate, form->Panel_Tools, form->Panel_Buttons})
                for (QWidget* c : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (!c->isHidden()) controls.emplace_back(c->mapTo(strip, QPoint(0, 0)), c->size());
            std::vector<QRect> shown;
            for (QLabel* label : form->InfoPanel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                if (label->isHidden()) continue;
                SCOPED_TRACE(label->objectName().toStdString() + " " + label->text().toStdString());
                const QRect place(label->mapTo(strip, QPoint(0, 0)), label->size());
                EXPECT_TRUE(strip->rect().contains(place));
                EXPECT_EQ(label->width(), label->sizeHint().width());
                for (const QRect& other : shown) EXPECT_FALSE(other.intersects(place));
                for (const QRect& control : controls) EXPECT_FALSE(control.intersects(place));
                shown.push_back(place);
            }
            EXPECT_GE(shown.size(), 13u);
            EXPECT_FALSE(form->ChangeOpenLabel3->text().isEmpty());
            EXPECT_FALSE(form->VolLabel->text().isEmpty());
        }
        form->close();
        QApplication::processEvents();
    }
}

// The read-outs are one line: its labels stand in consecutive places of the strip,
// row after row, with no row of controls between two of them, at every width the
// strip takes, in a window with room for every tool row and in one too low for them.
TEST_F(GraphFormPanels, ReadoutLineStandsInConsecutivePlaces) {
    for (const char language : {'H', 'E'}) {
        TGraphForm* form = OpenShown(language);
        ASSERT_TRUE(form->Graph);
        // Room for every tool row, then too low for them (the tool rows give way).
        for (const QSize size :
             {QSize(700, 600), QSize(790, 600), QSize(190, 600), QSize(700, 200), QSize(790, 180), QSize(190, 300)}) {
            SCOPED_TRACE(std::string(1, language) + " " + std::to_string(size.width()) + " x " +
                         std::to_string(size.height()));
            LayOutWithReadouts(form, size);
            QWidget* strip = form->BottomStrip;
            const auto rowOf = [strip](const QWidget* w) { return w->mapTo(strip, QPoint(0, 0)).y() / 19; };
            // The controls that show, and the strip's rows they stand in.
            std::vector<QRect> controls;
            std::set<int> controlRows;
            if (!form->ToolRows->isHidden()) {
                const QRect frame(form->ToolRows->mapTo(strip, QPoint(0, 0)), form->ToolRows->size());
                for (QWidget* panel : {form->Panel_StopDate, form->Panel_Tools, form->Panel_Buttons})
                    for (QWidget* c : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                        const QRect place = QRect(c->mapTo(strip, QPoint(0, 0)), c->size()).intersected(frame);
                        if (c->isHidden() || place.isEmpty()) continue;
                        controls.push_back(place);
                        controlRows.insert(rowOf(c));
                    }
            }
            // The labels of the line in their order, each in view.
            std::vector<std::pair<std::string, int>> line;
            for (QLabel* label : form->InfoPanel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                if (label->isHidden()) continue;
                line.emplace_back(label->objectName().toStdString() + " \"" + label->text().toStdString() + "\"",
                                  rowOf(label));
                SCOPED_TRACE(line.back().first);
                EXPECT_TRUE(form->InfoPanel->rect().contains(label->geometry()));
                EXPECT_TRUE(strip->rect().contains(QRect(label->mapTo(strip, QPoint(0, 0)), label->size())));
                for (const QRect& control : controls)
                    EXPECT_FALSE(control.intersects(QRect(label->mapTo(strip, QPoint(0, 0)), label->size())));
            }
            ASSERT_GE(line.size(), 13u);
            std::string rows;
            for (const auto& [name, row] : line) rows += " " + std::to_string(row);
            std::string tools;
            for (const int row : controlRows) tools += " " + std::to_string(row);
            SCOPED_TRACE("read-out rows:" + rows + "; control rows:" + tools);
            for (std::size_t i = 1; i < line.size(); ++i) {
                SCOPED_TRACE(line[i - 1].first + " then " + line[i].first);
                EXPECT_GE(line[i].second, line[i - 1].second);
                EXPECT_LE(line[i].second, line[i - 1].second + 1);
            }
        }
        form->close();
        QApplication::processEvents();
    }
}

TEST_F(GraphFormPanels, DetachAndAttach) {
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    auto* form = new TGraphForm;
    forms.push_back(form);
    QMdiSubWindow* sub = area.addSubWindow(form);
    sub->resize(900, 600);
    sub->show();
    form->LoadGraph(FindSecurity("", 0, kShare, "", 0), 1);
    ASSERT_TRUE(form->Graph);

    form->Pu_ChartOutClick();
    EXPECT_TRUE(form->isWindow());
    EXPECT_EQ(form->Pu_ChartOut->text(), QStringLiteral("החזרת הגרף למסך התוכנה"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());

    form->Pu_ChartOutClick();
    EXPECT_FALSE(form->isWindow());
    ASSERT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(area.subWindowList().front()->widget(), form);
    EXPECT_EQ(form->Pu_ChartOut->text(), QStringLiteral("הוצאת הגרף למסך אחר"));
    form->close();
}

// ---- day cursor ----

TEST_F(GraphFormPanels, CursorNextAtTheLastVisibleBarStays) {
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    form->CursorButClick();
    ASSERT_EQ(form->CursorOn, 1);
    EXPECT_EQ(form->Graph->CursorBar(), form->Graph->LastVisible());
    const TDateTime at = form->CursorDate;
    form->UpDown1Click(1);
    EXPECT_EQ(form->Graph->CursorBar(), form->Graph->LastVisible());
    EXPECT_EQ(form->CursorDate, at);
    form->UpDown1Click(-1);
    EXPECT_EQ(form->Graph->CursorBar(), form->Graph->LastVisible() - 1);
    // Off: the mark goes and the clean picture comes back.
    form->CursorButClick();
    EXPECT_EQ(form->CursorOn, 0);
}

// ---- picture, print and export ----

TEST_F(GraphFormPanels, GifDecodesToThePictureSize) {
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    const std::string base = folder.file("picture");
    script.answerText(base);
    form->Pu_SaveGifClick();
    QImage gif;
    ASSERT_TRUE(gif.load(QString::fromStdString(base + ".GIF"), "GIF"));
    const int oscillator = form->OscilPanel->isVisibleTo(form) ? form->OscillatorImage().height() : 0;
    EXPECT_EQ(gif.width(), form->PriceImage().width());
    EXPECT_EQ(gif.height(), form->PriceImage().height() + oscillator + 1);
    // A folder that is not there: the status line says so and nothing is asked.
    std::string status;
    ChartHooks.ShowStatusMessage = [&status](const std::string& text) { status = text; };
    script.calls.clear();
    script.answerText(folder.file("missing/picture"));
    form->Pu_SaveGifClick();
    EXPECT_TRUE(script.messages().empty());
    ChartHooks.ShowStatusMessage = nullptr;
    EXPECT_NE(status.find("שמירת הגרף לקובץ נכשלה"), std::string::npos);
}

// A print says "printed" only after a job that ended well, in the program's language.
TEST_F(GraphFormPanels, PrintSaysPrintedOnlyAfterAJobThatEndedWell) {
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    const struct {
        const char* name;
        char language;
        std::optional<std::string> pdf;
        std::vector<std::string> messages;
    } cases[] = {
        {"into a PDF", 'H', folder.file("chart.pdf"), {"הגרף הודפס"}},
        {"into a folder that is not there", 'H', folder.file("missing/chart.pdf"), {"הדפסת הגרף נכשלה"}},
        {"cancelled", 'H', std::nullopt, {}},
        {"into a PDF, in English", 'E', folder.file("chart.pdf"), {"The chart has been printed"}},
        {"into a folder that is not there, in English", 'E', folder.file("missing/chart.pdf"),
         {"Printing the chart failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings.Language = c.language;
        script.calls.clear();
        script.answerText(c.pdf);
        form->Pu_PrintClick();
        EXPECT_EQ(script.messages(), c.messages);
    }
    EXPECT_GT(FileSize(folder.file("chart.pdf")), 0);
}

// Saving, copying or printing the chart's picture leaves the chart on screen as it
// was, whether the dialog is answered or cancelled: the site's stamp is drawn into
// the picture taken only.
TEST_F(GraphFormPanels, APictureTakenLeavesTheChartAsItWas) {
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    form->show();
    QApplication::processEvents();
    const QImage before = form->PriceImage().copy();
    const struct {
        const char* name;
        std::function<void()> take;
    } cases[] = {
        {"save as picture, cancelled",
         [&] {
             script.answerText(std::nullopt);
             form->Pu_SaveGifClick();
         }},
        {"copy", [&] { form->Pu_SaveClipboardClick(); }},
        {"print, cancelled",
         [&] {
             script.answerText(std::nullopt);
             form->Pu_PrintClick();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.take();
        QApplication::processEvents();
        EXPECT_TRUE(form->PriceImage() == before);
    }
    // The copied picture has the stamp the chart does not.
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_FALSE(copied.copy(0, 0, before.width(), before.height()).convertToFormat(before.format()) == before);
}

// The English program says on the status line in English that a picture or an
// export failed (its print words are in the table above).
TEST_F(GraphFormPanels, PictureAndExportFailuresInEnglish) {
    Settings.Language = 'E';
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    std::string status;
    ChartHooks.ShowStatusMessage = [&status](const std::string& text) { status = text; };
    script.answerText(folder.file("missing/picture"));
    form->Pu_SaveGifClick();
    EXPECT_EQ(status.rfind("Saving the chart to a file failed", 0), 0u) << status;
    script.answerText(folder.file("missing/prices"));
    form->Pu_ExportClick();
    EXPECT_EQ(status.rfind("Exporting the data failed", 0), 0u) << status;
    ChartHooks.ShowStatusMessage = nullptr;
}

// A notch of the wheel over the chart's closed tools box adds no indicator: the
// wheel goes on to the strip's tool rows, which step a row where they scroll. An
// entry chosen in the box's list adds its indicator.
TEST_F(GraphFormPanels, TheWheelOverTheToolsBoxAddsNothingAndScrollsTheRows) {
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    form->show();
    auto layOut = [form](int width, int height) { LayOutAt(form, width, height); };
    layOut(420, 220);
    QScrollBar* bar = form->ToolRowsScrollBar;
    QComboBox* box = form->ToolsComboBox;
    ASSERT_FALSE(bar->isHidden());
    ASSERT_GE(bar->maximum(), 1);
    ASSERT_TRUE(form->ToolRows->isAncestorOf(box));
    for (const int notches : {-1, 1}) {
        SCOPED_TRACE(notches);
        const int first = notches < 0 ? 0 : 1;
        bar->setValue(first);
        box->setCurrentIndex(2);
        const TechToolsBlock indicators = form->ChartIndicators;
        test::TurnWheel(box, notches);
        EXPECT_EQ(box->currentIndex(), 2);
        EXPECT_EQ(form->ChartIndicators, indicators);
        EXPECT_EQ(bar->value(), first - notches);
    }
    EXPECT_TRUE(script.calls.empty());
    layOut(900, 600);
    const int bol = box->findText("Bol");
    ASSERT_GT(bol, 0);
    form->ChartIndicators.Bol = 0;
    ASSERT_TRUE(test::ChooseListEntryByKeys(box, bol));
    EXPECT_EQ(form->ChartIndicators.Bol, 1);
}

TEST_F(GraphFormPanels, ExportAddsXls) {
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    script.answerText(folder.file("prices"));
    form->Pu_ExportClick();
    EXPECT_GT(FileSize(folder.file("prices.xls")), 0);
    script.answerText(folder.file("prices.csv"));
    form->Pu_ExportClick();
    EXPECT_GT(FileSize(folder.file("prices.csv")), 0);
    EXPECT_FALSE(FileExists(folder.file("prices.csv.xls")));
}

// ---- overlays ----

TEST_F(GraphFormPanels, CandlePatternsTurnTheChartToCandlesOnTheRegularScale) {
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    form->GraphKind = "BARS";
    form->ScaleMode = 2;
    form->PU_JCSClick();
    EXPECT_EQ(form->ChartIndicators.JCS, 1);
    EXPECT_EQ(form->GraphKind, "CANDLES");
    EXPECT_EQ(form->ScaleMode, 0);
    form->PU_JCSClick();
    EXPECT_EQ(form->ChartIndicators.JCS, 0);
}

TEST_F(GraphFormPanels, StripOscillatorControls) {
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    form->ChartIndicators.Macd = 1;
    form->ChartIndicators.Stoc = 1;
    form->ToolsComboBox->setCurrentText("Rsi");
    form->ToolsComboBoxChange();
    EXPECT_EQ(form->ChartIndicators.Rsi, 1);
    EXPECT_EQ(form->ChartIndicators.Macd, 0);
    EXPECT_EQ(form->ChartIndicators.Stoc, 0);

    // Stochastic and its slow line share the period: each steps it.
    form->ChartIndicators.Rsi = 0;
    form->ChartIndicators.Stoc = 1;
    form->ChartIndicators.StocS = 1;
    const std::int32_t days = form->ChartIndicators.StocDays;
    form->ToolsPlusButClick();
    EXPECT_EQ(form->ChartIndicators.StocDays, days + 2);
}

TEST_F(GraphFormPanels, ArmsDaysTakenFirst) {
    const struct {
        const char* typed;
        std::uint8_t on;
        std::int32_t days;
    } cases[] = {{"abc", 0, 9}, {"0", 0, 9}, {"-3", 0, 9}, {"7", 1, 7}};
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        form->ChartIndicators.Arms = 0;
        form->ChartIndicators.ArmsDays = 9;
        script.answerText(std::string(c.typed));
        form->Pu_ArmsClick();
        EXPECT_EQ(form->ChartIndicators.Arms, c.on);
        EXPECT_EQ(form->ChartIndicators.ArmsDays, c.days);
        EXPECT_EQ(form->Pu_Arms->isChecked(), c.on == 1);
    }
}

// ---- lists ----

TEST_F(GraphFormPanels, WatchListWithoutLevels) {
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    script.answerButton(MsgButton::No);
    script.answerText(WatchListFolder() + "mylist");
    form->Pu_AddToWListClick();
    const auto list = ReadWatchList("mylist");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(std::int32_t{list[0].TheNrNum}, kShare);
    EXPECT_EQ(double{list[0].Top_Limit}, 0);
    EXPECT_EQ(double{list[0].Bot_Limit}, 0);
}

TEST_F(GraphFormPanels, AlertsNeedBothLevels) {
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    script.answerText(std::string("110"));
    script.answerText(std::nullopt);  // the lower level cancelled
    form->Pu_AddToAlertsClick();
    EXPECT_TRUE(ReadWatchList(kAlertsListName).empty());
    script.answerText(std::string("110"));
    script.answerText(std::string("90"));
    form->Pu_AddToAlertsClick();
    const auto alerts = ReadWatchList(kAlertsListName);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(double{alerts[0].Top_Limit}, 110);
    EXPECT_EQ(double{alerts[0].Bot_Limit}, 90);
}

// A date scroll bar that holds the keyboard shows it, however it took it (Tab, the
// mouse): its picture differs from its picture without the focus, and is the same
// again once the focus has gone.
TEST_F(GraphFormPanels, ADateScrollBarShowsThatItHoldsTheFocus) {
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    ASSERT_TRUE(test::ActivateWindow(form));
    const struct {
        const char* what;
        QScrollBar* TGraphForm::*bar;
        Qt::FocusReason reason;
    } cases[] = {
        {"start, Tab", &TGraphForm::FromDateScrollBar, Qt::TabFocusReason},
        {"start, by the mouse", &TGraphForm::FromDateScrollBar, Qt::MouseFocusReason},
        {"end, Tab", &TGraphForm::UntilDateScrollBar, Qt::TabFocusReason},
        {"end, by the mouse", &TGraphForm::UntilDateScrollBar, Qt::MouseFocusReason},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QScrollBar* bar = form->*c.bar;
        ASSERT_TRUE(bar->isVisible());
        form->GraphImage->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        const QImage without = bar->grab().toImage();
        bar->setFocus(c.reason);
        QApplication::processEvents();
        ASSERT_TRUE(bar->hasFocus());
        EXPECT_NE(bar->grab().toImage(), without);
        form->GraphImage->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(bar->grab().toImage(), without);
    }
}

}  // namespace
}  // namespace kvt
