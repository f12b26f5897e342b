#include "main/option_settings_copy.h"

#include "chart/chart_settings_file.h"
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

void CopyIfPresent(const std::string& from, const std::string& to) {
    if (!FileExists(from)) return;
    if (const Status s = CopyBinaryFile(from, to); !s) WriteUpdateLog("Option settings not copied: " + s.error());
}

}  // namespace

std::optional<int> ParseStrikeShift(std::string_view text) {
    std::int32_t shift = 0;
    if (!TryStrToInt(text, shift) || shift < -kMaxStrikeShift || shift > kMaxStrikeShift) return std::nullopt;
    return shift;
}

void CopyOptionSettingsFiles(std::int32_t source, std::int32_t target, std::uint8_t configLetter) {
    CopyIfPresent(ChartSettingsFileName(DailyRecord(source), configLetter),
                  ChartSettingsFileName(DailyRecord(target), configLetter));
    for (const std::int32_t minutes : kIntradaySettingsMinutes)
        CopyIfPresent(ChartSettingsFileName(IntradayRecord(source, minutes), configLetter),
                      ChartSettingsFileName(IntradayRecord(target, minutes), configLetter));
}

int CopyOptionSettings(const MasterTables& tables, const OptionCopyRequest& request) {
    int count = 0;
    for (std::int32_t i = 1; i <= tables.SecurityCount; ++i) {
        const SecurityRecord& option = tables.security(i);
        if (option.Group != 4) continue;
        // 1.1, 1.2
        const std::string name = option.Name.str();
        std::int32_t strike = 0;
        if (!TryStrToInt(ExtractField(name, U' ', 3), strike)) continue;
        if (ExtractField(name, U' ', 1) != request.series || ExtractField(name, U' ', 2) != request.sourceMonth)
            continue;
        // 1.3, 1.4
        const std::string targetName = request.series + " " + request.targetMonth + " " +
                                       IntToStr(static_cast<std::int64_t>(strike) + request.shift) + " " +
                                       ExtractField(name, U' ', 4);
        const std::int32_t found = tables.findIndex(targetName, 0, 0, "", 0);
        if (found == 0) continue;
        const std::int32_t target = tables.security(found).Number;
        // Copying an option onto itself would only rewrite its files.
        if (target == option.Number) continue;
        // 1.5
        if (FileExists(ChartSettingsFileName(DailyRecord(option.Number), 0))) ++count;
        CopyOptionSettingsFiles(option.Number, target, 0);
        for (char letter = '2'; letter <= '9'; ++letter)
            CopyOptionSettingsFiles(option.Number, target, static_cast<std::uint8_t>(letter));
    }
    return count;
}

}  // namespace kvt
