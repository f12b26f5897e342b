#pragma once
// Local configurations and chart templates: the rules the chart window and the main
// window follow, without a widget. A chart keeps nine configurations of its own
// settings (configuration 1 in the chart's settings file, 2-9 in the same name
// followed by the digit); a template is a settings file below "NLINES/Conf/" that
// every chart takes while the open-chart mode is 2.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/master_table.h"
#include "platform/sys/result.h"

namespace kvt {

inline constexpr int kLocalConfigurationCount = 9;
// The template of the main window's lock button.
inline constexpr const char* kLockTemplateName = "TMP1234";
// A template name that is not a plain file name inside "NLINES/Conf/".
inline constexpr const char* kInvalidTemplateNameMessage = "שם קובץ לא חוקי";
// Shown when a template was saved.
inline constexpr const char* kTemplateSavedMessage =
    "תצורה נשמרה - ניתן להפעילה באמצעות האזור הצהוב בשורת הכלים העליונה";

// ---- configurations 1-9 ----

// The ConfigLetter of configuration n: 0 for 1, the character '2'..'9' for 2-9;
// 0 for anything outside 1-9.
std::uint8_t ConfigLetterOf(int configuration);
// The configuration of a ConfigLetter: '2'..'9' give 2-9, anything else 1.
int ConfigurationOf(std::uint8_t configLetter);
// The configuration a text of the chart's configuration edit switches to: "1".."9"
// give 1-9; any other text 0 (nothing switches).
int ConfigurationFromEditText(std::string_view text);
// The ConfigLetter a new chart window takes from the main window's local
// configuration edit: a first character '2'..'9' gives that character; "1", an
// empty text or anything else gives 0 (configuration 1).
std::uint8_t ConfigLetterFromLocalEdit(std::string_view text);
// The up/down control keeps the number in 1-9: 10 becomes 1, 0 becomes 9; other
// values out of range are taken to the nearest end.
int WrapConfiguration(int position);
// The settings file of configuration n of a chart (full path below DataFolder).
std::string LocalConfigurationFileName(const SecurityRecord& security, int configuration);

// ---- templates ----

// A name the program may use as a template: a plain file name (no folder part,
// not "." or "..", no control character).
Status CheckTemplateName(std::string_view name);
// The template name of a path chosen in the save dialog: the path's folder, made
// canonical, must be DataFolder + "NLINES/Conf" (letter case aside) and its last
// part a plain file name. Anything else is refused with kInvalidTemplateNameMessage.
Result<std::string> TemplateNameFromChosenPath(const std::string& chosenPath);

// The bar length a template carries in its "TIME KIND=INDAY|<minutes>" line.
struct TemplateMinutes {
    bool found = false;     // a line holds "TIME KIND=INDAY"
    std::int32_t minutes = 0;  // 1-1439 when found and valid, else 0
    std::string problem;    // why a found line gave 0 (for the log)
};
// From the lines of a template: the first line that holds "TIME KIND=INDAY"; its
// second "|"-separated field is the bar length.
TemplateMinutes TemplateIntradayMinutes(const std::vector<std::string>& lines);
// The same from the template file "NLINES/Conf/<name>"; a name that is not a plain
// file name, a missing file or a bad field gives 0, with a log line for the last two.
std::int32_t ReadTemplateMinutesOf(const std::string& templateName);

// The bar length of a "TIME KIND" value that begins with "INDAY" ("INDAY|15" gives
// 15); nullopt for a daily kind; 0 for an intraday kind without a valid length.
std::optional<std::int32_t> IntradayMinutesOfTimeKind(std::string_view timeKind);
// The "TIME KIND" a chart keeps after a template was read over it. Without the
// intraday-template option (MainConfIntraday 10.0) an intraday chart keeps the kind
// it had, and a template's intraday kind becomes "DAYS" on a daily chart.
std::string TimeKindAfterTemplate(const std::string& before, const std::string& fromTemplate, bool intradayChart,
                                  double mainConfIntraday);

// ---- choosing the settings when a chart loads ----

// Which files a chart reads as it loads, in this order.
struct SettingsLoadPlan {
    bool rememberDefaultSpreads = false;  // first load: DefsGraph.Dat without alerts, keep its local min/max
    bool generalSettings = false;         // switch the extra indicators off, read DefsGraph.Dat without alerts
    bool ownSettings = false;             // the chart's own file with alerts (DefsGraph.Dat when missing),
                                          // then the indicator-defaults pass over DefsGraph.Dat
    bool applyTemplate = false;           // the own file with alerts, then the template without alerts
};
SettingsLoadPlan PlanSettingsLoad(std::uint8_t openChartMode, std::uint8_t configLetter, bool ownFileExists,
                                  bool firstLoad, std::uint8_t skipTemplateOnce);

}  // namespace kvt
