/*
 * Holds the rules that tie configuration numbers to settings files, accept or refuse template
 * names, and decide what a chart reads as it loads. The functions keep no state between calls;
 * ReadTemplateMinutesOf reads a file and writes to the log, while the time-kind and plan functions
 * work on their arguments alone. Numbers outside the valid ranges fall back to configuration 1 or
 * to 0 and do not raise errors.
 */
#include "chart/local_configurations.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "chart/chart_settings_file.h"
#include "database/globals.h"
#include "database/logs.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"

namespace kvt {
namespace {

namespace fs = std::filesystem;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which the
// bytes of non-ASCII names would be where char is signed.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A carriage return is dropped at the end only, so the last field of a line with Windows line ends
// still parses as a number.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// A path made canonical as far as it exists (symbolic links and ".." resolved).
std::string Canonical(const fs::path& path) {
    std::error_code ec;
    // weakly_canonical accepts a path whose tail does not exist. When it fails, the purely textual
    // normal form is used. Trailing slashes then go, so that "Conf/" and "Conf" compare equal,
    // while a lone "/" is kept.
    fs::path out = fs::weakly_canonical(path, ec);
    if (ec) out = path.lexically_normal();
    std::string text = out.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

std::uint8_t ConfigLetterOf(int configuration) {
    // Configuration 1 falls under the lower bound on purpose: it shares the letter 0 with invalid
    // numbers, as its file name carries no digit.
    if (configuration < 2 || configuration > kLocalConfigurationCount) return 0;
    return static_cast<std::uint8_t>('0' + configuration);
}

int ConfigurationOf(std::uint8_t configLetter) {
    if (configLetter >= '2' && configLetter <= '9') return configLetter - '0';
    return 1;
}

int ConfigurationFromEditText(std::string_view text) {
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '9') return text[0] - '0';
    return 0;
}

std::uint8_t ConfigLetterFromLocalEdit(std::string_view text) {
    // Only the first character counts here: "27" gives '2', while ConfigurationFromEditText gives
    // 0 for the same text.
    if (!text.empty() && text[0] >= '2' && text[0] <= '9') return static_cast<std::uint8_t>(text[0]);
    return 0;
}

int WrapConfiguration(int position) {
    // Both wrap cases must come before the clamp, which would turn 10 into 9 and 0 into 1.
    if (position == kLocalConfigurationCount + 1) return 1;
    if (position == 0) return kLocalConfigurationCount;
    return std::clamp(position, 1, kLocalConfigurationCount);
}

std::string LocalConfigurationFileName(const SecurityRecord& security, int configuration) {
    return ChartSettingsFileName(security, ConfigLetterOf(configuration));
}

Status CheckTemplateName(std::string_view name) {
    if (!IsPlainFileName(name)) return Error{kInvalidTemplateNameMessage};
    return Status::Ok();
}

Result<std::string> TemplateNameFromChosenPath(const std::string& chosenPath) {
    if (chosenPath.empty()) return Error{kInvalidTemplateNameMessage};
    fs::path chosen(chosenPath);
    // A relative path is taken from DataFolder, not from the process's working directory.
    if (!chosen.is_absolute()) chosen = fs::path(DataFolder) / chosen;
    // A path ending in a separator names no file.
    if (!chosen.has_filename()) return Error{kInvalidTemplateNameMessage};
    const std::string name = chosen.filename().string();
    if (!CheckTemplateName(name)) return Error{kInvalidTemplateNameMessage};
    // Both folders go through Canonical before they are compared, so a path that reaches the
    // folder through ".." or a symbolic link is judged by where it ends up.
    const std::string folder = Canonical(chosen.parent_path());
    const std::string conf = Canonical(fs::path(ResolvePath(DataFolder + "NLINES/Conf")));
    // Data trees copied from Windows spell the folder in any case.
    if (Lower(folder) != Lower(conf)) return Error{kInvalidTemplateNameMessage};
    return name;
}

// The first matching line decides, valid or not; later ones are not tried. In "TIME
// KIND=INDAY|15|x" the bars stand at 15 and 18, so the field is the two characters from position
// 16, "15". A missing second bar lets the field run to the end of the line.
TemplateMinutes TemplateIntradayMinutes(const std::vector<std::string>& lines) {
    TemplateMinutes out;
    for (const std::string& line : lines) {
        if (line.find("TIME KIND=INDAY") == std::string::npos) continue;
        out.found = true;
        const size_t first = line.find('|');
        if (first == std::string::npos) {
            out.problem = "no bar length in '" + line + "'";
            return out;
        }
        const size_t second = line.find('|', first + 1);
        const std::string_view field =
            Trim(std::string_view(line).substr(first + 1, second == std::string::npos ? std::string::npos
                                                                                        : second - first - 1));
        std::int32_t minutes = 0;
        if (!TryStrToInt(field, minutes)) {
            out.problem = "'" + std::string(field) + "' is not a valid integer value";
            return out;
        }
        // A day has 1440 minutes; 0 asks for a daily chart.
        if (minutes < 0 || minutes > 1439) {
            out.problem = "bar length " + IntToStr(minutes) + " out of range";
            return out;
        }
        out.minutes = minutes;
        return out;
    }
    return out;
}

std::int32_t ReadTemplateMinutesOf(const std::string& templateName) {
    // The name is checked before a path is built from it, so a name with a folder part never
    // reaches the file system here.
    if (!CheckTemplateName(templateName)) return 0;
    const std::string path = ChartTemplateFileName(templateName);
    if (!FileExists(path)) return 0;
    const auto lines = ReadTextLines(path);
    if (!lines) {
        WriteGraphLog("Template " + templateName + " not readable");
        return 0;
    }
    const TemplateMinutes minutes = TemplateIntradayMinutes(*lines);
    // A line asking for 0 minutes leaves problem empty, so it returns 0 without a log entry,
    // unlike a field that fails to parse.
    if (!minutes.problem.empty()) WriteGraphLog("Template " + templateName + ": " + minutes.problem);
    return minutes.minutes;
}

std::optional<std::int32_t> IntradayMinutesOfTimeKind(std::string_view timeKind) {
    const size_t bar = timeKind.find('|');
    const std::string_view head = timeKind.substr(0, bar);
    if (head.substr(0, 5) != "INDAY") return std::nullopt;
    if (bar == std::string_view::npos) return 0;
    std::int32_t minutes = 0;
    // An unusable length gives 0 and not nullopt: "INDAY|1440" is still an intraday kind.
    if (!TryStrToInt(Trim(timeKind.substr(bar + 1)), minutes) || minutes < 1 || minutes > 1439) return 0;
    return minutes;
}

std::string TimeKindAfterTemplate(const std::string& before, const std::string& fromTemplate, bool intradayChart,
                                  double mainConfIntraday) {
    if (mainConfIntraday == 10.0) return fromTemplate;
    if (intradayChart) return before;
    // This tests whether the optional holds a value, not whether the minutes are above 0, so a
    // bare "INDAY" also becomes "DAYS".
    if (IntradayMinutesOfTimeKind(fromTemplate)) return "DAYS";
    return fromTemplate;
}

// Mode 0 with configuration 1 reads the general settings only, and with configuration 3 the own
// settings only. Mode 1 always plans the own settings, adding the general ones when the own file
// is missing. Mode 2 applies the template unless skipTemplateOnce is set, and reads the own
// settings as well for configurations 2-9.
SettingsLoadPlan PlanSettingsLoad(std::uint8_t openChartMode, std::uint8_t configLetter, bool ownFileExists,
                                  bool firstLoad, std::uint8_t skipTemplateOnce) {
    const bool configuration1 = ConfigurationOf(configLetter) == 1;
    SettingsLoadPlan plan;
    plan.rememberDefaultSpreads = firstLoad;
    plan.generalSettings = (openChartMode == 0 && configuration1) || (openChartMode == 1 && !ownFileExists);
    plan.ownSettings = openChartMode == 1 || !configuration1;
    plan.applyTemplate = openChartMode == 2 && skipTemplateOnce == 0;
    return plan;
}

}  // namespace kvt
