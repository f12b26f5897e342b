/*
 * Checks the list of ready-made strategies, looked up by outlook and Hebrew caption, and the two
 * things derived from an entry and a spread: memo lines for reading and a template of legs
 * relative to a base strike. It also covers the base strikes offered around an underlying price,
 * and the conversion of typed pattern rows to legs and back.
 */
#include "options/strategy_catalogue.h"

#include <gtest/gtest.h>

#include "platform/sys/number_format.h"

namespace kvt {
namespace {

TEST(StrategyCatalogue, ThirteenEntriesByOutlook) {
    EXPECT_EQ(StrategyCatalogue().size(), 13u);
    EXPECT_TRUE(CatalogueOf(0).empty());
    // Index 0 is a filler so that the outlook indexes directly; 2 + 4 + 5 + 2 gives the 13
    // entries.
    const std::size_t sizes[] = {0, 2, 4, 5, 2};
    for (int outlook = 1; outlook <= 4; ++outlook) EXPECT_EQ(CatalogueOf(outlook).size(), sizes[outlook]) << outlook;
    // The long condor and the box are named like the short condor.
    EXPECT_EQ(FindCatalogueEntry(2, "קונדור - מכירה")->Prefix, "SHORT CONDOR ");
    EXPECT_EQ(FindCatalogueEntry(3, "קונדור - קנייה")->Prefix, "SHORT CONDOR ");
    EXPECT_EQ(FindCatalogueEntry(3, "קופסה - בוקס")->Prefix, "SHORT CONDOR ");
    // A caption is searched within its outlook alone: the box belongs to 3, so asking under 1
    // finds nothing.
    EXPECT_EQ(FindCatalogueEntry(1, "קופסה - בוקס"), nullptr);
}

// Each case follows one entry through memo, collateral text and template. Side 1 is long and 2
// short; kind 1 is a call and 2 a put. Memo lines and legs need not match in number: the
// butterfly's "2 SHORT CALL X" becomes two legs of quantity 1 at 1800, so three lines give four
// legs.
TEST(StrategyCatalogue, MemoTextsCollateralAndTemplates) {
    struct Case {
        int outlook;
        const char* caption;
        std::vector<std::string> memo;  // with a spread of 10
        const char* collateral;
        std::vector<std::int32_t> strikes;  // at the base 1800
        std::vector<std::uint8_t> sides;
        std::vector<std::uint8_t> kinds;
    } cases[] = {
        {1, "מרווח עולה - רכש", {"1 LONG  CALL X", "1 SHORT CALL X + 10"}, "בטחונות מוגבלים - הפסד מוגבל",
         {1800, 1810}, {1, 2}, {1, 1}},
        {2, "שוקת - קנייה", {"1 LONG CALL X - 10", "1 LONG PUT  X + 10"}, "אין צורך בבטחונות", {1790, 1810},
         {1, 1}, {1, 2}},
        {2, "קונדור - מכירה",
         {"1 SHORT PUT X - 20", "1 LONG CALL X - 10", "1 LONG PUT  X + 10", "1 SHORT CALL  X + 20"},
         "בטחונות מוגבלים - הפסד מוגבל", {1780, 1790, 1810, 1820}, {2, 1, 1, 2}, {2, 1, 2, 1}},
        {3, "אוכף - מכירה", {"1 SHORT CALL X", "1 SHORT PUT  X"}, "בטחונות רגילים - על פי תרחישי הבורסה",
         {1800, 1800}, {2, 2}, {1, 2}},
        {3, "פרפר - קנייה", {"1 LONG  CALL X - 10", "2 SHORT CALL X", "1 LONG  CALL X + 10"},
         "בטחונות מוגבלים - הפסד מוגבל", {1790, 1800, 1800, 1810}, {1, 2, 2, 1}, {1, 1, 1, 1}},
        {3, "קופסה - בוקס", {"1 LONG PUT X + 10", "1 SHORT PUT X", "1 LONG CALL X", "1 SHORT CALL X + 10"},
         "אין צורך בבטחונות", {1810, 1800, 1800, 1810}, {1, 2, 1, 2}, {2, 2, 1, 1}},
        {4, "מרווח יורד - מכר", {"1 SHORT PUT X", "1 LONG  PUT X + 10"}, "בטחונות מוגבלים - הפסד מוגבל",
         {1800, 1810}, {2, 1}, {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const CatalogueEntry* e = FindCatalogueEntry(c.outlook, c.caption);
        // The entry is dereferenced below, so a failed lookup must end the test here.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(CatalogueMemo(*e, 10), c.memo);
        EXPECT_EQ(CollateralText(e->Collateral), c.collateral);
        const StrategyTemplate t = CatalogueTemplate(*e, 10);
        // The loop indexes the template by the expected strikes, so the counts have to agree
        // first. The unary plus hands the macro a promoted copy instead of the field itself.
        ASSERT_EQ(+t.LegCount, c.strikes.size());
        for (std::size_t i = 0; i < c.strikes.size(); ++i) {
            EXPECT_EQ(TemplateLegStrike(t, static_cast<int>(i), 1800), c.strikes[i]) << i;
            EXPECT_EQ(+t.Legs[i].Side, c.sides[i]) << i;
            EXPECT_EQ(+t.Legs[i].Kind, c.kinds[i]) << i;
            EXPECT_EQ(+t.Legs[i].Quantity, 1) << i;
        }
    }
    // The spread's double in the memo.
    EXPECT_EQ(CatalogueMemo(*FindCatalogueEntry(3, "קונדור - קנייה"), 30).back(), "1 LONG CALL  X + 60");
}

TEST(StrategyCatalogue, TwentyOneBaseStrikesAroundTheUnderlying) {
    const auto index = BaseStrikes(1847, 1);
    ASSERT_EQ(index.size(), 21u);
    EXPECT_EQ(index.front(), 1740);
    EXPECT_EQ(index[10], 1840);
    EXPECT_EQ(index.back(), 1940);
    // The underlying is taken to the nearest whole number first.
    EXPECT_EQ(BaseStrikes(1849.6, 1).front(), 1750);
    const auto dollar = BaseStrikes(3712.4, 2);
    ASSERT_EQ(dollar.size(), 21u);
    EXPECT_EQ(dollar.front(), 2700);
    EXPECT_EQ(dollar.back(), 4700);
}

// The offset is kept without a sign, and the rule character says which way it goes: 1750 against
// 1800 is '-' and 50. A rule of 0 means the strike is the base itself, while nullopt means the row
// yields no leg at all.
TEST(StrategyCatalogue, PatternRows) {
    struct Case {
        PatternRow row;
        std::optional<char> rule;
        std::int32_t offset;
    } cases[] = {
        {{"2", "Long", "Call", "1800"}, 0, 0},
        {{"1", "Short", "Put", "1830"}, '+', 30},
        {{"3", "Short", "Call", "1750"}, '-', 50},
        {{"", "Long", "Call", "1800"}, std::nullopt, 0},   // empty units
        {{"0", "Long", "Call", "1800"}, std::nullopt, 0},  // no units
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.Units + " " + c.row.Strike);
        const auto leg = ParsePatternRow(c.row, 1800);
        ASSERT_EQ(leg.has_value(), c.rule.has_value());
        // Rows without units have no leg to compare or to turn back into a row.
        if (!leg) continue;
        EXPECT_EQ(+leg->StrikeRule, *c.rule);
        EXPECT_EQ(+leg->Offset, c.offset);
        EXPECT_EQ(+leg->Side, c.row.Side == "Long" ? kLongSide : kShortSide);
        EXPECT_EQ(+leg->Kind, c.row.Kind == "Call" ? kCallKind : kPutKind);
        // Shown again against the same base, the row comes back.
        const PatternRow back = PatternRowOf(*leg, 1800);
        EXPECT_EQ(back.Units, c.row.Units);
        EXPECT_EQ(back.Strike, c.row.Strike);
        EXPECT_EQ(back.Side, c.row.Side);
        EXPECT_EQ(back.Kind, c.row.Kind);
    }
    // Text that is not a number throws, unlike empty or zero units, which quietly give no leg.
    EXPECT_THROW(ParsePatternRow({"x", "Long", "Call", "1800"}, 1800), ConvertError);
    EXPECT_THROW(ParsePatternRow({"1", "Long", "Call", "18a0"}, 1800), ConvertError);
}

}  // namespace
}  // namespace kvt
