/*
 * Checks the stock report on three levels: helper functions that turn prices, event records and
 * numbers into statuses and texts, the form built directly through BuildReport, and the form
 * opened from a chart's menu. The helper tests work on an in-memory price series or literal
 * values. The form tests fix the clock, put whatever history and day files a case needs in a
 * temporary data folder, call BuildReport and then read labels by name. The chart tests need a
 * truly active window, because they send keys to the focused widget and measure how labels lay out
 * their text.
 */
#include "chart/stk_report_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "chart/pf_report_hooks.h"
#include "database/globals.h"
#include "database/ticker_values.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"
#include "platform/ui/string_grid.h"
#include "tests/chart/chart_mouse_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/event_files.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/master_files.h"

namespace kvt {
namespace {

// Builds a series that climbs by 1 per bar, one bar per calendar day with no weekend gaps. Bars
// are 1-based: slot 0 is not filled, and Count equals the index of the last bar. With the default
// start of 10, bar i closes at 10 + i, so bar 400 closes at 410. Tests rely on this to work out
// expected returns from bar numbers alone.
std::unique_ptr<PriceSeries> Rising(int bars, double first = 10) {
    auto s = std::make_unique<PriceSeries>();
    const double day0 = EncodeDate(2020, 1, 1);
    for (int i = 1; i <= bars; ++i) {
        const auto k = static_cast<std::size_t>(i);
        s->Date[k] = day0 + i;
        s->Close[k] = first + i;
        s->Open[k] = first + i - 0.5;
        s->Low[k] = first + i - 1;
        s->High[k] = first + i + 0.5;
        s->Volume[k] = 1000;
    }
    s->Count = bars;
    return s;
}

TEST(StockReport, ReportDateSkipsToTheLastTradingDay) {
    const struct {
        TDateTime now;
        TDateTime expected;
    } cases[] = {
        {EncodeDate(2024, 6, 10) + 7.0 / 24, EncodeDate(2024, 6, 9)},   // Monday 07:00 -> Sunday
        {EncodeDate(2024, 6, 9) + 7.0 / 24, EncodeDate(2024, 6, 7)},    // Sunday 07:00 -> Friday
        {EncodeDate(2024, 6, 8) + 12.0 / 24, EncodeDate(2024, 6, 7)},   // Saturday noon -> Friday
        {EncodeDate(2024, 6, 10) + 9.0 / 24, EncodeDate(2024, 6, 10)},  // Monday 09:00 -> itself
    };
    // Only the day is compared, so the hour matters just as input. The Monday cases put the switch
    // to the current day after 07:00 and no later than 09:00. Sunday at 07:00 goes back two days,
    // because the day before it is a Saturday.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(DatePart(ReportDateAt(c.now)), DatePart(c.expected));
    }
}

TEST(StockReport, PeriodMinimaAndMovingAverageRows) {
    const struct {
        int period, bars;
        bool enough, row4, row5;
    } cases[] = {
        {0, 30, true, false, false}, {1, 60, true, true, false}, {2, 70, false, false, false},
        {0, 50, true, false, false}, {0, 51, true, true, false}, {2, 201, true, true, true},
    };
    // Row 4 is empty at 50 bars and filled at 51 for period 0, so it needs more bars than 50. Row
    // 5 is still empty at 60 bars and filled at 201. For period 2, 70 bars are too few for the
    // period as a whole.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bars);
        const auto s = Rising(c.bars);
        const ReportPeriodStatus st = ComputePeriodStatus(*s, c.period);
        EXPECT_EQ(st.Enough, c.enough);
        // Without enough bars the rows carry no promise, so nothing more is checked for that case.
        if (!c.enough) continue;
        EXPECT_TRUE(st.MaFilled[1]);
        EXPECT_EQ(st.MaFilled[4], c.row4);
        EXPECT_EQ(st.MaFilled[5], c.row5);
        // In a series that only rises, the last close lies above the average of the bars before
        // it, which gives the Up picture.
        EXPECT_EQ(st.MaPicture[1], ReportPicture::Up);
    }
}

TEST(StockReport, CloseEqualToItsAverageShowsNoPicture) {
    auto s = Rising(40);
    // Flattening the closes makes the average exactly 10, the same as the last close. The row
    // still counts as filled, which separates "no direction" from "no data".
    for (std::size_t k = 1; k <= 40; ++k) s->Close[k] = 10;
    const ReportPeriodStatus st = ComputePeriodStatus(*s, 0);
    EXPECT_TRUE(st.MaFilled[2]);
    EXPECT_EQ(st.MaPicture[2], ReportPicture::None);
}

TEST(StockReport, ReturnSpans) {
    const auto s = Rising(400);
    // The spans count back from this moment. Bar 400 falls on 4 February 2021 and bar 369 on 4
    // January 2021, so the month's base is 379 and its return is 410 / 379 - 1, or 8.18%. The
    // week's base is bar 393 at 403, which gives 1.74%.
    const TDateTime now = s->Date[400];
    const ReportReturns r = ComputeReturns(*s, now);
    // Week: against the close of bar b itself (7 days back = bar 393).
    EXPECT_EQ(r.LastWeek, FormatFixed((s->Close[400] / s->Close[393] - 1) * 100, 2) + "%");
    // Month: against the close before its first bar.
    EXPECT_EQ(r.LastMonth, FormatFixed((s->Close[400] / s->Close[369] - 1) * 100, 2) + "%");
    // Each bar trades 1000, so a sum over the week would be larger: the figure is a per-bar
    // volume, written with a thousands separator.
    EXPECT_EQ(r.LastWeekVol, "1,000");
}

TEST(StockReport, EventRowsInSlotOrder) {
    fixtures::DayEventEntry entry;
    entry.Number = 1;
    // Zeroed slots give no row, so slots 2 and 5 become rows 0 and 1 in the same order. In the
    // first letter B leads to the Up picture and S to Down; the second letter picks the weekly or
    // monthly chart name.
    entry.Slots = {{0, 0, 0}, {'B', 'W', 55}, {0, 0, 0}, {0, 0, 0}, {'S', 'M', 56}};
    const auto rows = ReportEventRows(fixtures::MakeDayEventRecord(entry));
    // An assertion rather than an expectation, because the lines below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Chart, "גרף שבועי");
    EXPECT_EQ(rows[0].Picture, ReportPicture::Up);
    EXPECT_EQ(rows[1].Chart, "גרף חודשי");
    EXPECT_EQ(rows[1].Picture, ReportPicture::Down);
}

TEST(StockReport, DataPageTexts) {
    // The limit of 5 belongs to the upper side: a price of exactly 5 takes two decimals, anything
    // just under it four.
    EXPECT_EQ(ReportPriceDecimals(5), 2);
    EXPECT_EQ(ReportPriceDecimals(4.99), 4);
    const struct {
        std::int32_t value;
        TColor color;
    } strengths[] = {{75, clGreen}, {74, clBlack}, {25, clRed}, {26, clBlack}};
    // Both limits are inclusive: 75 is already green and 25 already red, while 74 and 26 stay
    // black.
    for (const auto& c : strengths) EXPECT_EQ(StrengthColor(c.value), c.color) << c.value;
    // Kind 2 writes the upper bound first and kind 1 the lower bound first. The price 100 lies
    // inside 95 to 105, so the label turns red; at 106 it is outside and the background stays
    // white.
    const AreaLabel sell = MakeAreaLabel(2, 95, 105, 100);
    EXPECT_EQ(sell.Text, "105.00 - 95.00 :מכירה");
    EXPECT_EQ(sell.Background, clRed);
    EXPECT_EQ(MakeAreaLabel(2, 95, 105, 106).Background, clWhite);
    // Area labels have their own decimals, which differ from ReportPriceDecimals: none around
    // 1234.5, two around 100 and four around 9.5, although 9.5 is above 5.
    EXPECT_EQ(MakeAreaLabel(1, 1200, 1300, 1234.5).Text, "1200 - 1300 :קנייה");
    EXPECT_EQ(MakeAreaLabel(1, 9, 10, 9.5).Text, "9.0000 - 10.0000 :קנייה");
    EXPECT_EQ(MakeAreaLabel(0, 9, 10, 9.5).Text, "חסר מגמה");
    // 123456789 / 1000 is 123456.789, which is rounded to the nearest whole number and not cut
    // off.
    EXPECT_EQ(ThousandsText(123456789, 1000), "123,457");
    EXPECT_EQ(BetaCaption(2), "נתוני בטא מול מדד המניות הכללי");
    EXPECT_EQ(BetaCaption(4), "לא קיימים נתוני בטא לנייר זה");
    EXPECT_EQ(IndexMembershipText(100, 3, 0), "OTC QX&QB");
    EXPECT_EQ(IndexMembershipText(100, 2, 0), "ת״א 126");
    EXPECT_EQ(LinkedIndexNumber(25), 1334);
}

// Gives each form test an empty data folder and a fixed clock, so the report finds just the files
// the test wrote.
class StockReportForm : public ::testing::Test {
protected:
    void SetUp() override {
        savedNow_ = CurrentDateTime.load();
        // Noon on Wednesday, 12 June 2024: a weekday after the morning switch, so the report date
        // is this same day. Tests that write day files must use this date.
        CurrentDateTime = EncodeDate(2024, 6, 12) + 0.5;
        PFHooks = PFReportHooks{};
    }
    void TearDown() override {
        CurrentDateTime = savedNow_;
        // The ticker block is global, so prices left in it would override those of a later test's
        // report.
        TickerValues.with([](TickerValueBlock& b) { b = {}; });
    }
    // Must stay declared before scope_, which takes its path. Members are destroyed in reverse
    // order, so the data folder setting ends before the folder itself goes away.
    test::TempFolder folder_;
    test::DataFolderScope scope_{folder_.path()};
    TDateTime savedNow_ = 0;
};

TEST_F(StockReportForm, MissingFilesGiveEmptyLabelsAndTickerOverride) {
    ASSERT_TRUE(fixtures::WriteHistory(folder_.path(), 1, 1334,
                                       fixtures::MakeDailyBars(static_cast<std::int32_t>(EncodeDate(2023, 1, 1)), 300, 20))
                    .ok());
    // Set before BuildReport, which fills the labels from it. The live price and change in slot 1
    // win over what the history file would give for index 1334.
    TickerValues.with([](TickerValueBlock& b) { b[1] = {1999.5, 1.25}; });
    TStkReportForm form;
    StockReportArgs args;
    args.Number = 1334;
    args.Group = 1;
    args.Subtype = 1;
    args.Title = "ת״א 35";
    form.BuildReport(args);
    // isHidden tells the widget's own state even when the form was never shown; isVisible would be
    // false for all of its children in that case.
    EXPECT_TRUE(form.Events_Grid->isHidden());
    EXPECT_EQ(form.Label("CurrentLabel")->text().toStdString(), "1999.50");
    EXPECT_EQ(form.Label("ChangeLabel")->text().toStdString(), "1.25%");
    EXPECT_EQ(form.Label("Support_label")->text().toStdString(), "");
    EXPECT_EQ(form.Label("Beta_1m_Label")->text().toStdString(), "");
}

TEST_F(StockReportForm, EventsAndDataPagesFromTheDaysFiles) {
    const std::int32_t day = static_cast<std::int32_t>(EncodeDate(2024, 6, 12));
    // 700 bars starting in June 2021 reach back far enough for the yearly return, which the last
    // check expects to be non-empty.
    ASSERT_TRUE(fixtures::WriteHistory(folder_.path(), 2, 604,
                                       fixtures::MakeDailyBars(static_cast<std::int32_t>(EncodeDate(2021, 6, 1)), 700, 20))
                    .ok());
    fixtures::DayEventEntry e;
    e.Number = 604;
    e.Slots = {{0, 0, 0}, {'B', 'D', 3}, {0, 0, 0}, {0, 0, 0}, {'S', 'W', 4}};
    // Event and statistics files are kept per day and group, so both take the group 2 that
    // args.Group names below. The fundamentals file takes the day alone.
    ASSERT_TRUE(fixtures::WriteDayEventFile(folder_.path(), day, 2, std::span(&e, 1)).ok());
    DayStatsRecord stats{};
    stats.Number = 604;
    stats.StrengthMonthly = 75;
    stats.StrengthDaily = 25;
    stats.Support = 1234.5;
    ASSERT_TRUE(fixtures::WriteDayStatsFile(folder_.path(), day, 2, std::span(&stats, 1)).ok());
    FundamentalsRecord fin{};
    fin.Number = 604;
    fin.MarketCap = 2345678;
    ASSERT_TRUE(fixtures::WriteFundamentalsFile(folder_.path(), day, std::span(&fin, 1)).ok());
    TStkReportForm form;
    StockReportArgs args;
    args.Number = 604;
    args.Group = 2;
    form.BuildReport(args);
    EXPECT_FALSE(form.Events_Grid->isHidden());
    // Two of the five slots are filled, and the count has no extra row for a heading.
    EXPECT_EQ(form.Events_Grid->RowCount(), 2);
    EXPECT_EQ(form.Label("KvtIndexLabelM")->text().toStdString(), "75");
    EXPECT_EQ(form.LabelFont("KvtIndexLabelM"), clGreen);
    EXPECT_EQ(form.LabelFont("KvtIndexLabelD"), clRed);
    // The market cap is shown in thousands: 2345678 becomes 2,346.
    EXPECT_EQ(form.Label("Fin_MCap_Label")->text().toStdString(), "2,346");
    EXPECT_FALSE(form.Label("TheLastYear")->text().isEmpty());
}

TEST_F(StockReportForm, TruncatedFundFileAndEtfWithoutRecord) {
    // 100 bytes stand for a fund file that breaks off early. The report must still be built, with
    // the fund labels in place but without values.
    folder_.write("Database/FundsFull.kvt", std::string(100, '\x01'));
    TStkReportForm form;
    StockReportArgs args;
    args.Number = 5100;
    args.Group = 6;
    args.ClassByte = 18;
    form.BuildReport(args);
    EXPECT_FALSE(form.Label("KerenSalLabel")->isHidden());
    EXPECT_EQ(form.Label("Assets_Label")->text().toStdString(), "");
}

TEST_F(StockReportForm, GroupThreeWithoutUsListingShowsNoPanel) {
    TStkReportForm form;
    StockReportArgs args;
    args.Number = 7000;
    args.Group = 3;
    form.BuildReport(args);
    EXPECT_TRUE(form.UsFin_Panel->isHidden());
    EXPECT_FALSE(form.Label("NoFinDataLabel")->isHidden());
}


// The report a trader opens from a chart's menu, for a share whose name and sector
// the server sent with markup in them.
class StockReportFromChart : public test::ChartMouseTest {
protected:
    // Read as markup, this would become a huge picture, so a wrong rendering cannot pass the size
    // checks.
    static constexpr const char* kName = "<img width=3000 height=900>";
    static constexpr const char* kSector = "<b>x</b>";

    // Installs master tables holding just the fixture's share, opens its chart and clicks the
    // report entry of the chart's menu. Returns null after recording a failure if no report
    // appears, so callers must assert on the result before using it.
    TStkReportForm* OpenReport() {
        const SecurityRecord share = Share();
        fixtures::IndexEntry entry;
        entry.Number = share.Number;
        entry.Name = kName;
        entry.Group = share.Group;
        entry.Subtype = share.Subtype;
        entry.Symbol = share.Symbol.str();
        // The entry holds the sector code as text and the type table as a number; the two must
        // agree, within the same group, for the sector name to be found.
        entry.SectorCode = "77";
        fixtures::TypeEntry sector;
        sector.Group = share.Group;
        sector.TypeCode = 77;
        sector.TypeName = kSector;
        // Must come before FindSecurity, which looks the share up by its number in these tables.
        InstallMasterTables(fixtures::MakeMasterTables(std::span(&entry, 1), {}, std::span(&sector, 1)));
        TGraphForm* chart = Open(FindSecurity("", 0, share.Number, "", 0));
        EXPECT_TRUE(chart->Graph);
        chart->Pu_ReportClick();
        Flush();
        // The click hands back no pointer, so the report is searched for among the application's
        // windows. The visibility test passes over reports that are closed but not yet deleted.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* report = dynamic_cast<TStkReportForm*>(w); report && report->isVisible()) return report;
        ADD_FAILURE() << "no stock report";
        return nullptr;
    }
    // The scroll area of the page the report shows.
    static QScrollArea* ShownPage(TStkReportForm* report) {
        // Restricted to direct children so that a scroller nested deeper in the page is never
        // taken for the page's own.
        return report->PageControl->currentWidget()->findChild<QScrollArea*>("ContentsScroller",
                                                                             Qt::FindDirectChildrenOnly);
    }
    // A key as the keyboard gives it: to the control that holds it.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Sending the key to whichever widget has the focus is what makes these tests prove where
        // the keyboard is. A failed assertion here leaves Press but not the calling test.
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "the keyboard is nowhere";
        QTest::keyClick(target, key, modifiers);
    }
};

// The keyboard is in the page the report opens on: Page Down scrolls it at once,
// and so do the other keys of a page; the tab bar that Shift+Tab reaches shows it
// holds the keyboard; Escape closes the report.
TEST_F(StockReportFromChart, OpensWithTheKeyboardInItsPage) {
    TStkReportForm* report = OpenReport();
    ASSERT_NE(report, nullptr);
    // Qt reports no focus widget while none of its windows is active, so Press would fail without
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(report, 10000));
    QScrollArea* page = ShownPage(report);
    ASSERT_NE(page, nullptr);
    QScrollBar* bar = page->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the page fits its window: nothing to scroll";
    ASSERT_EQ(bar->value(), 0);
    // Each key moves the page from where the one before left it.
    const struct {
        // The order matters: a key that moves up needs a page that has left the top, so each one
        // follows a key that moved down.
        Qt::Key key;
        int direction;  // 1 down, -1 up
        bool toTheEnd;  // all the way, to the bottom or the top
    } keys[] = {{Qt::Key_PageDown, 1, false}, {Qt::Key_PageUp, -1, false}, {Qt::Key_End, 1, true},
                {Qt::Key_Home, -1, true},     {Qt::Key_Down, 1, false},    {Qt::Key_Up, -1, false}};
    for (const auto& k : keys) {
        SCOPED_TRACE(QKeySequence(k.key).toString().toStdString());
        const int before = bar->value();
        Press(k.key);
        const int after = bar->value();
        EXPECT_EQ(after > before ? 1 : after < before ? -1 : 0, k.direction);
        if (k.toTheEnd) {
            EXPECT_EQ(after, k.direction > 0 ? bar->maximum() : 0);
        }
    }

    // The tab bar shows that it holds the keyboard, however it took it: as the
    // window's first focus (where the page shown fits), or by Shift+Tab.
    QTabBar* tabs = report->PageControl->tabBar();
    // Taken while the page has the focus, as the picture both focused states are compared with.
    const QImage unfocused = tabs->grab().toImage();
    if (const char* dir = std::getenv("KVT_SHOT_DIR")) unfocused.save(QString::fromUtf8(dir) + "/report_tabs.png");
    // The focus is given for two different reasons because a style may draw its focus mark only
    // after keyboard navigation; the mark has to appear in both.
    tabs->setFocus(Qt::ActiveWindowFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), tabs);
    const QImage first = tabs->grab().toImage();
    if (const char* dir = std::getenv("KVT_SHOT_DIR")) first.save(QString::fromUtf8(dir) + "/report_tabs_focused.png");
    EXPECT_TRUE(first != unfocused) << "the tab bar shows no focus";
    // Moves the focus off the tab bar again, so that Shift+Tab really has to bring it back.
    page->setFocus(Qt::OtherFocusReason);
    // Qt delivers Shift+Tab as Key_Backtab, not as Key_Tab with a modifier.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), tabs);
    EXPECT_TRUE(tabs->grab().toImage() != unfocused) << "the tab bar shows no focus";

    // Turns null if closing deletes the form, so the check below accepts a deleted report as well
    // as a hidden one.
    const QPointer<TStkReportForm> open(report);
    Press(Qt::Key_Escape);
    Flush();
    EXPECT_TRUE(!open || open->isHidden());
}

// The server's texts show as their characters, never as markup: the name does not
// become a picture 3000 pixels wide, nor the sector a bold x.
TEST_F(StockReportFromChart, ServerTextsShowAsTheirCharacters) {
    TStkReportForm* report = OpenReport();
    ASSERT_NE(report, nullptr);
    const struct {
        const char* label;
        const char* text;
    } cases[] = {{"TitleLabel", kName}, {"Stock_Sector_Label", kSector}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QLabel* label = report->Label(c.label);
        ASSERT_NE(label, nullptr);
        // text() returns the raw string even when the label renders it as markup, so equality
        // alone proves little; the size checks below do the rest.
        ASSERT_EQ(label->text().toStdString(), c.text);
        // As wide and as high as its characters in one line.
        const QFontMetrics metrics = label->fontMetrics();
        const QSize shown = label->sizeHint();
        // The lower bound catches the sector, which as markup would shrink to a single x. The
        // upper bound allows for the margins plus 8 pixels and catches the wide picture.
        EXPECT_GE(shown.width(), metrics.horizontalAdvance(label->text()));
        EXPECT_LE(shown.width(), metrics.horizontalAdvance(label->text()) + 2 * label->margin() + 8);
        EXPECT_LE(shown.height(), 2 * metrics.height());
    }
    // Nothing of the page scrolls sideways.
    EXPECT_EQ(ShownPage(report)->horizontalScrollBar()->maximum(), 0);
}

}  // namespace
}  // namespace kvt
