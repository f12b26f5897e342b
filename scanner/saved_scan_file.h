#pragma once
// The saved scan settings file: the whole criteria panel as key=value lines in the
// order of the window's table of controls. The writer works on the panel's
// name -> value map, so the window and the demo-data tool write the same bytes.
#include <string>
#include <vector>

#include "scanner/scan_criteria.h"

namespace kvt {

// The main window's six ready scans, files of Wlist/Super/.
inline constexpr const char* kSavedScanPresets[6] = {"המדשדשות",        "פערים ופריצות רצפים",
                                                     "מועמד לטווח קצר", "מניות מתרסקות",
                                                     "ירידות חדות במיוחד", "שבירות דשדושים ותמיכות"};

// The lines (UTF-8, no line ends) for a panel map as TSuperKvtForm::PanelValues
// gives it: control names, "<list>,<index>" items and the four sector buttons.
std::vector<std::string> SavedScanLines(const ScanPanelValues& panel);

// The panel of a newly opened window: every control at its default, the group
// list and the intraday lists with their items, the first three intraday groups
// ticked, no watch list, no sector.
ScanPanelValues DefaultScanPanel();

// The six ready scans an installation ships, below folder/Wlist/Super/, each over
// the Tel Aviv shares with criteria that fit its name. False when a file cannot be
// written.
bool WriteReadyScans(const std::string& folder);

}  // namespace kvt
