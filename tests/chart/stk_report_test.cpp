#include "chart/stk_report_form.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "chart/pf_report_hooks.h"
#include "database/globals.h"
#include "database/ticker_values.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"
#include "platform/ui/string_grid.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/event_files.h"
#include "tools/fixtures/history_files.h"

namespace kvt {
namespace {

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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bars);
        const auto s = Rising(c.bars);
        const ReportPeriodStatus st = ComputePeriodStatus(*s, c.period);
        EXPECT_EQ(st.Enough, c.enough);
        if (!c.enough) continue;
        EXPECT_TRUE(st.MaFilled[1]);
        EXPECT_EQ(st.MaFilled[4], c.row4);
        EXPECT_EQ(st.MaFilled[5], c.row5);
        EXPECT_EQ(st.MaPicture[1], ReportPicture::Up);
    }
}

TEST(StockReport, CloseEqualToItsAverageShowsNoPicture) {
    auto s = Rising(40);
    for (std::size_t k = 1; k <= 40; ++k) s->Close[k] = 10;
    const ReportPeriodStatus st = ComputePeriodStatus(*s, 0);
    EXPECT_TRUE(st.MaFilled[2]);
    EXPECT_EQ(st.MaPicture[2], ReportPicture::None);
}

TEST(StockReport, ReturnSpans) {
    const auto s = Rising(400);
    const TDateTime now = s->Date[400];
    const ReportReturns r = ComputeReturns(*s, now);
    // Week: against the close of bar b itself (7 days back = bar 393).
    EXPECT_EQ(r.LastWeek, FormatFixed((s->Close[400] / s->Close[393] - 1) * 100, 2) + "%");
    // Month: against the close before its first bar.
    EXPECT_EQ(r.LastMonth, FormatFixed((s->Close[400] / s->Close[369] - 1) * 100, 2) + "%");
    EXPECT_EQ(r.LastWeekVol, "1,000");
}

TEST(StockReport, EventRowsInSlotOrder) {
    fixtures::DayEventEntry entry;
    entry.Number = 1;
    entry.Slots = {{0, 0, 0}, {'B', 'W', 55}, {0, 0, 0}, {0, 0, 0}, {'S', 'M', 56}};
    const auto rows = ReportEventRows(fixtures::MakeDayEventRecord(entry));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Chart, "גרף שבועי");
    EXPECT_EQ(rows[0].Picture, ReportPicture::Up);
    EXPECT_EQ(rows[1].Chart, "גרף חודשי");
    EXPECT_EQ(rows[1].Picture, ReportPicture::Down);
}

TEST(StockReport, DataPageTexts) {
    EXPECT_EQ(ReportPriceDecimals(5), 2);
    EXPECT_EQ(ReportPriceDecimals(4.99), 4);
    const struct {
        std::int32_t value;
        TColor color;
    } strengths[] = {{75, clGreen}, {74, clBlack}, {25, clRed}, {26, clBlack}};
    for (const auto& c : strengths) EXPECT_EQ(StrengthColor(c.value), c.color) << c.value;
    const AreaLabel sell = MakeAreaLabel(2, 95, 105, 100);
    EXPECT_EQ(sell.Text, "105.00 - 95.00 :מכירה");
    EXPECT_EQ(sell.Background, clRed);
    EXPECT_EQ(MakeAreaLabel(2, 95, 105, 106).Background, clWhite);
    EXPECT_EQ(MakeAreaLabel(1, 1200, 1300, 1234.5).Text, "1200 - 1300 :קנייה");
    EXPECT_EQ(MakeAreaLabel(1, 9, 10, 9.5).Text, "9.0000 - 10.0000 :קנייה");
    EXPECT_EQ(MakeAreaLabel(0, 9, 10, 9.5).Text, "חסר מגמה");
    EXPECT_EQ(ThousandsText(123456789, 1000), "123,457");
    EXPECT_EQ(BetaCaption(2), "נתוני בטא מול מדד המניות הכללי");
    EXPECT_EQ(BetaCaption(4), "לא קיימים נתוני בטא לנייר זה");
    EXPECT_EQ(IndexMembershipText(100, 3, 0), "OTC QX&QB");
    EXPECT_EQ(IndexMembershipText(100, 2, 0), "ת״א 126");
    EXPECT_EQ(LinkedIndexNumber(25), 1334);
}

class StockReportForm : public ::testing::Test {
protected:
    void SetUp() override {
        savedNow_ = CurrentDateTime.load();
        CurrentDateTime = EncodeDate(2024, 6, 12) + 0.5;
        PFHooks = PFReportHooks{};
    }
    void TearDown() override {
        CurrentDateTime = savedNow_;
        TickerValues.with([](TickerValueBlock& b) { b = {}; });
    }
    test::TempFolder folder_;
    test::DataFolderScope scope_{folder_.path()};
    TDateTime savedNow_ = 0;
};

TEST_F(StockReportForm, MissingFilesGiveEmptyLabelsAndTickerOverride) {
    ASSERT_TRUE(fixtures::WriteHistory(folder_.path(), 1, 1334,
                                       fixtures::MakeDailyBars(static_cast<std::int32_t>(EncodeDate(2023, 1, 1)), 300, 20))
                    .ok());
    TickerValues.with([](TickerValueBlock& b) { b[1] = {1999.5, 1.25}; });
    TStkReportForm form;
    StockReportArgs args;
    args.Number = 1334;
    args.Group = 1;
    args.Subtype = 1;
    args.Title = "ת״א 35";
    form.BuildReport(args);
    EXPECT_TRUE(form.Events_Grid->isHidden());
    EXPECT_EQ(form.Label("CurrentLabel")->text().toStdString(), "1999.50");
    EXPECT_EQ(form.Label("ChangeLabel")->text().toStdString(), "1.25%");
    EXPECT_EQ(form.Label("Support_label")->text().toStdString(), "");
    EXPECT_EQ(form.Label("Beta_1m_Label")->text().toStdString(), "");
}

TEST_F(StockReportForm, EventsAndDataPagesFromTheDaysFiles) {
    const std::int32_t day = static_cast<std::int32_t>(EncodeDate(2024, 6, 12));
    ASSERT_TRUE(fixtures::WriteHistory(folder_.path(), 2, 604,
                                       fixtures::MakeDailyBars(static_cast<std::int32_t>(EncodeDate(2021, 6, 1)), 700, 20))
                    .ok());
    fixtures::DayEventEntry e;
    e.Number = 604;
    e.Slots = {{0, 0, 0}, {'B', 'D', 3}, {0, 0, 0}, {0, 0, 0}, {'S', 'W', 4}};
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
    EXPECT_EQ(form.Events_Grid->RowCount(), 2);
    EXPECT_EQ(form.Label("KvtIndexLabelM")->text().toStdString(), "75");
    EXPECT_EQ(form.LabelFont("KvtIndexLabelM"), clGreen);
    EXPECT_EQ(form.LabelFont("KvtIndexLabelD"), clRed);
    EXPECT_EQ(form.Label("Fin_MCap_Label")->text().toStdString(), "2,346");
    EXPECT_FALSE(form.Label("TheLastYear")->text().isEmpty());
}

TEST_F(StockReportForm, TruncatedFundFileAndEtfWithoutRecord) {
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

}  // namespace
}  // namespace kvt
