#pragma once
// The rules of the chart window that need no widget: its caption, the number
// format of its legends, the default visible ranges, the two date scroll bars,
// the file whose change triggers a refresh, the intraday form of a record opened
// through an intraday template, and the texts of its buttons and price image.
#include <cstdint>
#include <optional>
#include <string>

#include "database/master_table.h"
#include "engine/chart_legends.h"
#include "platform/sys/date_time.h"

namespace kvt {

// ---- caption ----
struct CaptionParts {
    std::string Title;  // ChartTitle
    SecurityRecord Security{};
    int ScaleMode = 0;  // 0 regular, 1 percent, 2 logarithmic
    bool English = false;
    // The period word is written for daily data: not intraday, not an index with
    // daily data only (group 1, subtype 14).
    std::string PeriodName;
    std::string LastBarDateText;
    // The redraw writes two blanks before "[", the build one.
    bool Redraw = true;
};
std::string ChartCaption(const CaptionParts& parts);
// " - גרף יומי" ... or " - Daily Chart" ...; "" for another name.
std::string PeriodWord(const std::string& periodName, bool english);

// ---- visible ranges ----
struct DefaultRange {
    int Days = 0;
    std::optional<std::string> TimeFrameLabel;  // nullopt: TimeFrameLabel stays
};
// The range a build sets when the settings keep no range: by the bar length of an
// intraday chart, else by the period letter ('D', 'W', 'M', 'Q', 'Y'). nullopt for
// a bar length or letter without a range.
std::optional<DefaultRange> DefaultVisibleRange(bool intraday, int minutes, char periodLetter);
// Days back from now that an intraday redraw shows for a bar length (0 none).
int IntradayRedrawDays(int minutes);

// ---- date scroll bars (positions 0 to 100) ----
// 0.5 day for intraday charts, 10 days otherwise.
double ScrollMargin(bool intraday);
int GetFromDatePosition(TDateTime firstDate, TDateTime fromDate, TDateTime untilDate, double margin);
int GetUntilDatePosition(TDateTime endDate, TDateTime fromDate, TDateTime untilDate, double margin);
// The from date of a position of the from bar; a day not before the until date's
// day becomes the until date less one day.
TDateTime FromDateAtPosition(int position, TDateTime firstDate, TDateTime untilDate, double margin);
// The until date of a position of the until bar (the last bar's date at 100); a day
// not after the from date's day becomes the from date plus one day.
TDateTime UntilDateAtPosition(int position, TDateTime endDate, TDateTime fromDate, double margin);

// ---- a minute chart's present ----
// The moment a minute chart stands at: the program's date, or the day's last bar
// where it lies later the same day. The program's date moves only when an update
// runs, so minutes a fetch brought since (a switch to minutes with the automatic
// update off) lie after it; the range and the read-out line both end there.
TDateTime MinuteChartNow(TDateTime now, TDateTime lastBar);

// ---- refresh ----
// The file whose change triggers a refresh: the history file of a daily chart,
// the day's tick or real-time file of an intraday chart ("" when none).
std::string RefreshDataFileName(const SecurityRecord& security, TDateTime now);

// ---- intraday templates ----
// The intraday record of minutes-long bars made from a daily record.
SecurityRecord MakeIntradayRecord(const SecurityRecord& daily, int minutes);
// The minutes of a "INDAY|<minutes>" period name; nullopt for another name.
std::optional<int> IntradayTemplateMinutes(const std::string& periodName);

// ---- texts ----
std::string DwmCaption(const std::string& periodName, bool english);
std::string LbcCaption(const std::string& graphKind, bool english);
// The price image's hint by the security's group ("" when none).
std::string PriceImageHint(const SecurityRecord& security);

// ---- breadth indices ----
// The four indices that have an Arms oscillator, and their breadth series (0 none).
std::int32_t ArmsBreadthSeries(std::int32_t number);

// The options-position chart and the imported price-file chart.
inline constexpr std::int32_t kOptionsPositionNumber = 60000101;

}  // namespace kvt
