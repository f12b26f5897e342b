/*
 * Turns records into result rows in two stages. The record's half tests volume, candles, chart,
 * signal, event slots and trade status, and yields a kind, letter, period and code. The list's
 * half finds the security in the run's master table, decides its membership by the sector mode and
 * hands each member row to the result table. Security lookups are cached in the scan context per
 * record, while the row source and the emitted flag stay with the record, so rows emitted later
 * can reuse them.
 */
#include "scanner/scan_rows.h"

#include "database/logs.h"
#include "database/master_table.h"
#include "database/watch_list.h"
#include "platform/sys/number_format.h"

namespace kvt {
namespace {

// Group-list entries whose ticks narrow the US rows to the index member lists.
constexpr int kDowEntry = 26, kNasdaqEntry = 27, kSp400Entry = 28, kSp500Entry = 29, kSp600Entry = 30;

// Carries no close, because all three charts are tested against the one close of the statistics
// record.
struct Bar {
    double Open, High, Low;
};

// Any letter other than 'M' or 'W' gives the daily bar.
Bar BarOf(const DayStatsRecord& s, char chart) {
    switch (chart) {
        case 'M': return {s.OpenMonthly, s.HighMonthly, s.LowMonthly};
        case 'W': return {s.OpenWeekly, s.HighWeekly, s.LowWeekly};
        default: return {s.OpenDaily, s.HighDaily, s.LowDaily};
    }
}

// The volume and candle quick filters (monthly, weekly, daily), items up to lastItem.
bool VolumeAndCandlesPass(const ScanCriteria& c, const RecordScan& r, int lastCandleItem) {
    if (!QuickVolumePasses(c.QuickVolume, r.Event->AvgVolume3M)) return false;
    const double close = r.Stats->Close;
    // The three candle items are joined by "and": a record passes only when its monthly, weekly
    // and daily bars each satisfy their own item.
    const std::pair<int, char> candles[] = {{c.QuickMonthly, 'M'}, {c.QuickWeekly, 'W'}, {c.QuickDaily, 'D'}};
    for (const auto& [item, chart] : candles) {
        const Bar bar = BarOf(*r.Stats, chart);
        if (!QuickCandlePasses(item, bar.Open, bar.High, bar.Low, close, lastCandleItem)) return false;
    }
    return true;
}

// FindSecurity by the record's number with the group hint, in the run's tables.
const SecurityRecord& FindScanSecurity(ScanContext& ctx, const RecordScan& r, std::uint8_t groupHint) {
    // One slot more than the event count, because records are numbered from 1. A changed count
    // clears the whole cache, since its indexes would belong to other records.
    const auto records = static_cast<std::size_t>(ctx.Tables.Day->EventCount) + 1;
    if (ctx.Securities.size() != records) ctx.Securities.assign(records, {});
    ScanContext::FoundSecurity& found = ctx.Securities[static_cast<std::size_t>(r.Index)];
    // A slot remembers the last hint only. Asking for the same record with another hint searches
    // again and overwrites it, so alternating hints gain nothing from the cache.
    if (found.Hint != groupHint) found = {groupHint, ctx.Master->findIndex("", 0, r.number(), "", groupHint)};
    return ctx.Master->security(found.Index);
}

// The emitters' membership test by the sector mode. statusRow: in US sector
// mode the sector code is compared whatever its value.
bool IsMemberByMode(const ScanContext& ctx, std::string_view listName, const SecurityRecord& s, bool statusRow) {
    // In mode 0 a watch-list pass accepts every security; otherwise an unset ListTest accepts
    // none. Modes not listed here accept nothing.
    switch (ctx.ScanSectorMode) {
        case 0: return ctx.WatchListPass != 0 || (ctx.ListTest && ctx.ListTest(s));
        case 2:
        // The sector code is stored as text; one that is not a number counts as 0 before its name
        // is compared with the list's.
        case 5: return GetTypeName(ctx.ScanSectorMode, StrToIntDef(s.SectorCode.str(), 0)) == listName;
        case 6: return GetTypeName(6, s.Subtype) == listName;
        case 9: {
            const std::int32_t sector = s.ForeignSectorCode;
            // The last two digits of the security's code are dropped: 4512 / 100 = 45 matches a
            // chosen 45. For rows other than status rows, a choice above 9900 means a subtype
            // instead, so 9928 asks for subtype 28, and 9900 itself matches nothing.
            if (statusRow || ctx.UsSectorCode < 9900) return sector / 100 == ctx.UsSectorCode;
            if (ctx.UsSectorCode > 9900) return s.Subtype == ctx.UsSectorCode - 9900;
            return false;
        }
        default: return false;
    }
}

void HandOver(ScanContext& ctx, RecordScan& r, const SecurityRecord& security, char letter, char period,
              std::int32_t code) {
    // Must run before the row is added, which sets Emitted: FoundCount then counts records, not
    // rows, however many rows one record gives.
    if (!r.Emitted) ++ctx.FoundCount;
    // The record's rows in one list name one security and share one source, which
    // refers to the security in the run's master-table snapshot.
    if (!r.Source || r.Source->Security != &security)
        r.Source = ctx.Results.AddSource(
            {ScanRowRecords{*r.Event, *r.Stats, security, r.Bond, r.Fund, r.Returns, r.Foreign}, &security, r.Values,
             ctx.Display, ctx.Names},
            ctx.Master);
    // A reused source shows the record's values as they stood when the source was added; later
    // changes to them do not reach its rows.
    Add_ItemtoList(ctx.Results, r.Source, letter, period, code, r.Emitted);
}

bool IsUsListName(std::string_view listName) {
    return listName == group_list::AllUsSecurities || listName == group_list::UsWithoutEtfs;
}

// The list's half of the three emitters for one record, each lookup and membership
// test made at most once.
class ListMembership {
public:
    ListMembership(ScanContext& ctx, std::string_view listName, const RecordScan& r)
        : ctx_(ctx), listName_(listName), record_(r) {}

    // The security of a row of the kind when it belongs to the list; nullptr when not.
    const SecurityRecord* member(RowKind kind) {
        // The kind indexes both arrays, so RowKind must keep to the values 0 to 2.
        const int k = static_cast<int>(kind);
        if (!decided_[k]) {
            decided_[k] = true;
            member_[k] = decide(kind);
        }
        // An event row may name a different security than the other kinds, because only its
        // decision can fall back to another group. That decision has to run first, as it sets
        // eventSecurity_.
        return member_[k] ? (kind == RowKind::Event ? eventSecurity_ : &listSecurity()) : nullptr;
    }

private:
    // FindSecurity with the list's group hint.
    const SecurityRecord& listSecurity() {
        if (!security_) security_ = &FindScanSecurity(ctx_, record_, ctx_.ListGroup);
        return *security_;
    }

    // A security number of 0 means nothing was found and refuses every kind. Range rows ask
    // ListTest directly, whatever the sector mode; status and event rows go by the mode.
    bool decide(RowKind kind) {
        const SecurityRecord& s = listSecurity();
        switch (kind) {
            case RowKind::Range: return s.Number != 0 && ctx_.ListTest && ctx_.ListTest(s);
            case RowKind::Status: return s.Number != 0 && IsMemberByMode(ctx_, listName_, s, true);
            case RowKind::Event: break;
        }
        eventSecurity_ = &s;
        // The second search, with group 3, is made only for the two US lists and only when the
        // list's own hint found nothing.
        if (eventSecurity_->Number == 0 && IsUsListName(listName_)) eventSecurity_ = &FindScanSecurity(ctx_, record_, 3);
        if (eventSecurity_->Number == 0) return false;
        return IsEventRowMember(*eventSecurity_);
    }

    bool IsEventRowMember(const SecurityRecord& s) const {
        bool member = IsMemberByMode(ctx_, listName_, s, false);
        const auto& groups = ctx_.Criteria.Groups;
        // A ticked Dow or Nasdaq entry admits group 3 securities of subtype 28 or 29 even when the
        // mode's test refused them.
        if ((groups[kDowEntry] || groups[kNasdaqEntry]) && s.Group == 3 && (s.Subtype == 28 || s.Subtype == 29))
            member = true;
        // The index lists narrow the rows only in mode 0 and outside a watch-list pass; in other
        // modes the membership decided above stands.
        if (member && ctx_.ScanSectorMode == 0 && ctx_.WatchListPass == 0) {
            if ((groups[kDowEntry] || groups[kNasdaqEntry]) && s.Group == 3) member = ctx_.IsUsIndexMember(s);
            if ((groups[kSp400Entry] || groups[kSp500Entry] || groups[kSp600Entry]) && s.Group == 9)
                member = member && ctx_.IsUsIndexMember(s);
        }
        return member;
    }

    // References to the caller's objects, so an instance must not outlive the call that made it or
    // be used for another record or list.
    ScanContext& ctx_;
    std::string_view listName_;
    const RecordScan& record_;
    // Records of the run's master-table snapshot.
    const SecurityRecord* security_ = nullptr;
    const SecurityRecord* eventSecurity_ = nullptr;
    bool decided_[3] = {false, false, false};
    bool member_[3] = {false, false, false};
};

}  // namespace

bool Has_Event(std::int32_t code, char letter, char period, const DayEventRecord& record) {
    if (code > 300) return true;
    for (int i = 0; i < 8; ++i) {
        // One slot must match in code, letter and chart together; a letter from one slot and a
        // chart from another do not combine.
        if (record.EventCodes[i] != code) continue;
        if (letter != 0 && record.EventLetters[i] != letter) continue;
        if (period != 0 && record.ChartLetters[i] != period) continue;
        return true;
    }
    return code == 0;
}

// Slot order decides, not the size of the code: with 235 in the first slot and 83 in the second,
// the range 80 to 240 gives 235. A range that includes 0 could return an empty match that reads as
// "none".
std::int32_t Find_Event_In_Range(std::int32_t lowest, std::int32_t highest, char letter, const DayEventRecord& record,
                                 char period) {
    for (int i = 0; i < 8; ++i) {
        const std::int32_t code = record.EventCodes[i];
        if (code < lowest || code > highest) continue;
        if (letter != 0 && record.EventLetters[i] != letter) continue;
        if (period != 0 && record.ChartLetters[i] != period) continue;
        return code;
    }
    return 0;
}

bool QuickChartPasses(int item, char period) {
    switch (period) {
        case 'D': return item == 0 || item == 1;
        case 'W': return item == 0 || item == 2;
        case 'M': return item == 0 || item == 3;
        default: return true;
    }
}

bool QuickSignalPasses(int item, char letter) {
    if (item == 1) return letter == 'B' || letter == 'U';
    if (item == 2) return letter == 'S' || letter == 'D';
    return true;
}

// The limits are inclusive, so an average of exactly 100 passes both item 1 and item 2.
bool QuickVolumePasses(int item, std::int32_t averageVolume3M) {
    switch (item) {
        case 1: return averageVolume3M <= 100;
        case 2: return averageVolume3M >= 100;
        case 3: return averageVolume3M >= 1000;
        default: return true;
    }
}

bool QuickCandlePasses(int item, double open, double high, double low, double close, int lastItem) {
    if (item < 1 || item > lastItem) return true;
    const double range = high - low;
    switch (item) {
        case 1: return close >= open;
        // With low 100 and high 110 the close must lie above 109: 109.5 gives 0.05 and passes, 109
        // gives 0.1 and fails. A bar without range passes at once, which also keeps the division
        // from a zero divisor.
        case 2: return range <= 0 || (close >= open && (high - close) / range < 0.1);
        case 3: return close <= open;
        case 4: return range <= 0 || (close <= open && (high - close) / range > 0.9);
        // Items 5 and 6 both accept a close exactly in the middle, such as 105 between 100 and
        // 110.
        case 5: return range <= 0 || close - low >= range / 2;
        case 6: return range <= 0 || close - low <= range / 2;
        default: return true;
    }
}

RecordQuickFilters QuickFiltersOf(const ScanCriteria& c, const RecordScan& r) {
    RecordQuickFilters q;
    const bool shortTerm = !c.ShortTermCandidate || r.Stats->ShortTermCandidate[0] != 0;
    q.EventRows = VolumeAndCandlesPass(c, r, 6);
    // With the limit of 4, a candle combo set to item 5 or 6 leaves range rows unfiltered, while
    // it still filters event and status rows.
    q.RangeRows = shortTerm && VolumeAndCandlesPass(c, r, 4);
    q.StatusRows = shortTerm && q.EventRows;
    return q;
}

bool EventRowHolds(const ScanCriteria& c, const RecordQuickFilters& q, const DayEventRecord& event, char letter,
                   char period, std::int32_t code) {
    return QuickChartPasses(c.QuickChart, period) && QuickSignalPasses(c.QuickSignal, letter) && q.EventRows &&
           Has_Event(code, letter, period, event);
}

std::int32_t RangeRowCode(const ScanCriteria& c, const RecordQuickFilters& q, const DayEventRecord& event, char letter,
                          char period, std::int32_t lowest, std::int32_t highest) {
    // A refused filter returns the same 0 as a search without a match, so the caller needs one
    // test only.
    if (!QuickChartPasses(c.QuickChart, period) || !QuickSignalPasses(c.QuickSignal, letter) || !q.RangeRows) return 0;
    return Find_Event_In_Range(lowest, highest, letter, event, period);
}

// The row is written only when the result is true; on false the caller's row keeps its old
// content.
bool StatusRowHolds(const ScanCriteria& c, const RecordQuickFilters& q, const DayStatsRecord& stats, std::int32_t kind,
                    RowMatch& row) {
    if (!q.StatusRows) return false;
    // TradeStatus holds monthly, weekly, daily; the chart filter picks one, daily
    // unless weekly or monthly is chosen.
    const int chart = c.QuickChart == 2 ? 1 : c.QuickChart == 3 ? 0 : 2;
    const int status = stats.TradeStatus[chart];
    char letter = 0;
    std::int32_t code = 0;
    switch (kind) {
        case 101: if (status == 101) letter = 'C', code = 1101; break;
        case 102: if (status == 102) letter = 'C', code = 1102; break;
        case 201: if (status == 201) letter = 'K', code = 1201; break;
        case 202: if (status == 202) letter = 'K', code = 1202; break;
        case 110:
        case 210: {
            constexpr std::int32_t kBuyCodes[6] = {1111, 83, 235, 223, 1115, 70};
            constexpr std::int32_t kSellCodes[6] = {1211, 183, 238, 223, 1215, 170};
            const int first = kind == 110 ? 111 : 211;
            if (status >= first && status <= first + 5) {
                letter = kind == 110 ? 'B' : 'S';
                // The offset from the first status picks the code: kind 110 with status 113 gives
                // 113 - 111 = 2, hence letter B and code 235. The range test before it keeps the
                // index within 0 to 5.
                code = (kind == 110 ? kBuyCodes : kSellCodes)[status - first];
            }
            break;
        }
        default: break;
    }
    if (code == 0) return false;
    // With the chart filter on "הצג הכל" the daily status is shown as daily.
    const char period = c.QuickChart == 2 ? 'W' : c.QuickChart == 3 ? 'M' : 'D';
    row = RowMatch{RowKind::Status, letter, period, code};
    return true;
}

void EmitRows(ScanContext& ctx, std::string_view listName, RecordScan& r, std::span<const RowMatch> rows) {
    if (rows.empty()) return;
    // Built anew for each call, so decisions are shared among this record's rows but never carried
    // to the next list.
    ListMembership membership(ctx, listName, r);
    for (const RowMatch& row : rows)
        if (const SecurityRecord* s = membership.member(row.Kind)) HandOver(ctx, r, *s, row.Letter, row.Period, row.Code);
}

void Add_Event_Row(ScanContext& ctx, std::string_view listName, RecordScan& r, char letter, char period,
                   std::int32_t code) {
    if (!EventRowHolds(ctx.Criteria, QuickFiltersOf(ctx.Criteria, r), *r.Event, letter, period, code)) return;
    const RowMatch row{RowKind::Event, letter, period, code};
    EmitRows(ctx, listName, r, std::span<const RowMatch>(&row, 1));
}

void Load_List_Codes(ScanListCodes& codes, const std::string& listName) {
    for (const PortfolioRecord& record : ReadWatchList(listName)) {
        // Checked before each number is added, and the codes gather over several calls, so the
        // limit covers all lists together. A list that exactly fills it logs nothing.
        if (codes.count() >= kMaxScanListCodes) {
            WriteUpdateLog("Scanner: the ticked watch lists hold more than " + IntToStr(kMaxScanListCodes) +
                           " securities; the rest of \"" + listName + "\" is not scanned");
            return;
        }
        const std::int32_t number = record.TheNrNum;
        // A security in two lists is entered twice in Numbers; duplicates are not removed here.
        codes.Numbers.push_back(number);
        codes.Present.insert(number);
    }
}

bool Is_In_List_Codes(const ScanListCodes& codes, std::int32_t number) { return codes.Present.count(number) != 0; }

}  // namespace kvt
