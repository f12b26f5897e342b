/*
 * Turns intraday bars and the option table into plain point lists for charts. MarketStatusDay
 * picks the trading day, IntradayStatusPoints loads that day's bars through the record built by
 * IntradaySeriesRecord, and LastCloseText formats the final point. SmilePoints works apart from
 * these, straight from the shared option table.
 */
#include "options/market_status.h"

#include <memory>

#include "database/intraday_files.h"
#include "options/option_table.h"
#include "platform/sys/number_format.h"

namespace kvt {

TDateTime MarketStatusDay(TDateTime now) {
    const int day = DatePart(now);
    const bool early = now - day < EncodeTime(9, 30, 0);
    const int weekday = DayOfWeek(day);
    if (early && weekday >= 2 && weekday <= 6) return day - 1;
    if (early && weekday == 1) return day - 3;
    // Saturday matches neither test above, so it returns itself even before 9:30.
    return day;
}

SecurityRecord IntradaySeriesRecord(std::int32_t number) {
    SecurityRecord record{};
    record.Group = 7;
    record.Number = number;
    record.Symbol.set(std::to_string(number));
    record.IndexCode = 1;
    record.SectorCode.setRaw(kTickSourceTag);
    return record;
}

std::vector<StatusPoint> IntradayStatusPoints(std::int32_t number, TDateTime day, bool ordinalX, int fromMinute) {
    const auto bars = std::make_unique<IntradayDayBars>();
    LoadIntradayDay(IntradaySeriesRecord(number), 1, day, *bars);
    std::vector<StatusPoint> points;
    for (int i = 1; i <= bars->Count && i <= kMaxIntradayDayBars; ++i) {
        const double time = bars->Date[static_cast<std::size_t>(i)];
        // Rounding absorbs floating-point error: 9:46 may come out as 585.9999, and truncating it
        // to 585 would drop the bar when fromMinute is 586.
        const int minute = static_cast<int>(SafeRound((time - DatePart(time)) * 1440.0));
        if (minute < fromMinute) continue;
        StatusPoint p;
        // The ordinal counts kept points, so the first bar after fromMinute gets 1.
        p.X = ordinalX ? static_cast<double>(points.size() + 1) : minute;
        p.Y = bars->Close[static_cast<std::size_t>(i)];
        p.Label = FormatDateTime("hh:mm", time).substr(0, 5);
        points.push_back(std::move(p));
    }
    return points;
}

std::vector<StatusPoint> SmilePoints(std::string_view monthCode, std::int32_t atm) {
    std::vector<StatusPoint> points;
    // Stops one short of OptionCount because entry i + 1 is read too.
    for (int i = 1; i < OptionCount; ++i) {
        const OptionEntry& a = OptionTable[i];
        const OptionEntry& b = OptionTable[i + 1];
        if (a.Strike != b.Strike || a.MonthCode != monthCode || b.MonthCode != monthCode) continue;
        if (a.ImpliedVol == 0 || b.ImpliedVol == 0) continue;
        if (a.Strike < atm - 40 || a.Strike > atm + 40) continue;
        const bool wantPut = a.Strike < atm;
        // Put and call may come in either order: with atm 500, strike 490 takes whichever entry is
        // the put and strike 500 the other one.
        const OptionEntry& pick = (a.Kind == "P") == wantPut ? a : b;
        points.push_back({static_cast<double>(a.Strike), pick.ImpliedVol * 100.0, std::to_string(a.Strike)});
    }
    return points;
}

std::string LastCloseText(const std::vector<StatusPoint>& points) {
    return points.empty() ? std::string() : FormatNumber("%f", points.back().Y);
}

}  // namespace kvt
