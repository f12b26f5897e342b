#include "chart/refresh_rules.h"

#include <algorithm>
#include <cmath>

#include "database/data_file_cache.h"
#include "database/dates.h"
#include "database/globals.h"
#include "database/intraday_files.h"
#include "database/quote_prices.h"
#include "database/security_news_file.h"
#include "database/text_utils.h"
#include "database/ticker_values.h"
#include "engine/aggregation.h"
#include "engine/stock_graph.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"

namespace kvt {

namespace {

bool In(std::uint8_t v, std::initializer_list<int> list) {
    return std::find(list.begin(), list.end(), static_cast<int>(v)) != list.end();
}

TDateTime Day(TDateTime t) { return std::floor(t); }

// The larger (smaller) of the values, a 0 counting as missing.
double HighestOf(std::initializer_list<double> values) {
    double best = 0;
    for (double v : values)
        if (v != 0 && (best == 0 || v > best)) best = v;
    return best;
}
double LowestOf(std::initializer_list<double> values) {
    double best = 0;
    for (double v : values)
        if (v != 0 && (best == 0 || v < best)) best = v;
    return best;
}

}  // namespace

bool StartsNewBar(const MergeContext& c, TDateTime q, TDateTime end, bool& newPeriod) {
    newPeriod = false;
    const std::string& p = c.Period;
    if (p == "DAYS" || p.empty()) return true;
    if (p == "MONTHS" || p == "QUATERS") {
        const bool starts = p == "MONTHS" ? MonthChanged(q, end) : QuarterStarted(q, end);
        newPeriod = starts;
        return starts;
    }
    if (p != "WEEKS") return false;
    const int d = DayOfWeek(q), e = DayOfWeek(end);
    const std::uint8_t g = c.Group, s = c.Subtype;
    // Tel Aviv weeks start on Sunday, foreign ones on Monday; a week that had no
    // first day starts on the first quote after a week that ended on its last day.
    const bool telAviv = In(g, {2, 4, 5, 6});
    const bool foreign = In(g, {3, 9});
    const bool localIndex = g == 1 && s >= 1 && s <= 3;
    const bool worldIndex = g == 1 && (In(s, {4, 5, 6, 7, 8, 9, 10, 12, 32}));
    if (d == 3 && foreign && e == 7) newPeriod = true;
    if (d == 1 && telAviv) return true;
    if ((d == 2 && foreign) || (d == 1 && localIndex)) return true;
    if (d == 2 && worldIndex) return true;
    if (d >= 2 && d <= 4 && telAviv && e == 5) return true;
    if ((d == 3 && foreign && e == 6) || (d >= 2 && d <= 4 && localIndex && e == 5)) return true;
    if (d == 3 && worldIndex && e == 6) return true;
    return false;
}

MergeOutcome MergeDayQuote(const MergeContext& c, PriceBar q, MergeBar& last, std::int64_t& lastDayVolume) {
    MergeOutcome out;
    const bool hasQuote = q.Date != 0 && q.Close != 0;
    if (!c.Building && !hasQuote) return out;
    // A quote of an earlier day than the last bar's never changes it.
    if (q.Date != 0 && q.Date < Day(last.Date)) return out;
    // The quote's range holds its close and its open (one of the day's trades); a
    // high or low it lacks (0) is one it does not know. (Copies of the fields: the
    // bar is packed, not aligned for a reference.)
    const bool hasHigh = q.High != 0, hasLow = q.Low != 0;
    const double high = HighestOf({+q.High, +q.Close, +q.Open});
    const double low = LowestOf({+q.Low, +q.Close, +q.Open});
    bool change;
    if (last.Close != q.Close) {
        change = true;
    } else if (q.Volume != 0 && q.Volume != last.Volume) {
        change = true;
    } else if (Day(last.Date) == q.Date) {
        change = false;
        if (!c.Building) return out;
    } else {
        change = true;
    }
    out.Applied = true;
    if (!hasQuote) return out;
    const bool daily = c.Period == "DAYS" || c.Period.empty();
    bool newPeriod = false;
    if (q.Date > Day(last.Date) && StartsNewBar(c, q.Date, last.Date, newPeriod) && c.Period != "YEARS") {
        out.NewBar = true;
        last = MergeBar{};
        // The day's earlier contribution belonged to the bar before.
        lastDayVolume = 0;
    }
    if (change || out.NewBar) {
        last.Date = q.Date;
        last.Close = q.Close;
    }
    // A bar that starts opens at its day's open; without one (nor one of its own),
    // at its first price.
    const double firstOpen = q.Open != 0 ? +q.Open : +q.Close;
    if (daily) {
        // The day's high and low the quote has replace the bar's; one it lacks
        // leaves the bar's, which its close and open may widen.
        last.High = hasHigh ? high : HighestOf({last.High, high});
        last.Low = hasLow ? low : LowestOf({last.Low, low});
        if (q.Open != 0 || out.NewBar || last.Open == 0) last.Open = firstOpen;
        if (q.Volume != 0) last.Volume = q.Volume;
    } else {
        last.High = HighestOf({last.High, high});
        last.Low = LowestOf({last.Low, low});
        if (q.Volume != 0) last.Volume = last.Volume + q.Volume - lastDayVolume;
        lastDayVolume = q.Volume;
        const int d = DayOfWeek(q.Date);
        const bool weekOpens = c.Period == "WEEKS" && ((c.WeekStart == 5 && d == 1) || (c.WeekStart == 6 && d == 2));
        // A bar or period just started opens at its first quote; on a week's first
        // day the quote's open is the week's, and one it lacks leaves the bar's.
        if (newPeriod || out.NewBar || last.Open == 0)
            last.Open = firstOpen;
        else if (weekOpens && q.Open != 0)
            last.Open = q.Open;
    }
    // The open the bar keeps is one of its trades as well: its range holds it, as it
    // holds the close, whatever the quote lacked.
    last.High = HighestOf({last.High, last.Open});
    last.Low = LowestOf({last.Low, last.Open});
    return out;
}

MergeContext ChartMergeContext(const SecurityRecord& security, const std::string& period, bool building) {
    MergeContext c;
    c.Period = period.empty() ? "DAYS" : period;
    c.Group = security.Group;
    c.Subtype = security.Subtype;
    c.WeekStart = WeekStartFor(security.Group, security.Subtype);
    c.Building = building;
    return c;
}

DayQuoteBar ChartDayQuote(const SecurityRecord& security, TDateTime now) {
    DayQuoteBar q = GetDayQuote(security.Number, security.Group, security.Subtype, security.Class, now, true);
    if (security.Group == 4) q.Volume = 0;
    const std::int32_t number = security.Number;
    if (number == 1334 || number == 1339 || number == 11111024 || number == 11111028) {
        // The ticker's value is the close; one that is no price of the group gives none.
        const double value = TickerValueOf(number).Value;
        q.Close = IsGroupPrice(value, security.Group) ? value : 0;
    }
    return q;
}

MergeOutcome MergeDayQuoteIntoSeries(TStockGraph& g, const MergeContext& c, const PriceBar& q,
                                     std::int64_t& lastDayVolume, bool percent) {
    if (g.BarCount() < 1) return {};
    // The merge reads and writes prices: a series shown in percent goes back to
    // them first, so that the bar it reads is in the quote's unit.
    if (percent) g.RestorePrices();
    MergeBar last{g.LastBarDate(), g.LastOpen(), g.LastHigh(), g.LastLow(), g.LastClose(), g.LastVolume()};
    const MergeBar before = last;
    const MergeOutcome out = MergeDayQuote(c, q, last, lastDayVolume);
    if (out.NewBar) g.AppendBar();
    if (out.Applied &&
        (out.NewBar || !(last.Date == before.Date && last.Open == before.Open && last.High == before.High &&
                         last.Low == before.Low && last.Close == before.Close && last.Volume == before.Volume))) {
        g.SetLastBarDate(last.Date);
        g.SetLastOpen(last.Open);
        g.SetLastHigh(last.High);
        g.SetLastLow(last.Low);
        g.SetLastClose(last.Close);
        g.SetLastVolume(last.Volume);
    }
    if (percent) g.ConvertToPercent();
    return out;
}

double RealTimeBarPrice(std::int32_t number, double price, bool intraday) {
    if (intraday && (number == 576017 || number == 739037 || number == 759019)) return price / 100;
    return price;
}

bool RealTimeQuoteLands(TDateTime lastBar, TDateTime quoteTime, bool intraday) {
    if (quoteTime == 0 || Day(quoteTime) != Day(lastBar)) return false;
    return !intraday || lastBar <= quoteTime;
}

std::optional<IndayFetch> PlanIndayFetch(const SecurityRecord& s, TDateTime now) {
    const std::string tag = s.SectorCode.str();
    const std::string ymd = DateToYmd(now);
    IndayFetch f;
    if (tag == kTickSourceTag) {
        f.ServerName = "indayv/" + ymd + "." + IntToStr(s.Number);
        f.UnzipFolder = DataFolder + "Database/IndayV/";
        f.FromDatabaseArea = true;
        return f;
    }
    if (tag != kRtSourceTag) return std::nullopt;
    struct Kind {
        std::uint8_t subtype;
        const char* extension;
        RtSnapshotKind kind;
    };
    static constexpr Kind kinds[] = {{kRtSharesSubtype, ".Tas_kvi", RtSnapshotKind::Shares},
                                     {kRtBondsSubtype, ".Tab_kvi", RtSnapshotKind::Bonds},
                                     {kRtForeignSubtype, ".Hul_kvi1", RtSnapshotKind::Foreign},
                                     {kRtIndexOptionsSubtype, ".Maof_kvi", RtSnapshotKind::Options},
                                     {kRtDollarOptionsSubtype, ".Dol_kvi", RtSnapshotKind::DollarOptions}};
    for (const Kind& k : kinds) {
        if (s.Subtype != k.subtype) continue;
        f.ServerName = ymd + k.extension;
        f.UnzipFolder = DataFolder + "Database/RtV/";
        f.FromDatabaseArea = false;
        f.Kind = k.kind;
        return f;
    }
    return std::nullopt;
}

std::string NewsFileName(const SecurityRecord& s) {
    const std::string key = In(s.Group, {2, 5, 6}) ? IntToStr(s.Number) : s.Symbol.str();
    const std::string safe = SafeFileName(key);
    return safe.empty() ? "" : DataFolder + "Database/DataNews/" + safe + ".kvt";
}

std::vector<NewsItem> ReadNewsFile(const std::string& fileName) {
    std::vector<NewsItem> items;
    if (fileName.empty()) return items;
    // The rows the real-time window lists, within its bounds.
    const std::optional<std::vector<NewsRow>> rows = ReadSecurityNewsRows(fileName);
    if (!rows) return items;
    for (const NewsRow& row : *rows) {
        NewsItem item;
        if (!TryStrToInt(row[2], item.Id)) continue;
        try {
            item.Date = StrToDate(row[1]);
        } catch (const std::exception&) {
            continue;
        }
        item.Headline = LeftCharacters(row[0], kNewsHeadlineCharacters);
        items.push_back(std::move(item));
    }
    return items;
}

std::shared_ptr<const std::vector<NewsItem>> NewsFileItems(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    // A few securities' lists: the charts open at once, each redrawn and clicked often.
    static ParsedFileCache<std::vector<NewsItem>> cache(16);
    return cache.get(fileName, [](const FileStamp& stamp) {
        return std::make_shared<const std::vector<NewsItem>>(ReadNewsFile(stamp.Path));
    });
}

TDateTime NearestNewsDate(const std::vector<NewsItem>& items, TDateTime date, const std::string& period) {
    if (period == "MONTHS" || items.empty()) return 0;
    const TDateTime day = Day(date);
    const NewsItem* best = nullptr;
    for (const NewsItem& item : items)
        if (!best || std::fabs(Day(item.Date) - day) < std::fabs(Day(best->Date) - day)) best = &item;
    return std::fabs(Day(best->Date) - day) < 5 ? Day(best->Date) : 0;
}

}  // namespace kvt
