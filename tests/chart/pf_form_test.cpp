/*
 * Checks the Point & Figure window and the free functions behind it. The PFFormLogic tests call
 * those functions directly with small inputs, while the PFForm tests run a real TPFForm over a
 * temporary data folder. A window test usually writes a price history, and sometimes a settings
 * file, before LoadSecurity, then reads back the dates, cells, files or messages. The clock, the
 * data folder and PFHooks are shared global state, so the fixture sets them up around each window
 * test and a hook installed by one test does not reach the next.
 */
#include "chart/pf_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>
#include <memory>

#include "chart/pf_form_logic.h"
#include "chart/pf_report_hooks.h"
#include "database/globals.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/window_place.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/history_files.h"

namespace kvt {
namespace {

// Gives each window test a fixed clock, empty hooks and a data folder of its own. Tests that check
// date spans or histories depend on the clock staying at noon on 12 June 2024.
class PFForm : public ::testing::Test {
protected:
    void SetUp() override {
        savedNow_ = CurrentDateTime.load();
        CurrentDateTime = EncodeDate(2024, 6, 12) + 0.5;
        PFHooks = PFReportHooks{};
    }
    void TearDown() override {
        CurrentDateTime = savedNow_;
        PFHooks = PFReportHooks{};
    }
    // The default group 2 must match the group passed to WriteHistory, otherwise the window looks
    // for another history. The name holds <, & and > so that the print test can see them escaped.
    SecurityRecord Share(std::int32_t number, std::uint8_t group = 2) {
        SecurityRecord r{};
        r.Number = number;
        r.Group = group;
        r.Name.set("מניה <&> בדיקה");
        r.Symbol.set("TST");
        return r;
    }

    // Declared before scope_, which takes its path: members are built in this order and destroyed
    // in reverse, so the folder outlives the scope that points at it.
    test::TempFolder folder_;
    test::DataFolderScope scope_{folder_.path()};
    DialogScript dialogs_;
    TDateTime savedNow_ = 0;
};

// Each row tries one side of a rule. In group 1 a close of 4.99 gives 10000 but 5 gives 1; in
// group 2 a close of 100001 gives 0.01, number 576017 gives 0.01 even at 50, and a low close of
// 3.2 still gives 1.
TEST(PFFormLogic, MultiplierRules) {
    const struct {
        std::uint8_t group, subtype;
        std::int32_t number;
        double close;
        const char* expected;
    } cases[] = {
        {1, 8, 100, 3.2, "10000"}, {1, 9, 100, 4.99, "10000"}, {1, 8, 100, 5, "1"},  {7, 1, 1339, 3, "10000"},
        {2, 0, 100, 100001, "0.01"}, {2, 0, 576017, 50, "0.01"}, {2, 0, 100, 3.2, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        SecurityRecord r{};
        r.Group = c.group;
        r.Subtype = c.subtype;
        r.Number = c.number;
        EXPECT_EQ(PFMultiplierRule(r, c.close, "1"), c.expected);
    }
}

// The first argument is the multiplier in use, the second the price. 1000 may still grow to 10000
// and 0.01 may still shrink to 0.001, but neither end may be passed, and a price of 100001 stops
// growth even from 1.
TEST(PFFormLogic, TenfoldButtonsStayInsideTheirBounds) {
    EXPECT_FALSE(PFCanMultiplyBy10(10000, 5));
    EXPECT_TRUE(PFCanMultiplyBy10(1000, 5));
    EXPECT_FALSE(PFCanMultiplyBy10(1, 100001));
    EXPECT_FALSE(PFCanDivideBy10(0.001, 5));
    EXPECT_TRUE(PFCanDivideBy10(0.01, 5));
}

TEST(PFFormLogic, SettingsKeysInOrderAndBadLinesSkipped) {
    PFSettings s;
    s.StartDate = 45000.5;
    s.StopDate = 45100;
    s.ConstDate = 2;
    s.ColW = 16;
    s.RowH = 14;
    s.FontSize = 9;
    s.MulBy = "10000";
    s.Scale = 2;
    s.Percents = 0.1;
    s.Fixed = 0;
    s.Reversal = 3;
    const std::vector<std::string> expected = {"START DATE=45000.5", "STOP DATE=45100", "CONST DATE=2", "COLW=16",
                                               "ROWH=14", "FONTSIZE=9", "MULBY=10000", "SCALE=2",
                                               "PERCENTS=0.1", "FIXED=0", "REVERSAL=3"};
    // Comparing the whole list fixes the order of the keys as well as the number format: 45100 is
    // written without a decimal point and 45000.5 keeps its fraction.
    EXPECT_EQ(PFSettingsLines(s), expected);
    // A value that is not a number leaves its field unset instead of zero, and the lines after it
    // are still read. With a second equals sign only the part between the two counts, so
    // REVERSAL=4=5 gives 4.
    const PFSettings read = ParsePFSettings({"COLW=abc", "ROWH=20", "", "REVERSAL=4=5", "UNKNOWN=1"});
    EXPECT_FALSE(read.ColW.has_value());
    EXPECT_EQ(read.RowH, 20);
    EXPECT_EQ(read.Reversal, 4);
}

TEST(PFFormLogic, TodayBarAtFullSeriesDropsTheOldest) {
    auto series = std::make_unique<PriceSeries>();
    series->Count = kMaxSeriesBars;
    // Bars are numbered from 1, so the last valid index is kMaxSeriesBars itself and the first
    // date is 40001.
    for (std::size_t k = 1; k <= kMaxSeriesBars; ++k) {
        series->Date[k] = 40000 + static_cast<double>(k);
        series->Close[k] = 10;
    }
    // One day after the last bar, with both extremes zero. The merge shifts the series down by
    // one, so 40002 becomes the first date, and fills the zero high and low from the close of 12,
    // not from the open of 11.
    PriceBar bar{40000 + kMaxSeriesBars + 1, 11, 12, 0, 0, 5};
    EXPECT_DOUBLE_EQ(MergeTodayBar(*series, bar), 12);
    EXPECT_EQ(series->Count, kMaxSeriesBars);
    EXPECT_DOUBLE_EQ(series->Date[1], 40002);
    EXPECT_DOUBLE_EQ(series->Close[kMaxSeriesBars], 12);
    EXPECT_DOUBLE_EQ(series->High[kMaxSeriesBars], 12);
    EXPECT_DOUBLE_EQ(series->Low[kMaxSeriesBars], 12);
    // Same close: nothing changes; no date: 0.
    EXPECT_DOUBLE_EQ(MergeTodayBar(*series, bar), 12);
    EXPECT_DOUBLE_EQ(MergeTodayBar(*series, PriceBar{0, 1, 1, 1, 1, 0}), 0);
}

// The lines are compared as exact text, including the order of the closing tags, so a change to
// the markup must be made here too. A cell without text is printed as a non-breaking space.
TEST(PFFormLogic, PrintedPageEscapesTexts) {
    PFCellTable t;
    t.Resize(2, 2);
    t.Set(1, 1, "X");
    const auto lines = PFPrintLines(t, "A <&> B");
    EXPECT_EQ(lines.front(), "<html>");
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        R"(<p align="center"><font face="Arial">A &lt;&amp;&gt; B</p>)"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        R"(<td align="left"><small><small><font face="Arial">X</small></small></font></td>)"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        R"(<td align="left" bgcolor="#C0C0C0"><small><font face="Arial">&nbsp;</small></font></td>)"),
              lines.end());
}

TEST_F(PFForm, IntradayEntryUsesPercentBoxesFourteenDaysAndItsFileName) {
    TPFForm form;
    std::vector<std::string> downloads;
    // Stands in for the download and reports success, recording each request so that the test can
    // tell that picking an entry asks for data exactly once.
    PFHooks.DownloadIntoPFWindow = [&](QWidget*, const SecurityRecord& r) {
        downloads.push_back(r.Name.str());
        return true;
    };
    // Looks the entry up by its text, so the list may be reordered. The text must stay in the
    // list, because the loop ends only on a match.
    int index = 0;
    while (std::string(kPFIntradayList[static_cast<std::size_t>(index)].Text) != "תל טק 15") ++index;
    form.IndayComboChange(index);
    EXPECT_EQ(form.BoxType, kPFBoxPercent);
    EXPECT_DOUBLE_EQ(form.BoxPercent, 0.1);
    EXPECT_DOUBLE_EQ(form.UntilDate() - form.FromDate(), 14);
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(PFSettingsFileName(PFIntradayRecord(kPFIntradayList[static_cast<std::size_t>(index)])),
              DataFolder + "NLINES/1339_30.pf");
}

TEST_F(PFForm, PresetOverridesAnOldStartDate) {
    const SecurityRecord share = Share(604);
    ASSERT_TRUE(fixtures::WriteHistory(folder_.path(), 2, 604,
                                       fixtures::MakeDailyBars(static_cast<std::int32_t>(EncodeDate(2023, 1, 1)), 300, 20))
                    .ok());
    // Must be written before LoadSecurity reads it. The start date of 30000 lies decades back,
    // while preset 4 means a year, so a span of 365 days shows that the preset wins.
    folder_.write("NLINES/00000604.pf", "START DATE=30000\r\nCONST DATE=4\r\n");
    TPFForm form;
    form.LoadSecurity(share);
    EXPECT_DOUBLE_EQ(form.UntilDate() - form.FromDate(), 365);
    EXPECT_GT(form.Cells().RowCount(), 4);
    EXPECT_EQ(form.windowTitle().toStdString(), "Point & Figure : " + share.Name.str());
}

TEST_F(PFForm, TenfoldAtTheTopDoesNothingAndEmptyWindowWritesNoFile) {
    const SecurityRecord share = Share(605);
    ASSERT_TRUE(fixtures::WriteHistory(folder_.path(), 2, 605,
                                       fixtures::MakeDailyBars(static_cast<std::int32_t>(EncodeDate(2024, 1, 1)), 100, 2))
                    .ok());
    {
        // The form lives in a block of its own, so it is closed and destroyed before the settings
        // file is looked for.
        TPFForm form;
        form.LoadSecurity(share);
        // 10000 is the upper limit of the multiplier, so the click must leave the text as it is.
        form.MulDataEdit->setText("10000");
        form.MulButClick();
        EXPECT_EQ(form.MulDataEdit->text().toStdString(), "10000");
        form.FormClose();
    }
    EXPECT_TRUE(FileExists(folder_.file("NLINES/00000605.pf")));
    {
        TPFForm empty;
        // No security was loaded, so the number is still 0; saving anyway would leave a file named
        // with eight zeros.
        empty.FormClose();
    }
    EXPECT_FALSE(FileExists(folder_.file("NLINES/00000000.pf")));
}

TEST_F(PFForm, SecurityWithoutBarsLeavesTheGrid) {
    ASSERT_TRUE(fixtures::WriteHistory(folder_.path(), 2, 606,
                                       fixtures::MakeDailyBars(static_cast<std::int32_t>(EncodeDate(2024, 1, 1)), 100, 20))
                    .ok());
    TPFForm form;
    form.LoadSecurity(Share(606));
    const auto before = form.Cells().Rows();
    // No history was written for 607. The load must keep the chart of 606 on the grid instead of
    // clearing it.
    form.LoadSecurity(Share(607));
    EXPECT_EQ(form.Cells().Rows(), before);
    // Drawing directly for the security without bars shows the message and, again, leaves the
    // cells alone.
    form.DrawTheGraph(form.FromDate(), form.UntilDate());
    EXPECT_EQ(dialogs_.messages().back(), kPFNoDataMessage);
    EXPECT_EQ(form.Cells().Rows(), before);
}

TEST_F(PFForm, PrintWritesEscapedTempPage) {
    ASSERT_TRUE(fixtures::WriteHistory(folder_.path(), 2, 608,
                                       fixtures::MakeDailyBars(static_cast<std::int32_t>(EncodeDate(2024, 1, 1)), 100, 20))
                    .ok());
    std::vector<std::string> opened;
    // Catches the address instead of starting a browser; the page itself is read from the data
    // folder below.
    PFHooks.OpenInBrowser = [&](const std::string& url) { opened.push_back(url); };
    TPFForm form;
    form.LoadSecurity(Share(608));
    form.PrintButClick();
    ASSERT_EQ(opened.size(), 1u);
    const auto lines = ReadTextLines(folder_.file("Temp.html"));
    ASSERT_TRUE(lines.has_value());
    const std::string title = R"(<p align="center"><font face="Arial">מניה &lt;&amp;&gt; בדיקה</p>)";
    EXPECT_NE(std::find(lines->begin(), lines->end(), title), lines->end());
}

// In a window narrower and lower than its chart, the grid opens on the last columns
// and the box of the price shown, with the price column beside them; the rows of
// controls wrap instead of making the window scroll sideways.
TEST_F(PFForm, OpensOnTheLastColumnsThePriceAndItsScale) {
    // A rising zigzag: many columns, many boxes.
    std::vector<PriceBar> bars;
    std::int32_t day = static_cast<std::int32_t>(EncodeDate(2023, 12, 20));
    // A sine step of 0.785 is about an eighth of a turn, so the price swings by 10 either way
    // every eight bars while climbing 0.3 a bar. Skipping two days a week puts the last bar in
    // early June 2024, before the fixture's clock.
    for (int i = 0; i < 120; ++i, ++day) {
        while (DayOfWeek(day) > 5) ++day;
        const double close = 100 + 10 * std::sin(i * 0.785) + 0.3 * i;
        bars.push_back(PriceBar{day, close, close, close - 0.5, close + 0.5, 1000});
    }
    ASSERT_TRUE(fixtures::WriteHistory(folder_.path(), 2, 610, bars).ok());
    for (const QSize size : {QSize(560, 420), QSize(900, 700)}) {
        SCOPED_TRACE(size.width());
        QMdiArea area;
        area.resize(size.width() + 100, size.height() + 40);
        area.show();
        // Owned by the sub-window once added, and that by the area, so the end of each round
        // destroys all three; the form must not be deleted here.
        auto* form = new TPFForm;
        QMdiSubWindow* sub = area.addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        PlaceMdiChild(sub, QRect(QPoint(0, 0), size), Fitting::KeepCorner);
        sub->show();
        // The box settings come before LoadSecurity, so the first drawing already uses fixed boxes
        // of 1 and gets many columns.
        form->BoxType = kPFBoxFixed;
        form->FixedScaleEdit->setText("1");
        form->Init_Scale_Status();
        form->LoadSecurity(Share(610));
        // Several rounds, since handling one event can post further layout or scroll events.
        for (int i = 0; i < 4; ++i) QApplication::processEvents();

        StringGrid* grid = form->AdvStringGrid1;
        // Fatal, because the scrolling checks below mean little on a chart with few columns.
        ASSERT_GT(form->EndColumn(), 20);
        // Nothing of the window lies beyond its sides.
        for (const QScrollArea* page : form->findChildren<QScrollArea*>("ContentsScroller"))
            EXPECT_FALSE(page->horizontalScrollBar()->isVisible());
        const QRect gridPlace(grid->mapTo(sub, QPoint(0, 0)), grid->size());
        EXPECT_TRUE(sub->rect().contains(gridPlace));
        // The price column.
        EXPECT_TRUE(grid->verticalHeader()->isVisible());
        EXPECT_GE(grid->verticalHeader()->width(), 50);
        // The last chart column and the price's box, whole in view.
        const QModelIndex end = grid->model()->index(form->PriceRow() - grid->FixedRows(),
                                                     form->EndColumn() - grid->FixedCols());
        // The model counts only the cells that scroll, hence the fixed rows and columns taken off
        // above. visualRect answers in viewport coordinates, so it can be compared with the
        // viewport's own rectangle.
        EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(end)));
        // The price column names the box's price.
        EXPECT_NE(grid->Cells(0, form->PriceRow()), "");
        EXPECT_EQ(grid->horizontalScrollBar()->value(), grid->horizontalScrollBar()->maximum());
        // The controls under the grid, whole in view.
        for (QWidget* w : std::initializer_list<QWidget*>{form->ReversalUnitsEdit, form->ChangeParamsBut,
                                                          form->ZoomPlusBut, form->ZoomMinusBut, form->ClearBut,
                                                          form->AutoDrawLinesBut, form->IndayCombo}) {
            const QRect place(w->mapTo(sub, QPoint(0, 0)), w->size());
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(sub->rect().contains(place)) << w->objectName().toStdString();
        }
        // Once the user scrolls, the grid stays where the user put it.
        grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        // The scroll above uses triggerAction because, unlike setValue, it emits actionTriggered,
        // as a user's scrolling does. The zoom then gives the grid a reason to move back to the
        // price, which it must not do.
        form->ZoomPlusButClick();
        QApplication::processEvents();
        EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
    }
}

// A shown window deleted whole asks nothing of itself once it is gone: its grid,
// hidden as the window is taken apart, lays out its titles with the fonts and
// colours the window gives.
TEST_F(PFForm, DeletedShownAsksNothingOfItselfOnceGone) {
    ASSERT_TRUE(fixtures::WriteHistory(folder_.path(), 2, 611,
                                       fixtures::MakeDailyBars(static_cast<std::int32_t>(EncodeDate(2024, 1, 1)), 100, 20))
                    .ok());
    auto form = std::make_unique<TPFForm>();
    StringGrid* grid = form->AdvStringGrid1;
    const QWidget* window = form.get();
    // Counts of callbacks that arrive while the window is still a TPFForm and after that part of
    // it is destroyed.
    int whole = 0, gone = 0;
    // The window's own answers, given only while it is whole.
    const auto guard = [&](auto& callback) {
        // Keeps a copy of the form's own callback in own and puts the counting one in its place.
        // The value parameter is generic because fonts and colours have different types.
        callback = [&, own = callback](int col, int row, auto& value) {
            // Once ~TPFForm has finished and the base destructor runs, the object's dynamic type
            // is no longer TPFForm and the cast gives null. The form's own callback must not be
            // called then.
            if (!dynamic_cast<const TPFForm*>(window)) {
                ++gone;
                return;
            }
            ++whole;
            own(col, row, value);
        };
    };
    guard(grid->OnGetCellFont);
    guard(grid->OnGetCellColor);
    form->resize(900, 600);
    form->show();
    QApplication::processEvents();
    // Deleted with a chart drawn since the grid was last laid out: a year of boxes
    // and the automatic lines.
    form->LoadSecurity(Share(611));
    form->DatesComboBoxChange(4);
    form->AutoDrawLinesButClick();
    // Shows that the wrapped callbacks are really in use; without it the zero below would prove
    // nothing.
    EXPECT_GT(whole, 0);
    // Deleted explicitly, so that the counters are still alive and can be checked after the
    // destructor.
    form.reset();
    EXPECT_EQ(gone, 0);
}

TEST_F(PFForm, ReversalMustBeAWholeNumberOfOneOrMore) {
    TPFForm form;
    // Zero is a whole number but below one, so the reversal is 3 afterwards; a fraction such as
    // 2.5 throws instead.
    form.ReversalUnitsEdit->setText("0");
    form.Init_Scale_Status();
    EXPECT_EQ(form.Reversal, 3);
    form.ReversalUnitsEdit->setText("2.5");
    EXPECT_THROW(form.Init_Scale_Status(), std::exception);
    form.ReversalUnitsEdit->setText("2");
    form.Init_Scale_Status();
    EXPECT_EQ(form.Reversal, 2);
}

}  // namespace
}  // namespace kvt
