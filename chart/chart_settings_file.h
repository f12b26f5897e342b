#pragma once
// The chart settings file: the key=value text format of the per-chart settings
// files, the alert-level files, the named templates and "DefsGraph.Dat", and the
// three operations of the chart window on them. The chart window calls these with
// its ChartSettings; nothing here touches a widget.
//
// Line syntax: KEY=value, Windows-1255, CR LF. The key is the text before the first
// "="; the value runs to the next "=" (the alert note takes the whole rest of the
// line, so a note holding "=" reads back whole). Switches are "1"/"0", reals the
// shortest general decimal text, integers decimal; an integer that does not convert
// leaves the setting unchanged; a later line wins; unknown keys are ignored.
//
// Files are replaced through a temp file and a rename. GUI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "chart/chart_settings.h"
#include "database/price_file_import.h"
#include "database/master_table.h"
#include "platform/sys/result.h"

namespace kvt {

// The number of keys of a per-chart file, and of a template (the keys before the
// alert keys).
inline constexpr int kChartSettingsKeyCount = 195;
inline constexpr int kChartTemplateKeyCount = 163;

// ---- file names (full paths below DataFolder) ----

// The per-chart settings file of a chart: "NLINES/" + the 8-digit number + ".ini",
// for an intraday record (group 7) "NLINES/" + number + "_" + minutes + ".ini", for
// the imported chart "NLINES/YAHOO/" + symbol + ".ini"; configLetter '2' to '9' is
// appended, anything else (0 for configuration 1) appends nothing.
std::string ChartSettingsFileName(const SecurityRecord& security, std::uint8_t configLetter);
// "NLINES/" + the number + ".alr": one file per security, shared by its daily and
// intraday charts and by every configuration.
std::string AlertLevelFileName(std::int32_t number);
// Copies the alert levels that file holds (the two price levels, their directions
// and the change level): they are the security's, its daily and intraday charts'
// alike.
void CopyAlertLevels(const ChartSettings& from, ChartSettings& to);
// The named templates' folder below the data folder.
inline constexpr char kChartTemplateFolder[] = "NLINES/Conf/";
// DataFolder + kChartTemplateFolder + name.
std::string ChartTemplateFileName(const std::string& name);
// "DefsGraph.Dat".
std::string DefsGraphFileName();

// ---- the templates an installation ships ----

// The browse panel's three analysis templates, each on the shipped general chart
// settings with its own bars and range: daily over a year, weekly over two years,
// monthly over five. Period and TimeFrame are items of the general settings'
// "TIME KIND" and "TIME FRAME" combos.
struct AnalysisTemplate {
    const char* Name;
    int Period;
    int TimeFrame;
};
inline constexpr AnalysisTemplate kAnalysisTemplates[3] = {
    {"ניתוח טווח קצר", 0, 5}, {"ניתוח טווח בינוני", 1, 6}, {"ניתוח טווח ארוך", 2, 7}};
// The lines of the template as a chart saves it ("NLINES/Conf/" + its name).
std::vector<std::string> AnalysisTemplateLines(const AnalysisTemplate& shipped);

// ---- writing ----

// The lines of a per-chart file (195 keys, in table order) or, for a template, the
// first 163. In a template saved from an intraday chart "TIME KIND" is
// "INDAY|" + the bar length in minutes.
std::vector<std::string> ChartSettingsLines(const ChartSettings& chart, bool forTemplate,
                                            bool intraday, std::int32_t intradayMinutes);

// Saves the chart. Without a template name: writes the chart's own per-chart file
// (nothing at all while the chart shows a scanner result). With a name: writes the
// template "NLINES/Conf/<name>", replacing one of that name; the chart's own file is
// left as it is. A name that is not a plain file name is refused with
// "שם קובץ לא חוקי" and nothing is written. In both cases, while AlertLevelsChanged
// is set, the alert-level file is written too and the flag cleared.
Status Save_PersonalGraph(ChartSettings& chart, const SecurityRecord& security,
                          std::uint8_t configLetter, const std::string& templateName,
                          bool scannerResultsShown);

// ---- reading ----

// Reads one settings file into the chart; withAlerts lets the alert keys of that
// file through. Then reads the security's alert-level file (alert keys let
// through), clears AlertLevelsChanged, recomputes FromDate from TimeFrameLabel
// (1W 7 days ... 10 3650 days before CurrentDateTime; other codes keep the date
// read), sets a FromDate or CursorDate outside 30000..1000000 to 0, and fills
// every alert period that is 0 from the chart's indicator period. A missing or
// empty file changes nothing and returns false.
bool Load_Defs_Graph(ChartSettings& chart, const std::string& fileName, bool withAlerts,
                     std::int32_t securityNumber);

// The indicator-defaults pass: applies a period of the file only where the chart
// does not show its indicator (see the rules in the source); "ICHIMOKUNARROW" and
// "ICHIMOKUCOLOR" always. Zero PSAR and volatility-stop values take 0.02, 0.2, 20
// and 2.0. A missing or empty file changes nothing and returns false.
bool Load_Default_Defs(ChartSettings& chart, const std::string& fileName);

// The colour of "ICHIMOKUCOLOR" code 0-5 (0 gray, 1 green, 2 black, or white on the
// dark themes 3 and 4, 3 blue, 4 red, 5 yellow); false for any other code.
bool IchimokuColorForCode(std::int32_t code, int colorTheme, TColor& color);

}  // namespace kvt
