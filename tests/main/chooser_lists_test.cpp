// What the chart chooser lists per node, walked over crafted master-table entries
// without a window: the node rules table, the direction and columns of a list,
// the intraday items and their map, the search fills and the panel's texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "database/master_table.h"
#include "main/chooser_lists.h"
#include "main/chooser_search.h"
#include "platform/sys/number_format.h"
#include "tools/fixtures/master_files.h"

namespace kvt {
namespace {

using fixtures::IndexEntry;
using fixtures::SectorEntry;
using fixtures::TypeEntry;
using fixtures::UsEntry;

// Crafted entries, one or two per rule that the cases below tell apart.
std::shared_ptr<const MasterTables> Tables() {
    // Entries 101 to 105 share group 1 and type 4, so among these fields only number, name and
    // symbol can send them to different index nodes. Entries 200 and 203 both end in 25 and both
    // list as TA-35 shares; 203 differs in its sector code "x1", which keeps it out of the sector
    // nodes. Entry 304, of type 33, is in no expected list below, so a rule that lets it in fails
    // a case.
    const std::vector<IndexEntry> index = {
        {100, "ת\"א 35", 1, 1, "TA35"},
        {101, "S&P 500 Index", 1, 4, "SPX"},
        {102, "DJ Transport", 1, 4, "DJT"},
        {103, "BlueStar Israel", 1, 4, "BLUE"},
        {104, "Nasdaq Comp", 1, 4, "IXIC"},
        {105, "נאסד\"ק", 1, 4, "NDQ"},
        {106, "אינדקס גלובלי", 1, 20, "IDX"},
        {107, "ליבור דולר", 1, 32, "LIB"},
        {200, "בנק לאומי", 2, 1, "LUMI", "", "11", 0, 25},
        {201, "טבע", 2, 1, "TEVA", "", "12", 90, 100},
        {202, "מניית יתר", 2, 1, "YTR", "", "12", 0, 0},
        {203, "שם שבור", 2, 1, "BRK", "", "x1", 0, 25},
        {204, "אופציה על טבע", 2, 2, "TEVAO", "", "12", 0, 0},
        {205, "SME מניה", 2, 1, "SME", "", "12", 0, 30},
        {300, "Check Point", 3, 23, "CHKP"},
        {301, "Apple Europe", 3, 27, "AAPE"},
        {302, "Boeing", 3, 29, "BA"},
        {303, "Microsoft", 3, 28, "MSFT"},
        {304, "Excluded", 3, 33, "EXC"},
        {400, "C1500 מאי", 4, 101, "C1500", "", "", 41},
        {401, "C3700 דולר", 4, 102, "C3700", "", "", 42},
        {500, "גליל 5903", 5, 1, "GLIL", "", "21", 0, 20},
        {501, "שחר 1", 5, 1, "SHAH", "", "21", 0, 40},
        {600, "קרן מחקה", 6, 3, "FUND", "", "", 18, 100},
        {601, "קרן כספית", 6, 4, "MONEY"},
    };
    // The first three entries differ in the fourth value (5, 2 and 100) and each lands in a
    // different share node. The last three hold 0 there and differ in the last value instead: 19,
    // 20 and 1 put them under the Vix, Asset Allocation and Short nodes.
    const std::vector<UsEntry> us = {
        {900, "AAPL", "Apple", 5, 1301, 0},
        {901, "TINY", "Tiny Co", 2, 1301, 0},
        {902, "OTCX", "Otc Co", 100, 0, 0},
        {903, "VXX", "Vix Fund", 0, 0, 19},
        {904, "AOR", "Allocation Fund", 0, 0, 20},
        {905, "SH", "Short Fund", 0, 0, 1},
    };
    // A type name belongs to a group and a code together. Shares and bonds carry the code as text
    // ("11", "21"), while the funds match it by their own type: fund 601 has type 4 and so is
    // found under "כספיות".
    const std::vector<TypeEntry> types = {
        {2, 11, "בנקים"}, {2, 12, "פארמה"}, {5, 21, "ממשלתי צמוד מדד"}, {6, 3, "מחקות"}, {6, 4, "כספיות"},
        {6, 5, "תל בונד 60 קרנות"},
    };
    // One sector, 13, and two industries whose codes begin with it. Entries 900 and 901 carry
    // 1301, and none carries 1302, so "Software" is an industry without shares.
    const std::vector<SectorEntry> sectors = {{13, 0, "Technology"}, {0, 1301, "Computers"}, {0, 1302, "Software"}};
    return fixtures::MakeMasterTables(index, us, types, sectors);
}

// Takes a copy, so the caller's list keeps its order. Comparing sorted lists ignores order but
// still counts duplicates: an item listed twice by a node fails.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Each case compares the whole list, so an entry that a rule wrongly accepts fails as surely as
// one it misses. A node that accepts nothing, such as "מדדי אסיה", gives an empty list.
TEST(ChooserLists, EachNodeListsWhatItsRuleAccepts) {
    const auto tables = Tables();
    const struct {
        const char* node;
        std::vector<std::string> expected;
    } cases[] = {
        // A TA-35 share is a TA-125 share too, never one of the others.
        {"מניות ת\"א 35", {"בנק לאומי", "שם שבור"}},
        {"מניות ת\"א 125", {"בנק לאומי", "טבע", "שם שבור"}},
        {"מניות היתר", {"אופציה על טבע", "מניית יתר", "SME מניה"}},
        {"מניות ת\"א 90", {"טבע"}},
        {"מניות SME60", {"SME מניה"}},
        // Sector nodes list by the type name of the sector code; a code that is no
        // number lists under none of them.
        {"בנקים", {"בנק לאומי"}},
        {"פארמה", {"טבע", "מניית יתר", "אופציה על טבע", "SME מניה"}},
        {"ממשלתי צמוד מדד", {"גליל 5903", "שחר 1"}},
        {"אופציות", {"C1500 מאי", "C3700 דולר"}},
        {"מעו\"ף", {"C1500 מאי"}},
        {"דולר", {"C3700 דולר"}},
        {"Etf-Vix", {"Vix Fund"}},
        {"Etf-Asset Allocation", {"Allocation Fund"}},
        {"Etf-Short", {"Short Fund"}},
        {"ETF תעודות סל", {"Vix Fund", "Allocation Fund", "Short Fund"}},
        // Latin index names: each family apart, the rest under "Sectors Indices".
        {"S&P Indices", {"S&P 500 Index"}},
        {"DJ Indices", {"DJ Transport"}},
        {"BlueStar Indices", {"BlueStar Israel"}},
        {"Sectors Indices", {"Nasdaq Comp"}},
        {"ראשיים", {"נאסד\"ק"}},
        {"מדדי אמריקה", {"S&P 500 Index", "DJ Transport", "BlueStar Israel", "Nasdaq Comp", "נאסד\"ק"}},
        {"ישראל-אינדקס", {"אינדקס גלובלי"}},
        {"ישראליות", {"Check Point"}},
        {"ישראליות באירופה", {"Apple Europe"}},
        {"דאו גונס", {"Boeing"}},
        {"נאסד\"ק 100", {"Microsoft"}},
        {"S&P 500", {"Apple"}},
        {"Russel 2000", {"Tiny Co"}},
        {"OTC QX&QB", {"Otc Co"}},
        {"מניות-וול סטריט",
         {"Check Point", "Apple Europe", "Boeing", "Microsoft", "Apple", "Tiny Co", "Otc Co", "Vix Fund",
          "Allocation Fund", "Short Fund"}},
        {"תל בונד 20", {"גליל 5903"}},
        {"תל בונד 60", {"גליל 5903", "שחר 1"}},
        {"קרנות סל", {"קרן מחקה"}},
        {"קרנות נאמנות וסל", {"קרן מחקה", "קרן כספית"}},
        {"ריבית ליבור", {"ליבור דולר"}},
        {"מדדי אסיה", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        EXPECT_EQ(Sorted(BuildChooserList(c.node, false, *tables).Items), Sorted(c.expected));
    }
}

// The second argument of BuildChooserList says which interface the caption comes from; the items
// themselves keep the names of the table in both.
TEST(ChooserLists, EnglishCaptionsFillTheSameLists) {
    const auto tables = Tables();
    EXPECT_EQ(Sorted(BuildChooserList("Ta 35", true, *tables).Items),
              Sorted(BuildChooserList("מניות ת\"א 35", false, *tables).Items));
    EXPECT_EQ(BuildChooserList("Libor", true, *tables).Items, std::vector<std::string>{"ליבור דולר"});
    // "ישראל-אינדקס" keeps its Hebrew caption in the English interface and still lists.
    const auto& indexes = ChooserTree().front();
    const auto it = std::find_if(indexes.Children.begin(), indexes.Children.end(),
                                 [](const ChooserTreeNode& n) { return n.Hebrew == "ישראל-אינדקס"; });
    // Must be an ASSERT: the next line dereferences the iterator, which a failed search leaves at
    // the end.
    ASSERT_NE(it, indexes.Children.end());
    EXPECT_EQ(it->English, "");
    EXPECT_EQ(BuildChooserList("ישראל-אינדקס", true, *tables).Items, std::vector<std::string>{"אינדקס גלובלי"});
    // Goes from an English caption to the Hebrew one of the same node. The text is matched as
    // spelled, so changing "Croses" in the tree alone breaks this lookup.
    EXPECT_EQ(ChooserHebrewCaption("Croses"), "קרוסים");
    EXPECT_EQ(ChooserHebrewCaption("Dow Jones"), "דאו גונס");
}

// Direction does not follow the interface alone: "S&P 500" runs left to right in the Hebrew
// interface, and "Funds" runs right to left in the English one.
TEST(ChooserLists, DirectionColumnsAndModeOfEachKindOfNode) {
    const auto tables = Tables();
    const struct {
        const char* node;
        bool english, rtl;
        // Fund, ETF and intraday lists are expected in one column, the other nodes here in two.
        int columns;
        // The outside flag is expected for just the two nodes of Israeli shares abroad, whose
        // entries are in group 3. It is no plain test of the group: "מעו\"ף" lists entries of
        // group 4 and stays false.
        bool intraday, outside;
    } cases[] = {
        {"מניות-ישראל", false, true, 2, false, false},
        {"Ta Stock Exchange", true, false, 2, false, false},
        {"S&P 500", false, false, 2, false, false},
        {"Sectors Indices", false, false, 2, false, false},
        {"Etf-Bonds", false, false, 1, false, false},
        {"ETF", true, false, 1, false, false},
        {"קרנות סל", false, true, 1, false, false},
        {"Funds", true, true, 1, false, false},
        {"ישראליות", false, true, 2, false, true},
        {"ישראליות באירופה", false, true, 2, false, true},
        {"מעו\"ף", false, true, 2, false, false},
        {"ת\"א תוך יומי", false, true, 1, true, false},
        {"Forex Intraday", true, false, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        const ChooserList list = BuildChooserList(c.node, c.english, *tables);
        EXPECT_EQ(list.RightToLeft, c.rtl);
        EXPECT_EQ(list.Columns, c.columns);
        EXPECT_EQ(list.Intraday, c.intraday);
        EXPECT_EQ(list.OutsideGroup2, c.outside);
    }
}

TEST(ChooserLists, IntradayItemsPerInterface) {
    const struct {
        const char* node;
        // The two counts are kept apart so that an item added to one interface only can be stated
        // here.
        std::size_t hebrew, english;
    } cases[] = {{"ת\"א תוך יומי", 19, 19}, {"חו\"ל תוך יומי", 12, 12}, {"מט\"ח תוך יומי", 11, 11},
                 {"קרוסים תוך יומי", 16, 16}, {"סינטטי וגלום", 8, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        EXPECT_EQ(IntradayItems(c.node, false).size(), c.hebrew);
        EXPECT_EQ(IntradayItems(c.node, true).size(), c.english);
        // Every item but one opens a security in its own interface.
        for (bool english : {false, true})
            for (const std::string& item : IntradayItems(c.node, english)) {
                // This item maps to 0 by design of the table, which the next test states as a case
                // of its own.
                if (item != "Tel Tech 15") {
                    // 0 means that no security belongs to the text. An item added to a list
                    // without a number in the map is caught here.
                    EXPECT_NE(IntradayIndexNumber(item, english), 0) << item;
                }
            }
    }
}

// The whole text decides, not its beginning: "ת\"א 35" gives 1334, but "ת\"א 35 כולל פתיחה" gives
// 13340. A text that is no intraday item, such as a share's name, gives 0 and does not throw.
TEST(ChooserLists, IntradayMapInBothInterfaces) {
    const struct {
        const char* item;
        bool english;
        std::int32_t number;
    } cases[] = {
        {"ת\"א 35", false, 1334},
        {"ת\"א 35", true, 0},  // Hebrew index items only in the Hebrew interface
        {"Tel Aviv 35", true, 1334},
        {"Tel Aviv 35", false, 0},
        {"Tel Tech 15", true, 0},
        {"ת\"א 35 כולל פתיחה", false, 13340},
        {"חוזה עתידי - דקס", false, 50300003},
        {"Future - Dax", true, 50300003},
        {"שקל-דולר DOL", true, 1221},  // currencies and crosses in both
        {"קנדי לשטרלינג GBP/CAD", false, 19000016},
        {"Tel Aviv 35 Syn", false, 60000010},  // synthetic items under either text
        {"ת\"א 35 גלום", true, 516},
        {"Put\\Call Ratio T", true, 18000006},
        {"ARMS-TRIN ת\"א כללי", false, 18000007},
        {"", false, 0},
        {"בנק לאומי", false, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(IntradayIndexNumber(c.item, c.english), c.number) << c.item;
}

TEST(ChooserLists, MinutesOfThePanel) {
    // Minutes in the order of the items. There are eleven for twelve items, because the remaining
    // one, "אחר", takes its value from the typed text.
    const std::vector<std::int32_t> expected = {1, 5, 10, 15, 30, 45, 60, 90, 120, 240, 480};
    // Stops the test on a wrong count, since the lines below index into the items.
    ASSERT_EQ(IntradayMinuteItems().size(), 12u);
    EXPECT_EQ(IntradayMinuteItems()[kDefaultMinutesItem], "15 דקות");
    EXPECT_EQ(IntradayMinuteItems()[kOtherMinutesItem], "אחר");
    // The typed "99" must be ignored while a fixed item is chosen: item 0 gives 1, not 99.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(IntradayMinutesOf(static_cast<int>(i), "99"), expected[i]) << IntradayMinuteItems()[i];
    EXPECT_EQ(IntradayMinutesOf(kOtherMinutesItem, "7"), 7);
    // A thousands comma is accepted in the typed text, so "1,440" reads as 1440.
    EXPECT_EQ(IntradayMinutesOf(kOtherMinutesItem, "1,440"), 1440);
    // Text that is no number throws, and so does an empty box; neither falls back to a default, so
    // a caller has to handle ConvertError.
    EXPECT_THROW(IntradayMinutesOf(kOtherMinutesItem, "abc"), ConvertError);
    EXPECT_THROW(IntradayMinutesOf(kOtherMinutesItem, ""), ConvertError);
}

TEST(ChooserLists, NotesOfIntradayAndAverageItems) {
    EXPECT_EQ(IntradayItemNote("Tel Aviv 35 Syn").Line2, "שהוא משתקף ממחירי האופציות העדכניים.");
    // rfind with position 0 can match only at the start, so this pins how the note begins and
    // leaves the rest of it free.
    EXPECT_EQ(IntradayItemNote("מדד VIX ת\"א").Line1.rfind("מדד התנודתיות", 0), 0u);
    EXPECT_TRUE(IntradayItemNote("Tel Aviv Vix").Line1.empty());  // its note is the Hebrew item's only
    EXPECT_TRUE(IntradayItemNote("ת\"א 35").Line1.empty());
    EXPECT_EQ(AverageIndexNote("ת\"א 35 אחוזי ממוצע").Line2, "מעל ממוצע נע ל-200 ימים.");
    EXPECT_EQ(AverageIndexNote("ת\"א 125 הפרשי ממוצע").Line2, "המדד לבין ממוצע נע ל-200 ימים של אותה המניה.");
    // A name that is no average index has an empty first line, which is how a caller can tell that
    // there is no note.
    EXPECT_TRUE(AverageIndexNote("טבע").Line1.empty());
}

TEST(ChooserSearch, SearchFillsOverTheTable) {
    const auto tables = Tables();
    // The search ignores case and covers both tables: one hit comes from the index entries, the
    // other from the US entries.
    EXPECT_EQ(Sorted(SearchWordList("apple", *tables)), Sorted({"Apple Europe", "Apple"}));
    // Compared unsorted, so the order counts here. The word may stand anywhere in the name: it
    // ends the second item.
    EXPECT_EQ(SearchWordList("טבע", *tables), (std::vector<std::string>{"טבע", "אופציה על טבע"}));
    EXPECT_EQ(TypeList(2, "בנקים", *tables), std::vector<std::string>{"בנק לאומי"});
    EXPECT_EQ(TypeList(5, "ממשלתי צמוד מדד", *tables), (std::vector<std::string>{"גליל 5903", "שחר 1"}));
    EXPECT_EQ(FundTypeList("כספיות", *tables), std::vector<std::string>{"קרן כספית"});
    EXPECT_EQ(TrackedIndexList("ת\"א 35", *tables), std::vector<std::string>{"קרן מחקה"});
    EXPECT_EQ(IndustryItems("Technology", *tables), (std::vector<std::string>{"Computers", "Software", "--- All ---"}));
    // With all sectors chosen, the sector names come before the industries; the closing item is
    // "--- All ---" in either case.
    EXPECT_EQ(IndustryItems("--- הכל ---", *tables),
              (std::vector<std::string>{"Technology", "Computers", "Software", "--- All ---"}));
    EXPECT_EQ(UsIndustryList("Computers", "Technology", *tables), (std::vector<std::string>{"Apple", "Tiny Co"}));
    // Widening from one industry to the whole sector adds nothing here, as no entry has code 1302.
    // Entries 902 to 905, with industry 0, stay out.
    EXPECT_EQ(UsIndustryList("--- All ---", "Technology", *tables), (std::vector<std::string>{"Apple", "Tiny Co"}));

    const ChooserBoxes boxes = BuildChooserBoxes(*tables);
    // The sector box closes with the Hebrew "all" item, while IndustryItems closes with the
    // English one, so code that tests for "all" meets both texts.
    EXPECT_EQ(boxes.Sectors, (std::vector<std::string>{"Technology", "--- הכל ---"}));
    EXPECT_EQ(boxes.StockTypes, (std::vector<std::string>{"בנקים", "פארמה"}));
    EXPECT_EQ(boxes.FundTypes, (std::vector<std::string>{"מחקות", "כספיות"}));  // "תל בונד" left out
    // The table holds eight indices, but the box offers only the one that TrackedIndexList finds a
    // fund for.
    EXPECT_EQ(boxes.TrackedIndices, std::vector<std::string>{"ת\"א 35"});
    // The name boxes are split by the language of the name. Only sample names are checked, so
    // other entries can be added without touching these lines.
    EXPECT_NE(std::find(boxes.HebrewNames.begin(), boxes.HebrewNames.end(), "טבע"), boxes.HebrewNames.end());
    EXPECT_EQ(std::find(boxes.HebrewNames.begin(), boxes.HebrewNames.end(), "Apple"), boxes.HebrewNames.end());
    EXPECT_NE(std::find(boxes.EnglishNames.begin(), boxes.EnglishNames.end(), "Apple"), boxes.EnglishNames.end());
}

TEST(ChooserSearch, KeysOfTheList) {
    const struct {
        const char* typed;
        bool rtl;
        // Keys are strings, not single chars, because a Hebrew letter takes two bytes in UTF-8.
        const char* key;
    } cases[] = {
        {"t", true, "א"},   // Latin "t" on the Hebrew keyboard
        {"T", true, "א"},
        {",", true, "ת"},
        {"q", true, "Q"},   // no Hebrew letter on that key
        {"ב", true, "ב"},   // a Hebrew letter stays
        {"t", false, "T"},  // a left-to-right list only takes capitals
        {"5", true, "5"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooserListKey(c.typed, c.rtl), c.key) << c.typed;
    EXPECT_TRUE(ItemStartsWithKey("אלביט", "א"));
    EXPECT_FALSE(ItemStartsWithKey("בזק", "א"));
    // An empty item matches no key, so the check must not assume that an item has a first letter.
    EXPECT_FALSE(ItemStartsWithKey("", "א"));
}

}  // namespace
}  // namespace kvt
