#include "main/option_settings_copy.h"

#include <cctype>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "chart/chart_settings_file.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"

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
// place of a case-insensitive search of it for each name that is not there. The
// copies of one command are written as one batch (one flush of the disk for all
// of them), and a copy that reads a file the batch has written already takes the
// new content.
class SettingsFolder {
public:
    SettingsFolder() : folder_(ResolvePath(DataFolder + "NLINES/")) {
        for (const std::string& name : ListFolder(folder_)) names_.insert(Lower(name));
    }
    bool has(const std::string& path) const { return names_.count(Lower(BaseName(path))) != 0; }

    void copy(const std::string& from, const std::string& to) {
        std::optional<std::string> bytes;
        if (const auto written = pending_.find(Lower(BaseName(from))); written != pending_.end())
            bytes = written->second;
        else
            bytes = ReadWholeFile(from);
        // A name the folder has in no letter case is written as it is spelled, with
        // no search of the folder for another case of it.
        const bool known = names_.count(Lower(BaseName(to))) != 0;
        const Status s = !bytes  ? Status(Error{"cannot read " + from})
                         : known ? batch_.add(to, *bytes)
                                 : batch_.add(JoinPath(folder_, BaseName(to)), *bytes, TargetName::Exact);
        if (!s) {
            WriteUpdateLog("Option settings not copied: " + s.error());
            return;
        }
        names_.insert(Lower(BaseName(to)));
        pending_[Lower(BaseName(to))] = std::move(*bytes);
    }

    void commit() {
        for (const std::string& error : batch_.commit()) WriteUpdateLog("Option settings not copied: " + error);
        pending_.clear();
    }

private:
    std::string folder_;
    std::unordered_set<std::string> names_;
    SaveFileBatch batch_;
    std::unordered_map<std::string, std::string> pending_;  // by lower-case name
};

void CopyIfPresent(const std::string& from, const std::string& to, SettingsFolder* folder) {
    if (!folder) {
        if (!FileExists(from)) return;
        if (const Status s = CopyBinaryFile(from, to); !s) WriteUpdateLog("Option settings not copied: " + s.error());
        return;
    }
    if (folder->has(from)) folder->copy(from, to);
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
    folder.commit();
    return count;
}

}  // namespace kvt
