#pragma once
// Carrying the chart settings of index options to the next expiry: the chart and
// indicator settings files (not the drawn lines) of every option of one series and
// month go to the option of another month with the same or a shifted strike.
//
// An option's master record (group 4) is named by four blank-separated words:
// series ("MAOF", "TA25", ...), month ("Jan".."Dec"), strike (a whole number) and
// kind. Per option pair and per local configuration (suffix "", "2".."9") nine files
// are copied: the daily "NLINES/<8-digit number>.ini<N>" and the intraday
// "NLINES/<number>_<m>.ini<N>" for m = 5, 10, 15, 30, 60, 120, 240, 480.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvt {

class MasterTables;

inline constexpr std::array<std::int32_t, 8> kIntradaySettingsMinutes = {5, 10, 15, 30, 60, 120, 240, 480};
// The strike shift is a whole number in this range.
inline constexpr int kMaxStrikeShift = 50;

inline constexpr const char* kOptionCopyCountText = "סה\"כ ניירות להן בוצעה העתקה:";
inline constexpr const char* kOptionShiftRefusedText = "הטווח חייב להיות מספר שלם בין -50 ל-50";

// The shift of the range box ("-50" ... "+50", or any whole number in that range);
// nullopt for any other text.
std::optional<int> ParseStrikeShift(std::string_view text);

// Copies the nine settings files of one suffix from the source option to the
// target option (configLetter 0 for "", '2'..'9'); a missing source file copies
// nothing, an existing target file is replaced whole (temp file + rename).
void CopyOptionSettingsFiles(std::int32_t source, std::int32_t target, std::uint8_t configLetter);

struct OptionCopyRequest {
    std::string series;
    std::string sourceMonth;
    std::string targetMonth;
    int shift = 0;
};

// Walks the group-4 entries of the tables in order and copies the settings of every
// option of the series and source month whose target exists, for every suffix. An
// option whose target is itself is left alone. The count of the options copied
// that have a daily settings file.
int CopyOptionSettings(const MasterTables& tables, const OptionCopyRequest& request);

}  // namespace kvt
