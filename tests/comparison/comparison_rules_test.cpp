// The rules of the comparison window that need no window: slots, colours, ranges,
// mark and print geometry, the intraday axis and grid, the returns titles, the
// export lines, the fund filter file and grades, and the picker's lists.
#include <gtest/gtest.h>

#include <cstddef>

#include "comparison/comparison_slots.h"
#include "comparison/fund_table.h"
#include "comparison/comparison_csv_export.h"
#include "comparison/intraday_pairs.h"
#include "comparison/relative_chart.h"
#include "comparison/returns_table.h"
#include "comparison/security_picker.h"
#include "database/event_records.h"
#include "database/intraday_files.h"
#include "database/watch_list.h"
#include "platform/sys/date_time.h"
#include "platform/sys/text_file.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/master_files.h"

namespace kvt {
namespace {

SecurityRecord Sec(std::int32_t number, std::uint8_t group = 2) {
    SecurityRecord s{};
    s.Number = number;
    s.Group = group;
    s.Name.set("n" + std::to_string(number));
    return s;
}

std::vector<std::int32_t> Numbers(const ComparisonSlotTable& t) {
    std::vector<std::int32_t> out;
    for (int i = 1; i <= kComparisonSlots; ++i)
        if (t.Number(i) != 0) out.push_back(t.Number(i));
    return out;
}

TEST(ComparisonSlots, AddAndRemovePackTheSlots) {
    struct Case {
        std::vector<std::int32_t> added;
        std::int32_t removed;
        std::vector<std::int32_t> left;
    };
    const Case cases[] = {
        {{11, 22, 33, 44, 55}, 33, {11, 22, 44, 55}},  // slot 3 of five: 4 and 5 move up
        {{11, 22, 11, 44}, 11, {22, 44}},              // a number in two slots leaves both
        {{11, 22}, 99, {11, 22}},                      // a number not held changes nothing
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // the eleventh is not added
    };
    for (const Case& c : cases) {
        ComparisonSlotTable t;
        for (std::int32_t n : c.added) t.Add(Sec(n));
        if (c.removed != 0) t.Remove(c.removed);
        EXPECT_EQ(Numbers(t), c.left);
        EXPECT_EQ(t.Count, c.left.size());
    }
}

TEST(ComparisonSlots, PendingDownloadsMoveWithTheirSlot) {
    ComparisonSlotTable t;
    for (std::int32_t n : {11, 22, 33}) t.Add(Sec(n));
    t.Pending[1] = 0;  // slot 1 was drawn, 2 and 3 were not
    // The flags read 0, 1, 1 before the removal. Those of slots 2 and 3 move down with their
    // securities and the freed slot 3 is cleared, giving 1, 1, 0; a flag left in place would mark
    // the wrong security as pending.
    t.Remove(11);
    EXPECT_EQ(t.Pending[1], 1);
    EXPECT_EQ(t.Pending[2], 1);
    EXPECT_EQ(t.Pending[3], 0);
}

TEST(ComparisonSlots, ColoursBelongToPositions) {
    struct Case {
        int slot;
        std::uint8_t theme;
        TColor expected;
    };
    // In these cases slot 5 changes with the theme: black in theme 0, light grey in theme 3, and
    // in theme 1 the colour passed as third argument, here (10, 20, 30).
    const Case cases[] = {
        {1, 0, MakeTColor(0, 0, 255)},     {2, 0, MakeTColor(255, 0, 0)},     {5, 0, MakeTColor(0, 0, 0)},
        {5, 3, MakeTColor(192, 192, 192)}, {5, 1, MakeTColor(10, 20, 30)},    {8, 3, MakeTColor(63, 168, 168)},
        {10, 0, MakeTColor(139, 139, 5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlotColor(c.slot, c.theme, MakeTColor(10, 20, 30)), c.expected) << c.slot << "/" << int(c.theme);
}

TEST(RelativeChartRules, RangeToleranceByBarLength) {
    const TDateTime from = EncodeDate(2024, 1, 1), until = EncodeDate(2024, 12, 31);
    struct Case {
        int barPeriod;
        int lateDays;
        bool drawn;
    };
    // The allowed gap grows with the bar: 10 days for bar period 0, 20 for 1 and 30 for 2, the
    // limit itself included. Each limit is tried with the gap at the start of the range and again
    // with the gap at its end.
    const Case cases[] = {{0, 8, true}, {0, 10, true}, {0, 11, false}, {1, 20, true}, {1, 21, false}, {2, 30, true},
                          {2, 31, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(SeriesCoversRange(from + c.lateDays, until, from, until, c.barPeriod), c.drawn)
            << c.barPeriod << " " << c.lateDays;
        EXPECT_EQ(SeriesCoversRange(from, until - c.lateDays, from, until, c.barPeriod), c.drawn);
    }
}

TEST(RelativeChartRules, RangesAndTheSwitchToWeeklyBars) {
    // TDateTime counts days, so 0.5 is noon. Ranges counted back in days keep that time, while
    // those that start at the end of a month or year begin at a whole day.
    const TDateTime now = EncodeDate(2024, 5, 15) + 0.5;
    struct Case {
        int index;
        int barPeriod;
        TDateTime from;
        int barPeriodAfter;
    };
    // Index 9 goes back 5 x 365 = 1825 days and turns bar period 0 into 1; index 8, with 3 x 365 =
    // 1095, leaves it at 0. A longer bar is kept, so period 2 stays 2 at index 10. Index 12 starts
    // at the end of last month and index 13 at the end of last year.
    const Case cases[] = {
        {6, 0, now - 365, 0},  {9, 0, now - 1825, 1}, {10, 0, now - 7300, 1}, {10, 2, now - 7300, 2},
        {8, 0, now - 1095, 0}, {12, 0, EncodeDate(2024, 4, 30), 0},          {13, 1, EncodeDate(2023, 12, 31), 1},
    };
    for (const Case& c : cases) {
        const ChartRangeChoice r = ChartRangeFor(c.index, now, c.barPeriod, 1, 2);
        EXPECT_DOUBLE_EQ(r.From, c.from) << c.index;
        EXPECT_DOUBLE_EQ(r.Until, now);
        EXPECT_EQ(r.BarPeriod, c.barPeriodAfter) << c.index;
    }
    const ChartRangeChoice separator = ChartRangeFor(kRangeSeparator, now, 0, 1, 2);
    EXPECT_FALSE(separator.DatesChanged);
    EXPECT_DOUBLE_EQ(separator.From, 1);
}

TEST(RelativeChartRules, PrintGeometry) {
    const PrintPlacement p = ComparisonPrintPlacement(5000, 760, 500, 100);
    EXPECT_EQ(p.Left, 600);
    EXPECT_EQ(p.Width, 3800);
    EXPECT_EQ(p.Height, 3500);
    EXPECT_EQ(p.Top, 500);
    EXPECT_EQ(ComparisonPrintPlacement(5000, 0, 500, 100).Height, 0);  // an empty bitmap divides by nothing
}

TEST(RelativeChartRules, MarkPosition) {
    // Image height 500: H = Round(0.98 x 500) - 25 = 465.
    const ClickedPoint p = ClickedChartPoint(500, 300, 155, 0, 15, 100, 500, 1000, 1400);
    // The click at 155 lies 465 - 155 = 310 above the base line, two thirds of the height, so the
    // value is two thirds of the way from 0 to 15. Across, 300 is halfway between the edges 100
    // and 500, which gives the date halfway between 1000 and 1400.
    EXPECT_DOUBLE_EQ(p.Value, 10);
    EXPECT_DOUBLE_EQ(p.Date, 1200);
    EXPECT_EQ(ComparisonMarkRecordKind(1), 8);
    EXPECT_EQ(ComparisonMarkRecordKind(9), 18);
    EXPECT_EQ(ComparisonMarkRecordKind(6), 0);
    EXPECT_EQ(ComparisonMarkRecordKind(10), 0);
}

TEST(IntradayPairs, TimeAxis) {
    const IntradayAxis axis = MakeIntradayAxis(830, 400, 18 * 60);
    // The axis runs from 08:00, minute 480, at x = 30 to the last minute at x = 830: 800 pixels
    // for 600 minutes. Minute 600 is 120 minutes in, so it lies 160 pixels further, at 190.
    EXPECT_EQ(axis.XOfMinute(600), 190);
    EXPECT_EQ(axis.XOfMinute(480), 30);
    EXPECT_EQ(axis.XOfMinute(1080), 830);
    EXPECT_EQ(axis.YOfValue(10, 0, 10), 0);
    EXPECT_EQ(axis.YOfValue(0, 0, 10), 380);
    // At 08:00 and before there is no span: no scale (nothing divides by zero).
    EXPECT_EQ(MakeIntradayAxis(830, 400, 8 * 60).Scale, 0);
    EXPECT_EQ(MakeIntradayAxis(830, 400, 7 * 60).Scale, 0);
}

TEST(IntradayPairs, GridRules) {
    struct Case {
        double max, min;
        std::size_t lines;
        std::string first, last;
    };
    // The two percent scales are symmetric about zero and run from top to bottom, which makes
    // steps of 0.2 and 0.5; the others run upwards. In the third case the line at 5 lies just
    // below the minimum of 5.2; in the fourth the first even number not below 5.0 is 6.
    const Case cases[] = {
        {0.5, -0.5, 11, "1.0%", "-1.0%"},  // within one percent
        {1.5, 0.5, 9, "2.0%", "-2.0%"},    // within two percent
        {30.4, 5.2, 6, "5", "30"},         // a range of 20 or more: multiples of 5
        {20.1, 5.0, 8, "6", "20"},         // above 10, below 20: even numbers
        {8.0, 2.0, 7, "2", "8"},           // at most 10: every integer
    };
    for (const Case& c : cases) {
        const auto lines = IntradayGridLines(c.max, c.min);
        ASSERT_EQ(lines.size(), c.lines) << c.max;
        EXPECT_EQ(lines.front().Label, c.first);
        EXPECT_EQ(lines.back().Label, c.last);
    }
}

// Builds the bytes of a tick file: a header record, then the trades. The header has -1 where a
// trade has its minute, and its second field holds the size of the whole file in bytes, header
// included, which is why one is added to the count.
std::string TickBytes(const std::vector<TickRecord>& trades) {
    std::vector<TickRecord> records;
    records.push_back({-1, static_cast<std::int32_t>((trades.size() + 1) * sizeof(TickRecord)), 0});
    records.insert(records.end(), trades.begin(), trades.end());
    return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(TickRecord));
}

TEST(IntradayPairs, ReadingTickFiles) {
    test::TempFolder folder;
    // The extension of the name sets the scale: 36512 reads as 365.12 under .1221, while under
    // .1334 and .60000012 the last four digits are decimals, so 18000000 reads as 1800.
    folder.write("a/20240515.1221", TickBytes({{600, 36512, 1}, {601, 36600, 1}}));
    folder.write("a/20240515.1334", TickBytes({{600, 18000000, 1}}));
    folder.write("x.1221/20240515.60000012", TickBytes({{600, 36512, 1}}));
    std::string bad = TickBytes({{600, 36512, 1}});
    bad[4] = 9;  // the size in the header no longer matches
    folder.write("a/bad.1334", bad);
    std::vector<TickRecord> many(3000, TickRecord{700, 10000, 1});
    folder.write("a/many.1334", TickBytes(many));

    struct Case {
        const char* file;
        IntradayReadOutcome outcome;
        std::int32_t count;
        double lastValue;
    };
    const Case cases[] = {
        {"a/20240515.1221", IntradayReadOutcome::Read, 2, 366.0},
        {"a/20240515.1334", IntradayReadOutcome::Read, 1, 1800.0},
        {"x.1221/20240515.60000012", IntradayReadOutcome::Read, 1, 3.6512},  // a folder is no extension
        {"a/bad.1334", IntradayReadOutcome::BadHeader, 0, 0},
        {"a/many.1334", IntradayReadOutcome::Read, kMaxIntradayPoints, 1.0},
    };
    for (const Case& c : cases) {
        std::vector<IntradayPoint> points;
        // -1 is no count a read can give, so the 0 of a bad header is seen to be written. A
        // missing file, tested below, leaves count as it was.
        std::int32_t count = -1;
        IntradayReadState state;
        EXPECT_EQ(ReadIntradaySeries(points, count, folder.file(c.file), state), c.outcome) << c.file;
        EXPECT_EQ(count, c.count) << c.file;
        EXPECT_DOUBLE_EQ(state.LastValue, c.lastValue) << c.file;
    }
    std::vector<IntradayPoint> points;
    std::int32_t count = 0;
    IntradayReadState state;
    ReadIntradaySeries(points, count, folder.file("a/20240515.1221"), state);
    EXPECT_DOUBLE_EQ(points[0].Value, 365.12);
    EXPECT_DOUBLE_EQ(state.Min, 365.12);
    // A missing file keeps what the item held.
    EXPECT_EQ(ReadIntradaySeries(points, count, folder.file("a/none.1221"), state), IntradayReadOutcome::Missing);
    EXPECT_EQ(count, 2);
    // With no points the two labels together carry the message of missing data in place of a price
    // and a change.
    EXPECT_EQ(IntradayItemLabels(0, 0, 0).Price, "נתון");
    EXPECT_EQ(IntradayItemLabels(0, 0, 0).Change, "חסר");
    EXPECT_EQ(IntradayItemLabels(2, 0, 3.6512).Price, "3.6512");
    EXPECT_EQ(IntradayItemLabels(2, 1.5, 1800).Change, "1.50%");
}

TEST(ReturnsTable, DateTitlesOfTheEndOfLastMonth) {
    // The titles end at the last day of the month before the first date, here 30/04/2024. From
    // there they reach back one month, to the last year's end, and one, two and three years.
    const auto may = ReturnsLayoutTitles(true, EncodeDate(2024, 5, 10), EncodeDate(2024, 5, 11));
    EXPECT_EQ(may[6], "31/03/2024 - 30/04/2024");
    EXPECT_EQ(may[5], "31/12/2023 - 30/04/2024");
    EXPECT_EQ(may[4], "30/04/2023 - 30/04/2024");
    EXPECT_EQ(may[3], "30/04/2022 - 30/04/2024");
    EXPECT_EQ(may[2], "30/04/2021 - 30/04/2024");
    EXPECT_EQ(may[1], "Vol 1Y");
    // d0 on 29 February: the earlier years end on the 28th.
    const auto leap = ReturnsLayoutTitles(true, EncodeDate(2024, 3, 15), EncodeDate(2024, 3, 16));
    EXPECT_EQ(leap[6], "31/01/2024 - 29/02/2024");
    EXPECT_EQ(leap[4], "28/02/2023 - 29/02/2024");
    EXPECT_EQ(leap[3], "28/02/2022 - 29/02/2024");
    EXPECT_EQ(leap[2], "28/02/2021 - 29/02/2024");
    EXPECT_EQ(ReturnsLayoutTitles(false, 0, 0)[2], "Stdev (1Y)");
}

// Records are written and read as raw bytes, so these offsets are the file format. Return1D, a
// double, sits at offset 4 right after the number, which takes a packed structure; natural 8-byte
// alignment would move it to 8 and shift what follows. The last field at 220 plus 8 bytes gives
// the size of 228.
TEST(ReturnsTable, RecordLayout) {
    struct Case {
        std::size_t offset;
        std::size_t expected;
    };
    const Case cases[] = {
        {offsetof(ReturnsRecord, Number), 0},         {offsetof(ReturnsRecord, Return1D), 4},
        {offsetof(ReturnsRecord, Return5Y), 68},      {offsetof(ReturnsRecord, Beta1M), 76},
        {offsetof(ReturnsRecord, ReturnThisMonth), 84}, {offsetof(ReturnsRecord, Beta1Y), 108},
        {offsetof(ReturnsRecord, Return3YToMonthEnd), 148}, {offsetof(ReturnsRecord, Volume1Y), 220},
        {sizeof(ReturnsRecord), 228},
    };
    for (const Case& c : cases) EXPECT_EQ(c.offset, c.expected);
}

ReturnsRecord Returns(std::int32_t number, double oneDay) {
    ReturnsRecord r{};
    r.Number = number;
    r.Return1D = oneDay;
    r.Volume1Y = 1234;
    return r;
}

TEST(ReturnsTable, FindingRecords) {
    test::TempFolder folder;
    std::vector<ReturnsRecord> records;
    // Number and return are tied, 1000 + i with i, so a lookup shows which record it found: 1005
    // must give 5.
    for (int i = 0; i < 3600; ++i) records.push_back(Returns(1000 + i, i));
    records[10] = Returns(95000000, -1);    // a foreign number before record 3500
    records[3550] = Returns(96000000, 2);  // where foreign numbers belong
    std::string bytes(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(ReturnsRecord));
    // Four bytes, too few for a record, follow the last one; they are counted in TailBytes and the
    // 3600 records still load.
    folder.write("t.kvt", bytes + "tail");
    const ReturnsFile file = LoadReturnsFile(folder.file("t.kvt"));
    EXPECT_EQ(file.Records.size(), 3600u);
    EXPECT_EQ(file.TailBytes, 4);
    struct Case {
        std::int32_t number;
        double oneDay;
    };
    for (const Case& c : {Case{1005, 5}, Case{96000000, 2}, Case{95000000, -1}}) {
        const ReturnsRecord* r = FindReturnsRecord(file, c.number);
        ASSERT_NE(r, nullptr) << c.number;
        EXPECT_DOUBLE_EQ(r->Return1D, c.oneDay);
    }
    EXPECT_EQ(FindReturnsRecord(file, 42), nullptr);
    EXPECT_TRUE(LoadReturnsFile(folder.file("none.kvt")).Missing);
    const auto figures = ReturnsFigures(records[5], false);
    EXPECT_EQ(figures[15], "5.00");
    EXPECT_EQ(figures[4], "1234");
    EXPECT_EQ(ReturnsFigures(records[5], true)[1], "1234");
}

TEST(ReturnsTable, KindOfSecurity) {
    using fixtures::IndexEntry;
    using fixtures::TypeEntry;
    // 501 and 502 share type 7. 501 takes the type's name, but 502, whose last field is 88, takes
    // the name of that index. 503 has a type code that is no number and gets an empty text.
    const std::vector<IndexEntry> index = {
        {30, "תל אביב 30", 1, 1, "TA30"},     {88, "מדד מיוחד", 1, 4, "SPX"},
        {501, "משתתפת", 2, 0, "P1", "", "7", 0, 30},  {502, "עוקבת", 2, 0, "P2", "", "7", 0, 88},
        {503, "לא מספר", 2, 0, "P3", "", "x", 0, 0},
    };
    const std::vector<TypeEntry> types = {{2, 7, "בנקים"}};
    // The tables are global to the program, so the empty set installed at the end keeps these
    // securities out of later tests.
    InstallMasterTables(fixtures::MakeMasterTables(index, {}, types));
    struct Case {
        std::int32_t number;
        std::string kind;
    };
    const Case cases[] = {{501, "בנקים"}, {502, "מדד מיוחד"}, {503, ""}, {30, "מדדי מניות ת\"א"}, {88, "מדדי חו\"ל"}};
    for (const Case& c : cases) EXPECT_EQ(SecurityKindText(FindSecurity({}, 0, c.number, {}, 0)), c.kind) << c.number;
    InstallMasterTables(std::make_shared<MasterTables>());
}

TEST(ComparisonCsvExport, LinesOfThreeSecurities) {
    std::vector<std::vector<std::string>> rows(4, std::vector<std::string>(19));
    for (int c = 0; c < 19; ++c) rows[0][static_cast<std::size_t>(c)] = "t" + std::to_string(c);
    for (int r = 1; r <= 3; ++r) {
        rows[static_cast<std::size_t>(r)][0] = "name" + std::to_string(r);
        rows[static_cast<std::size_t>(r)][18] = "code";
    }
    rows[2][0] = "a,b";
    rows[3][0] = "say \"hi\"";
    std::vector<int> widths(19, 40);
    // A column of width 0 is left out, so "code" appears in no line. The other 18 are written from
    // the last to the first, each followed by a comma, which puts the name at the end after 17
    // empty cells.
    widths[18] = 0;
    const auto lines = GridCsvLines(rows, widths);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "t17,t16,t15,t14,t13,t12,t11,t10,t9,t8,t7,t6,t5,t4,t3,t2,t1,t0,");
    EXPECT_EQ(lines[1], ",,,,,,,,,,,,,,,,,name1,");
    EXPECT_EQ(lines[2], ",,,,,,,,,,,,,,,,,\"a,b\",");
    EXPECT_EQ(lines[3], ",,,,,,,,,,,,,,,,,\"say \"\"hi\"\"\",");
    EXPECT_EQ(GridCsvLines(rows, widths, 2).size(), 2u);
    EXPECT_EQ(CsvExportName("/x/List"), "/x/List.csv");
    EXPECT_EQ(CsvExportName("/x/a.Csv"), "/x/a.Csv");
}

TEST(FundFilter, FileRoundTripAndCorrections) {
    test::TempFolder folder;
    FundsFilterValues values;
    values.Exposure = {1, 5, 2, 4};
    *values.Edit("Sharp1_From") = "0";
    *values.Edit("Assets_Until") = "5000";
    ASSERT_TRUE(SaveFundsFilter(folder.file("FundsFilter.ini"), values));
    const std::string bytes = folder.read("FundsFilter.ini");
    const auto lines = SplitLines(bytes);
    ASSERT_EQ(lines.size(), 27u);
    EXPECT_EQ(lines[0], "HasifaStocksFrom_Select=1");
    EXPECT_EQ(lines[26], "Sharp3_Until=100");
    std::size_t crlf = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++crlf;
    EXPECT_EQ(crlf, 27u);

    FundsFilterValues back;
    // The result is the number of lines that could not be used. The comparison comes before the
    // corrections, because these change the edits they are given.
    EXPECT_EQ(LoadFundsFilter(folder.file("FundsFilter.ini"), back), 0);
    EXPECT_EQ(back.Exposure, values.Exposure);
    EXPECT_EQ(back.Edits, values.Edits);
    ApplyFundFromCorrections(back);
    EXPECT_EQ(back.EditText("Sharp1_From"), "-100");
    EXPECT_EQ(back.EditText("Stiya_From"), "-100");
    EXPECT_EQ(back.EditText("Assets_From"), "-100");
    EXPECT_EQ(back.EditText("P_Nominal_From"), "0");  // percentages keep their 0

    // A bad index line is skipped, the others applied; indexes are clamped.
    folder.write("bad.ini", "HasifaStocksFrom_Select=x\r\nHasifaStocksUntil_Select=9\r\nBeta_Until=7=8\r\nOther=1\r\n");
    FundsFilterValues bad;
    // "x" is counted and leaves index 0, while 9 is clamped to 6 and not counted. A value ends at
    // a second equals sign, so "7=8" gives "7", and the unknown key Other is passed over without
    // being counted.
    EXPECT_EQ(LoadFundsFilter(folder.file("bad.ini"), bad), 1);
    EXPECT_EQ(bad.Exposure[0], 0);
    EXPECT_EQ(bad.Exposure[1], 6);
    EXPECT_EQ(bad.EditText("Beta_Until"), "7");
}

FundRecord Fund(char forex, std::uint8_t shares) {
    FundRecord r{};
    r.Number = 1;
    r.ForexExposure = forex;
    r.SharesExposure = shares;
    r.Assets = 10;
    return r;
}

TEST(FundFilter, ExposureGrades) {
    struct Case {
        char letter;
        int grade;
    };
    // Letters A to F are grades 1 to 6; the other characters tried, the zero byte included, are
    // grade 0.
    for (const Case& c : {Case{'0', 0}, Case{'A', 1}, Case{'C', 3}, Case{'F', 6}, Case{'Z', 0}, Case{'\0', 0}})
        EXPECT_EQ(ForexGrade(c.letter), c.grade) << c.letter;
    EXPECT_EQ(ForexGradeCode(0), "0");
    EXPECT_EQ(ForexGradeCode(3), "C");
    FundsFilterValues v;
    ApplyFundFromCorrections(v);
    struct Range {
        int from, until;
        bool passes;
    };
    for (const Range& r : {Range{2, 4, true}, Range{4, 6, false}, Range{3, 3, true}}) {
        // Entries 2 and 3 are the limits for the foreign-currency grade, 0 and 1 those for shares.
        // Letter C is grade 3 and both limits are inclusive, so 3-3 passes and 4-6 does not.
        v.Exposure[2] = r.from;
        v.Exposure[3] = r.until;
        EXPECT_EQ(FundPassesFilter(Fund('C', 2), ReadFundFilterNumbers(v)), r.passes) << r.from << "-" << r.until;
    }
    v.Exposure = {3, 6, 0, 6};
    EXPECT_FALSE(FundPassesFilter(Fund('C', 2), ReadFundFilterNumbers(v)));
    *v.Edit("P_Madad_Until") = "abc";
    // The numbers are read before a fund is looked at, so a bad edit throws instead of filtering
    // with a wrong limit.
    EXPECT_THROW(ReadFundFilterNumbers(v), std::exception);
}

TEST(FundFilter, LetterJump) {
    struct Case {
        std::string key;
        bool rtl;
        std::string letter;
    };
    // Right to left, a Latin key stands for the Hebrew letter on the same key of a Hebrew
    // keyboard: t for א, A for ש, the comma for ת. q has no letter there and comes back as capital
    // Q; left to right, b becomes B.
    const Case cases[] = {{"t", true, "א"}, {"A", true, "ש"}, {",", true, "ת"}, {"q", true, "Q"},
                          {"b", false, "B"}, {"ש", true, "ש"}};
    for (const Case& c : cases) EXPECT_EQ(FundJumpKey(c.key, c.rtl), c.letter) << c.key;
    const std::vector<std::string> items = {"אלטשולר", "מיטב", "אנליסט"};
    EXPECT_EQ(FindFirstStartingWith(items, "א"), 0);
    EXPECT_EQ(FindFirstStartingWith(items, "מ"), 1);
    EXPECT_EQ(FindFirstStartingWith(items, "ת"), -1);
}

TEST(SecurityPicker, GeneralListsAndForeignSectors) {
    const auto& names = GeneralListNames();
    EXPECT_EQ(names.size(), 37u);
    EXPECT_STREQ(names.front(), "מדדים מרכזיים");
    EXPECT_STREQ(names[25], "ישראליות בארה\"ב");
    EXPECT_STREQ(names.back(), "כל ניירות ארה\"ב");
    const MasterTables empty;
    const PickerEntries general = PickerEntriesFor(kPickGeneral, true, empty, "/none/");
    EXPECT_EQ(general.Items.size(), 37u);
    EXPECT_FALSE(general.Sorted);

    struct Case {
        std::int32_t sector;
        std::int32_t foreignCode;
        std::uint8_t subtype;
        std::uint8_t group;
        bool matches;
    };
    // Sector 12 takes codes whose leading digits are 12, so 1205 matches and 1305 does not. Sector
    // 9905 goes by Subtype instead: 5 matches with a foreign code of 0, 6 does not. The last case
    // fails on group 3 alone.
    const Case cases[] = {
        {12, 1205, 0, 9, true},   {12, 1305, 0, 9, false}, {9905, 0, 5, 9, true},
        {9905, 0, 6, 9, false},   {12, 1205, 0, 3, false},
    };
    for (const Case& c : cases) {
        SecurityRecord s{};
        s.Group = c.group;
        s.ForeignSectorCode = c.foreignCode;
        s.Subtype = c.subtype;
        EXPECT_EQ(ForeignSectorMatches(c.sector, s), c.matches) << c.sector << " " << c.foreignCode;
    }
}

TEST(SecurityPicker, ListingsSkipWhatCannotMatch) {
    using fixtures::IndexEntry;
    const std::vector<IndexEntry> index = {
        {501, "בנק א", 2, 0, "B1", "", "7"}, {502, "בנק ב", 2, 0, "B2", "", "x7"}, {503, "ביטוח", 2, 0, "I1", "", "8"},
    };
    const std::vector<fixtures::TypeEntry> types = {{2, 7, "בנקים"}, {2, 8, "ביטוח"}};
    const auto tables = fixtures::MakeMasterTables(index, {}, types);
    InstallMasterTables(tables);
    const PickerListing banks = ListEntrySecurities(kPickShares, "בנקים", true, *tables, "/none/");
    EXPECT_EQ(banks.Names, std::vector<std::string>{"בנק א"});  // "x7" is no type code
    const PickerEntries kinds = PickerEntriesFor(kPickShares, true, *tables, "/none/");
    EXPECT_TRUE(kinds.Sorted);
    EXPECT_EQ(kinds.Items.size(), 2u);

    // Portfolio files: a whole number of 402-byte records; records not listed are left out.
    test::TempFolder folder;
    std::vector<PortfolioRecord> records(2);
    records[0].TheNrNum = 503;
    records[1].TheNrNum = 999;
    const std::string bytes(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(PortfolioRecord));
    folder.write("Portfolio2010/mine", bytes);
    // One byte more than two records, so the length is no multiple of 402 and the file is not
    // offered.
    folder.write("Portfolio2010/other.txt", bytes + "x");
    const PickerEntries files = PickerEntriesFor(kPickPortfolios, true, *tables, folder.file("Portfolio2010/"));
    EXPECT_EQ(files.Items, std::vector<std::string>{"mine"});
    const PickerListing mine = ListEntrySecurities(kPickPortfolios, "mine", true, *tables, folder.file("Portfolio2010/"));
    EXPECT_EQ(mine.Names, std::vector<std::string>{"ביטוח"});
    // A name that leads out of the folder gives an empty list, not an error.
    EXPECT_TRUE(ListEntrySecurities(kPickPortfolios, "../mine", true, *tables, folder.file("Portfolio2010/")).Names.empty());
    InstallMasterTables(std::make_shared<MasterTables>());
}

}  // namespace
}  // namespace kvt
