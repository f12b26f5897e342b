#pragma once
// The intraday page's scan as code over a value of its controls: the kind and
// bar-length filters, the twelve technical filters, the event items of the three
// lists, the rows they write, the grid's colours, and what a double-click hands
// the chart. The window reads its controls into IntradayScanSettings once per scan.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "database/event_records.h"
#include "database/master_table.h"
#include "scanner/scan_criteria.h"
#include "scanner/scan_window_rules.h"
#include "workspace/scanner_chart_presets.h"

namespace kvt {

// The page's state that other windows read and set too, kept program-wide.
inline std::int32_t IntradayResultCount = 0;
inline std::int32_t IntradaySelectedNumber = 0;
inline std::int32_t IntradaySelectedMinutes = 0;

inline constexpr int kIntradayColumns = 8;
inline constexpr int kIntradayEventItems = 36;
inline constexpr int kIntradaySignalItems = 12;
inline constexpr const char* kIntradayFiltersOnly = "מתקיימים תנאי הסינון";

// A combo-driven filter: its box, its parameter item (or text) and its status item.
struct IntradayComboFilter {
    bool On = false;
    int Param = 0;
    int Status = 0;
};
struct IntradayMaFilter {
    bool On = false;
    std::string ParamText;  // read by its text; anything but the eight lengths fails
    int Status = 0;
};
struct IntradayNumberFilter {
    bool On = false;
    double Value = 0;  // ParseNumber of the edit: not a number counts as 0
};

struct IntradayScanSettings {
    std::array<bool, 6> Groups{};      // Scn_Group1
    std::array<bool, 7> BarLengths{};  // Scn_Group2
    IntradayMaFilter Ma1, Ma2;
    IntradayComboFilter Bollinger, Macd, Rsi, Stochastic, Force, Cci;
    IntradayNumberFilter PriceUp, PriceDown, PercUp, PercDown;
    std::array<bool, kIntradayEventItems> BuyEvents{};
    std::array<bool, kIntradayEventItems> SellEvents{};
    std::array<bool, kIntradaySignalItems> Signals{};
};

// The settings from the window's name -> value map (check lists as "<list>,<i>",
// combos by item and ".Text").
IntradayScanSettings ReadIntradayScanSettings(const ScanPanelValues& panel);

// The bar minutes of the Scn_Group2 items.
inline constexpr std::array<std::uint8_t, 7> kIntradayBarMinutes = {1, 5, 15, 30, 60, 120, 240};

bool IntradayKindPasses(const IntradayScanSettings& s, const IntradayEventRecord& record);
bool IntradayBarLengthPasses(const IntradayScanSettings& s, const IntradayEventRecord& record);
// Every ticked technical filter holds (true with none ticked).
bool IntradayFiltersPass(const IntradayScanSettings& s, const IntradayEventRecord& record);

// One event looked for: a code (or a range of codes) with a letter (0 none).
struct IntradayEventCode {
    std::int32_t Low;
    std::int32_t High;
    char Letter;
};
struct IntradayEventItem {
    const char* KindText;
    std::vector<IntradayEventCode> Codes;
};
std::span<const IntradayEventItem> IntradayBuyEventTable();
std::span<const IntradayEventItem> IntradaySellEventTable();
std::span<const IntradayEventItem> IntradaySignalTable();

// The texts of one result row (Scn_AddItem): number, event name or the filters-only
// text, kind text, minutes, name, "%.2f" change, symbol, details.
std::vector<std::string> IntradayResultRow(const SecurityRecord& security, const std::string& kindText,
                                           std::int32_t minutes, std::int32_t code, double lastBarChange,
                                           const std::string& details);
// The same with the event's text already looked up.
std::vector<std::string> IntradayResultRow(const SecurityRecord& security, const std::string& kindText,
                                           std::int32_t minutes, const std::string& eventText, double lastBarChange,
                                           const std::string& details);

// The rows of a scan over the records, in record order and, within a record, in the
// order of the buy, sell and signal items.
std::vector<std::vector<std::string>> RunIntradayScan(const IntradayScanSettings& s,
                                                      std::span<const IntradayEventRecord> records);

// The look of a result cell: column 4 bold below the headings; columns 1 and 2 bold
// green for a positive kind, bold red for a negative one.
ScanCellStyle IntradayCellStyle(int col, int row, const std::vector<std::string>& rowTexts);

// The double-click's hand-off: clears the indicator presets, sets those of the
// ticked filters, and lets the row's details (code|v1|v2|v3|v4) name the event code
// and the four EventValues.
void IntradayRowPresets(ScannerChartPresetsRecord& presets, const IntradayScanSettings& s,
                        const std::vector<std::string>& rowTexts);

}  // namespace kvt
