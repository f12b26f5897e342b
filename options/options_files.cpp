/*
 * Keeps portfolios, patterns and alert lists as files of fixed-size records, so a file's size
 * tells how many records it holds. A portfolio is rewritten or deleted only after a backup copy of
 * the same size exists, while the legs of patterns and alerts are checked as they are loaded. The
 * rest names alerts, tests their limits and moves a portfolio to other strikes or months; that
 * last step looks options up in the option table, which must be built by then.
 */
#include "options/options_files.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "database/dates.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "database/text_utils.h"
#include "options/option_table.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"

namespace kvt {
namespace {

// The size checks below depend on this, so a change to the size of OptionStrategy upsets them for
// files already saved.
constexpr std::int64_t kRecordSize = sizeof(OptionStrategy);

bool MasterHasOptions(const MasterTables& tables) {
    for (std::int32_t i = 1; i <= tables.SecurityCount; ++i)
        if (tables.Securities[i].Group == 4) return true;
    return false;
}

}  // namespace

bool IsValidOptionsName(std::string_view name) {
    // Two dots are refused anywhere in the name, so "a..b" fails as well.
    return IsPlainFileName(name) && name.find("..") == std::string_view::npos;
}

std::string PortfolioFolder() { return WlistFolder + "Port/"; }
std::string PatternFolder() { return DataFolder + "Wlist/Strategy/"; }
std::string OptionsBackupFolder() { return DataFolder + "Wlist/Backup/"; }

std::string AlertListPath(const std::string& name) {
    // A dot anywhere counts as an extension: "list" becomes "list.por", "a.b" stays as it is.
    return WlistFolder + (name.find('.') == std::string::npos ? name + ".por" : name);
}

std::vector<std::string> ListPortfolioFiles() {
    std::vector<std::string> names;
    const std::string folder = PortfolioFolder();
    for (const std::string& name : ListFolder(folder)) {
        const std::int64_t size = FileSize(folder + name);
        // An empty file is listed too, since 0 is a multiple of the record size.
        if (size >= 0 && size % kRecordSize == 0 && FileExists(folder + name)) names.push_back(name);
    }
    return names;
}

int CleanPortfolioFile(const std::string& fileName) {
    const auto tables = MasterTablesSnapshot();
    if (!MasterHasOptions(*tables)) return 0;
    auto record = ReadRecordAt<OptionStrategy>(fileName, 0);
    if (!record) return 0;
    OptionStrategy& s = *record;
    const int count = LegCountOf(s);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const StrategyLeg leg = s.Legs[i];
        // Kept legs move down within the same array. As kept never passes i, no unread leg is
        // overwritten: when B goes from A, B, C, then C moves to place 1.
        if (leg.OptionNumber != 0 && FindSecurity("", 0, leg.OptionNumber, "", 4).Number != 0) s.Legs[kept++] = leg;
    }
    // Compared with the count stored in the file, not with count, so a stored number that
    // LegCountOf does not confirm is also written anew.
    const bool shrunk = kept != s.LegCount;
    if (!shrunk && FileSize(fileName) == kRecordSize) return 0;
    // The places above the kept legs still hold old legs after the move and are emptied before the
    // record is written.
    for (int i = kept; i < kMaxLegs; ++i) s.Legs[i] = StrategyLeg{};
    s.LegCount = kept;
    const std::string backup = OptionsBackupFolder() + BaseName(fileName);
    MakeFolders(OptionsBackupFolder());
    // The copy has to be complete before the original is overwritten, so its size is compared as
    // well.
    if (!CopyBinaryFile(fileName, backup) || FileSize(backup) != FileSize(fileName)) {
        WriteUpdateLog("Options portfolio " + BaseName(fileName) + ": no backup, not cleaned");
        return 0;
    }
    if (!WriteRecord(fileName, s)) return 0;
    // A result of 0 has several meanings: nothing to remove, no backup, a failed write, or a
    // rewrite that dropped no leg.
    return count - kept;
}

Status DeletePortfolioFile(const std::string& name) {
    const std::string source = PortfolioFolder() + name;
    const std::string backup = OptionsBackupFolder() + name;
    MakeFolders(OptionsBackupFolder());
    const Status copied = CopyBinaryFile(source, backup);
    if (!copied || FileSize(backup) != FileSize(source))
        return Error{"לא ניתן לשמור עותק של התיק במחיצה Wlist/Backup, התיק לא נמחק"};
    // When the removal fails, the portfolio stays in place and its backup remains as well.
    if (!RemoveFile(source)) return Error{"לא ניתן למחוק את התיק"};
    return {};
}

Status SavePattern(const StrategyTemplate& tpl, const std::string& name) {
    // Checked first, so a refused name creates neither folder nor file.
    if (!IsValidOptionsName(name)) return Error{kInvalidOptionsNameText};
    MakeFolders(PatternFolder());
    return WriteRecord(PatternFolder() + name, tpl);
}

std::optional<StrategyTemplate> LoadPattern(const std::string& fileName, int* dropped) {
    auto record = ReadRecordAt<StrategyTemplate>(fileName, 0);
    if (!record) return std::nullopt;
    // The legs are added one by one to an empty template instead of returning the record itself,
    // so a bad leg or count from the file does not reach the caller.
    StrategyTemplate tpl = EmptyTemplate();
    // The upper bound keeps the loop inside Legs; a count of 0 or less gives a pattern without
    // legs.
    const int count = std::min<int>(record->LegCount, kMaxTemplateLegs);
    int lost = 0;
    for (int i = 0; i < count; ++i) {
        const TemplateLeg leg = record->Legs[i];
        const bool valid = (leg.Side == kLongSide || leg.Side == kShortSide) &&
                           (leg.Kind == kCallKind || leg.Kind == kPutKind);
        if (valid)
            AddTemplateLeg(tpl, leg.Quantity, leg.Side, leg.Kind, leg.StrikeRule, leg.Offset);
        else
            ++lost;
    }
    if (dropped) *dropped = lost;
    return tpl;
}

AlertListLoad LoadAlertList(const std::string& fileName) {
    AlertListLoad load;
    if (!FileExists(fileName)) return load;
    load.Found = true;
    const std::int64_t size = FileSize(fileName);
    load.WrongSize = size % kRecordSize != 0;
    // Whole division leaves out a broken tail: a file of two and a half records gives 2, with
    // WrongSize set.
    const std::int64_t records = size / kRecordSize;
    load.TooMany = records > kMaxAlerts;
    load.Alerts = ReadRecordRange<OptionStrategy>(fileName, 0, std::min<std::int64_t>(records, kMaxAlerts));
    for (OptionStrategy& alert : load.Alerts) load.DroppedLegs += ValidateStrategyLegs(alert).Dropped;
    return load;
}

Status SaveAlertList(const std::string& fileName, std::span<const OptionStrategy> alerts) {
    MakeFolders(FolderOf(fileName));
    return WriteRecords(fileName, alerts);
}

std::string AlertNameOf(const OptionEntry& entry) {
    return std::to_string(entry.Number) + " - " + entry.Kind + " " + std::to_string(entry.Strike) + " " +
           entry.MonthCode;
}

std::string AlertDisplayName(const std::string& name) {
    const std::size_t dash = name.find('-');
    if (dash == std::string::npos) return name;
    // "123 - C 2000 Jan" shows as "C 2000 Jan". A name that ends with its dash shows as nothing;
    // the test is needed because substr beyond the end throws.
    return dash + 2 <= name.size() ? name.substr(dash + 2) : std::string();
}

bool AlertRaised(double value, double volatility, const AlertLimits& limits) {
    // The comparisons are strict, so a figure equal to its limit raises nothing. A limit of 0 is a
    // real limit here, unlike in AlertRowHighlighted.
    return (limits.LowerValue && *limits.LowerValue > value) || (limits.UpperValue && *limits.UpperValue < value) ||
           (limits.LowerVolatility && *limits.LowerVolatility > volatility) ||
           (limits.UpperVolatility && *limits.UpperVolatility < volatility);
}

bool AlertRowHighlighted(std::int64_t value, std::int64_t lowerValue, std::int64_t upperValue, std::int64_t volatility,
                         std::int64_t lowerVolatility, std::int64_t upperVolatility) {
    const auto crossed = [](std::int64_t figure, std::int64_t lower, std::int64_t upper) {
        // A figure of 0 is never crossed, whatever its limits, so a row without figures stays
        // plain. With an upper limit of 100, 120 is highlighted and 100 is not.
        return (figure != 0 && upper != 0 && upper < figure) || (figure != 0 && lower != 0 && figure < lower);
    };
    return crossed(value, lowerValue, upperValue) || crossed(volatility, lowerVolatility, upperVolatility);
}

std::string NextMonthCode(std::string_view monthCode) {
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int month = MonthFromAbbrev(monthCode);
    if (month == 0) return {};
    // Months count from 1 and the array from 0, so month itself indexes the following one; for
    // December 12 % 12 = 0 gives "Jan".
    std::string next = kMonths[static_cast<std::size_t>(month % 12)];
    // The same letter case as the code given ("DEC" -> "JAN").
    for (std::size_t i = 0; i < next.size() && i < monthCode.size(); ++i) {
        const auto c = static_cast<unsigned char>(monthCode[i]);
        next[i] = static_cast<char>(std::isupper(c) ? std::toupper(static_cast<unsigned char>(next[i]))
                                                    : std::tolower(static_cast<unsigned char>(next[i])));
    }
    return next;
}

DuplicateResult DuplicatePortfolio(const OptionStrategy& portfolio, std::int32_t shift, bool nextMonth) {
    DuplicateResult result;
    result.Strategy = EmptyStrategy();
    const int count = LegCountOf(portfolio);
    for (int i = 0; i < count; ++i) {
        const StrategyLeg leg = portfolio.Legs[i];
        const std::int32_t index = leg.TableIndex;
        // A leg refers to its option by table index, so the portfolio must have been matched with
        // the table as it now stands. An index outside the filled entries counts as missing.
        if (index < 1 || index > OptionCount) {
            ++result.Missing;
            continue;
        }
        const OptionEntry& e = OptionTable[index];
        const std::string month = nextMonth ? NextMonthCode(e.MonthCode) : e.MonthCode;
        // With a shift of 10, strike 2000 looks for 2010 of the same kind. FindOption compares
        // letter case, which is why NextMonthCode preserves it.
        const int target = FindOption(month, e.Kind, e.Strike + shift);
        if (target == 0) {
            ++result.Missing;
            continue;
        }
        AddStrategyLeg(result.Strategy, target, leg.Quantity, leg.Side);
    }
    return result;
}

}  // namespace kvt
