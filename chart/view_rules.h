#pragma once
// Rules of the chart window's view commands that need no widget: the time-frame
// items, the refusals of an interval change, the cycle buttons, the steps of the
// date arrows and of the start scroll bar's keys, and the title of an intraday
// chart whose bar length changes.
#include <array>
#include <optional>
#include <string>

#include "database/master_table.h"
#include "platform/sys/date_time.h"

namespace kvt {

// One item of the time-frame submenu: the days it shows up to now and the code it
// stores as the chart's time frame.
struct TimeFrameItem {
    const char* Name;  // component name
    int Days;
    const char* Code;
};
// The eleven items, shortest first ("10" is ten years: the code field holds two
// characters).
const std::array<TimeFrameItem, 11>& TimeFrameItems();

// The message that refuses a change of the chart's interval to target (a period
// name) when the loaded series has too few bars for it; nullopt when allowed.
std::optional<std::string> IntervalRefusal(const std::string& currentPeriod, const std::string& targetPeriod,
                                           int barCount);

// The interval the cycle button DWMBut moves to from its caption (monthly from
// daily, yearly and quarterly, daily from weekly, weekly from monthly); "" for
// another caption.
std::string NextPeriodOfCaption(const std::string& caption);
// The chart type LBCBut moves to from its caption (close line from bars, bars
// from candles, candles from the close line); "" for another caption.
std::string NextGraphKindOfCaption(const std::string& caption);

// The step of the arrows beside the date pickers: a day on an intraday chart,
// twenty days on the others.
double PickerArrowStep(bool intraday);
// The step of the start scroll bar's "+" and "-" keys: ten bars of an intraday
// chart, else a day.
double StartScrollStep(bool intraday, int minutes);

// A new start date stays a day before the end: when its whole day is not before
// the end's, the end less one day.
TDateTime KeepStartBeforeEnd(TDateTime fromDate, TDateTime untilDate);

// The title of an intraday chart shown in bars of another length: the text after
// the first "|" behind "Inday <m>m |" (the whole title when it holds none).
std::string IntradayTitle(const std::string& title, int minutes);

// The intraday record the chart window's bar-length items turn a daily chart into
// (a share abroad is named by its symbol).
SecurityRecord IntradayRecordForMinutes(const SecurityRecord& daily, int minutes);

}  // namespace kvt
