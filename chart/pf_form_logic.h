#pragma once
// The Point & Figure window's rules without widgets: its settings file, the
// multiplier rules, today's bar, the printed page and its fixed lists.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/pf_grid.h"
#include "database/master_table.h"
#include "database/price_codec.h"
#include "database/price_series.h"

namespace kvt {

// One security's settings file. Each field is set only when its line was read.
struct PFSettings {
    std::optional<double> StartDate;
    std::optional<double> StopDate;  // written, never read back
    std::optional<int> ConstDate;    // preset position, -1 for none
    std::optional<int> ColW;
    std::optional<int> RowH;
    std::optional<int> FontSize;
    std::optional<std::string> MulBy;
    std::optional<int> Scale;
    std::optional<double> Percents;
    std::optional<double> Fixed;
    std::optional<int> Reversal;
};

// DataFolder + "NLINES/<8-digit number>.pf", for group 7 "NLINES/<number>_<minutes>.pf";
// "" for number 0 (an empty window keeps no settings).
std::string PFSettingsFileName(const SecurityRecord& security);
// The eleven lines, in the file's order.
std::vector<std::string> PFSettingsLines(const PFSettings& settings);
// The lines of a file applied one by one; a line that does not convert is skipped.
PFSettings ParsePFSettings(const std::vector<std::string>& lines);
// Reads the file; nullopt when it is missing or empty.
std::optional<PFSettings> ReadPFSettingsFile(const std::string& path);

// The multiplier after the rules: "10000" for a low-priced rate of group 1
// (subtypes 8 and 9) or an intraday series, "0.01" above 100000 and for 576017;
// otherwise the current text.
std::string PFMultiplierRule(const SecurityRecord& security, double lastClose, const std::string& current);
// Multiplies open, close, low and high unless the text is exactly "1" (or no number).
void MultiplySeries(PriceSeries& series, const std::string& multiplier);
// The "x 10" and "/ 10" buttons act only while the new multiplier stays within
// 0.001 .. 10000 and the last close within 0.0001 .. 100000.
bool PFCanMultiplyBy10(double multiplier, double lastClose);
bool PFCanDivideBy10(double multiplier, double lastClose);

// Lays today's bar over the series: the close returned (0 when the bar has no
// date or close). A newer day is appended; a full series drops its oldest bar.
double MergeTodayBar(PriceSeries& series, PriceBar bar);

// The printed page's lines (UTF-8; the file is written in Windows-1255).
std::vector<std::string> PFPrintLines(const PFCellTable& table, const std::string& title);

struct PFIntradayEntry {
    const char* Text;
    std::int32_t Number;  // 0 for a separator
};
extern const std::array<PFIntradayEntry, 39> kPFIntradayList;
extern const std::array<const char*, 26> kPFBrowseGroups;
// The preset ranges of the dates combo, in days.
inline constexpr std::array<int, 7> kPFPresetDays = {14, 31, 90, 180, 365, 730, 1825};
// Whether a browse group lists left to right (foreign lists).
bool PFGroupIsLeftToRight(const std::string& group);
// The intraday record of an entry (group 7, 30-minute bars, source "IndayV").
SecurityRecord PFIntradayRecord(const PFIntradayEntry& entry);
// The entry text of GraphSelectCombo for a security, and the lookup back.
std::string PFListText(const SecurityRecord& security);
SecurityRecord PFFindListed(const std::string& text);

}  // namespace kvt
