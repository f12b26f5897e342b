#pragma once
// The scanner window's criteria controls as one table: the page each sits on, its
// kind, its name, the key the saved scan files use for it (where that differs
// from the name), its caption, its items and the state the window opens with. The
// window builds its pages from it, the name -> value map the engine reads walks it,
// and the saved scans and the reset read and write the controls through it. The
// order is the order of the saved-scan lines; the controls no line carries follow,
// with run 0.
#include <span>
#include <string>
#include <vector>

namespace kvt {

enum class ScannerPage {
    Selection,         // "בחירת ניירות": the groups, watch lists and the general filters
    Signals,           // "איתותי קנייה ומכירה"
    Breakouts,         // "פריצות ושבירות"
    ToolsDaily,        // "סינון ע״פ כלים טכניים": daily, weekly and monthly
    ToolsWeekly,
    ToolsMonthly,
    Fundamentals,      // "סינון כלכלי"
    UsFundamentals,    // "נתונים פיננסיים ארה״ב"
    Bonds,             // "אג״ח"
    Funds,             // "קרנות נאמנות"
    CandlesBollinger,  // "נרות+בולינגר"
    Areas,             // "אזורי קנייה ומכירה"
    QuickFilters,      // the bar above the result grid
    Intraday,          // "סורק תוך יומי"
};

enum class ControlKind { Check, Combo, Edit };

struct ScannerControl {
    ScannerPage Page;
    ControlKind Kind;
    const char* Name;
    const char* SavedKey;  // nullptr: the saved files key the control by its name
    const char* Caption;   // check boxes; empty for combos and edits
    std::vector<const char*> Items;
    const char* Default;   // "1"/"0" for a box, the item index of a combo, an edit's text
    int Run;               // the saved-file run that carries it; 0 none
    std::string key() const { return SavedKey ? SavedKey : Name; }
};

std::span<const ScannerControl> ScannerControls();
// The control of a name, nullptr when there is none.
const ScannerControl* FindScannerControl(const std::string& name);

// The check-list boxes of the window, in the order of the saved files.
inline constexpr const char* kScannerCheckLists[] = {"GroupsListBox", "PortfolioListBox", "SectorsListBox", "Scn_Group1",
                                                     "Scn_Group2",    "SignalsList",      "SellEventsList", "BuyEventsList"};

// The intraday page's fixed lists.
std::span<const char* const> IntradayGroupItems();     // Scn_Group1
std::span<const char* const> IntradayBarLengthItems(); // Scn_Group2
std::span<const char* const> IntradaySignalItems();    // SignalsList
std::span<const char* const> IntradayBuyEventItems();  // BuyEventsList
std::span<const char* const> IntradaySellEventItems(); // SellEventsList

}  // namespace kvt
