// The chart window's menu and side-panel rules that need no widget: view and
// interval commands, overlays, calculators, picture and export names, and links.
#include <gtest/gtest.h>

#include <optional>

#include <QImage>
#include <cstring>

#include "chart/calculator_rules.h"
#include "chart/chart_links.h"
#include "chart/chart_output.h"
#include "chart/overlay_rules.h"
#include "engine/candle_marks.h"
#include "chart/view_rules.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"

namespace kvt {
namespace {

// ---- view ----

TEST(ChartViewRules, TimeFrameCodes) {
    // The pairs stand in the order the list must keep, since the loop compares by index. Each code
    // fills two characters, so ten years is "10" without its letter.
    const std::pair<const char*, const char*> expected[] = {
        {"PU_Day", "1D"},  {"PU_Week", "1W"},  {"PU_2Weeks", "2W"}, {"PU_Month", "1M"},
        {"PU_3Months", "3M"}, {"PU_6Months", "6M"}, {"PU_Year", "1Y"}, {"PU_2Years", "2Y"},
        {"PU_3Years", "3Y"}, {"PU_5Years", "5Y"}, {"PU_10Years", "10"},
    };
    // The loop indexes the list by the size of this table, so a list of another length must end
    // the test here, before an index runs past its end.
    ASSERT_EQ(TimeFrameItems().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_STREQ(TimeFrameItems()[i].Name, expected[i].first);
        EXPECT_STREQ(TimeFrameItems()[i].Code, expected[i].second);
        if (i > 0) {
            // The comparison is strict: two neighbouring items of equal length fail too.
            EXPECT_GT(TimeFrameItems()[i].Days, TimeFrameItems()[i - 1].Days);
        }
    }
}

TEST(ChartViewRules, IntervalRefusals) {
    // Most rows come in pairs at a limit, one bar short and just enough: 4 and 5 daily bars for
    // weeks, 29 and 30 for months, 364 and 365 for years. Going down from months to days is
    // allowed even with a single bar. The period keys must match letter for letter, "QUATERS"
    // included.
    struct Case {
        const char* current;
        const char* target;
        int bars;
        const char* refusal;  // nullptr: allowed
    } cases[] = {
        {"DAYS", "WEEKS", 4, "לא קיימים מספיק נתונים עבור גרף שבועי"},
        {"DAYS", "WEEKS", 5, nullptr},
        {"DAYS", "MONTHS", 29, "לא קיימים מספיק נתונים עבור גרף חודשי"},
        {"DAYS", "MONTHS", 30, nullptr},
        {"WEEKS", "MONTHS", 4, "לא קיימים מספיק נתונים עבור גרף חודשי"},
        {"WEEKS", "MONTHS", 5, nullptr},
        {"DAYS", "QUATERS", 89, "לא קיימים מספיק נתונים עבור גרף רבעוני"},
        {"DAYS", "YEARS", 364, "לא קיימים מספיק נתונים עבור גרף שנתי"},
        {"DAYS", "YEARS", 365, nullptr},
        {"MONTHS", "DAYS", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + "->" + c.target + " " + std::to_string(c.bars));
        const auto refusal = IntervalRefusal(c.current, c.target, c.bars);
        if (c.refusal) {
            // An absent refusal becomes an empty text, so the row fails with a readable difference
            // instead of reading an empty optional.
            EXPECT_EQ(refusal.value_or(""), c.refusal);
        } else {
            EXPECT_FALSE(refusal.has_value());
        }
    }
}

TEST(ChartViewRules, CycleButtons) {
    // The caption names the period shown now, in Hebrew or English, and the answer is the key of
    // the one to show next. Daily goes to months, monthly to weeks and weekly back to days; yearly
    // enters the round at months. An unknown caption gives an empty key.
    const std::pair<const char*, const char*> periods[] = {
        {"יומי", "MONTHS"}, {"Weekly", "DAYS"}, {"חודשי", "WEEKS"}, {"שנתי", "MONTHS"}, {"other", ""}};
    for (const auto& [caption, next] : periods) EXPECT_EQ(NextPeriodOfCaption(caption), next) << caption;
    // The same kind of round for the drawing style: bars, closing line, candles, and bars again.
    const std::pair<const char*, const char*> kinds[] = {
        {"עמודות", "CLOSING"}, {"Candles", "BARS"}, {"קווי", "CANDLES"}, {"x", ""}};
    for (const auto& [caption, next] : kinds) EXPECT_EQ(NextGraphKindOfCaption(caption), next) << caption;
}

TEST(ChartViewRules, DailyToFifteenMinutesOfAShareAbroad) {
    SecurityRecord daily{};
    daily.Number = 3001;
    daily.Group = 3;
    daily.Name.set("Apple Inc");
    daily.Symbol.set("AAPL");
    const SecurityRecord r = IntradayRecordForMinutes(daily, 15);
    EXPECT_EQ(r.Group, 7);
    // The braces make a plain 32-bit copy of the field and refuse to compile if that would narrow
    // it.
    EXPECT_EQ(std::int32_t{r.IndexCode}, 15);
    // The intraday record is named by the symbol; the daily record's full name must not survive in
    // it.
    EXPECT_NE(r.Name.str().find("AAPL"), std::string::npos);
    EXPECT_EQ(r.Name.str().find("Apple"), std::string::npos);
    // A title that already has an interval prefix gets only its minutes changed, 5m to 15m. A
    // title without one gets the prefix put in front, with no blank after the bar.
    EXPECT_EQ(IntradayTitle("Inday 5m | AAPL", 15), "Inday 15m | AAPL");
    EXPECT_EQ(IntradayTitle("AAPL", 60), "Inday 60m |AAPL");
}

TEST(ChartViewRules, StartKeepsBeforeEndAndScrollSteps) {
    // Dates count in days with the time as a fraction. A start at 12:00 and an end at 16:48 of the
    // same day give 16:48 of the day before: the result keeps the end's time, not the start's.
    const TDateTime monday = EncodeDate(2026, 12, 14);
    // The start moved onto the end's day goes back one day.
    EXPECT_EQ(KeepStartBeforeEnd(monday + 0.5, monday + 0.7), monday + 0.7 - 1);
    EXPECT_EQ(KeepStartBeforeEnd(monday - 3, monday), monday - 3);
    EXPECT_EQ(StartScrollStep(false, 0), 1.0);
    // Steps are in days too: 150 of a day's 1440 minutes, which is ten bars of fifteen minutes,
    // against one whole day on a daily chart.
    EXPECT_DOUBLE_EQ(StartScrollStep(true, 15), 150.0 / 1440.0);
    EXPECT_EQ(PickerArrowStep(true), 1);
    EXPECT_EQ(PickerArrowStep(false), 20);
}

// ---- overlays ----

TEST(ChartOverlayRules, CandleSearchNeedsMoreThanThirteenBars) {
    // One more bar takes the answer from nothing straight to five bars: 100 to 113 gives none, 100
    // to 114 gives 110 to 114. The vectors are compared whole, so the ascending order is checked
    // as well.
    const struct {
        std::int32_t first, last;
        std::vector<std::int32_t> bars;
    } cases[] = {
        {100, 114, {110, 111, 112, 113, 114}},  // L = F + 14: five windows
        {100, 113, {}},                         // L = F + 13: none
        {0, 0, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(CandleSearchBars(c.first, c.last), c.bars) << c.last - c.first;
}

Events46Record EventOf(std::int32_t number, std::uint8_t code, std::int32_t start, std::int32_t end, double p1,
                       double p2) {
    Events46Record r;
    // Clearing the raw bytes leaves every field not set below at zero. This is valid only while
    // the record stays trivially copyable.
    std::memset(&r, 0, sizeof r);
    r.Number = number;
    r.EventCode = code;
    r.Direction = 'U';
    r.Period = 'D';
    r.StartDay = start;
    r.EndDay = end;
    r.Price1 = p1;
    r.Price2 = p2;
    return r;
}

// A mark with a label of one or two lines, its box from top to bottom.
CandleMark LabelledMark(int x, int line1Y, bool bullish, const std::string& line1, const std::string& line2, int top,
                        int bottom) {
    CandleMark m;
    m.Pattern.Direction = bullish ? 1 : 2;
    m.Top = top;
    m.Bottom = bottom;
    m.LabelX = x;
    m.Line1 = line1;
    m.Line2 = line2;
    m.Line1Y = line1Y;
    // The second line starts 10 pixels under the first although the test's lines are 12 high, so a
    // two-line label takes 10 + 12 = 22 pixels, not 24.
    m.Line2Y = line1Y + 10;
    return m;
}

TEST(ChartOverlayRules, CandleLabelsStandApartInsideThePlot) {
    // Six pixels a character, lines 12 pixels high, a plot of 400 by 300.
    const auto width = [](std::string_view t) { return static_cast<int>(t.size()) * 6; };
    constexpr int kLine = 12;
    constexpr int kGap = 3;  // the pixels between two labels
    const PaneRect room{0, 0, 400, 300};
    struct Case {
        const char* name;
        std::vector<CandleMark> marks;
        std::vector<std::pair<int, int>> places;  // LabelX and the first shown line's y; -1: left out
    };
    // Marks are placed in order and the earlier one keeps its place. In the first case the first
    // label covers 150 to 172, so the second starts at 172 + 3 = 175. The bearish one must end 3
    // above 100, so it starts at 97 - 22 = 75. At the right edge the wider line decides: 16
    // characters take 96 pixels, so x is 304. A label at 295 would reach 317, past the plot's 300,
    // and goes over its box, to 275 - 3 - 22 = 250.
    const Case cases[] = {
        {"apart: the second moves below the first",
         {LabelledMark(100, 150, true, "Hammer", "(L)", 130, 145), LabelledMark(110, 150, true, "Engulfing", "(M)", 130, 145)},
         {{100, 150}, {110, 150 + 10 + kLine + kGap}}},  // clear of the first's two lines
        {"apart, bearish: the second moves above",
         {LabelledMark(100, 100, false, "Dark", "Cloud-Cover (H)", 123, 140),
          LabelledMark(120, 100, false, "Harami", "(L)", 123, 140)},
         {{100, 100}, {120, 100 - kGap - 10 - kLine}}},
        {"in from the right edge",
         {LabelledMark(380, 150, true, "Hammer", "(No-Confirm) (L)", 130, 145)},
         {{400 - 16 * 6, 150}}},
        {"trailing blanks take no room",
         {LabelledMark(380, 150, true, "Hammer      ", "(L)      ", 130, 145)},
         {{400 - 6 * 6, 150}}},
        {"below the plot: over the box",
         {LabelledMark(50, 295, true, "Hammer", "(L)", 275, 290)},
         {{50, 275 - 3 - (10 + kLine)}}},
        {"past two labels",
         {LabelledMark(100, 150, true, "Hammer", "(L)", 130, 145), LabelledMark(100, 175, true, "Harami", "(L)", 130, 145),
          LabelledMark(100, 150, true, "Kicking", "(H)", 130, 145)},
         {{100, 150}, {100, 175}, {100, 175 + 10 + kLine + kGap}}},
        {"no room left: left out",
         {LabelledMark(10, 0, false, "A", "", 0, 300), LabelledMark(10, 0, false, "B", "", 0, 300)},
         {{10, 0}, {-1, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Placement changes the marks themselves, so each case works on a copy of the constant
        // table.
        std::vector<CandleMark> marks = c.marks;
        // The bearish lone-line cases give their one line as the second.
        for (CandleMark& m : marks)
            if (m.Line2.empty() && m.Pattern.Direction == 2) {
                m.Line2 = m.Line1;
                m.Line1.clear();
                m.Line2Y = m.Line1Y;
            }
        // A new space for each case: labels recorded by an earlier case would otherwise push these
        // away.
        LabelSpace labels;
        PlaceCandleLabels(marks, labels, room, width, kLine);
        // A label left out keeps its mark in the list with both lines emptied, so marks and
        // expected places still match by index.
        ASSERT_EQ(marks.size(), c.places.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const CandleMark& m = marks[i];
            if (c.places[i].first < 0) {
                EXPECT_TRUE(m.Line1.empty() && m.Line2.empty()) << i;
                continue;
            }
            EXPECT_EQ(m.LabelX, c.places[i].first) << i;
            EXPECT_EQ(m.Line1.empty() ? m.Line2Y : m.Line1Y, c.places[i].second) << i;
            if (!m.Line1.empty() && !m.Line2.empty()) {
                // A label moves as a whole: its two lines keep their distance wherever it ends up.
                EXPECT_EQ(m.Line2Y - m.Line1Y, 10) << i;
            }
        }
    }
}

TEST(ChartOverlayRules, ScannerMarkEvent) {
    // An event must lie wholly between these two days: a start at 45990 or an end at 46200 rules
    // it out. Of two that fit, the earlier start wins, not the earlier place in the list: 46030 is
    // chosen though it is listed after 46050.
    const TDateTime from = 46000, until = 46100;
    struct Case {
        const char* name;
        std::vector<Events46Record> records;
        std::optional<std::int32_t> start;
    } cases[] = {
        {"a U event with a price 0", {EventOf(1, 78, 46010, 46020, 12.5, 0)}, std::nullopt},
        {"two prices", {EventOf(1, 78, 46010, 46020, 12.5, 13)}, 46010},
        {"another code", {EventOf(1, 77, 46010, 46020, 12.5, 13)}, std::nullopt},
        {"starts before the chart", {EventOf(1, 204, 45990, 46020, 1, 2)}, std::nullopt},
        {"ends after the chart", {EventOf(1, 211, 46010, 46200, 1, 2)}, std::nullopt},
        {"the first to start", {EventOf(1, 219, 46050, 46060, 1, 2), EventOf(1, 178, 46030, 46040, 1, 2)}, 46030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto event = ScannerMarkEvent(c.records, from, until);
        // Both sides must agree on having a value before either is read below.
        ASSERT_EQ(event.has_value(), c.start.has_value());
        if (event) {
            EXPECT_EQ(std::int32_t{event->StartDay}, *c.start);
        }
    }
}

TEST(ChartOverlayRules, DarvasAnswers) {
    using Whole = std::optional<std::int32_t>;
    // The same typed text is read once as a percentage and once as a number of candles. Zero and
    // negatives become 0 percent but 3 candles. The 3 is no lower limit, since a typed 1 stays 1.
    // A thousands comma is accepted, but "1,5,," gives no answer instead of 15.
    const std::tuple<const char*, Whole, Whole> cases[] = {
        {"5", 5, 5},   {"0", 0, 3},   {"-2", 0, 3}, {"1", 1, 1}, {"1,000", 1000, 1000},
        {"abc", std::nullopt, std::nullopt}, {"", std::nullopt, std::nullopt}, {"1,5,,", std::nullopt, std::nullopt}};
    for (const auto& [typed, percent, candles] : cases) {
        EXPECT_EQ(DarvasPercentOf(typed), percent) << typed;
        EXPECT_EQ(DarvasCandlesOf(typed), candles) << typed;
    }
}

// ---- calculators ----

TEST(ChartCalculatorRules, Fibonacci) {
    // The retracements are measured back from the second price: 150 - 0.236 x 50 = 138.20, and 150
    // - 0.5 x 50 = 125.00.
    const auto up = CalculateFibonacci("100", "150", "0", "%.2f");
    ASSERT_TRUE(up && up->Computed);
    EXPECT_EQ(up->Difference, "50.00");
    EXPECT_EQ(up->Retracements, (std::array<std::string, 5>{"138.20", "130.90", "125.00", "119.10", "111.80"}));
    EXPECT_FALSE(up->HasTargets);  // base 0: no targets

    // A fall is mirrored: the first retracement goes up from the low, 100 + 0.236 x 50 = 111.80.
    // Targets run on from the base in the direction of the move: 120 - 0.382 x 50 = 100.90, and
    // 120 - 2 x 50 = 20.00.
    const auto down = CalculateFibonacci("150", "100", "120", "%.2f");
    ASSERT_TRUE(down && down->Computed && down->HasTargets);
    EXPECT_EQ(down->Retracements[0], "111.80");
    EXPECT_EQ(down->Targets, (std::array<std::string, 7>{"100.90", "95.00", "89.10", "70.00", "50.90", "39.10",
                                                         "20.00"}));

    // Two equal prices are readable input with nothing to compute, so a result comes back marked
    // as not computed. Text that is no number gives no result at all.
    const auto same = CalculateFibonacci("7", "7", "", "");
    ASSERT_TRUE(same);
    EXPECT_FALSE(same->Computed);
    EXPECT_FALSE(CalculateFibonacci("x", "7", "", "").has_value());
}

TEST(ChartCalculatorRules, FormatsByPrice) {
    // A low price gets four decimals and a high one none in all three places; at 100 the entry
    // field alone has a format of its own.
    const std::tuple<double, const char*, const char*, const char*> cases[] = {
        {3.5, "%.4f", "%.4f", "%.4f"},
        {12000, "%.0f", "%.0f", "%.0f"},
        {100, "%f", "%f", "%.2f"},
    };
    for (const auto& [price, fib, last, entry] : cases) {
        EXPECT_EQ(FibPanelFormat(price), fib) << price;
        EXPECT_EQ(LastValueFormat(price), last) << price;
        EXPECT_EQ(EntryFormat(price), entry) << price;
    }
}

TEST(ChartCalculatorRules, TagCodes) {
    // The first two digits tell the retracement set and the last two the target set: 00 none, 10
    // basic, 11 extended. An empty retracement choice counts as basic, but an empty target choice
    // counts as none.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"", "", "FIB1000"},
        {kFibSetBasic, kFibSetNone, "FIB1000"},
        {kFibSetExtended, kFibSetBasic, "FIB1110"},
        {kFibSetNone, kFibSetExtended, "FIB0011"},
    };
    for (const auto& [r, t, tag] : cases) EXPECT_EQ(FibTagOfSets(r, t), tag);
}

TEST(ChartCalculatorRules, FutureAreaClamped) {
    // The upper limit is 50, or 25 on an intraday chart, and negatives become 0. NaN needs its own
    // row because every comparison with it is false, so a plain pair of limit checks would let it
    // through.
    const std::tuple<double, bool, double> cases[] = {
        {80, false, 50}, {-5, false, 0}, {30, false, 30}, {30, true, 25}, {std::nan(""), false, 0}};
    for (const auto& [typed, intraday, kept] : cases) EXPECT_EQ(ClampFutureArea(typed, intraday), kept) << typed;
    // The ratio is the part that the future area leaves over: 1 - 0.8 is 20 percent.
    EXPECT_EQ(FutureAreaOfRatio(0.8), 20);
}

TEST(ChartCalculatorRules, RiskReward) {
    // Long 100 with a 5 % stop and a 15 % target.
    const double stop = StopFromPercent(1, 100, 5), target = TargetFromPercent(1, 100, 15);
    EXPECT_EQ(FormatNumber(EntryFormat(100), stop), "95.00");
    EXPECT_EQ(FormatNumber(EntryFormat(100), target), "115.00");
    // Side 2 has its stop above the entry and its target below: from 50, a risk of 5 is 10 % and a
    // gain of 10 is 20 %, so the ratio is 2. An entry of 0 gives only a message. A stop equal to
    // the entry still gives both percentages, but the ratio would divide by zero and stays empty.
    const struct {
        int side;
        double entry, stop, target;
        const char* stopPercent;
        const char* targetPercent;
        const char* ratio;
        const char* message;
    } cases[] = {
        {1, 100, stop, target, "5.00%", "15.00%", "3.00", ""},
        {2, 50, 55, 40, "10.00%", "20.00%", "2.00", ""},
        {1, 0, 5, 10, nullptr, nullptr, nullptr, "יש להזין ערך בשורה הכניסה"},
        {1, 20, 20, 30, "0.00%", "50.00%", "", "לא ניתן לחשב סטופ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const RiskRewardOutcome out = CalculateRiskReward(c.side, c.entry, c.stop, c.target);
        EXPECT_EQ(out.Message, c.message);
        ASSERT_EQ(out.Figures.has_value(), c.stopPercent != nullptr);
        // The rows without figures hold null pointers for the expected texts, so they must not
        // reach the comparisons below.
        if (!out.Figures) continue;
        EXPECT_EQ(out.Figures->StopPercent, c.stopPercent);
        EXPECT_EQ(out.Figures->TargetPercent, c.targetPercent);
        EXPECT_EQ(out.Figures->Ratio, c.ratio);
    }
}

TEST(ChartCalculatorRules, TrendPanelColoursAndPivotFormats) {
    // The scores stand on both sides of the two limits: lime starts at 75, red ends at 25, and 26
    // to 74 stay white. The text turns white only on red.
    const std::tuple<int, TColor, TColor> colours[] = {
        {75, clLime, clBlack}, {74, clWhite, clBlack}, {26, clWhite, clBlack}, {25, clRed, clWhite}};
    for (const auto& [score, box, text] : colours) {
        EXPECT_EQ(TrendScoreColors(score).Box, box) << score;
        EXPECT_EQ(TrendScoreColors(score).Text, text) << score;
    }
    EXPECT_EQ(FormatNumber(PivotFormat(1250), 1250), "1250");
    EXPECT_EQ(FormatNumber(PivotFormat(7.35), 7.35), "7.3500");
    EXPECT_EQ(PivotFormat(10), "%.2f");
}

// ---- picture, print and export ----

TEST(ChartOutputRules, FileNames) {
    // Leading dots are dropped, so ".." leaves nothing and falls back to "chart", and "../x" keeps
    // only the replaced slash. A star becomes a dash in an export name but an underscore in a
    // picture name. Every row carries the symbol AAPL, yet only the group 3 row is named by it.
    const struct {
        const char* name;
        std::uint8_t group;
        bool forExport;
        const char* base;
    } cases[] = {
        {"A\"B/C|D", 2, false, "A-B-C-D"},
        {"..", 2, false, "chart"},
        {"../x", 2, false, "-x"},
        {"X*Y", 2, true, "X-Y"},
        {"X*Y", 2, false, "X_Y"},
        {"Apple", 3, false, "AAPL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SecurityRecord s{};
        s.Group = c.group;
        s.Name.set(c.name);
        s.Symbol.set("AAPL");
        EXPECT_EQ(ChartFileBaseName(s, true, c.forExport), c.base);
    }
    // The ending is added only when the file's own name has none; the dot in the folder "x.d" does
    // not count.
    const std::pair<const char*, const char*> exports[] = {
        {"/tmp/a", "/tmp/a.xls"}, {"/tmp/a.csv", "/tmp/a.csv"}, {"/tmp/x.d/a", "/tmp/x.d/a.xls"}};
    for (const auto& [chosen, written] : exports) EXPECT_EQ(ExportFileNameOf(chosen), written);
}

TEST(ChartOutputRules, PictureSizes) {
    QImage price(640, 400, QImage::Format_RGB32), osc(640, 150, QImage::Format_RGB32);
    // A new QImage holds undefined pixels. White makes sure that a black corner in the result can
    // come only from the frame.
    price.fill(Qt::white);
    osc.fill(Qt::white);
    const struct {
        const QImage* osc;
        bool framed;
        QSize size;
    } cases[] = {
        {nullptr, true, {640, 401}}, {&osc, true, {640, 551}}, {nullptr, false, {640, 400}}, {&osc, false, {640, 550}}};
    for (const auto& c : cases) {
        // The oscillator picture goes under the price picture, 400 + 150 = 550 rows, and the frame
        // adds one row but no width.
        const QImage picture = ComposeChartPicture(price, c.osc, c.framed);
        EXPECT_EQ(picture.size(), c.size);
        EXPECT_EQ(picture.pixel(0, 0) == qRgb(0, 0, 0), c.framed);
    }
}

TEST(ChartOutputRules, PrintPlacementFollowsThePage) {
    const PrintPlacement p = PlacePrintedPicture(1000, 20, 640, 400);
    EXPECT_EQ(p.CaptionTop, 60);
    EXPECT_EQ(p.PictureTop, 100);
    EXPECT_EQ(p.PictureWidth, 760);
    // The picture is stretched: keeping its proportions at 760 wide would give 475, and 1.4 times
    // that is 665. The tolerance of 1 allows for rounding to whole units.
    EXPECT_NEAR(p.PictureHeight, 1.4 * 400 * 760 / 640, 1);
    EXPECT_EQ(p.FooterTop, p.PictureTop + p.PictureHeight + 20);
}

// ---- links ----

TEST(ChartLinkRules, Urls) {
    SecurityRecord s{};
    s.Number = 1234;
    s.Group = 3;
    s.Symbol.set("BRK.B&X");
    const std::string host = "https://www.example.test/";
    // The ampersand must be escaped, or it would end the symbol and start another query parameter;
    // the dot may stay. The host brings its own closing slash.
    EXPECT_EQ(ChartLinkUrl("Pu_Yahoo", s, host), host + "brenvik_links/get_yahoo_quote.shtml?p_id=BRK.B%26X");
    EXPECT_EQ(ChartLinkUrl("Pu_FData", s, host), host + "brenvik_links/others.shtml?p_id=1234");
    s.Group = 2;
    // The same item and number lead to another page once the group changes from 3 to 2.
    EXPECT_EQ(ChartLinkUrl("Pu_FData", s, host), host + "brenvik_links/quote.shtml?p_id=1234");
    s.Group = 6;
    // For group 6 the address must be empty exactly for the items marked as not for funds, and
    // filled for the others.
    for (const ChartLinkItem& item : ChartLinkItems())
        EXPECT_EQ(ChartLinkUrl(item.Item, s, host).empty(), item.NotForFunds) << item.Item;
    EXPECT_EQ(ChartLinkUrl("NoSuchItem", s, host), "");
}

}  // namespace
}  // namespace kvt
