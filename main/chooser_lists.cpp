/*
 * Turns the caption of a tree node into the list of names to show for it, and holds the fixed
 * tables of intraday items, notes, numbers and bar lengths. A caption is first brought to its
 * Hebrew form, which is the key that selects the list. An intraday caption gets a fixed list; any
 * other is matched against rules tested on each security of the master tables, by numeric codes or
 * by type name. The tree, the rules and the English-to-Hebrew map are built on first use and then
 * shared, while type names are cached for one fill only.
 */
#include "main/chooser_lists.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_map>

#include "database/master_table.h"
#include "database/typed_numbers.h"
#include "platform/sys/number_format.h"

namespace kvt {
namespace {

using Node = ChooserTreeNode;

// A node without an English text goes by its first text in both languages: ChooserHebrewCaption
// has no entry for it and hands the caption back unchanged. "S&P 500" works this way.
Node Leaf(const char* hebrew, const char* english = "") { return Node{hebrew, english, {}}; }

// These nodes carry no English text, so their captions reach the rules as they stand. Order and
// repeats are kept.
std::vector<Node> Leaves(std::initializer_list<const char*> captions) {
    std::vector<Node> out;
    for (const char* c : captions) out.push_back(Leaf(c));
    return out;
}

// clang-format off
// The Tel Aviv share types listed under "סקטורים".
const std::initializer_list<const char*> kShareSectors = {
    "אופנה והלבשה", "אלקטרוניקה ואופטיקה", "ביוטכנולוגיה", "ביטוח", "בנקים", "השקעות בהייטק",
    "השקעות במדעי החיים", "השקעות וחברות אחזקה", "חשמל", "כימיקלים ופלסטיק", "מוליכים למחצה", "מזון",
    "מכשור רפואי", "מלונאות ותיירות", "מסחר", "מתכת ומוצרי בנייה", "נפט וגז", "עץ ונייר", "ציוד תקשורת",
    "קלינטק", "שירותים", "שירותים פיננסיים", "תוכנה ואינטרנט", "תעשיות ביטחוניות", "תקשורת ומדיה", "אנרגיה",
    "בניה", "נדל\"ן מניב", "מעטפת", "פארמה"};

// The bond types listed under "אג\"ח" ("מק\"מ" twice, as the exchange lists it).
const std::initializer_list<const char*> kBondTypes = {
    "ממשלתי דואלי", "ממשלתי צמוד מדד", "ממשלתי קצר", "ממשלתי שקלי ריבית משתנה", "ממשלתי שקלי ריבית קבועה",
    "מק\"מ", "קונצרני צמוד מדד", "קונצרני צמוד מט\"ח", "קונצרני שקלי", "קונצרני שקלי ריבית משתנה",
    "תעודות סל לאג\"ח", "מק\"מ"};

// The fund categories of the US list, by subtype 1..21 (20 and 21 follow the
// unnamed 18).
const char* const kEtfNodes[] = {"Etf-Short", "Etf-Speciality", "Etf-Sector", "Etf-Leveraged", "Etf-Global",
                                 "Etf-Bonds", "Etf-Commodities", "Etf-Currencies", "Etf-Small Growth&Value",
                                 "Etf-Large Growth&Value", "Etf-Technology & Industry", "Etf-Real Estate",
                                 "Etf-Emerging Markets", "Etf-Super Short x3", "Etf-Equity Indices",
                                 "Etf-Developed Markets", "Etf-Fixed Income", "Etf-Vix", "Etf-Asset Allocation",
                                 "Etf-Equity Income"};
// Runs in step with kEtfNodes by position: the 17th name has subtype 17, the 18th, Etf-Vix, has
// 19, and the last, Etf-Equity Income, has 21. A name inserted in the middle needs its subtype at
// the same place, because the static_assert in BuildRules compares only the lengths.
constexpr int kEtfSubtypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21};
// clang-format on

std::vector<Node> BuildTree() {
    // The captions are keys as well as display text. A rule sees only the caption, not the path to
    // it, so two nodes with the same caption get the same list wherever they stand. Changing a
    // Hebrew caption here means changing it in the rules, in the node lists further down and in
    // the literals compared by BuildChooserList and IntradayItems.
    std::vector<Node> tree;
    tree.push_back({"מדדים", "Indexes",
                    {Leaf("מדדי ישראל", "Israel"), Leaf("ישראל-סקטורים", "Israel - Sectors"),
                     Leaf("ישראל-אג\"ח", "Israel - Bonds"), Leaf("ישראל-אינדקס"),
                     Node{"מדדי אמריקה", "America",
                          Leaves({"ראשיים", "BlueStar Indices", "DJ Indices", "S&P Indices", "Sectors Indices"})},
                     Leaf("מדדי אירופה", "Europe"), Leaf("מדדי אסיה", "Asia")}});
    tree.push_back(Leaf("ת\"א תוך יומי", "Ta Intraday"));
    tree.push_back(Leaf("חו\"ל תוך יומי", "Indexes Intraday"));
    tree.push_back({"מט\"ח וסחורות", "Forex",
                    {Leaf("ארוך טווח", "Long term"), Leaf("קצר טווח - דולר", "USD - Short term"),
                     Leaf("קצר טווח - שקל", "Shekel - Short term"), Leaf("קרוסים", "Croses"),
                     Leaf("סחורות", "Commodities"), Leaf("מטבעות דיגיטליים", "Digital")}});
    tree.push_back(Leaf("מט\"ח תוך יומי", "Forex Intraday"));
    tree.push_back(Leaf("קרוסים תוך יומי", "Crosses Intraday"));
    // The leaves of the last child have no rules of their own. Each is served by the nameless
    // group-2 rule, so its caption has to equal a type name from the master tables exactly.
    tree.push_back({"מניות-ישראל", "Ta Stock Exchange",
                    {Leaf("מניות ת\"א 35", "Ta 35"), Leaf("מניות ת\"א 125", "Ta 125"), Leaf("מניות ת\"א 90", "Ta 90"),
                     Leaf("מניות SME60", "SME 60"), Leaf("מניות היתר", "Yeter"), Leaf("אופציות למניות", "Warrants"),
                     Leaf("תעודות סל", "Spiders"), Node{"סקטורים", "Sectors", Leaves(kShareSectors)}}});
    tree.push_back({"מניות-וול סטריט", "Wall Street",
                    {Leaf("ישראליות", "Israelis"), Leaf("דאו גונס", "Dow Jones"), Leaf("נאסד\"ק 100", "Nasdaq 100"),
                     Leaf("S&P 500"), Leaf("S&P 400 MidCap"), Leaf("S&P 600 SmlCap"), Leaf("Russel 2000"),
                     Leaf("OTC QX&QB")}});
    // These captions are also listed in kOptionNodes, which sends them to the option rules. A node
    // added here but not there would walk the securities rules and stay empty.
    tree.push_back({"אופציות", "Options",
                    {Leaf("מעו\"ף", "Maof"), Leaf("דולר", "Dollar"), Leaf("אירו", "Euro"), Leaf("מניות", "Stocks"),
                     Leaf("מעוף שבועי", "Maof Weekly"), Leaf("דולר שבועי", "Dol Weekly")}});
    tree.push_back(Leaf("ישראליות באירופה", "Israelis on Europe"));
    // The bond types are matched by type name through the nameless group-5 rule, in the same way
    // as the share sectors.
    Node bonds{"אג\"ח", "Bonds", Leaves(kBondTypes)};
    // Unlike the bond types before them, these four have named rules. The first selects from group
    // 2 by subtype, the other three from group 5 by index code.
    for (const char* c : {"אג\"ח להמרה", "תל בונד 20", "תל בונד 40", "תל בונד 60"}) bonds.Children.push_back(Leaf(c));
    tree.push_back(std::move(bonds));
    tree.push_back({"קרנות נאמנות וסל", "Funds", {Leaf("קרנות סל")}});
    tree.push_back(Leaf("ריבית ליבור", "Libor"));
    tree.push_back(Leaf("סינטטי וגלום", "Futures Intraday"));
    // The parent's own rule takes every group-9 entry whose subtype is not 0, so it can list
    // securities that none of the children show, such as those of subtype 18.
    Node etf{"ETF תעודות סל", "ETF", {}};
    for (const char* c : kEtfNodes) etf.Children.push_back(Leaf(c));
    tree.push_back(std::move(etf));
    for (const char* c : {"מדדים טווח ארוך", "מדדים מחושבים", "מדדי סנטימנט"}) tree.push_back(Leaf(c));
    return tree;
}

// Walks the tree depth first, each node before its children, and maps English captions to Hebrew
// ones. It only adds to the map, so one map serves the whole recursion.
void CollectEnglish(const std::vector<Node>& nodes, std::unordered_map<std::string, std::string>& out) {
    for (const Node& n : nodes) {
        // Nodes without an English text are skipped, otherwise an empty caption would translate to
        // the first of them. emplace keeps the earlier entry, so if an English caption occurs
        // twice the node met first wins.
        if (!n.English.empty()) out.emplace(n.English, n.Hebrew);
        CollectEnglish(n.Children, out);
    }
}

// ---- Tests used by the rules ----

bool OneOf(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The name as stored (Windows-1255).
std::string_view NameOf(const ChooserEntry& e) { return {e.Security->Name.data, e.Security->Name.size()}; }

// The name's first character is a Hebrew letter (Windows-1255 0xE0-0xFA).
bool BeginsHebrew(const ChooserEntry& e) {
    const std::string_view n = NameOf(e);
    // The cast matters where char is signed: there the byte 0xE0 reads as -32 and would fail the
    // comparison with 0xE0.
    return !n.empty() && static_cast<unsigned char>(n[0]) >= 0xE0 && static_cast<unsigned char>(n[0]) <= 0xFA;
}

bool BeginsLatin(const ChooserEntry& e) {
    const std::string_view n = NameOf(e);
    // Only the ASCII letters count. A name that begins with a digit or a sign is neither Hebrew
    // nor Latin for these tests.
    return !n.empty() && ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= 'a' && n[0] <= 'z'));
}

// Compares bytes and is case-sensitive. substr stops at the end of the name, so a name shorter
// than the prefix simply compares unequal.
bool Begins(const ChooserEntry& e, std::string_view prefix) { return NameOf(e).substr(0, prefix.size()) == prefix; }

// Security must be set before a rule runs, since it is dereferenced without a test.
// BuildChooserList sets it for each entry before walking the rules.
const SecurityRecord& S(const ChooserEntry& e) { return *e.Security; }
bool G(const ChooserEntry& e, int group) { return S(e).Group == group; }
bool GS(const ChooserEntry& e, int group, int subtype) { return G(e, group) && S(e).Subtype == subtype; }
bool GI(const ChooserEntry& e, int group, int index) { return G(e, group) && S(e).IndexCode == index; }
bool GC(const ChooserEntry& e, int group, int cls) { return G(e, group) && S(e).Class == cls; }

constexpr auto kOptions = ChooserRuleStep::Options;
constexpr auto kSecurities = ChooserRuleStep::Securities;

// Builds the rule table in three parts: the fixed rows, one generated row per fund category, and
// the tail with the bond, fund and option rows. A parent's rule is written out by itself and need
// not be the union of its children: the first row leaves out subtypes 14, 18, 20 and 21, though
// each has a node of its own. Index codes can overlap between rows, so a group-2 share with code
// 25 is in both the Ta 35 and the Ta 125 lists, while one with code 100 is only in the second of
// these.
std::vector<ChooserRule> BuildRules() {
    // clang-format off
    std::vector<ChooserRule> rules = {
        {"מדדים", kSecurities, [](const ChooserEntry& e) { return G(e, 1) && OneOf(S(e).Subtype, {1, 2, 3, 4, 6, 7}); }},
        {"מדדי ישראל", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 1); }},
        {"ישראל-סקטורים", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 2); }},
        {"ישראל-אג\"ח", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 3); }},
        {"ישראל-אינדקס", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 20); }},
        {"מדדי אמריקה", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 4); }},
        {"ראשיים", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 4) && BeginsHebrew(e); }},
        {"BlueStar Indices", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 4) && Begins(e, "BlueStar"); }},
        {"DJ Indices", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 4) && Begins(e, "DJ"); }},
        {"S&P Indices", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 4) && Begins(e, "S&P"); }},
        {"Sectors Indices", kSecurities, [](const ChooserEntry& e) {
             // Takes what the three prefix rows leave over among the Latin names. A subtype-4 name
             // that begins with a digit matches neither this row nor the Hebrew one and shows only
             // under the America parent.
             return GS(e, 1, 4) && BeginsLatin(e) && !Begins(e, "S&P") && !Begins(e, "DJ") && !Begins(e, "BlueStar"); }},
        {"מדדי אסיה", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 6); }},
        {"מדדי אירופה", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 7); }},
        {"מדדים טווח ארוך", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 14); }},
        {"מדדים מחושבים", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 18); }},
        {"מדדי סנטימנט", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 21); }},
        {"מט\"ח וסחורות", kSecurities, [](const ChooserEntry& e) { return G(e, 1) && OneOf(S(e).Subtype, {8, 9, 12}); }},
        {"ארוך טווח", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 11); }},
        {"קצר טווח - דולר", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 9); }},
        {"קרוסים", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 12); }},
        {"מטבעות דיגיטליים", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 15); }},
        {"קצר טווח - שקל", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 8); }},
        {"סחורות", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 10); }},
        {"מניות-ישראל", kSecurities, [](const ChooserEntry& e) { return G(e, 2); }},
        {"מניות ת\"א 35", kSecurities, [](const ChooserEntry& e) { return GI(e, 2, 25); }},
        {"מניות ת\"א 125", kSecurities, [](const ChooserEntry& e) { return G(e, 2) && OneOf(S(e).IndexCode, {25, 100}); }},
        {"מניות SME60", kSecurities, [](const ChooserEntry& e) { return GI(e, 2, 30); }},
        {"מניות ת\"א 90", kSecurities, [](const ChooserEntry& e) { return GC(e, 2, 90); }},
        {"מניות היתר", kSecurities, [](const ChooserEntry& e) { return G(e, 2) && !OneOf(S(e).IndexCode, {25, 100}); }},
        {"אופציות למניות", kSecurities, [](const ChooserEntry& e) { return GS(e, 2, 2); }},
        // The type nodes under "סקטורים" ("תעודות סל" and "סקטורים" list only through it).
        {"", kSecurities, [](const ChooserEntry& e) { return G(e, 2); }},
        {"מניות-וול סטריט", kSecurities, [](const ChooserEntry& e) { return (G(e, 3) && S(e).Subtype != 33) || G(e, 9); }},
        {"ישראליות", kSecurities, [](const ChooserEntry& e) { return G(e, 3) && OneOf(S(e).Subtype, {23, 26}); }},
        {"דאו גונס", kSecurities, [](const ChooserEntry& e) { return GS(e, 3, 29); }},
        {"אג\"ח להמרה", kSecurities, [](const ChooserEntry& e) { return GS(e, 2, 3); }},
        {"תל בונד 20", kSecurities, [](const ChooserEntry& e) { return GI(e, 5, 20); }},
        {"תל בונד 40", kSecurities, [](const ChooserEntry& e) { return GI(e, 5, 40); }},
        {"תל בונד 60", kSecurities, [](const ChooserEntry& e) { return G(e, 5) && OneOf(S(e).IndexCode, {20, 40}); }},
        {"נאסד\"ק 100", kSecurities, [](const ChooserEntry& e) { return GS(e, 3, 28); }},
        {"S&P 500", kSecurities, [](const ChooserEntry& e) { return GI(e, 9, 5); }},
        {"S&P 400 MidCap", kSecurities, [](const ChooserEntry& e) { return GI(e, 9, 4); }},
        {"S&P 600 SmlCap", kSecurities, [](const ChooserEntry& e) { return GI(e, 9, 6); }},
        {"OTC QX&QB", kSecurities, [](const ChooserEntry& e) { return GI(e, 9, 100); }},
        {"Russel 2000", kSecurities, [](const ChooserEntry& e) { return GI(e, 9, 2); }},
        {"ETF תעודות סל", kSecurities, [](const ChooserEntry& e) { return G(e, 9) && S(e).Subtype != 0; }},
    };
    // clang-format on
    // One row per fund category: group 9 with the category's subtype.
    static_assert(std::size(kEtfNodes) == std::size(kEtfSubtypes));
    // The subtype is captured by value because the rule outlives the loop. For i = 17 the row
    // pairs Etf-Vix with subtype 19.
    for (std::size_t i = 0; i < std::size(kEtfNodes); ++i)
        rules.push_back({kEtfNodes[i], kSecurities, [subtype = kEtfSubtypes[i]](const ChooserEntry& e) {
                             return GS(e, 9, subtype);
                         }});
    // clang-format off
    const std::vector<ChooserRule> tail = {
        {"ישראליות באירופה", kSecurities, [](const ChooserEntry& e) { return GS(e, 3, 27); }},
        {"אג\"ח", kSecurities, [](const ChooserEntry& e) { return G(e, 5); }},
        // The bond types under "אג\"ח".
        {"", kSecurities, [](const ChooserEntry& e) { return G(e, 5); }},
        {"קרנות נאמנות וסל", kSecurities, [](const ChooserEntry& e) { return G(e, 6); }},
        {"קרנות סל", kSecurities, [](const ChooserEntry& e) { return GC(e, 6, 18); }},
        {"ריבית ליבור", kSecurities, [](const ChooserEntry& e) { return GS(e, 1, 32); }},
        // Option nodes: every group-4 entry, or one class each.
        {"אופציות", kOptions, [](const ChooserEntry& e) { return G(e, 4); }},
        {"מעו\"ף", kOptions, [](const ChooserEntry& e) { return GC(e, 4, 41); }},
        {"דולר", kOptions, [](const ChooserEntry& e) { return GC(e, 4, 42); }},
        {"אירו", kOptions, [](const ChooserEntry& e) { return GC(e, 4, 46); }},
        {"מניות", kOptions, [](const ChooserEntry& e) { return GC(e, 4, 49); }},
        {"מעוף שבועי", kOptions, [](const ChooserEntry& e) { return GC(e, 4, 51); }},
        {"דולר שבועי", kOptions, [](const ChooserEntry& e) { return GC(e, 4, 43); }},
    };
    // clang-format on
    rules.insert(rules.end(), tail.begin(), tail.end());
    return rules;
}

// Decides whether one security belongs under a caption. A rule with a node name serves that
// caption alone; a rule with an empty name serves any caption that equals the security's type
// name, within the group the rule accepts.
bool RuleAccepts(const ChooserRule& rule, std::string_view caption, const ChooserEntry& entry) {
    if (rule.Node.empty()) {
        // The type-name rule: the entry's group is the rule's, its type name the caption.
        return rule.Accepts(entry) && !entry.TypeName.empty() && entry.TypeName == caption;
    }
    // The caption is compared first, so the predicate runs only for the rule's own node.
    return rule.Node == caption && rule.Accepts(entry);
}

// Captions that get a fixed item list instead of a walk over the securities. Each also needs its
// branch in IntradayItems, otherwise the node shows an empty list.
const char* const kIntradayNodes[] = {"ת\"א תוך יומי", "חו\"ל תוך יומי", "מט\"ח תוך יומי", "קרוסים תוך יומי",
                                      "סינטטי וגלום"};
// Has to hold the same captions as the nodes of the option rules. ChooserKindOf uses it to pick
// the rule step, so a caption missing here never reaches its option rule.
const char* const kOptionNodes[] = {"אופציות", "מעו\"ף", "דולר", "אירו", "מניות", "מעוף שבועי", "דולר שבועי"};
// Nodes whose lists run left to right even in the Hebrew interface. The fund categories are not
// listed because BuildChooserList recognises them by the text "Etf" or "ETF".
const char* const kUsNodes[] = {"מניות-וול סטריט", "דאו גונס", "נאסד\"ק 100", "S&P 400 MidCap", "S&P 500",
                                "S&P 600 SmlCap", "OTC QX&QB", "Russel 2000", "BlueStar Indices", "S&P Indices",
                                "DJ Indices", "Sectors Indices"};

template <std::size_t N>
bool In(const char* const (&list)[N], std::string_view caption) {
    // The string_view on the other side makes this a comparison of text, not of pointers.
    return std::find(std::begin(list), std::end(list), caption) != std::end(list);
}

// Type names of the groups-2 and 5 sector codes, looked up once per fill.
class TypeNames {
public:
    // Keeps a reference to the tables, so the object must not outlive them. BuildChooserList makes
    // a new one for each fill, which means that a name changed in the tables is picked up by the
    // next fill.
    explicit TypeNames(const MasterTables& tables) : tables_(tables) {}
    // Returns the type name for the security's group and sector code, or an empty string when the
    // code is not a number or no type has it. The reference stays valid while the object lives,
    // since an unordered_map does not move its elements when it grows.
    const std::string& Of(const SecurityRecord& s) {
        static const std::string none;
        std::int32_t code = 0;
        // An empty name is never accepted by the type-name rule, so such a security shows only
        // under nodes with rules of their own.
        if (!TryStrToInt(s.SectorCode.str(), code)) return none;
        // Packs the group into the high 32 bits and the code into the low ones: group 2 with code
        // 7 gives 8589934599. The cast to unsigned keeps a negative code from spreading its sign
        // bits over the group.
        const std::int64_t key = static_cast<std::int64_t>(s.Group) << 32 | static_cast<std::uint32_t>(code);
        auto it = cache_.find(key);
        if (it == cache_.end()) {
            std::string name;
            // Type records are numbered from 1. The group is compared along with the code, because
            // the same code under another group is a different type; the first match is used.
            for (std::int32_t i = 1; i <= tables_.SecurityTypeCount; ++i) {
                const TypeRecord& type = tables_.securityType(i);
                if (type.Group == s.Group && type.TypeCode == code) {
                    name = type.TypeName.str();
                    break;
                }
            }
            // A failed search is stored too, as an empty name, so an unknown code costs one pass
            // over the types and not one per security.
            it = cache_.emplace(key, std::move(name)).first;
        }
        return it->second;
    }

private:
    const MasterTables& tables_;
    std::unordered_map<std::int64_t, std::string> cache_;
};

// ---- Intraday items ----

struct IndexMapRow {
    const char* Hebrew;   // "" when the Hebrew interface lists no such item
    const char* English;  // "" when the English interface lists no such item
    std::int32_t Number;
};

// Items looked up in one interface only.
const IndexMapRow kLanguageRows[] = {
    {"ת\"א 35", "Tel Aviv 35", 1334},
    {"ת\"א 35 כולל פתיחה", "", 13340},
    {"ת\"א 125", "Tel Aviv 125", 1333},
    {"ת\"א 90", "Tel Aviv 90", 1336},
    {"בנקים", "Banks Index", 1337},
    {"מדד VIX ת\"א", "Tel Aviv Vix", 518},
    {"נדל\"ן 15", "Nadlan 15", 403},
    {"SME 60 יתר", "SME 60", 401},
    {"ת\"א ביומד", "Ta BioMed", 521},
    {"ת\"א נפט וגז", "Ta Oil&Gas", 526},
    {"בלו טק 50", "Ta BluTech", 1335},
    {"", "Tel Tech 15", 0},
    {"נאסד\"ק", "Nasdaq", 11111028},
    {"נאסד\"ק 100", "Nasdaq 100", 11111027},
    {"דאו גונס", "Dow Jones", 11111024},
    {"אס.אנד.פי 500", "S&P 500", 11111026},
    {"דקס גרמניה", "Dax", 11111030},
    {"פוטסי בריטניה", "Ftse", 11111031},
    {"ניקיי יפן", "Nikkey 225", 11111032},
    {"קאק צרפת", "Cac", 11111036},
    {"חוזה עתידי - נאסדק 100", "Future - Nasdaq100", 99999987},
    {"חוזה עתידי - דאו גונס", "Future - DowJones", 99999983},
    {"חוזה עתידי - דקס", "Future - Dax", 50300003},
    {"חוזה עתידי - אס.אנד.פי500", "Future - Sp500", 99999986},
};

// Items looked up in both interfaces, under either text.
const IndexMapRow kBothRows[] = {
    {"שקל-דולר DOL", "", 1221},
    {"שקל-אירו EUR", "", 1224},
    {"דולר לאירו EUR/USD", "", 11111000},
    {"דולר לאוסטרלי AUD/USD", "", 11111002},
    {"דולר לשטרלינג GBP/USD", "", 11111008},
    {"דולר לניו זילנדי NZD/USD", "", 11111333},
    {"ין לדולר USD/JPY", "", 11111006},
    {"דולר קנדי לדולר USD/CAD", "", 11111004},
    {"כתר דני לדולר USD/XDN", "", 11111014},
    {"פרנק שוויצרי לדולר USD/CHF", "", 11111013},
    {"נפט", "", 50400048},
    {"ין לאירו EUR/JPY", "", 19000001},
    {"ין לשטרלינג GBP/JPY", "", 19000002},
    {"ין לפרנ\"ש CHF/JPY", "", 19000003},
    {"ין לאוסטרלי AUD/JPY", "", 19000004},
    {"פרנ\"ש לאירו EUR/CHF", "", 19000005},
    {"שטרלינג לאירו EUR/GBP", "", 19000006},
    {"פרנ\"ש לשטרלינג GBP/CHF", "", 19000007},
    {"אוסטרלי לאירו EUR/AUD", "", 19000008},
    {"קנדי לאירו EUR/CAD", "", 19000009},
    {"ניו זילנדי לאירו EUR/NZD", "", 19000010},
    {"ין לקנדי CAD/JPY", "", 19000011},
    {"ין לניו זילנדי NZD/JPY", "", 19000012},
    {"אוסטרלי לשטרלינג GBP/AUD", "", 19000013},
    {"קנדי לאוסטרלי AUD/CAD", "", 19000014},
    {"ניו זילנדי לאוסטרלי AUD/NZD", "", 19000015},
    {"קנדי לשטרלינג GBP/CAD", "", 19000016},
    {"ת\"א 35 סינטטי", "Tel Aviv 35 Syn", 60000010},
    {"ת\"א 35 גלום", "Tel Aviv 35 For", 516},
    {"שקל דולר סינטטי", "Shkl-USD Syn", 60000012},
    {"שקל דולר גלום", "Shkl-USD For", 517},
    {"יחס PC מחזור", "Put\\Call Ratio V", 18000005},
    {"יחס PC תמורה", "Put\\Call Ratio T", 18000006},
    {"ARMS-TRIN ת\"א 35", "ARMS-TRIN TA 35", 18000001},
    {"ARMS-TRIN ת\"א כללי", "ARMS-TRIN TA", 18000007},
};

// clang-format off
const std::vector<std::string> kTaIntradayHebrew = {
    "ת\"א 35", "ת\"א 35 כולל פתיחה", "ת\"א 125", "ת\"א 90", "בלו טק 50", "בנקים", "נדל\"ן 15", "SME 60 יתר",
    "ת\"א ביומד", "ת\"א נפט וגז", "מדד VIX ת\"א", "ת\"א 35 סינטטי", "ת\"א 35 גלום", "שקל דולר סינטטי",
    "שקל דולר גלום", "יחס PC מחזור", "יחס PC תמורה", "ARMS-TRIN ת\"א 35", "ARMS-TRIN ת\"א כללי"};
// The English list has as many items as the Hebrew one but in another order: the second is Tel
// Aviv 125 here and the 35 index with its opening there. A position in one list therefore says
// nothing about the other, and items are looked up by text.
const std::vector<std::string> kTaIntradayEnglish = {
    "Tel Aviv 35", "Tel Aviv 125", "Tel Aviv 90", "Tel Tech 15", "Banks Index", "Nadlan 15", "SME 60",
    "Ta BioMed", "Ta Oil&Gas", "Ta BluTech", "Tel Aviv Vix", "Tel Aviv 35 Syn", "Tel Aviv 35 For",
    "Shkl-USD Syn", "Shkl-USD For", "Put\\Call Ratio V", "Put\\Call Ratio T", "ARMS-TRIN TA 35", "ARMS-TRIN TA"};
// Each text has to equal the one in kLanguageRows character for character, including the spacing
// around dashes, or IntradayIndexNumber returns 0 for the item.
const std::vector<std::string> kAbroadIntradayHebrew = {
    "נאסד\"ק", "נאסד\"ק 100", "דאו גונס", "אס.אנד.פי 500", "דקס גרמניה", "פוטסי בריטניה", "קאק צרפת", "ניקיי יפן",
    "חוזה עתידי - נאסדק 100", "חוזה עתידי - דאו גונס", "חוזה עתידי - אס.אנד.פי500", "חוזה עתידי - דקס"};
const std::vector<std::string> kAbroadIntradayEnglish = {
    "Nasdaq", "Nasdaq 100", "Dow Jones", "S&P 500", "Dax", "Ftse", "Cac", "Nikkey 225",
    "Future - Nasdaq100", "Future - DowJones", "Future - Sp500", "Future - Dax"};
// Used for both interfaces. The items have Hebrew texts only, which is why their numbers are in
// kBothRows, where the Hebrew text is found whatever the language.
const std::vector<std::string> kForexIntraday = {
    "שקל-דולר DOL", "שקל-אירו EUR", "דולר לאירו EUR/USD", "דולר לאוסטרלי AUD/USD", "דולר לשטרלינג GBP/USD",
    "דולר לניו זילנדי NZD/USD", "ין לדולר USD/JPY", "דולר קנדי לדולר USD/CAD", "כתר דני לדולר USD/XDN",
    "פרנק שוויצרי לדולר USD/CHF", "נפט"};
// Also shown in both interfaces. The order is that of the display and differs from kBothRows,
// which does no harm because the lookup goes by text.
const std::vector<std::string> kCrossesIntraday = {
    "ין לאירו EUR/JPY", "פרנ\"ש לאירו EUR/CHF", "שטרלינג לאירו EUR/GBP", "אוסטרלי לאירו EUR/AUD",
    "קנדי לאירו EUR/CAD", "ניו זילנדי לאירו EUR/NZD", "ין לשטרלינג GBP/JPY", "ין לפרנ\"ש CHF/JPY",
    "ין לאוסטרלי AUD/JPY", "ין לקנדי CAD/JPY", "ין לניו זילנדי NZD/JPY", "פרנ\"ש לשטרלינג GBP/CHF",
    "אוסטרלי לשטרלינג GBP/AUD", "קנדי לאוסטרלי AUD/CAD", "ניו זילנדי לאוסטרלי AUD/NZD", "קנדי לשטרלינג GBP/CAD"};
// Repeats the last eight items of kTaIntradayHebrew. Numbers and notes are found by text, so an
// item behaves the same under either node; a renamed item has to be changed in both lists, in
// kBothRows and in kNotes.
const std::vector<std::string> kSyntheticIntraday = {
    "ת\"א 35 סינטטי", "ת\"א 35 גלום", "שקל דולר סינטטי", "שקל דולר גלום",
    "יחס PC מחזור", "יחס PC תמורה", "ARMS-TRIN ת\"א 35", "ARMS-TRIN ת\"א כללי"};
// clang-format on

struct NoteRow {
    const char* Hebrew;
    const char* English;  // "" when only the Hebrew item has the note
    IntradayNote Note;
};

// Each note is a pair of lines. The texts in the first two columns have to match the items in the
// intraday lists, since IntradayItemNote finds the row by comparing them.
const NoteRow kNotes[] = {
    {"מדד VIX ת\"א", "",
     {"מדד התנודתיות בשוק המורכב מממוצע של מספר סטיות תקן גלומות באופציות המעו\"ף.",
      "עלייה במדד משקפת פחד, ציפייה לתנודתיות ורמת סיכון וחוסר ביטחון גבוהה."}},
    {"ת\"א 35 סינטטי", "Tel Aviv 35 Syn",
     {"חוזה סינטטי על זוג האופציות הקרובות ביותר לכסף, מגלם את מדד ת\"א 35 כפי ",
      "שהוא משתקף ממחירי האופציות העדכניים."}},
    {"ת\"א 35 גלום", "Tel Aviv 35 For",
     {"חוזה סינטטי מהוון בהתאם לריבית ולזמן עד לפקיעה.",
      "מגלם את מדד ת\"א 35 כפי שהוא משתקף ממחירי זוג אופציות אחד הקרוב לפקיעה."}},
    {"שקל דולר סינטטי", "Shkl-USD Syn",
     {"חוזה סינטטי על זוג האופציות הקרובות ביותר לכסף, מגלם את שער שקל-דולר כפי ",
      "שהוא משתקף ממחירי האופציות העדכניים."}},
    {"שקל דולר גלום", "Shkl-USD For",
     {"חוזה סינטטי מהוון בהתאם לריבית ולזמן עד לפקיעה. ",
      "מגלם את שער שקל-דולר כפי שהוא משתקף ממחירי זוג אופציות אחד הקרוב לפקיעה."}},
    {"יחס PC מחזור", "Put\\Call Ratio V",
     {"סך כל מחזור המסחר ביחידות באופציות מכר (פוט) על מדד ת\"א 35", "לחלק לסך כל מחזור המסחר באופציות הרכש-קול."}},
    {"יחס PC תמורה", "Put\\Call Ratio T",
     {"סך כל מחזור המסחר באלפי שח באופציות מכר (פוט) על מדד ת\"א 35",
      "לחלק לסך כל המחזור באלפי שח באופציות הרכש-קול."}},
    {"ARMS-TRIN ת\"א 35", "ARMS-TRIN TA 35",
     {"מדד המבוסס על היחס שבין מספר המניות העולות ליורדות במדד 35", "לחלק לסך המחזור של המניות העולות מול היורדות."}},
    {"ARMS-TRIN ת\"א כללי", "ARMS-TRIN TA",
     {"מדד המבוסס על היחס שבין מספר המניות העולות ליורדות בבורסת ת\"א ",
      "לחלק לסך המחזור של המניות העולות מול היורדות."}},
};

// One choice of bar length: the text shown and its value in minutes.
struct MinutesRow {
    const char* Text;
    std::int32_t Minutes;
};

// The position of a row is the item number that IntradayMinutesOf receives, so rows cannot be
// moved without regard to kOtherMinutesItem. The 0 in the last row stands for a length that the
// user types.
const MinutesRow kMinutes[] = {{"דקה אחת", 1},   {"5 דקות", 5},   {"10 דקות", 10}, {"15 דקות", 15},
                               {"30 דקות", 30},  {"45 דקות", 45}, {"60 דקות", 60}, {"90 דקות", 90},
                               {"שעתיים", 120}, {"4 שעות", 240}, {"8 שעות", 480}, {"אחר", 0}};

}  // namespace

const std::vector<ChooserTreeNode>& ChooserTree() {
    // Built by the first call and kept until the program ends, so callers may hold the reference.
    // Initialisation of a local static is also safe when two threads arrive at once.
    static const std::vector<ChooserTreeNode> tree = BuildTree();
    return tree;
}

// Translates an English caption to the Hebrew one that the rules use: "Ta 35" becomes the caption
// of the Ta 35 shares node. A Hebrew caption or an unknown text is not in the map and comes back
// as it is, so the function can be applied to either language.
std::string ChooserHebrewCaption(std::string_view caption) {
    static const std::unordered_map<std::string, std::string> byEnglish = [] {
        std::unordered_map<std::string, std::string> out;
        CollectEnglish(ChooserTree(), out);
        return out;
    }();
    const auto it = byEnglish.find(std::string(caption));
    return it == byEnglish.end() ? std::string(caption) : it->second;
}

const std::vector<ChooserRule>& ChooserRules() {
    // BuildChooserList keeps pointers to these rules during a fill. They stay valid because the
    // vector is constant once built.
    static const std::vector<ChooserRule> rules = BuildRules();
    return rules;
}

// Expects the Hebrew caption; an English one such as "Maof" would fall through to Securities. A
// caption in neither list, known or not, is also Securities, and an unknown one then just matches
// no named rule.
ChooserNodeKind ChooserKindOf(std::string_view hebrewCaption) {
    if (In(kIntradayNodes, hebrewCaption)) return ChooserNodeKind::Intraday;
    if (In(kOptionNodes, hebrewCaption)) return ChooserNodeKind::Options;
    return ChooserNodeKind::Securities;
}

namespace {

// The option nodes walk the option rules, every other node the securities rules.
ChooserRuleStep StepOf(ChooserNodeKind kind) {
    // An intraday node would map to the securities step as well, but BuildChooserList returns
    // before it asks for one.
    return kind == ChooserNodeKind::Options ? ChooserRuleStep::Options : ChooserRuleStep::Securities;
}

}  // namespace

// Fills the list for one node in the order of the master table. With "Ta 125" and the English
// interface, the caption becomes Hebrew, the kind is Securities, the layout is two columns left to
// right, and the items are the group-2 names with index code 25 or 100. An unknown caption gives
// an empty list unless it equals a type name of group 2 or 5.
ChooserList BuildChooserList(std::string_view caption, bool english, const MasterTables& tables) {
    const std::string hebrew = ChooserHebrewCaption(caption);
    ChooserList list;
    // The language sets only the default direction. The tests below override it for single nodes:
    // US and ETF lists run left to right in Hebrew too, and the two fund nodes run right to left
    // in English too.
    list.RightToLeft = !english;
    list.Columns = 2;
    const ChooserNodeKind kind = ChooserKindOf(hebrew);
    if (kind == ChooserNodeKind::Intraday) {
        list.Intraday = true;
        list.Columns = 1;
        list.Items = IntradayItems(hebrew, english);
        return list;
    }
    if (kind == ChooserNodeKind::Securities) {
        if (In(kUsNodes, hebrew)) list.RightToLeft = false;
        // Matches a part of the caption, so the parent and the categories are covered together and
        // a new category gets this layout if its name contains "Etf".
        if (hebrew.find("Etf") != std::string::npos || hebrew.find("ETF") != std::string::npos) {
            list.RightToLeft = false;
            list.Columns = 1;
        }
        if (hebrew == "קרנות נאמנות וסל" || hebrew == "קרנות סל") {
            list.RightToLeft = true;
            list.Columns = 1;
        }
        // Set for the two nodes of Israeli shares whose rules select from group 3 and not from
        // group 2.
        list.OutsideGroup2 = hebrew == "ישראליות" || hebrew == "ישראליות באירופה";
    }
    const ChooserRuleStep step = StepOf(kind);
    // Only the rules that can serve this caption are walked per entry.
    std::vector<const ChooserRule*> rules;
    // Tells whether type names are needed at all. The option rules contain no nameless rule, so an
    // option node skips the lookup for the whole table.
    bool typeRules = false;
    for (const ChooserRule& rule : ChooserRules()) {
        // Nameless rules are kept for every securities caption, because only the type name of each
        // entry can show whether they apply.
        if (rule.Step != step || !(rule.Node.empty() || rule.Node == hebrew)) continue;
        rules.push_back(&rule);
        typeRules = typeRules || rule.Node.empty();
    }
    TypeNames typeNames(tables);
    ChooserEntry entry;
    // Security records are numbered from 1 to SecurityCount inclusive.
    for (std::int32_t i = 1; i <= tables.SecurityCount; ++i) {
        const SecurityRecord& s = tables.security(i);
        entry.Security = &s;
        // Only groups 2 and 5 have a nameless rule, so other groups need no lookup. The entry is
        // reused, and assigning an empty string here keeps the previous security's type name from
        // being tested again.
        entry.TypeName = typeRules && (s.Group == 2 || s.Group == 5) ? typeNames.Of(s) : std::string();
        // The walk does not stop at the first match, so a name is added once for each rule that
        // accepts it. For a list without repeats, a named node should not share its caption with a
        // type name that its securities carry.
        for (const ChooserRule* rule : rules)
            if (RuleAccepts(*rule, hebrew, entry)) list.Items.push_back(s.Name.str());
    }
    return list;
}

// Takes the Hebrew caption and returns a copy of the fixed list. The language matters only for the
// first two nodes, which have separate English lists; any caption other than these five gives an
// empty vector.
std::vector<std::string> IntradayItems(std::string_view hebrewCaption, bool english) {
    if (hebrewCaption == "ת\"א תוך יומי") return english ? kTaIntradayEnglish : kTaIntradayHebrew;
    if (hebrewCaption == "חו\"ל תוך יומי") return english ? kAbroadIntradayEnglish : kAbroadIntradayHebrew;
    if (hebrewCaption == "מט\"ח תוך יומי") return kForexIntraday;
    if (hebrewCaption == "קרוסים תוך יומי") return kCrossesIntraday;
    if (hebrewCaption == "סינטטי וגלום") return kSyntheticIntraday;
    return {};
}

// Finds the note by the item's text in either language. The test for an empty English text is
// needed for the first row: without it an empty item would get that row's note. An item without a
// note gives an empty result.
IntradayNote IntradayItemNote(std::string_view item) {
    for (const NoteRow& row : kNotes)
        if (item == row.Hebrew || (*row.English && item == row.English)) return row.Note;
    return {};
}

// General advice for intraday charts: run the data update from the file menu at the start of the
// day, so that the previous days are included.
IntradayNote IntradayGeneralNote() {
    return {"לקבלת גרף תוך יומי תקין הכולל גם את נתוני הימים הקודמים חשוב להיכנס",
            "בתחילת היום לתפריט קובץ/עדכון נתונים ולבצע עדכון לשורות הרלבנטיות עבורך"};
}

// Serves the same purpose as IntradayGeneralNote, but points to the option for a full intraday
// update on the data update screen shown at start.
IntradayNote IntradayStartNote() {
    return {"לקבלת גרף תוך יומי תקין הכולל גם את נתוני הימים הקודמים חשוב לוודא",
            "שבמסך עדכון הנתונים בפתיחה מסומנת ב-V האפשרות עדכון תוך יומיים מלא"};
}

// Looks for a phrase inside the item's name, so one note serves the same measure for different
// indexes. The first phrase is the percentage of shares above their average, the second the mean
// difference from it; other names give an empty note.
IntradayNote AverageIndexNote(std::string_view item) {
    if (item.find("אחוזי ממוצע") != std::string_view::npos)
        return {"מדד אחוזי ממוצע בודק מהו אחוז המניות מתוך מניות המדד אשר נמצאות", "מעל ממוצע נע ל-200 ימים."};
    if (item.find("הפרשי ממוצע") != std::string_view::npos)
        return {"מדד הפרשי ממוצע בודק מהו ההפרש הממוצע באחוזים בין כל מניה מבין מניות",
                "המדד לבין ממוצע נע ל-200 ימים של אותה המניה."};
    return {};
}

// Gives the security number behind an intraday item, or 0 if there is none. Texts in the first
// table count only in their own interface: "Nasdaq 100" gives 11111027 in English and 0 in Hebrew.
// Texts in the second count in both, so "Tel Aviv 35 For" gives 516 either way.
std::int32_t IntradayIndexNumber(std::string_view item, bool english) {
    // Empty cells in kLanguageRows mean that the item is absent in that language. Without this
    // test an empty item in the English interface would match the first such cell and return
    // 13340.
    if (item.empty()) return 0;
    for (const IndexMapRow& row : kLanguageRows)
        if (item == (english ? row.English : row.Hebrew)) return row.Number;
    for (const IndexMapRow& row : kBothRows)
        if (item == row.Hebrew || (*row.English && item == row.English)) return row.Number;
    // One row of kLanguageRows also holds 0, so a caller cannot tell that item from an unknown
    // one.
    return 0;
}

// The texts come in the order of kMinutes, so the index of a chosen text can be passed to
// IntradayMinutesOf unchanged.
const std::vector<std::string>& IntradayMinuteItems() {
    static const std::vector<std::string> items = [] {
        std::vector<std::string> out;
        for (const MinutesRow& row : kMinutes) out.push_back(row.Text);
        return out;
    }();
    return items;
}

// Turns the chosen item into minutes: item 9 gives 240. The typed text is read only for
// kOtherMinutesItem.
std::int32_t IntradayMinutesOf(int item, std::string_view typed) {
    // A negative index, such as -1 for no selection, and an index past the table both give 0. The
    // size is cast to int so that the comparison stays signed.
    if (item < 0 || item >= static_cast<int>(std::size(kMinutes))) return 0;
    if (item != kOtherMinutesItem) return kMinutes[item].Minutes;
    // A typed length that names no whole number stops the command with its message.
    return TypedInteger(typed);
}

}  // namespace kvt
