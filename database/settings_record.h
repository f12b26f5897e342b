#pragma once
// The program's option record "Defs2010.Dat": one packed 168-byte record, held in
// memory as Settings. Every writer writes the whole record, never a single field.
// It lives in the database layer because the chart engine and the workers read it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sys/result.h"
#include "platform/sys/short_str.h"
#include "platform/sys/tcolor.h"

namespace kvt {

#pragma pack(push, 1)
struct SettingsRecord {
    char Language;                     // 'H' Hebrew, 'E' English
    std::uint8_t ChartSizePreset;      // 0-7, see ChartSizeForPreset
    std::uint8_t LineWidth;            // 1-3
    std::uint8_t FontSize;             // 7, 8, 12 or 14
    std::uint8_t OscillatorSize;       // 1-3
    std::uint8_t ColorTheme;           // 0 white, 1 gray, 2 yellow, 3 black, 4 dark blue
    std::uint8_t OpeningMessage;
    std::uint8_t AlertPopup;
    std::uint8_t AlertBeep;
    std::uint8_t OpenChartMode;        // 0 general settings, 1 last state, 2 named template
    std::int32_t ChartWidth;
    std::int32_t ChartHeight;
    std::uint8_t GridCount;
    std::uint8_t VolumeLabelMode;
    std::uint8_t XMargin;
    std::uint8_t YMargin;
    std::uint8_t UpdateServerMode;     // 0 none, 1 the site's server, 2 the data server
    std::uint8_t HttpComponent;        // 1 or 2
    std::uint8_t NoFixedTimeRanges;
    std::uint8_t AutoUpdateGroups12;
    std::uint8_t AutoUpdateGroup3;
    std::uint8_t AutoUpdateGroup4;
    std::uint8_t FullCandles;
    ShortStr<40> NetworkFolder;
    ShortStr<9> NetworkSubfolder;
    ShortStr<3> ReservedText;
    std::int32_t MoveRedrawStep;
    std::uint8_t ProxyOn;
    ShortStr<30> ProxyHost;
    std::int32_t ProxyPort;
    std::uint8_t FibFullLevels;
    std::uint8_t FibLogScale;
    std::uint8_t DoubleBollinger;
    std::uint8_t TrendIndexAlways;
    std::uint8_t InitialIntradayUpdate;
    std::uint8_t ChangePercent;
    std::uint8_t LastRangeLine;
    std::uint8_t LastPriceLine;
    std::uint8_t UserAgentIndex;       // 0-5
    std::uint8_t CommChecks;
    std::uint8_t NoAutoWidth;
    std::uint8_t SeparateIntradayLines;
    double OscillatorScroll;           // 100.0 on, 0 off
    double RussianLabels;              // 10.0 on, 0 off
    double MainConfIntraday;           // 10.0 on, 0 off
    double NoLineAutoExtension;        // 1.0 on, 0 off
};
#pragma pack(pop)

static_assert(sizeof(SettingsRecord) == 168);
static_assert(offsetof(SettingsRecord, ChartWidth) == 0x0A);
static_assert(offsetof(SettingsRecord, UpdateServerMode) == 0x16);
static_assert(offsetof(SettingsRecord, NetworkFolder) == 0x1D);
static_assert(offsetof(SettingsRecord, NetworkSubfolder) == 0x46);
static_assert(offsetof(SettingsRecord, ReservedText) == 0x50);
static_assert(offsetof(SettingsRecord, MoveRedrawStep) == 0x54);
static_assert(offsetof(SettingsRecord, ProxyHost) == 0x59);
static_assert(offsetof(SettingsRecord, ProxyPort) == 0x78);
static_assert(offsetof(SettingsRecord, FibFullLevels) == 0x7C);
static_assert(offsetof(SettingsRecord, SeparateIntradayLines) == 0x87);
static_assert(offsetof(SettingsRecord, OscillatorScroll) == 0x88);
static_assert(offsetof(SettingsRecord, MainConfIntraday) == 0x98);
static_assert(offsetof(SettingsRecord, NoLineAutoExtension) == 0xA0);

// The program-wide settings; written on the GUI thread, which is the only writer.
inline SettingsRecord Settings{};

// The five export folders (1-based: images and prints, portfolio, scanner,
// comparison, options) and the grid text colour of "ExportDir.ini".
inline std::array<std::string, 6> ExportFolders{};
inline TColor TableTextColor = clBlack;

// The record as written when "Defs2010.Dat" is missing.
SettingsRecord DefaultSettings();

// Reads one record. Missing bytes of a short file take their defaults; values outside
// their range are brought back into it (a language other than 'H' reads as English).
// False when the file does not exist.
bool ReadSettingsFile(const std::string& path, SettingsRecord& out, std::string* note = nullptr);
// Writes the whole record (temp file + rename).
Status WriteSettingsFile(const std::string& path, const SettingsRecord& record);
// Writes Settings to DataFolder + "Defs2010.Dat".
Status SaveSettings();

struct ChartSize {
    std::int32_t width;
    std::int32_t height;
};
// The chart-size presets 0-7 for a screen of W x H; false for another preset.
bool ChartSizeForPreset(int preset, int screenWidth, int screenHeight, ChartSize& out);

// Start-up: reads or writes "Defs2010.Dat" (with the "server2020.change" flag),
// never starts in template mode, restores a missing "DefsGraph.Dat" from
// "DefsGraph.bak" (without it, writes the shipped general chart settings), and reads
// "ExportDir.ini".
void LoadOptions();

}  // namespace kvt
