#include "tools/demo_server/demo_live_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "database/dates.h"
#include "database/intraday_files.h"
#include "database/master_table.h"
#include "database/platform_ini.h"
#include "database/price_codec.h"
#include "database/quote_id.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "tools/demo_server/demo_live_archives.h"
#include "tools/fixtures/demo_quote_files.h"
#include "tools/fixtures/demo_server_files.h"

namespace kvt {
namespace {

// The security's newest two bars up to lastDay, from the first of the groups that has
// its history.
std::vector<PriceBar> NewestBars(const std::string& root, std::int32_t number, std::uint8_t& group, bool foreign,
                                 std::int32_t lastDay) {
    const std::vector<std::uint8_t> groups = foreign ? std::vector<std::uint8_t>{3, 9}
                                                     : std::vector<std::uint8_t>{2, 4, 5, 6};
    for (const std::uint8_t g : groups) {
        const std::string relative = HistoryFileRelativePath(g, number);
        if (relative.empty() || !FileExists(DemoPath(root, relative))) continue;
        std::vector<PriceBar> bars = ReadHistoryFile(ResolvePath(DemoPath(root, relative)), g);
        std::erase_if(bars, [lastDay](const PriceBar& bar) { return bar.Date > lastDay; });
        if (bars.empty()) continue;
        group = g;
        if (bars.size() > 2) bars.erase(bars.begin(), bars.end() - 2);
        return bars;
    }
    return {};
}

// The real-time files that carry a security of the group on a trading day: those
// the workstation reads its intraday charts from.
std::vector<std::uint8_t> RtSubtypesOf(std::uint8_t group) {
    switch (group) {
        case 2: return {kRtSharesSubtype};
        case 3: return {kRtForeignSubtype};
        case 4: return {kRtIndexOptionsSubtype, kRtDollarOptionsSubtype};
        case 5: return {kRtBondsSubtype};
        default: return {};
    }
}

// The trading of the number's first block in a real-time file's bytes as a bar of the
// day: the first minute's open, the extremes, the last minute's last and the volume of
// its minutes, in the unit of the security's history. nullopt without a trade.
std::optional<PriceBar> BlockTrading(const std::string& bytes, std::int32_t number, std::int32_t day) {
    std::optional<PriceBar> bar;
    bool inBlock = false;
    std::int64_t volume = 0;
    for (std::size_t at = 0; at + sizeof(RtRecord) <= bytes.size(); at += sizeof(RtRecord)) {
        RtRecord r{};
        std::memcpy(&r, bytes.data() + at, sizeof r);
        if (r.Minute == kRtBlockHeaderMinute) {
            if (inBlock) break;
            inBlock = r.Last == number;
            continue;
        }
        if (!inBlock || r.Minute < 0 || r.Minute >= kMinutesPerDay || r.Last <= 0) continue;
        const double last = r.Last / kIntradayPriceScale;
        const double open = r.Open > 0 ? r.Open / kIntradayPriceScale : last;
        const double high = std::max(r.High / kIntradayPriceScale, last);
        const double low = r.Low > 0 ? std::min(r.Low / kIntradayPriceScale, last) : last;
        if (!bar) {
            bar = PriceBar{};
            bar->Date = day;
            bar->Open = open;
            bar->High = std::max(high, open);
            bar->Low = std::min(low, open);
        }
        bar->High = std::max(+bar->High, high);
        bar->Low = std::min(+bar->Low, low);
        bar->Close = last;
        volume += std::max<std::int32_t>(r.Volume, 0);
    }
    if (bar) bar->Volume = static_cast<std::int32_t>(std::min<std::int64_t>(volume, INT32_MAX));
    return bar;
}

// The security's trading of the clock's day up to the clock, from the day's
// real-time files exactly as the server gives them at that clock (the archives below
// "Live/", demo_live_archives.h), so that the quote and the intraday chart of the same
// moment show one trading. nullopt when the files hold no trade of it so far.
std::optional<PriceBar> LiveTrading(const std::string& root, std::int32_t number, std::uint8_t group,
                                    TDateTime now) {
    const auto day = static_cast<std::int32_t>(std::floor(now));
    for (const std::uint8_t subtype : RtSubtypesOf(group)) {
        const std::string name = DateToYmd(day) + "." + RtFileKind(subtype);
        const auto bytes = LiveArchiveEntry(root, "user/ver43zip/" + name + ".zip", name, now);
        if (!bytes) continue;
        if (auto bar = BlockTrading(*bytes, number, day)) return bar;
    }
    return std::nullopt;
}

// A price as the reply writes it: a plain decimal to the ten-thousandth, the finest
// price of the folder's files (real-time files hold prices x 10000; shares abroad
// under a dollar trade in ten-thousandths), so that the quote shows the very price
// of the chart's bars.
std::string Price(double value) {
    return FloatToStr(std::nearbyint(value * kIntradayPriceScale) / kIntradayPriceScale);
}

std::string Two(int value) { return value < 10 ? "0" + IntToStr(value) : IntToStr(value); }

}  // namespace

DemoReply DemoQuotePage(const std::string& root, const std::string& theId, const std::string& fieldCode,
                        bool foreign, TDateTime now) {
    const DemoReply none{200, "|||0\r\n", "text/plain"};
    // The demo account's code, whatever the request names: another code gives
    // another number, which names no security.
    (void)fieldCode;
    const PlatformSettings defaults = DefaultPlatformSettings();
    const auto number = DecodeQuoteRequestId(theId, fixtures::kDemoFieldCode, defaults.QuoteIdMultiplier,
                                             defaults.QuoteIdAddend);
    if (!number || *number <= 0) return none;
    const auto day = static_cast<std::int32_t>(std::floor(now));
    const int minutes = static_cast<int>(std::floor((now - day) * kMinutesPerDay + 1e-6));
    const int hour = minutes / 60, minute = minutes % 60;
    // The day's trading counts only once the security's market has opened; none of a
    // later day ever does.
    const int opens = foreign ? fixtures::kDemoAbroadOpenMinute : fixtures::kDemoTelAvivOpenMinute;
    const bool opened = minutes >= opens;
    std::uint8_t group = 0;
    std::vector<PriceBar> bars = NewestBars(root, *number, group, foreign, opened ? day : day - 1);
    if (bars.empty()) return none;
    // The day's trading is the security's bar of the clock's day in its history, once
    // the histories hold it, and until then what the day's real-time files hold of it
    // up to the clock. Without either it has not traded that day (its market has not
    // opened, or no deal so far): the close before is the base and the quote carries
    // no trade, as the data server answers before the opening. A price lacking is "0",
    // and the time of the last deal one blank, so that the workstation makes no bar of
    // the day from it.
    std::optional<PriceBar> today;
    if (bars.back().Date == day) {
        today = bars.back();
        bars.pop_back();
    } else if (opened) {
        today = LiveTrading(root, *number, group, now);
    }
    const bool traded = today.has_value();
    const PriceBar bar = traded ? *today : PriceBar{};
    const double base = !bars.empty() ? +bars.back().Close : bar.Open;
    const double last = bar.Close;
    const double quoted = traded ? last : base;  // the book lies around it
    const double tick = quoted >= 1000 ? 10 : quoted >= 100 ? 1 : 0.01;
    std::vector<std::string> f(37);
    f[1] = traded ? IntToStr(hour) + ":" + Two(minute) : " ";
    f[2] = FormatDateTime("dd/mm/yyyy", now) + " " + Two(hour) + ":" + Two(minute);
    f[3] = Price(base);
    f[4] = Price(bar.Open);
    f[5] = Price(last);
    f[6] = Price(bar.High);
    f[7] = Price(bar.Low);
    // The workstation takes a quote's volume from field 9 times 0.001 for groups 2, 4
    // and 5 and as it stands for group 6 (turnover), from field 8 for the others, in
    // the unit of the history: Tel Aviv histories hold the turnover in thousands of
    // shekels at prices in agorot. So the day's volume is one number before and after
    // a quote.
    const double volume = bar.Volume;
    double units = volume, turnover = volume * last;
    if (group == 2 || group == 5) {
        turnover = volume * 1000;
        units = last > 0 ? turnover * 100 / last : 0;
    } else if (group == 4) {
        turnover = volume * 1000;
    } else if (group == 6) {
        turnover = volume;
    }
    f[8] = IntToStr(static_cast<std::int64_t>(std::llround(units)));
    f[9] = IntToStr(static_cast<std::int64_t>(std::llround(turnover)));
    const int bidPrice[5] = {11, 12, 13, 29, 30}, bidQty[5] = {14, 15, 16, 33, 34};
    const int askPrice[5] = {17, 18, 19, 31, 32}, askQty[5] = {20, 21, 22, 35, 36};
    for (int i = 0; i < 5; ++i) {
        f[bidPrice[i]] = Price(quoted - tick * (i + 1));
        f[askPrice[i]] = Price(quoted + tick * (i + 1));
        f[bidQty[i]] = IntToStr(1200 * (i + 1) + *number % 700);
        f[askQty[i]] = IntToStr(900 * (i + 1) + *number % 500);
    }
    f[23] = f[25] = IntToStr(hour);
    f[24] = f[26] = IntToStr(minute);
    f[27] = IntToStr(traded ? 250 + *number % 4000 : 0);
    f[28] = IntToStr(traded ? 40 + *number % 900 : 0);
    std::string line;
    for (int i = 1; i <= 36; ++i) line += (i > 1 ? "|" : "") + f[i];
    return DemoReply{200, Utf8ToCp1255(line) + "\r\n", "text/plain"};
}

DemoReply DemoNewsPage(const std::string& root, const std::string& kind, const std::string& theNumber,
                       TDateTime now, const std::string& baseUrl) {
    (void)root;
    const PlatformSettings defaults = DefaultPlatformSettings();
    const auto number = DecodeQuoteRequestId(theNumber, fixtures::kDemoFieldCode, defaults.QuoteIdMultiplier,
                                             defaults.QuoteIdAddend);
    if (!number || (kind != "isrnew" && kind != "hulnew")) return DemoReply{200, "", "text/plain"};
    static const char* const kHeadlines[] = {"<b>החברה מדווחת</b> על צמיחה & רווח שיא", "זימון אסיפה כללית",
                                             "דוח מיידי: עסקה & הסכם מסגרת", "שינוי בהחזקות בעל עניין",
                                             "<b>הודעה</b> על חלוקת דיבידנד"};
    std::string body;
    int i = 0;
    for (const char* headline : kHeadlines) {
        const std::int32_t code = *number % 100000 * 10 + i;
        const TDateTime day = std::floor(now) - 3 * i;
        body += IntToStr(code) + "|" + FormatDateTime("dd/mm/yyyy", day) + "|||" + headline + "|" + baseUrl + "news/" +
                IntToStr(code) + ".html\r\n";
        ++i;
    }
    return DemoReply{200, Utf8ToCp1255(body), "text/plain"};
}

}  // namespace kvt
