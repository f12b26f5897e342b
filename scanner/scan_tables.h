#pragma once
// The scanner's in-memory tables of one scan: the day's event and statistics
// records of the six security groups (paired by index), and the areas,
// fundamentals, bonds, funds and returns that the ticked criteria need. A scan
// refills them; they stay as the last scan left them for the grid's commands. The
// day's event tables are read once for all the scans of the same files
// (day_event_cache.h) and shared, unchanged, by every scan that uses them. The
// tables keep the capacities of the server's design (9,000 events over all groups
// and so on); what a cap, a torn file end or a statistics file out of step with
// its event file leaves out is recorded in LoadNotes, so the scan can name the
// files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/event_records.h"

namespace kvt {

// Capacities of the tables.
inline constexpr std::int32_t kMaxDayEvents = 9000;
inline constexpr std::int32_t kMaxBuySellAreas = 9000;
inline constexpr std::int32_t kMaxFundamentals = 1500;
inline constexpr std::int32_t kMaxForeignFundamentals = 5000;
inline constexpr std::int32_t kMaxBonds = 1500;
inline constexpr std::int32_t kMaxFunds = 3000;
inline constexpr std::int32_t kMaxReturns = 9000;

// The security groups of the daily files, in the order the scan loads them.
inline constexpr std::uint8_t kEventFileGroups[] = {1, 2, 3, 5, 6, 9};

#pragma pack(push, 1)
// The part of a ReturnsRecord the scanner keeps: bytes 0-19 and 28-75 (the 2-week
// return is left out).
struct ReturnsEntry {
    std::int32_t Number;
    double Return1D;
    double Return1W;
    double Return1M;
    double Return3M;
    double Return6M;
    double Return1Y;
    double Return2Y;
    double Return5Y;
};
#pragma pack(pop)
static_assert(sizeof(ReturnsEntry) == 68);

ReturnsEntry MakeReturnsEntry(const ReturnsRecord& record);

// A 1-based table of records with its count and a first-match index by number.
// The index is an open-addressed table of (number, element) slots, at most half
// full: a scan looks up every listed record in several tables, most of them in
// vain, and a miss costs a probe or two.
template <class R>
class KeyedTable {
public:
    KeyedTable() { clear(); }
    // Count 0 (the capacity is kept).
    void clear() {
        items_.assign(1, R{});
        slots_.assign(slots_.empty() ? 16 : slots_.size(), Slot{});
    }
    std::int32_t count() const { return static_cast<std::int32_t>(items_.size()) - 1; }
    // Element i, 1..count; the zero record elsewhere.
    const R& operator[](std::int32_t i) const { return i >= 1 && i <= count() ? items_[i] : items_[0]; }
    void append(const R& record) {
        items_.push_back(record);
        if (2 * items_.size() > slots_.size()) {
            std::vector<Slot> old(slots_.size() * 2);
            old.swap(slots_);
            for (const Slot& slot : old)
                if (slot.Element != 0) place(slot);
        }
        place({RecordNumber(record), count()});  // the first element of a number wins
    }
    // The first element whose key is the number; nullptr when none.
    const R* lookup(std::int32_t number) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = Hash(number) & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.Element == 0) return nullptr;
            if (slot.Number == number) return &items_[static_cast<std::size_t>(slot.Element)];
        }
    }
    // A copy of the first element whose key is the number; the zero record (key 0)
    // when none.
    R find(std::int32_t number) const {
        const R* found = lookup(number);
        return found ? *found : R{};
    }

private:
    struct Slot {
        std::int32_t Number = 0;
        std::int32_t Element = 0;  // 0: empty
    };
    static std::size_t Hash(std::int32_t number) {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(number)) *
                                         0x9E3779B97F4A7C15ull) >> 32);
    }
    void place(const Slot& entry) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = Hash(entry.Number) & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.Element == 0) {
                slot = entry;
                return;
            }
            if (slot.Number == entry.Number) {
                if (entry.Element < slot.Element) slot.Element = entry.Element;
                return;
            }
        }
    }

    std::vector<R> items_;
    std::vector<Slot> slots_;
};

// The day's event and statistics records of the six groups' files.
struct DayEventTables {
    // Events[i], Stats[i] and EventGroups[i] (1..EventCount) describe one security:
    // its event record, its statistics record (a zero record when its statistics
    // file lacks it) and the group digit of the file pair it came from.
    std::vector<DayEventRecord> Events{DayEventRecord{}};
    std::vector<DayStatsRecord> Stats{DayStatsRecord{}};
    std::vector<std::uint8_t> EventGroups{0};
    std::int32_t EventCount = 0;
    // What the loaders left out (as ScanTables::LoadNotes).
    std::vector<std::string> LoadNotes;
};

struct ScanTables {
    // The day's events of the last scan (none before the first), shared with every
    // other scan of the same files.
    std::shared_ptr<const DayEventTables> Day = std::make_shared<const DayEventTables>();

    KeyedTable<BuySellAreaRecord> Areas;
    KeyedTable<FundamentalsRecord> Fundamentals;
    KeyedTable<ForeignFundamentalsRecord> ForeignFundamentals;
    KeyedTable<BondRecord> Bonds;
    KeyedTable<FundRecord> Funds;
    KeyedTable<ReturnsEntry> Returns;

    // What the loaders left out, one text per file ("20261210.t6: 1000 of 2000
    // records kept, the table is full at 9000").
    std::vector<std::string> LoadNotes;
};

// ---- Loaders: each appends to its table up to its capacity; a missing file adds
// nothing and notes nothing ----

// The group's event file, then (only when that exists) its statistics file. Each
// statistics record is placed beside the event record of the same security; one a
// group's statistics file lacks is a zero record.
void LoadDayEventFiles(DayEventTables& day, const std::string& eventFile, const std::string& statsFile,
                       std::uint8_t group);
void LoadBuySellAreaFile(ScanTables& tables, const std::string& file);
void LoadFundamentalsFile(ScanTables& tables, const std::string& file);
void LoadForeignFundamentalsFile(ScanTables& tables, const std::string& file);
void LoadBondFile(ScanTables& tables, const std::string& file);
void LoadFundsFile(ScanTables& tables, const std::string& file);
// Empties the returns table and loads "Database/TsoaTable2017.kvt", keeping the
// records of the securities in the day's event table.
void LoadReturnsTable(ScanTables& tables);

// ---- Lookups: a copy of the first element with the number; key 0 when none ----

ReturnsEntry FindReturns(const ScanTables& tables, std::int32_t number);
FundamentalsRecord FindFundamentals(const ScanTables& tables, std::int32_t number);
ForeignFundamentalsRecord FindForeignFundamentals(const ScanTables& tables, std::int32_t number);
BondRecord FindBond(const ScanTables& tables, std::int32_t number);
// Matched on the fund's Number (never on its TypeCode).
FundRecord FindFund(const ScanTables& tables, std::int32_t number);
BuySellAreaRecord FindBuySellArea(const ScanTables& tables, std::int32_t number);

}  // namespace kvt
