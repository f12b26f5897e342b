#pragma once
// What the chart chooser lists for each node of its tree, without widgets: the
// tree with its English captions, the one table of node rules that picks the
// securities of a node from the master table, the fixed items of the intraday
// nodes with their explanations, and the map from an intraday item (and the bar
// length chosen beside it) to the security the chart opens.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kvt {

class MasterTables;
struct SecurityRecord;

// ---- The tree ----

struct ChooserTreeNode {
    std::string Hebrew;
    std::string English;  // "" where the English interface keeps the Hebrew caption
    std::vector<ChooserTreeNode> Children;
};

// The top-level nodes in order, with their children.
const std::vector<ChooserTreeNode>& ChooserTree();
// The Hebrew caption of a node shown under either caption (a node fills the same
// list under both); any other text is returned as it is.
std::string ChooserHebrewCaption(std::string_view caption);

// ---- The node rules ----

// What the list rule of a node sees of one master-table entry.
struct ChooserEntry {
    const SecurityRecord* Security = nullptr;
    // The type name of a Tel Aviv share's or bond's sector code (groups 2 and 5);
    // "" for other groups and for a sector code that is no number, which no
    // type-name node then lists.
    std::string TypeName;
};

enum class ChooserRuleStep { Options, Securities };

// One row of the rules table. An empty Node is the type-name rule: it serves
// every node whose Hebrew caption equals the entry's type name.
struct ChooserRule {
    std::string_view Node;
    ChooserRuleStep Step;
    std::function<bool(const ChooserEntry& entry)> Accepts;
};

// The rules in table order (securities rules, then the option rules).
const std::vector<ChooserRule>& ChooserRules();

// How a node's list is made.
enum class ChooserNodeKind { Intraday, Options, Securities };
ChooserNodeKind ChooserKindOf(std::string_view hebrewCaption);

// The list of a node as FillChooserList shows it.
struct ChooserList {
    std::vector<std::string> Items;  // in table order; the list shows them sorted
    bool RightToLeft = true;
    int Columns = 2;
    bool Intraday = false;       // the minutes panel shows; ExplicitPeriodRequested := 1
    bool OutsideGroup2 = false;  // ChooserOutsideGroup2 := 1
};

// The list of a node (either caption) over a set of master tables. Each entry's
// name is added once for every rule that accepts it for this node.
ChooserList BuildChooserList(std::string_view caption, bool english, const MasterTables& tables);


// ---- Intraday nodes ----

// The fixed items of an intraday node in the interface's language, in order.
std::vector<std::string> IntradayItems(std::string_view hebrewCaption, bool english);

// The two explanation lines of an intraday item that has its own; both "" else.
struct IntradayNote {
    std::string Line1;
    std::string Line2;
};
IntradayNote IntradayItemNote(std::string_view item);
// The lines an intraday click shows for items without their own.
IntradayNote IntradayGeneralNote();
// The lines the minutes panel starts with.
IntradayNote IntradayStartNote();
// The notes of "אחוזי ממוצע" and "הפרשי ממוצע" items (daily lists); both "" else.
IntradayNote AverageIndexNote(std::string_view item);

// The security an intraday item opens: Hebrew items in the Hebrew interface,
// English items in the English one, currency, cross and synthetic items in both;
// 0 for any other text.
std::int32_t IntradayIndexNumber(std::string_view item, bool english);

// The bar lengths of the minutes panel, in order (the last, "אחר", is typed).
const std::vector<std::string>& IntradayMinuteItems();
inline constexpr int kOtherMinutesItem = 11;
inline constexpr int kDefaultMinutesItem = 3;  // "15 דקות"
// The bar length of a minutes item; for "אחר" the whole number typed, read as every
// typed figure is (a text that names none raises ConvertError with its message).
std::int32_t IntradayMinutesOf(int item, std::string_view typed);

}  // namespace kvt
