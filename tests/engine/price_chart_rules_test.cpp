// The price chart's rules that need no canvas: the grid step table and the grid
// prices, the month step of the date labels and the label places, the mark and
// box texts, the flat-bar switch, the Elder impulse codes and the site stamp.
#include "engine/price_chart_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "database/master_table.h"
#include "platform/sys/date_time.h"

namespace kvt {
namespace {

TEST(PriceChartRules, GridStepIsTheNearestTableEntryFirstOfEqualsWinning) {
    struct Case {
        double min, max;
        int gridCount;
        double step;
        int entry;
    };
    const Case cases[] = {
        {99.1, 190.9, 9, 10, 2},         // closes 100-190 with the daily 1% margins
        {10.0, 10.5, 9, 0.05, 21},       // raw 0.0556
        {0, 67.5, 9, 5, 1},              // raw 7.5: 5 and 10 equally near, 5 comes first
        {0, 1.5, 1, 1, 16},              // 1 and 2 equally near, 1 comes first
        {0, 0.75, 1, 1, 16},             // 1 (entry 16) before 0.5 (entry 18)
        {0, 3, 1, 2, 17},
        {0, 2.7, 9, 0.25, 19},           // raw 0.3: 0.25 nearer than 0.5 and 0.1
        {5, 5, 9, 0.0001, 24},           // an empty range
        {0, 1.8e6, 9, 100000, 15},       // beyond the table: its largest step up to twice the raw one
        {0, 9e6, 9, 1e6, 15},            // and past that the 1-2-5 series at or above the raw step
        {0, 2.25e6, 9, 5e5, 15},
        {-5, 1e24, 9, 2e23, 15},
        {0, 100, 0, 100, 5},             // a grid count below 1 counts as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        const GridStep step = ChooseGridStep(c.min, c.max, c.gridCount);
        EXPECT_DOUBLE_EQ(step.Step, c.step);
        EXPECT_EQ(step.Entry, c.entry);
        EXPECT_EQ(step.Fractional(), c.entry > 17);
    }
}

TEST(PriceChartRules, GridPricesAreTheMultiplesOfTheStepBetweenTheRoundedBounds) {
    struct Case {
        double min, max, step;
        std::vector<double> prices;
    };
    const Case cases[] = {
        {99.1, 190.9, 10, {100, 110, 120, 130, 140, 150, 160, 170, 180, 190}},
        {-12.4, 7.6, 5, {-10, -5, 0, 5}},
        // The bounds round half to even: 110.5 gives 110, 111.5 gives 112.
        {110.5, 131.5, 10, {110, 120, 130}},
        {111.5, 131.5, 10, {120, 130}},
        {10.0, 10.5, 0.05, {10.0, 10.05, 10.1, 10.15, 10.2, 10.25, 10.3, 10.35, 10.4, 10.45, 10.5}},
        {1.2341, 1.2379, 0.0001, {1.234, 1.235, 1.236, 1.237, 1.238}},  // a step below 1/1000 walks 1/1000
        {0.97, 1.31, 0.25, {1.0, 1.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " by " + std::to_string(c.step));
        GridStep step;
        for (std::size_t e = 0; e < kGridSteps.size(); ++e)
            if (kGridSteps[e] == c.step) step = GridStep{static_cast<int>(e) + 1, c.step};
        const std::vector<double> prices = GridPrices(step, c.min, c.max);
        ASSERT_EQ(prices.size(), c.prices.size());
        for (std::size_t i = 0; i < prices.size(); ++i) EXPECT_DOUBLE_EQ(prices[i], c.prices[i]);
    }
}

TEST(PriceChartRules, GridOverAHugeRangeStopsAtTheLineLimit) {
    const std::vector<double> prices = GridPrices(GridStep{1, 5}, 0, 1e12);
    EXPECT_EQ(prices.size(), kMaxGridLines);
    EXPECT_EQ(prices.front(), 0);
    EXPECT_EQ(GridPrices(GridStep{1, 5}, 0, 1e12, 40).size(), 40u) << "no more lines than the pane's rows";
    // Prices beyond any integer walk keep their multiples.
    const std::vector<double> huge = GridPrices(ChooseGridStep(-5, 1e24, 9), -5, 1e24);
    ASSERT_EQ(huge.size(), 6u);
    EXPECT_EQ(huge[1], 2e23);
    EXPECT_EQ(huge.back(), 1e24);
}

// A narrow chart writes its scale shorter: without separators and with fewer
// decimals, then in three figures and a unit.
TEST(PriceChartRules, ScaleLabelFormsShortenTheTexts) {
    using F = ScaleLabelForm;
    struct Case {
        double price;
        bool fractional;
        F form;
        const char* grid;
        const char* last;
    };
    const Case cases[] = {
        {14334, false, F::Full, "14,334", "14334"},
        {14334, false, F::Plain, "14334", "14334"},
        {14334, false, F::Compact, "14.3K", "14.3K"},
        {1335, false, F::Full, "1,335", "1335.00"},
        {1335, false, F::Plain, "1335", "1335"},
        {1336, false, F::Compact, "1.34K", "1.34K"},
        {9.8765, true, F::Full, "9.8765", "9.8765"},
        {9.8765, true, F::Plain, "9.8765", "9.88"},
        {9.8765, true, F::Compact, "9.88", "9.88"},
        {14000, false, F::Compact, "14K", "14K"},
        {999700, false, F::Compact, "1M", "1M"},
        {2.5e9, false, F::Compact, "2.5B", "2.5B"},
        {-5, false, F::Full, "-5", "-5.0000"},
        {-5, false, F::Compact, "-5.00", "-5.00"},
        {1e24, false, F::Compact, "1.0E24", "1.0E24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.price) + " form " + std::to_string(static_cast<int>(c.form)));
        EXPECT_EQ(GridLabelText(c.price, c.fractional, c.form), c.grid);
        EXPECT_EQ(LastPriceText(c.price, true, c.form), c.last);
    }
}

// On a low pane the price labels thin out: each stands at least the gap from the
// last one labelled; a roomy pane labels every line.
TEST(PriceChartRules, DateLabelStepFollowsTheSpanAndPeriod) {
    struct Case {
        double span;
        const char* period;
        int step;
    };
    const Case cases[] = {
        {300, "DAYS", 1},     {400.4, "DAYS", 1},  {400.6, "DAYS", 2},  {680, "WEEKS", 2},
        {681, "DAYS", 3},     {1200, "DAYS", 3},   {1201, "DAYS", 5},   {3000, "WEEKS", 5},
        {3001, "WEEKS", 24},  {3500, "DAYS", 24},  {900, "MONTHS", 3},  {1001, "MONTHS", 12},
        {3500, "MONTHS", 12}, {200, "YEARS", 12},  {200, "QUATERS", 12}, {0, "DAYS", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.span) + " " + c.period);
        EXPECT_EQ(DateLabelStep(c.span, c.period), c.step);
    }
}

TEST(PriceChartRules, LabelTopsMoveUpWithTheChartHeight) {
    struct Case {
        int volumeBottom, plotHeight, lineWidth, periodTop, dayTop;
    };
    const Case cases[] = {
        {300, 300, 1, 303, 303}, {400, 400, 1, 403, 403}, {500, 500, 1, 504, 504}, {600, 600, 2, 603, 603},
        {800, 800, 1, 802, 805}, {1000, 1000, 1, 1004, 1006}, {1100, 1100, 1, 1103, 1107}, {600, 600, 3, 603, 603},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plotHeight);
        EXPECT_EQ(PeriodLabelTop(c.volumeBottom, c.plotHeight, c.lineWidth), c.periodTop);
        EXPECT_EQ(DayLabelTop(c.volumeBottom, c.plotHeight), c.dayTop);
    }
}

TEST(PriceChartRules, TextsOfMarksBoxesAndDates) {
    EXPECT_EQ(PeriodMarkText(2024, 1, 1), "2024");
    EXPECT_EQ(PeriodMarkText(2024, 2, 1), "Feb");
    EXPECT_EQ(PeriodMarkText(2024, 12, 5), "Dec");
    EXPECT_EQ(PeriodMarkText(2024, 6, 6), "Jun");
    EXPECT_EQ(PeriodMarkText(2024, 6, 12), "2024");  // long steps show the year

    EXPECT_EQ(DayMonthText(EncodeDate(2024, 3, 7) + 0.5), "07/03");
    EXPECT_EQ(YearMonthDayText(EncodeDate(2024, 3, 7)), "20240307");

    struct Case {
        double price;
        bool isClose;
        const char* text;
    };
    const Case cases[] = {
        {12345.6, false, "12346"}, {10000, false, "10000.00"}, {123.456, false, "123.46"},
        {10, true, "10.00"},       {9.5, false, "9.5000"},     {-12.5, true, "-12.50"},
        {-12.5, false, "-12.5000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LastPriceText(c.price, c.isClose), c.text);
    }
}

TEST(PriceChartRules, MoreThanEightyPercentFlatBarsIsMostlyFlat) {
    EXPECT_TRUE(MostlyFlat(81, 100));
    EXPECT_FALSE(MostlyFlat(80, 100));
    EXPECT_TRUE(MostlyFlat(5, 6));
    EXPECT_FALSE(MostlyFlat(0, 0));
}

TEST(PriceChartRules, ImpulseCodesFollowTheAverageAndTheHistogram) {
    // Flat, then an accelerating rise, then a sharp fall.
    std::vector<double> closes{0};
    for (int i = 1; i <= 30; ++i) closes.push_back(100);
    for (int i = 1; i <= 30; ++i) closes.push_back(100 * std::pow(1.03, i));
    for (int i = 1; i <= 10; ++i) closes.push_back(closes.back() * 0.9);
    const int count = static_cast<int>(closes.size()) - 1;
    std::vector<std::uint8_t> codes(closes.size(), 9);
    ComputeImpulseCodes(closes, count, 1, codes);

    EXPECT_EQ(codes[1], 0);
    for (int i = 2; i <= 30; ++i) EXPECT_EQ(codes[i], 0) << i;
    for (int i = 35; i <= 60; ++i) EXPECT_EQ(codes[i], 1) << i;
    for (int i = 62; i <= count; ++i) EXPECT_EQ(codes[i], 2) << i;
}

TEST(PriceChartRules, ImpulseCodesStartFromTheFirstVisibleClose) {
    // Started from the first visible close of 200, a run at 100 is a fall.
    const std::vector<double> closes{0, 200, 200, 100, 100, 100};
    std::vector<std::uint8_t> fromFirst(closes.size()), fromSecond(closes.size());
    ComputeImpulseCodes(closes, 5, 3, fromFirst);
    EXPECT_EQ(fromFirst[2], 1);  // 200 against a start of 100: a rise
    ComputeImpulseCodes(closes, 5, 1, fromSecond);
    EXPECT_EQ(fromSecond[2], 0);
    EXPECT_EQ(fromSecond[3], 2);
}

TEST(PriceChartRules, SiteStampNamesTheSecurityByGroup) {
    const std::string saved = PlatformIni.SiteStampText;
    PlatformIni.SiteStampText = "www.example.test";
    struct Case {
        std::uint8_t group;
        const char* text;
    };
    const Case cases[] = {
        {3, "www.example.test | ABC"},
        {9, "www.example.test | ABC"},
        {2, "www.example.test | לאומי | 604611"},
        {6, "www.example.test | לאומי | 604611"},
        {1, "www.example.test | לאומי"},
        {7, "www.example.test | לאומי"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        SecurityRecord s{};
        s.Group = c.group;
        s.Number = 604611;
        s.Symbol.set("ABC");
        s.Name.set("לאומי");
        EXPECT_EQ(SiteStampLabel(s), c.text);
    }
    PlatformIni.SiteStampText = saved;

    EXPECT_EQ(SiteStampTop(500, 8), 376);
    EXPECT_EQ(SiteStampTop(500, 12), 372);
    EXPECT_EQ(SiteStampTop(500, 14), 366);
}

}  // namespace
}  // namespace kvt
