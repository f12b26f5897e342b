#include "main/option_settings_copy.h"

#include <cctype>
#include <unordered_set>

#include "chart/chart_settings_file.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"

namespace kvt {
namespace {

// The settings files of one option: the chart settings file names of its daily
// record and of its intraday records.
SecurityRecord DailyRecord(std::int32_t number) {
    SecurityRecord r{};
    r.Group = 4;
    r.Number = number;
    return r;
}

SecurityRecord IntradayRecord(std::int32_t number, std::int32_t minutes) {
    SecurityRecord r{};
    r.Group = 7;
    r.Number = number;
    r.IndexCode = minutes;
    return r;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The settings files present, by lower-case name: one listing of the folder in
// place of a case-insensitive search of it for each name that is not there.
class SettingsFolder {
public:
    SettingsFolder() {
        for (const std::string& name : ListFolder(DataFolder + "NLINES")) names_.insert(Lower(name));
    }
    bool has(const std::string& path) const { return names_.count(Lower(BaseName(path))) != 0; }
    void add(const std::string& path) { names_.insert(Lower(BaseName(path))); }

private:
    std::unordered_set<std::string> names_;
};

void CopyIfPresent(const std::string& from, const std::string& to, SettingsFolder* folder) {
    if (folder ? !folder->has(from) : !FileExists(from)) return;
    if (const Status s = CopyBinaryFile(from, to); !s) {
        WriteUpdateLog("Option settings not copied: " + s.error());
        return;
    }
    if (folder) folder->add(to);
}

void CopyNineFiles(std::int32_t source, std::int32_t target, std::uint8_t configLetter, SettingsFolder* folder) {
    CopyIfPresent(ChartSettingsFileName(DailyRecord(source), configLetter),
                  ChartSettingsFileName(DailyRecord(target), configLetter), folder);
    for (const std::int32_t minutes : kIntradaySettingsMinutes)
        CopyIfPresent(ChartSettingsFileName(IntradayRecord(source, minutes), configLetter),
                      ChartSettingsFileName(IntradayRecord(target, minutes), configLetter), folder);
}

}  // namespace

std::optional<int> ParseStrikeShift(std::string_view text) {
    std::int32_t shift = 0;
    if (!TryStrToInt(text, shift) || shift < -kMaxStrikeShift || shift > kMaxStrikeShift) return std::nullopt;
    return shift;
}

void CopyOptionSettingsFiles(std::int32_t source, std::int32_t target, std::uint8_t configLetter) {
    CopyNineFiles(source, target, configLetter, nullptr);
}

int CopyOptionSettings(const MasterTables& tables, const OptionCopyRequest& request) {
    int count = 0;
    SettingsFolder folder;
    for (std::int32_t i = 1; i <= tables.SecurityCount; ++i) {
        const SecurityRecord& option = tables.security(i);
        if (option.Group != 4) continue;
        const std::string name = option.Name.str();
        std::int32_t strike = 0;
        if (!TryStrToInt(ExtractField(name, U' ', 3), strike)) continue;
        if (ExtractField(name, U' ', 1) != request.series || ExtractField(name, U' ', 2) != request.sourceMonth)
            continue;
        const std::string targetName = request.series + " " + request.targetMonth + " " +
                                       IntToStr(static_cast<std::int64_t>(strike) + request.shift) + " " +
                                       ExtractField(name, U' ', 4);
        const std::int32_t found = tables.findIndex(targetName, 0, 0, "", 0);
        if (found == 0) continue;
        const std::int32_t target = tables.security(found).Number;
        // Copying an option onto itself would only rewrite its files.
        if (target == option.Number) continue;
        if (folder.has(ChartSettingsFileName(DailyRecord(option.Number), 0))) ++count;
        CopyNineFiles(option.Number, target, 0, &folder);
        for (char letter = '2'; letter <= '9'; ++letter)
            CopyNineFiles(option.Number, target, static_cast<std::uint8_t>(letter), &folder);
    }
    return count;
}

}  // namespace kvt
