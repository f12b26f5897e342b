/*
 * Pure functions that turn a chart's period name, bar count, caption, dates or title into the next
 * value or a refusal text. They keep no changing state and do not call one another, so the order
 * of calls is free. Periods are passed as names such as "DAYS", while captions are matched exactly
 * as shown, in Hebrew or English.
 */
#include "chart/view_rules.h"

#include <cmath>

#include "chart/graph_form_logic.h"
#include "platform/sys/number_format.h"

namespace kvt {

const std::array<TimeFrameItem, 11>& TimeFrameItems() {
    static const std::array<TimeFrameItem, 11> items{{
        {"PU_Day", 1, "1D"},
        {"PU_Week", 7, "1W"},
        {"PU_2Weeks", 14, "2W"},
        {"PU_Month", 31, "1M"},
        {"PU_3Months", 91, "3M"},
        {"PU_6Months", 182, "6M"},
        {"PU_Year", 365, "1Y"},
        {"PU_2Years", 730, "2Y"},
        {"PU_3Years", 1095, "3Y"},
        {"PU_5Years", 1825, "5Y"},
        {"PU_10Years", 3650, "10"},
    }};
    return items;
}

std::optional<std::string> IntervalRefusal(const std::string& current, const std::string& target, int bars) {
    const bool daily = current == "DAYS";
    // Only the pairs tested here can be refused: 29 daily bars refuse "MONTHS" and 30 pass, while
    // a weekly series is checked for "MONTHS" alone.
    if (target == "WEEKS" && daily && bars < 5) return "לא קיימים מספיק נתונים עבור גרף שבועי";
    if (target == "MONTHS" && ((daily && bars < 30) || (current == "WEEKS" && bars < 5)))
        return "לא קיימים מספיק נתונים עבור גרף חודשי";
    if (target == "QUATERS" && daily && bars < 90) return "לא קיימים מספיק נתונים עבור גרף רבעוני";
    if (target == "YEARS" && daily && bars < 365) return "לא קיימים מספיק נתונים עבור גרף שנתי";
    return std::nullopt;
}

std::string NextPeriodOfCaption(const std::string& caption) {
    if (caption == "יומי" || caption == "שנתי" || caption == "רבעוני" || caption == "Daily" || caption == "Yearly" ||
        caption == "Quaterly")
        return "MONTHS";
    if (caption == "שבועי" || caption == "Weekly") return "DAYS";
    if (caption == "חודשי" || caption == "Monthly") return "WEEKS";
    return "";
}

std::string NextGraphKindOfCaption(const std::string& caption) {
    if (caption == "עמודות" || caption == "Bars") return "CLOSING";
    if (caption == "נרות" || caption == "Candles") return "BARS";
    if (caption == "קווי" || caption == "Line") return "CANDLES";
    return "";
}

double PickerArrowStep(bool intraday) { return intraday ? 1 : 20; }

double StartScrollStep(bool intraday, int minutes) { return intraday ? minutes * 10.0 / 1440.0 : 1.0; }

TDateTime KeepStartBeforeEnd(TDateTime fromDate, TDateTime untilDate) {
    // Whole days are compared, not times: 45001.1 and 45001.8 share a day and give 45000.8, while
    // 45000.9 before 45001.2 is kept.
    if (!(std::floor(fromDate) < std::floor(untilDate))) return untilDate - 1;
    return fromDate;
}

std::string IntradayTitle(const std::string& title, int minutes) {
    // Replacing the text before the bar keeps prefixes from piling up: "Inday 5m |X" at 15 minutes
    // becomes "Inday 15m |X".
    const std::size_t bar = title.find('|');
    const std::string rest = bar == std::string::npos ? title : title.substr(bar + 1);
    return "Inday " + IntToStr(minutes) + "m |" + rest;
}

SecurityRecord IntradayRecordForMinutes(const SecurityRecord& daily, int minutes) {
    SecurityRecord source = daily;
    // Done on a copy, before MakeIntradayRecord is given it, so the caller's daily record keeps
    // its name.
    if (daily.Group == 3) source.Name.set(daily.Symbol.str());
    return MakeIntradayRecord(source, minutes);
}

}  // namespace kvt
