#include "chart/refresh_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "database/data_file_cache.h"
#include "database/dates.h"
#include "database/globals.h"
#include "database/intraday_files.h"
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
    // Copies of the fields: the bar is packed, not aligned for a reference.
    q.High = std::max(+q.High, +q.Close);
    q.Low = std::min(+q.Low, +q.Close);
    if (q.Low == 0) q.Low = q.High;
    // The open is one of the day's trades: the day's range holds it.
    if (q.Open != 0) {
        q.High = std::max(+q.High, +q.Open);
        q.Low = q.Low == 0 ? +q.Open : std::min(+q.Low, +q.Open);
    }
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
    // A bar that starts opens at its day's open; without one, at its first price.
    const double firstOpen = q.Open != 0 ? +q.Open : +q.Close;
    if (daily) {
        if (q.High != 0) last.High = q.High;
        if (last.High < q.Close || last.High == 0) last.High = q.Close;
        if (q.Low != 0) last.Low = q.Low;
        if (last.Low > q.Close || last.Low == 0) last.Low = q.Close;
        if (q.Open != 0 || out.NewBar) last.Open = firstOpen;
        if (q.Volume != 0) last.Volume = q.Volume;
    } else {
        last.High = HighestOf({last.High, q.High, q.Close});
        last.Low = LowestOf({last.Low, q.Low, q.Close});
        if (q.Volume != 0) last.Volume = last.Volume + q.Volume - lastDayVolume;
        lastDayVolume = q.Volume;
        const int d = DayOfWeek(q.Date);
        const bool weekOpens = c.Period == "WEEKS" && ((c.WeekStart == 5 && d == 1) || (c.WeekStart == 6 && d == 2));
        // A bar just started opens at its first quote.
        if (weekOpens || newPeriod || out.NewBar) last.Open = firstOpen;
    }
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
    if (number == 1334 || number == 1339 || number == 11111024 || number == 11111028)
        q.Close = TickerValueOf(number).Value;
    return q;
}

MergeOutcome MergeDayQuoteIntoSeries(TStockGraph& g, const MergeContext& c, const PriceBar& q,
                                     std::int64_t& lastDayVolume, bool percent) {
    if (g.BarCount() < 1) return {};
    // The merge sets the open only when it takes the quote's; an open it leaves
    // stays unknown here and unchanged in the series.
    const double unknown = std::numeric_limits<double>::quiet_NaN();
    MergeBar last{g.LastBarDate(), unknown, g.LastHigh(), g.LastLow(), g.LastClose(), g.LastVolume()};
    const MergeBar before = last;
    const MergeOutcome out = MergeDayQuote(c, q, last, lastDayVolume);
    if (!out.Applied) return out;
    if (percent) g.RestorePrices();
    if (out.NewBar) g.AppendBar();
    if (out.NewBar || !(last.Date == before.Date && std::isnan(last.Open) && last.High == before.High &&
                        last.Low == before.Low && last.Close == before.Close && last.Volume == before.Volume)) {
        g.SetLastBarDate(last.Date);
        if (!std::isnan(last.Open)) g.SetLastOpen(last.Open);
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
