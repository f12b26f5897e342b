/*
 * Works out texts, dates, day spans, file names and records for a chart from the values passed in,
 * and keeps no state between calls. The scroll bar functions form pairs: one turns a date into a
 * position from 0 to 100, the other turns a position back into a date, and both need the same
 * margin to agree. MakeIntradayRecord marks a record with group 7 and a source tag, and
 * RefreshDataFileName later reads these two to pick the file. Unknown names and numbers end in an
 * empty, zero or default result, not in an error.
 */
#include "chart/graph_form_logic.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_settings_file.h"
#include "database/intraday_files.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"

namespace kvt {

// ---- caption ----

std::string PeriodWord(const std::string& periodName, bool english) {
    struct Word {
        const char* period;
        const char* hebrew;
        const char* english;
    };
    // Matching is by exact spelling, so QUATERS has to stay as it is here and in DwmCaption.
    static constexpr Word kWords[] = {
        {"DAYS", " - גרף יומי", " - Daily Chart"},         {"WEEKS", " - גרף שבועי", " - Weekly Chart"},
        {"MONTHS", " - גרף חודשי", " - Monthly Chart"},    {"YEARS", " - גרף שנתי", " - Yearly Chart"},
        {"QUATERS", " - גרף רבעוני", " - Quaterly Chart"},
    };
    for (const Word& w : kWords)
        if (periodName == w.period) return english ? w.english : w.hebrew;
    return "";
}

std::string ChartCaption(const CaptionParts& p) {
    const SecurityRecord& s = p.Security;
    std::string caption;
    if (s.Number == kImportedChartNumber) {
        caption = s.Symbol.str();
    } else {
        // With the title Sample, the symbol ABC, the number 123 and Redraw set, this gives "Sample
        // , C:ABC  [123] ".
        caption = p.Title + " , " + "C:" + s.Symbol.str() + (p.Redraw ? "  [" : " [") + IntToStr(s.Number) + "] ";
    }
    // Later steps append to the result: in Hebrew the scale text therefore stands before the
    // period word, while in English it leads the whole caption.
    if (p.ScaleMode == 1) caption = p.English ? "Percentage Scale - " + caption : caption + " - סקלת אחוזים ";
    if (p.ScaleMode == 2) caption = p.English ? "Log Scale - " + caption : caption + " - סקלה לוגריתמית ";
    const bool dailyData = s.Group != 7 && !(s.Group == 1 && s.Subtype == 14);
    if (dailyData) caption += PeriodWord(p.PeriodName, p.English);
    return caption + " | " + p.LastBarDateText;
}

// ---- visible ranges ----

std::optional<DefaultRange> DefaultVisibleRange(bool intraday, int minutes, char periodLetter) {
    if (intraday) {
        struct Row {
            int minutes;
            int days;
        };
        // The same days stand in IntradayRedrawDays, so a change here belongs there too; a bar
        // length in neither gives nullopt here and 0 there.
        static constexpr Row kRows[] = {{1, 1},   {5, 2},   {10, 7},   {15, 10},  {30, 15},
                                        {45, 12}, {60, 20}, {120, 30}, {240, 60}, {480, 120}};
        for (const Row& r : kRows)
            if (r.minutes == minutes) return DefaultRange{r.days, std::nullopt};
        return std::nullopt;
    }
    switch (periodLetter) {
        case 'D':
            // The day counts are years of 365 days: 4 times 365 is 1460 for weekly bars, 20 times
            // 365 is 7300 for yearly ones.
            return DefaultRange{365, "1Y"};
        case 'W':
            return DefaultRange{1460, "4Y"};
        case 'M':
            return DefaultRange{2920, "8Y"};
        case 'Q':
            return DefaultRange{4380, "12"};
        case 'Y':
            return DefaultRange{7300, "20"};
        default:
            return std::nullopt;
    }
}

int IntradayRedrawDays(int minutes) {
    switch (minutes) {
        case 1:
            return 1;
        case 5:
            return 2;
        case 10:
            return 7;
        case 15:
            return 10;
        case 45:
            return 12;
        case 30:
            return 15;
        case 60:
            return 20;
        case 120:
            return 30;
        case 240:
            return 60;
        case 480:
            return 120;
        default:
            return 0;
    }
}

// ---- date scroll bars ----

double ScrollMargin(bool intraday) { return intraday ? 0.5 : 10.0; }

namespace {

int ClampPosition(std::int64_t position) { return static_cast<int>(std::clamp<std::int64_t>(position, 0, 100)); }

double WholeDay(TDateTime date) { return std::floor(date); }

}  // namespace

// The bar spans firstDate to a, the latest start that leaves the margin before untilDate. With
// firstDate 0, untilDate 110 and margin 10, a is 100, and fromDate 25 gives 100 - 75 = 25.
int GetFromDatePosition(TDateTime firstDate, TDateTime fromDate, TDateTime untilDate, double margin) {
    const double a = untilDate - margin;
    // No room between the two ends would mean dividing by zero or less; the negated test also
    // catches NaN.
    if (!(a - firstDate > 0)) return 100;
    return ClampPosition(100 - SafeTrunc(100 * (a - fromDate) / (a - firstDate)));
}

// Mirrors the from bar: here a is the earliest end, and a bar with no room stands at 0 instead of
// 100.
int GetUntilDatePosition(TDateTime endDate, TDateTime fromDate, TDateTime untilDate, double margin) {
    const double a = fromDate + margin;
    if (!(endDate - a > 0)) return 0;
    return ClampPosition(100 - SafeTrunc(100 * (endDate - untilDate) / (endDate - a)));
}

TDateTime FromDateAtPosition(int position, TDateTime firstDate, TDateTime untilDate, double margin) {
    TDateTime from = firstDate + (untilDate - margin - firstDate) * position / 100.0;
    // Whole days are compared, so an intraday start on the same day is moved too: until 20.75 with
    // margin 0.5 at position 100 gives 20.25, which becomes 19.75.
    if (!(WholeDay(from) < WholeDay(untilDate))) from = untilDate - 1;
    return from;
}

TDateTime UntilDateAtPosition(int position, TDateTime endDate, TDateTime fromDate, double margin) {
    const double a = fromDate + margin;
    TDateTime until = position >= 100 ? endDate : a + (endDate - a) * position / 100.0;
    if (!(WholeDay(fromDate) < WholeDay(until))) until = fromDate + 1;
    return until;
}

// ---- a minute chart's present ----

TDateTime MinuteChartNow(TDateTime now, TDateTime lastBar) {
    return std::floor(lastBar) == std::floor(now) ? std::max(now, lastBar) : now;
}

// ---- refresh ----

std::string RefreshDataFileName(const SecurityRecord& s, TDateTime now) {
    // Tested before the group, so this chart uses its real-time file whatever group its record
    // has.
    if (s.Number == kOptionsPositionNumber) return RtFileName(now, kRtIndexOptionsSubtype);
    if (s.Group != 7) return GetHistoryFileName(s);
    const std::string tag = s.SectorCode.str();
    if (tag == kTickSourceTag) return TickFileName(now, s.Number);
    if (tag == kRtSourceTag) return RtFileName(now, s.Subtype);
    return "";
}

// ---- intraday templates ----

SecurityRecord MakeIntradayRecord(const SecurityRecord& daily, int minutes) {
    SecurityRecord r = daily;
    const std::uint8_t group = daily.Group;
    // Groups outside these branches keep the tag and subtype of the daily record.
    if (group == 1) {
        r.SectorCode.set(kTickSourceTag);
    } else if ((group >= 2 && group <= 5) || (group == 6 && daily.Class == 18)) {
        r.SectorCode.set(kRtSourceTag);
        if (group == 2) r.Subtype = kRtSharesSubtype;
        if (group == 3) r.Subtype = kRtForeignSubtype;
        if (group == 5) r.Subtype = kRtBondsSubtype;
        if (group == 6) r.Subtype = GetIndexIntradaySource(daily.IndexCode);
    }
    r.IndexCode = minutes;
    r.Group = 7;
    std::string name = daily.Name.str();
    // A name made by an earlier conversion keeps only the security's own name.
    if (name.find("Inday") != std::string::npos) {
        // "Inday 5m | ABC" has " ABC" as its second field; with the blank cut, 15 minutes gives
        // "Inday 15m | ABC" and not a doubled prefix.
        name = ExtractField(name, U'|', 2);
        const auto start = name.find_first_not_of(' ');
        name = start == std::string::npos ? std::string() : name.substr(start);
    }
    r.Name.set("Inday " + IntToStr(minutes) + "m | " + name);
    // Tests the subtype as the branches above left it, so it has to come after them.
    if (r.Subtype != kRtForeignSubtype) r.Symbol.set(IntToStr(daily.Number).substr(0, 8));
    return r;
}

std::optional<int> IntradayTemplateMinutes(const std::string& periodName) {
    // A bare INDAY has no minutes field and is turned down by the test for the separator.
    if (ExtractField(periodName, U'|', 1) != "INDAY" || periodName.find('|') == std::string::npos) return std::nullopt;
    std::int32_t minutes = 0;
    if (!TryStrToInt(ExtractField(periodName, U'|', 2), minutes) || minutes < 1) return std::nullopt;
    return minutes;
}

// ---- texts ----

std::string DwmCaption(const std::string& periodName, bool english) {
    if (periodName == "WEEKS") return english ? "Weekly" : "שבועי";
    if (periodName == "MONTHS") return english ? "Monthly" : "חודשי";
    if (periodName == "QUATERS") return english ? "Quaterly" : "רבעוני";
    if (periodName == "YEARS") return english ? "Yearly" : "שנתי";
    return english ? "Daily" : "יומי";
}

std::string LbcCaption(const std::string& graphKind, bool english) {
    if (graphKind == "CLOSING") return english ? "Line" : "קווי";
    if (graphKind == "CANDLES" || graphKind == "CANDLES4") return english ? "Candles" : "נרות";
    return english ? "Bars" : "עמודות";
}

std::string PriceImageHint(const SecurityRecord& s) {
    switch (s.Group) {
        case 2:
        case 5:
            return ".המחיר באגורות. מחזור המסחר באלפי ש\"ח";
        case 3:
        case 9:
            return ".המחיר בדולר. מחזור המסחר באלפי יחידות";
        case 4:
            return ".המחיר בש\"ח. מחזור המסחר מבטא פוזיציות פתוחות";
        case 6:
            return ".המחיר באגורות. לקרנות נאמנות לא קיימים מחזורי מסחר";
        case 1:
            if (s.Subtype >= 1 && s.Subtype <= 3) return ".המחיר בנקודות. מחזור המסחר במיליוני ש\"ח";
            return "";
        default:
            return "";
    }
}

std::int32_t ArmsBreadthSeries(std::int32_t number) {
    switch (number) {
        case 1334:
            return 18000001;
        case 1333:
            return 18000002;
        case 11111024:
            return 18000003;
        case 11111027:
            return 18000004;
        default:
            return 0;
    }
}

}  // namespace kvt
