/*
 * Turns a scan panel's name -> value map into the key=value lines of a saved scan, and builds the
 * map of a fresh panel. The ready scans use both: each starts from the default map, gets its ticks
 * on top, and goes through the same line writer as a scan saved from the window. The order of the
 * calls in SavedScanLines is the order of the lines in the file.
 */
#include "scanner/saved_scan_file.h"

#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "scanner/scanner_controls.h"

namespace kvt {
namespace {

std::string PanelValue(const ScanPanelValues& panel, const std::string& key) {
    const auto it = panel.find(key);
    return it == panel.end() ? std::string() : it->second;
}

// Counts up from item 0 and stops at the first missing index, so a list that is absent from the
// map adds no lines. A value other than "1" is written as 0.
void AddList(const ScanPanelValues& panel, const std::string& list, std::vector<std::string>& lines) {
    for (int i = 0;; ++i) {
        const auto it = panel.find(list + "," + IntToStr(i));
        if (it == panel.end()) return;
        lines.push_back(it->first + "=" + (it->second == "1" ? "1" : "0"));
    }
}

void AddRuns(const ScanPanelValues& panel, int first, int last, std::vector<std::string>& lines) {
    for (const ScannerControl& c : ScannerControls())
        if (c.Run >= first && c.Run <= last) {
            std::string v = PanelValue(panel, c.Name);
            // A combo without a value is written as -1, because the loader stops at a combo line
            // that holds no whole number. On loading, -1 leaves the combo with no item chosen.
            if (c.Kind == ControlKind::Check) v = v == "1" ? "1" : "0";
            else if (c.Kind == ControlKind::Combo && v.empty()) v = "-1";
            lines.push_back(c.key() + "=" + v);
        }
}

}  // namespace

std::vector<std::string> SavedScanLines(const ScanPanelValues& panel) {
    std::vector<std::string> lines;
    lines.reserve(640);
    AddList(panel, "GroupsListBox", lines);
    AddList(panel, "PortfolioListBox", lines);
    // Should more than one sector button be down, the last of them names the line.
    std::string sector;
    for (const char* name : {"SectorsIsr", "SectorsBonds", "SectorsUs", "SectorsFunds"})
        if (PanelValue(panel, name) == "1") sector = std::string(name) + "=1";
    // With no button down this is an empty line, which the loader passes over. The loader clicks a
    // button on its name alone, whatever the value, so a button that is up must not be written.
    lines.push_back(sector);
    AddList(panel, "SectorsListBox", lines);
    AddRuns(panel, 5, 20, lines);
    for (const char* list : {"Scn_Group1", "Scn_Group2", "SignalsList", "SellEventsList", "BuyEventsList"})
        AddList(panel, list, lines);
    AddRuns(panel, 26, 30, lines);
    return lines;
}

ScanPanelValues DefaultScanPanel() {
    ScanPanelValues panel;
    for (const ScannerControl& c : ScannerControls()) panel[c.Name] = c.Default;
    // Ticks the first items of a list: with ticked 3, items 0, 1 and 2 become "1" and the rest
    // "0".
    const auto list = [&](const char* name, std::size_t count, std::size_t ticked) {
        for (std::size_t i = 0; i < count; ++i)
            panel[std::string(name) + "," + IntToStr(static_cast<std::int64_t>(i))] = i < ticked ? "1" : "0";
    };
    list("GroupsListBox", ScanGroupNames().size(), 0);
    list("Scn_Group1", IntradayGroupItems().size(), 3);
    list("Scn_Group2", IntradayBarLengthItems().size(), 0);
    list("SignalsList", IntradaySignalItems().size(), 0);
    list("SellEventsList", IntradaySellEventItems().size(), 0);
    list("BuyEventsList", IntradayBuyEventItems().size(), 0);
    for (const char* name : {"SectorsIsr", "SectorsBonds", "SectorsUs", "SectorsFunds"}) panel[name] = "0";
    return panel;
}

bool WriteReadyScans(const std::string& folder) {
    static const std::vector<const char*> kTicks[6] = {
        {"SideWays_CB"},
        {"Gaps_Up_Cb", "Gaps_Down_Cb", "Rezef_Up_CB", "Rezef_Down_CB"},
        {"ShortTermCandidate_CB", "BuyCandidate_CB"},
        {"DownDayWeek_CB", "FourSignalsSell_CB", "SellSignal_CB"},
        {"DownDayWeek_CB", "VolumeDayWeek_CB"},
        {"DishdoshBreakDown_CB", "BreakSupport_CB"},
    };
    // Item 14 of the group list: every Tel Aviv share.
    constexpr const char* kTelAvivShares = "GroupsListBox,14";
    // "data" and "data/" both give "data/Wlist/Super/", and an empty folder gives the relative
    // "Wlist/Super/".
    const std::string super = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + "Wlist/Super/";
    if (!MakeFolders(super)) return false;
    for (int i = 0; i < 6; ++i) {
        ScanPanelValues panel = DefaultScanPanel();
        panel[kTelAvivShares] = "1";
        // Row i of kTicks belongs to name i of kSavedScanPresets, so the two must be reordered
        // together.
        for (const char* box : kTicks[i]) panel[box] = "1";
        // The first failed write ends the run; the files written before it stay.
        if (!WriteTextLines(super + kSavedScanPresets[i], SavedScanLines(panel))) return false;
    }
    return true;
}

}  // namespace kvt
