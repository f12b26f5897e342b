/*
 * Checks the candle rule table and the search over it against small hand-made price windows.
 * Cases() gives one sparse bar list for each table row, and Window() expands such a list into ten
 * bars, which a test hands to a rule's Holds or to FindCandlePattern. The search takes two
 * switches after the window: the first admits rules flagged LatestBar, the second those flagged
 * ExtraSingle. When several rows hold, the later row wins, so the order of the table is part of
 * what is tested. Matching() only feeds failure messages.
 */
#include "engine/candle_patterns.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace kvt {
namespace {

// Filled by position, so the order open, high, low, close must stay as it is: every brace list
// below depends on it.
struct B {
    double O, H, L, C;
};

// Ten bars, each a flat 100 unless given (bar number -> bar).
CandleWindow Window(const std::map<int, B>& bars) {
    CandleWindow w;
    // Bars are numbered from 1 and bar 10 is the newest. A key outside 1-10 in the map is never
    // looked up, so it has no effect.
    for (int k = 1; k <= 10; ++k) {
        const auto it = bars.find(k);
        const B b = it == bars.end() ? B{100, 100, 100, 100} : it->second;
        w.Open[k] = b.O;
        w.High[k] = b.H;
        w.Low[k] = b.L;
        w.Close[k] = b.C;
        // The remainder keeps the text at eight characters: bar 9 gives 20240309 and bar 10 gives
        // 20240300, which is a label and not a calendar day.
        w.DateText[k] = "2024030" + std::to_string(k % 10);
    }
    // Needed for a search to find anything: a window with Valid at 0 yields code 0 whatever its
    // bars are.
    w.Valid = 1;
    return w;
}

// Open and close are the same price, so the body is zero and the range is twice half: Doji(99)
// runs from 98.5 to 99.5. With half at 0 all four prices are equal, which gives a plain step to a
// new price level.
B Doji(double price, double half = 0.5) { return {price, price + half, price - half, price}; }

// Every row of the table, each with a window crafted to be that pattern and no
// later one: the row's position (1-53) and its window.
struct Case {
    // Counted from 1, so the index into CandleRules() is Row - 1.
    int Row;
    std::map<int, B> Bars;
};

// Entries must stay in row order, because some tests pick them by index: Cases()[33] has to be row
// 34.
const std::vector<Case>& Cases() {
    // Built once and shared by the tests, which copy a bar map before changing it. Many shapes
    // appear twice, one bar apart: rows 3 and 15 use the same two bars, on 8 and 9 in the first
    // and on 9 and 10 in the second. A change to one price can make a later row hold too, and that
    // row would then be the one found.
    static const std::vector<Case> cases{
        {1, {{9, {99, 99.6, 95, 99.5}}}},
        {2, {{8, {99, 99.6, 95, 99.5}}, {9, Doji(97, 0)}}},
        {3, {{8, {99, 99.2, 97.8, 98}}, {9, {97.9, 99.6, 97.5, 99.5}}}},
        {4, {{8, {100, 100.2, 95.8, 96}}, {9, {97, 98.2, 96.8, 98}}}},
        {5, {{7, {100, 100.2, 95.8, 96}}, {8, {97, 98.2, 96.8, 98}}, {9, Doji(99, 0)}}},
        {6, {{9, {95.2, 99, 95, 95.5}}}},
        {7, {{8, {95.2, 99, 95, 95.5}}, {9, Doji(97, 0)}}},
        {8, {{8, {100, 100.2, 95.8, 96}}, {9, {95, 98.7, 94.8, 98.5}}}},
        {9, {{7, Doji(99)}, {8, Doji(97)}, {9, Doji(99)}}},
        {10, {{8, {100, 100.2, 95.8, 96}}, {9, {92, 96.2, 91.8, 96.05}}}},
        {11,
         {{5, {100, 100.1, 95.9, 96}},
          {6, {95, 95.1, 93.9, 94}},
          {7, {93.5, 93.6, 93.3, 93.4}},
          {8, {93.2, 93.4, 93.1, 93.3}},
          {9, {93, 95.6, 92.9, 95.5}}}},
        {12,
         {{4, {100, 100.1, 95.9, 96}},
          {5, {95, 95.1, 93.9, 94}},
          {6, {93.5, 93.6, 93.3, 93.4}},
          {7, {93.2, 93.4, 93.1, 93.3}},
          {8, {93.3, 93.4, 93.1, 93.2}},
          {9, {93, 95.6, 92.9, 95.5}}}},
        {13, {{8, {99, 99, 95, 95}}, {9, {100, 104, 100, 104}}, {10, Doji(105)}}},
        {14, {{10, {99.5, 99.7, 95, 99.6}}}},
        {15, {{9, {99, 99.2, 97.8, 98}}, {10, {97.9, 99.6, 97.5, 99.5}}}},
        {16, {{9, {100, 100.2, 95.8, 96}}, {10, {97, 98.2, 96.8, 98}}}},
        {17, {{10, {95.2, 99, 95, 95.5}}}},
        {18, {{9, {100, 100.2, 95.8, 96}}, {10, {95, 98.7, 94.8, 98.5}}}},
        {19, {{8, {100, 100.2, 95.8, 96}}, {9, {94.8, 95.2, 94.5, 95}}, {10, {95.5, 99.2, 95.3, 99}}}},
        {20, {{8, {100, 100.2, 95.8, 96}}, {9, {94, 94.5, 93.5, 94}}, {10, {95, 99.5, 94.6, 99}}}},
        {21, {{8, {96, 99.1, 95.9, 99}}, {9, {98, 101.1, 97.9, 101}}, {10, {100, 103.1, 99.9, 103}}}},
        {22, {{8, {100, 100.2, 95.8, 96}}, {9, {97, 99.2, 96.8, 99}}, {10, {99, 101.2, 98, 101}}}},
        {23, {{8, {99, 99.2, 97.8, 98}}, {9, {97.9, 99.6, 97.5, 99.5}}, {10, {99, 100.1, 98.5, 100}}}},
        {24,
         {{7, {100, 100, 97, 97}}, {8, {97, 97, 94, 94}}, {9, {93.9, 94, 92, 92}}, {10, {91.5, 95.2, 91.5, 95}}}},
        {25,
         {{6, {100, 104.1, 99.9, 104}},
          {7, {103.5, 103.6, 102.4, 102.5}},
          {8, {102.5, 102.6, 101.4, 101.5}},
          {9, {101.5, 102.1, 101.3, 102}},
          {10, {102, 106.1, 101.9, 106}}}},
        {26,
         {{5, {100, 104.1, 99.9, 104}},
          {6, {103.5, 103.6, 102.4, 102.5}},
          {7, {102.5, 102.6, 101.4, 101.5}},
          {8, {101.5, 102.1, 101.3, 102}},
          {9, {102, 102.2, 101.5, 101.6}},
          {10, {102, 106.1, 101.9, 106}}}},
        {27,
         {{6, {100, 104.1, 99.9, 104}},
          {7, {105, 105.1, 104.7, 104.8}},
          {8, {104.5, 104.6, 103.7, 103.8}},
          {9, {103.8, 103.9, 102.9, 103}},
          {10, {103, 107.1, 102.9, 107}}}},
        {28,
         {{5, {100, 104.1, 99.9, 104}},
          {6, {105, 105.1, 104.7, 104.8}},
          {7, {104.5, 104.6, 103.7, 103.8}},
          {8, {103.8, 103.9, 102.9, 103}},
          {9, {103, 103.1, 102.4, 102.5}},
          {10, {102.5, 107.1, 102.4, 107}}}},
        {29, {{9, {105, 105.1, 102, 104.8}}}},
        {30, {{8, {105, 105.1, 102, 104.8}}, {9, Doji(104)}}},
        {31, {{8, {101, 102.2, 100.8, 102}}, {9, {102.1, 102.5, 100.4, 100.5}}}},
        {32, {{8, {100, 104.2, 99.8, 104}}, {9, {103, 103.2, 101.8, 102}}}},
        {33, {{7, {100, 104.2, 99.8, 104}}, {8, {103, 103.2, 101.8, 102}}, {9, Doji(102, 0.1)}}},
        {34, {{9, {100.5, 104, 100, 100.2}}}},
        {35, {{8, {100.5, 104, 100, 100.2}}, {9, Doji(101)}}},
        {36, {{8, {100, 104.2, 99.8, 104}}, {9, {104.5, 104.6, 101.4, 101.5}}}},
        {37, {{7, Doji(101)}, {8, Doji(103)}, {9, Doji(101)}}},
        {38, {{8, {100, 104.2, 99.8, 104}}, {9, {108, 108.2, 103.9, 104.05}}}},
        {39, {{8, {104, 104.1, 100.9, 101}}, {9, {102, 102.1, 98.9, 99}}, {10, {100, 100.1, 96.9, 97}}}},
        {40,
         {{5, {100, 104.1, 99.9, 104}},
          {6, {105, 106.1, 104.9, 106}},
          {7, {106.5, 106.7, 106.4, 106.6}},
          {8, {106.7, 106.8, 106.5, 106.6}},
          {9, {107, 107.1, 104.4, 104.5}}}},
        {41,
         {{4, {100, 104.1, 99.9, 104}},
          {5, {105, 106.1, 104.9, 106}},
          {6, {106.5, 106.7, 106.4, 106.6}},
          {7, {106.7, 106.8, 106.5, 106.6}},
          {8, {106.6, 106.8, 106.5, 106.7}},
          {9, {107, 107.1, 104.4, 104.5}}}},
        {42, {{8, {101, 105, 101, 105}}, {9, {100, 100, 96, 96}}, {10, Doji(95)}}},
        {43, {{10, {105, 105.1, 102, 104.8}}}},
        {44, {{9, {101, 102.2, 100.8, 102}}, {10, {102.1, 102.5, 100.4, 100.5}}}},
        {45, {{9, {100, 104.2, 99.8, 104}}, {10, {103, 103.2, 101.8, 102}}}},
        {46, {{10, {100.5, 104, 100, 100.2}}}},
        {47, {{8, {100, 104.2, 99.8, 104}}, {9, {105.2, 105.5, 104.8, 105}}, {10, {104.5, 104.7, 100.8, 101}}}},
        {48, {{8, {100, 104.2, 99.8, 104}}, {9, Doji(106)}, {10, {105, 105.4, 100.8, 101}}}},
        {49, {{8, {104, 104.1, 100.9, 101}}, {9, {101.05, 101.1, 97.9, 98}}, {10, {98.05, 98.1, 94.9, 95}}}},
        {50, {{8, {100, 104.2, 99.8, 104}}, {9, {103, 103.2, 100.8, 101}}, {10, {101.5, 101.6, 99.3, 99.5}}}},
        {51, {{8, {101, 102.2, 100.8, 102}}, {9, {102.1, 102.5, 100.4, 100.5}}, {10, {101, 101.1, 99.9, 100}}}},
        {52,
         {{6, {104, 104.1, 99.9, 100}},
          {7, {100.5, 101.6, 100.4, 101.5}},
          {8, {101.5, 102.6, 101.4, 102.5}},
          {9, {102.5, 102.7, 101.9, 102}},
          {10, {102, 102.1, 97.9, 98}}}},
        {53,
         {{5, {104, 104.1, 99.9, 100}},
          {6, {100.5, 101.6, 100.4, 101.5}},
          {7, {101.5, 102.6, 101.4, 102.5}},
          {8, {102.5, 102.7, 101.9, 102}},
          {9, {102, 102.5, 101.8, 102.4}},
          {10, {102, 102.1, 97.9, 98}}}},
    };
    return cases;
}

// The rows whose conditions hold for a window, for the messages.
std::string Matching(const CandleWindow& w) {
    std::string rows;
    const auto rules = CandleRules();
    // Asks each rule directly, past the switches and the later-row-wins choice, so several numbers
    // can come out. They count from 1, to match Case::Row.
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (rules[i].Holds(w)) rows += " " + std::to_string(i + 1);
    return rows;
}

TEST(CandlePatterns, TheTableHasItsRowsInOrder) {
    const auto rules = CandleRules();
    // Has to stop the test on a mismatch, since the loop below indexes codes by the table's size.
    ASSERT_EQ(rules.size(), 53u);
    // Bullish 1-9, then the no-confirm 21-25 and 10-18, then bearish 101-110, then 121-124 and 111-117.
    const std::vector<int> codes{1,   1,   2,   3,   3,   4,   4,   5,   6,   7,   8,   8,   9,   21,  22,  23,  24,  25,
                                 10,  11,  12,  13,  14,  15,  16,  17,  18,  18,  101, 101, 102, 103, 103, 104, 104, 105,
                                 106, 107, 108, 109, 109, 110, 121, 122, 123, 124, 111, 112, 113, 114, 115, 116, 117};
    std::set<std::string> names;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        EXPECT_EQ(rules[i].Code, codes[i]) << "row " << i + 1;
        EXPECT_EQ(rules[i].Direction, rules[i].Code < 100 ? 1 : 2);
        // Codes 19 and 20 are not in the table, so the first range covers just 10-18 and 21-25. On
        // the bearish side 110 is the last code that does not need the newest bar.
        const bool latest = (rules[i].Code >= 10 && rules[i].Code <= 25) || rules[i].Code >= 111;
        // Compares both ways: a missing LatestBar flag fails, and so does one on a row that should
        // not have it.
        EXPECT_EQ(rules[i].Flag == CandleFlag::LatestBar, latest) << "row " << i + 1;
        // The sign keeps a name used in both directions as two entries, while two rows of one
        // pattern fall together in the set.
        names.insert(std::string(rules[i].Name) + (rules[i].Direction == 1 ? "+" : "-"));
    }
    EXPECT_EQ(names.size(), 44u);  // 23 bullish and 21 bearish patterns
    // Indexes 1 and 33 are rows 2 and 34: the hammer on bar 8 and the shooting star on bar 9.
    EXPECT_EQ(rules[1].Flag, CandleFlag::ExtraSingle);
    EXPECT_EQ(rules[33].Flag, CandleFlag::ExtraSingle);
}

TEST(CandlePatterns, EachRowIsFoundOnItsOwnWindow) {
    const auto rules = CandleRules();
    ASSERT_EQ(Cases().size(), rules.size());
    for (const Case& c : Cases()) {
        // The size check above does not prove that Row is in range; a new case needs a number from
        // 1 to the table's size.
        const CandleRule& rule = rules[static_cast<std::size_t>(c.Row - 1)];
        SCOPED_TRACE(testing::Message() << "row " << c.Row << " " << rule.Name);
        const CandleWindow w = Window(c.Bars);
        EXPECT_TRUE(rule.Holds(w)) << "rows holding:" << Matching(w);
        // Both switches are on, so no row is left out and the result depends on the rules and
        // their order alone.
        const CandlePattern p = FindCandlePattern(w, 1, 1);
        EXPECT_EQ(p.Code, rule.Code) << "rows holding:" << Matching(w);
        EXPECT_EQ(p.Name, rule.Name);
        EXPECT_EQ(p.Direction, rule.Direction);
        // Two rows can share code, name and direction, as rows 4 and 5 do with code 3. The bar
        // span is what can tell which of them was found.
        EXPECT_EQ(p.FirstBar, rule.FirstBar);
        EXPECT_EQ(p.LastBar, rule.LastBar);
        EXPECT_EQ(p.Rating, rule.Rating);
    }
}

TEST(CandlePatterns, TenEqualBarsMakeNoPattern) {
    // Flat bars have neither body nor range, so ratios over either must cope with zero here.
    EXPECT_EQ(FindCandlePattern(Window({}), 1, 1).Code, 0);
    std::map<int, B> same;
    // These bars do have shadows, 2 above and 2 below a zero body, yet ten of the same shape still
    // count as nothing.
    for (int k = 1; k <= 10; ++k) same[k] = {50, 52, 48, 50};
    EXPECT_EQ(FindCandlePattern(Window(same), 1, 1).Code, 0);
}

TEST(CandlePatterns, AMorningStarReplacesAHammerOnBarNine) {
    // Bar 9 is a hammer as well as the star of the morning star.
    const CandleWindow w =
        Window({{8, {100, 100.2, 95.8, 96}}, {9, {94.8, 95.05, 93, 95}}, {10, {95.5, 99.2, 95.3, 99}}});
    // Without this the test would prove nothing: the hammer row must hold for its replacement to
    // mean anything. Bar 9 has a body of 0.2 in a range of 2.05, nearly all of it below the body.
    ASSERT_TRUE(CandleRules()[0].Holds(w));
    const CandlePattern p = FindCandlePattern(w, 1, 1);
    // Row 1 holds, but row 19 with code 10 comes later in the table and takes its place.
    EXPECT_EQ(p.Code, 10);
    EXPECT_EQ(p.Name, "Morning Star");
    EXPECT_EQ(p.FirstBar, 8);
    EXPECT_EQ(p.LastBar, 10);
    // Without the patterns that end on the newest bar the hammer stays.
    EXPECT_EQ(FindCandlePattern(w, 0, 1).Code, 1);
}

TEST(CandlePatterns, FlagsOffHideTheirCodes) {
    // The same codes that the table test accepts as LatestBar, written out one by one. A new
    // pattern ending on bar 10 must be added in both places.
    const std::set<int> latest{10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 24, 25,
                               111, 112, 113, 114, 115, 116, 117, 121, 122, 123, 124};
    for (const Case& c : Cases()) {
        SCOPED_TRACE(testing::Message() << "row " << c.Row);
        const CandleWindow w = Window(c.Bars);
        const CandlePattern noLatest = FindCandlePattern(w, 0, 1);
        // Code 0 passes too: with the newest bar's rows off, a window may fall back to an earlier
        // row or to nothing.
        EXPECT_FALSE(latest.count(noLatest.Code));
        const CandlePattern noExtra = FindCandlePattern(w, 1, 0);
        EXPECT_FALSE(noExtra.Code == 1 && noExtra.FirstBar == 8);    // hammer only on bar 9
        EXPECT_FALSE(noExtra.Code == 104 && noExtra.FirstBar == 9);  // shooting star only on bar 8
    }
    // The windows of rows 2 and 34 hold no other row, so with the extra rows off nothing is left
    // to find.
    EXPECT_EQ(FindCandlePattern(Window(Cases()[1].Bars), 1, 0).Code, 0);
    EXPECT_EQ(FindCandlePattern(Window(Cases()[33].Bars), 1, 0).Code, 0);
}

TEST(CandlePatterns, ZeroPricesGiveNoPatternAndNoFault) {
    // Bars 1-9 all zero (damaged data) below a normal bar 10.
    std::map<int, B> zeros;
    for (int k = 1; k <= 9; ++k) zeros[k] = {0, 0, 0, 0};
    zeros[10] = {99, 101, 98, 100};
    // Averages and ranges over bars 1-9 are zero here, so a rule that divides by them must give
    // false and not an infinite or undefined ratio that passes.
    EXPECT_EQ(FindCandlePattern(Window(zeros), 1, 1).Code, 0);
    // A zero close in the middle of a tri star: the near-equal test divides by it.
    std::map<int, B> star = Cases()[8].Bars;
    // Works on a copy of row 9's bars, the dojis at 99, 97 and 99. Only the close of the middle
    // one becomes zero.
    star[8] = {97, 97.5, 96.5, 0};
    EXPECT_EQ(FindCandlePattern(Window(star), 1, 1).Code, 0);
    // Bar 10 without an open or a close, or a window that is not valid, is never looked at.
    std::map<int, B> noOpen = Cases()[13].Bars;
    // Row 14 needs nothing but bar 10, so losing its open is enough to turn a match into code 0.
    noOpen[10].O = 0;
    EXPECT_EQ(FindCandlePattern(Window(noOpen), 1, 1).Code, 0);
    CandleWindow invalid = Window(Cases()[0].Bars);
    invalid.Valid = 0;
    EXPECT_EQ(FindCandlePattern(invalid, 1, 1).Code, 0);
}

TEST(CandlePatterns, TheTerms) {
    const CandleWindow w = Window({{9, {99, 99.6, 95, 99.5}}, {10, Doji(100, 2)}});
    // Bar 9 has a body of 0.5 while the other nine bars have none, so it stands well above the
    // average.
    EXPECT_TRUE(IsLongBody(w, 9));
    EXPECT_FALSE(IsLongBody(w, 10));
    EXPECT_FALSE(IsLongBody(Window({}), 5));  // average body 0
    // Both shadows together over the body: the range 99.6 - 95 is 4.6, the body 0.5, so 4.1 / 0.5
    // = 8.2.
    EXPECT_NEAR(ShadowRatio(w, 9), (4.6 - 0.5) / 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(ShadowRatio(w, 10), 4);  // a doji: its range
    // How far up the bar's range a price lies, from 0 at the low to 1 at the high; a bar without
    // range gives 0, as the next check shows.
    EXPECT_NEAR(RangePosition(w, 99.5, 9), 4.5 / 4.6, 1e-12);
    EXPECT_EQ(RangePosition(Window({}), 100, 3), 0);
    // A difference of 0.05 percent passes and 0.1 percent does not. The second price is the
    // divisor, so a zero there gives false even when both are zero.
    EXPECT_TRUE(NearlyEqual(100.05, 100));
    EXPECT_FALSE(NearlyEqual(100.1, 100));
    EXPECT_FALSE(NearlyEqual(100, 0));
    EXPECT_FALSE(NearlyEqual(0, 0));
}

}  // namespace
}  // namespace kvt
