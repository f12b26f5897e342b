#pragma once
// "DefsGraph.Dat", the general chart settings, as the settings window writes and
// reads it: 73 key=value lines (fewer when a combo has no item selected) in a fixed
// order. The chart windows read the same file through the chart settings reader
// (chart/chart_settings_file.h); this module is the settings window's side, and the
// writer of "DefsGraph.bak", the copy a fresh installation ships and start-up
// restores "DefsGraph.Dat" from. It needs no window, so the demo data builder
// writes that copy through it too.
//
// The settings window's controls are modelled by DefsGraphControls; the window binds
// its combos, check boxes and edits to it through the tables below, which name each
// key's control.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/result.h"

namespace kvt {

inline constexpr int kDefsGraphLineCount = 73;

struct DefsGraphKey {
    const char* key;
    const char* control;
};

struct DefsGraphCombo {
    const char* key;
    const char* control;
    std::vector<std::string> values;  // the value written for each item, by item index
};

// Lines 1-5: "TIME KIND", "GRAPH KIND", "TIME FRAME", "SKALA", "SCALE SIDE".
extern const std::array<DefsGraphCombo, 5> kDefsGraphCombos;
// Lines 6-8: "GRID LINES", "SHOW VOLUMES", "CHANGE PERCENT".
extern const std::array<DefsGraphKey, 3> kDefsGraphChecks;
// Lines 9-35: the 27 indicator switches.
extern const std::array<DefsGraphKey, 27> kDefsGraphSwitches;
// The value edits of one key each: lines 37-63, then "SAFEZONE DAYS" and
// "SAFEZONE NUMOFDNPN" (lines 70, 71).
extern const std::array<DefsGraphKey, 29> kDefsGraphValues;
// The three Alligator edits ("period,shift"), by key stem: each writes its stem + "A"
// and its stem + "B" ("ALLIGATOR P1A", "ALLIGATOR P1B", ...; lines 64-69).
extern const std::array<DefsGraphKey, 3> kDefsGraphAlligator;

// The controls' values, as the settings window holds them when it is created (edits
// with a design text show it, the others are empty).
struct DefsGraphControls {
    std::array<int, 5> Combos{-1, -1, -1, -1, -1};  // item index; -1 none (text typed over)
    std::array<std::uint8_t, 3> Checks{};
    std::array<std::uint8_t, 27> Switches{};
    int IchiColor = 0;                              // item index 0-5; -1 none
    std::array<std::string, 29> Values{"", "", "", "", "", "", "", "", "", "", "", "", "", "",
                                       "", "", "", "", "", "", "14", "20", "14", "20", "9", "26",
                                       "52", "20", "2"};
    std::array<std::string, 3> Alligator{"13,8", "8,5", "5,3"};
    std::string DownSpread = "0";  // "LOCAL MIN %"
    std::string UpSpread = "0";    // "LOCAL MAX %"

    bool operator==(const DefsGraphControls&) const = default;
};

// The lines the settings window writes, in order. An empty spread edit is set to
// "0" first; a combo without a selected item writes no line.
std::vector<std::string> GraphDefinesLines(DefsGraphControls& controls);
// Replaces the file with those lines.
Status WriteGraphDefines(const std::string& fileName, DefsGraphControls& controls);

// The controls as "DefsGraph.bak" holds them: daily bars over the last year with
// volumes, no indicator on, and the usual period of every indicator (the edits
// without a design text included), so that a chart opened on a fresh installation
// draws each indicator the user switches on.
DefsGraphControls ShippedGraphDefines();

// True when the file is a whole record of this layout, one a chart can take its
// defaults from: at most 16 KiB of text lines "KEY=value"; every line the settings
// window always writes is there (a combo's line may be missing: no item chosen);
// a combo's value is one of its items, a check or switch "0" or "1", the Ichimoku
// colour 0-5; every period and factor (the value edits and the Alligator lines) a
// number above 0, each spread a number of 0 or more. An empty, cut short, junk or
// unreadable file is not.
bool GraphDefinesSound(const std::string& fileName);

// Fills the controls from the file (LoadGraphDefines of the settings window). A
// missing file leaves them as they are and returns false. Combos select the item of
// a known value; the three check boxes take "1" and "0" only; the switches are on
// for exactly "1"; "ICHIMOKUCOLOR" selects its item (-1 for a text that is no whole
// number 0-5); an Alligator "B" line appends "," and its value to the edit.
bool LoadGraphDefines(const std::string& fileName, DefsGraphControls& controls);

}  // namespace kvt
