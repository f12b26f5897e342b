#pragma once
// The files of the options window: options portfolios ("Wlist/Port/<name>", one
// OptionStrategy record), strategy patterns ("Wlist/Strategy/<name>", one
// StrategyTemplate record), alert lists ("Wlist/<name>", ".por" when the name has
// no extension: consecutive OptionStrategy records) and the backups of deleted or
// cleaned portfolios ("Wlist/Backup/<name>"). Every name typed by the user is a
// plain file name: no separator, no "..", no control character.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "options/option_strategy.h"
#include "platform/sys/result.h"

namespace kvt {

struct OptionEntry;

inline constexpr const char* kInvalidOptionsNameText = "שם קובץ לא חוקי";
inline constexpr int kMaxAlerts = 30;

// A name the user typed for a portfolio, pattern or alert list.
bool IsValidOptionsName(std::string_view name);

std::string PortfolioFolder();   // WlistFolder + "Port/"
std::string PatternFolder();     // DataFolder + "Wlist/Strategy/"
std::string OptionsBackupFolder();  // DataFolder + "Wlist/Backup/"
// WlistFolder + name, with ".por" appended to a name without ".".
std::string AlertListPath(const std::string& name);

// The portfolio files (sizes that are a multiple of one record), sorted by name.
std::vector<std::string> ListPortfolioFiles();

// Keeps only the legs whose option is in the master table. Nothing happens while the
// master table holds no option at all (a table being replaced must not empty every
// portfolio); a file that would change is first copied to the backup folder, and
// stays as it was when that copy fails. Returns the number of legs removed.
int CleanPortfolioFile(const std::string& fileName);

// Copies a portfolio to the backup folder and deletes it once the copy has the
// same size; an error text when it was not deleted.
Status DeletePortfolioFile(const std::string& name);

// The pattern file of a name (replaced) and a pattern read from a file: the leg
// count taken into 0..10, legs of a side or kind other than 1 and 2 dropped
// (counted in dropped). nullopt when the file holds no whole record.
Status SavePattern(const StrategyTemplate& tpl, const std::string& name);
std::optional<StrategyTemplate> LoadPattern(const std::string& fileName, int* dropped = nullptr);

// What an alert list file gave.
struct AlertListLoad {
    bool Found = false;
    std::vector<OptionStrategy> Alerts;  // at most 30
    bool TooMany = false;                // more than 30 records: the first 30 were taken
    bool WrongSize = false;              // a tail shorter than a record was left out
    int DroppedLegs = 0;                 // legs whose option was not found
};
AlertListLoad LoadAlertList(const std::string& fileName);
Status SaveAlertList(const std::string& fileName, std::span<const OptionStrategy> alerts);

// The name of an alert on one option: number + " - " + kind + " " + strike + " " +
// month, cut to 25 characters.
std::string AlertNameOf(const OptionEntry& entry);
// What the alerts grid shows of a name: from two characters after its first "-"
// (the whole name when it has none).
std::string AlertDisplayName(const std::string& name);

// Typed alert limits; an empty cell is no limit.
struct AlertLimits {
    std::optional<double> LowerValue, UpperValue, LowerVolatility, UpperVolatility;
};
// The alarm of CheckAlerts: a lower limit above the figure or an upper one below it.
bool AlertRaised(double value, double volatility, const AlertLimits& limits);
// The colour rule of the alerts grid on whole numbers (0 is no limit).
bool AlertRowHighlighted(std::int64_t value, std::int64_t lowerValue, std::int64_t upperValue, std::int64_t volatility,
                         std::int64_t lowerVolatility, std::int64_t upperVolatility);

// "Jan" -> "Feb" ... "Dec" -> "Jan", in the letter case of the given code; "" for a
// text that is no month.
std::string NextMonthCode(std::string_view monthCode);

// A copy of a portfolio's legs moved to another strike (shift) and, with nextMonth,
// to the next month; legs whose option does not exist are left out and counted.
struct DuplicateResult {
    OptionStrategy Strategy{};
    int Missing = 0;
};
DuplicateResult DuplicatePortfolio(const OptionStrategy& portfolio, std::int32_t shift, bool nextMonth);

}  // namespace kvt
