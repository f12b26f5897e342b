#pragma once
// The state of one scan run that the driver, the criteria engine, the matchers and
// the row emitters share: what the driver prepared (the US index members, the
// watch-list numbers, the flags), what the engine sets per list (the list group and
// US sector code) and per record (the looked-up records, the row values, the
// emitted flag), and where the rows go.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "database/master_table.h"
#include "scanner/scan_criteria.h"
#include "scanner/scan_result_table.h"
#include "scanner/scan_tables.h"

namespace kvt {

class SlotPlan;

// Capacities of the two lists the driver gathers.
inline constexpr std::int32_t kMaxScanListCodes = 1500;
inline constexpr std::int32_t kMaxUsIndexMembers = 2000;
// The characters of a member list's line that name the symbol.
inline constexpr std::size_t kUsIndexSymbolBytes = 8;

// The security numbers of the ticked watch lists ("PORTFOLIOS").
struct ScanListCodes {
    std::vector<std::int32_t> Numbers;  // in file order, at most kMaxScanListCodes
    std::unordered_set<std::int32_t> Present;
    std::int32_t count() const { return static_cast<std::int32_t>(Numbers.size()); }
    void clear() {
        Numbers.clear();
        Present.clear();
    }
};

// One record's turn in the engine.
struct RecordScan {
    std::int32_t Index = 0;  // its place in the event table
    const DayEventRecord* Event = nullptr;
    const DayStatsRecord* Stats = nullptr;
    std::uint8_t FileGroup = 0;  // the group digit of its file pair
    ForeignFundamentalsRecord Foreign{};
    BondRecord Bond{};
    FundRecord Fund{};
    ReturnsEntry Returns{};
    ScanRowValues Values;
    std::uint8_t Emitted = 0;  // set by the first row written for the record
    // What the record's rows in this list are made from, made with the first row.
    std::shared_ptr<const ScanRowSource> Source;
    std::int32_t number() const { return RecordNumber(*Event); }
};

// The three emitters: they find the security and test its membership each their own way.
enum class RowKind : std::uint8_t { Event, Range, Status };

// A row a record gives in whatever list it is scanned, when its security belongs there.
struct RowMatch {
    RowKind Kind;
    char Letter;
    char Period;
    std::int32_t Code;
};

struct ScanContext {
    ScanContext(const ScanCriteria& criteria, const ScanTables& tables, ScanResultTable& results);

    const ScanCriteria& Criteria;
    const ScanTables& Tables;
    ScanResultTable& Results;
    // One master-table snapshot for the whole run.
    std::shared_ptr<const MasterTables> Master;
    ScanRowDisplay Display;

    // Symbols of the ticked US index member lists (Windows-1255 bytes, at most eight
    // each), in file order.
    std::vector<std::string> UsIndexMembers;
    std::int32_t UsIndexMemberCount = 0;
    std::unordered_set<std::string> UsIndexMemberSet;
    // 1 when an event criterion is ticked (or the trade-status combo is set).
    std::uint8_t EventCriteriaOn = 0;
    // 1 while the watch-list entries are scanned.
    std::uint8_t WatchListPass = 0;
    // Securities that got rows, once per engine call.
    std::int32_t FoundCount = 0;
    bool BondListFlag = false;  // a Tel-Bond entry ticked or the bonds sector button down
    bool FundListFlag = false;  // a fund entry ticked or the funds sector button down
    std::uint8_t ScanSectorMode = 0;
    ScanListCodes ListCodes;

    // Set by the engine for the list being scanned.
    std::uint8_t ListGroup = 0;
    std::int32_t UsSectorCode = 0;
    GroupListTest ListTest = nullptr;  // IsSecurityInGroupList of the list's name

    // The event texts of the run, taken once for every row.
    EventNames Names;
    // The slot tests of the ticked signal and breakout criteria (event_criteria.cpp).
    std::shared_ptr<const SlotPlan> Slots;
    // The rows each event record gives, worked out once per run, the first time the
    // record passes the filters of a list: Matches[MatchStart[i] ..] (MatchCount[i]
    // of them) for event index i; MatchStart -1 while not worked out.
    std::vector<RowMatch> Matches;
    std::vector<std::int32_t> MatchStart;
    std::vector<std::int32_t> MatchCount;
    // The master-table index of each event record's security as last found, with
    // the group hint of that search (the answer depends on the number and the
    // hint only): most lists of a record share its hint.
    struct FoundSecurity {
        std::int16_t Hint = -1;
        std::int32_t Index = 0;
    };
    std::vector<FoundSecurity> Securities;

    // Adds a symbol read from a member list (first eight bytes); false once the
    // table holds kMaxUsIndexMembers.
    bool AddUsIndexMember(std::string symbol);
    bool IsUsIndexMember(const SecurityRecord& security) const;
};

}  // namespace kvt
