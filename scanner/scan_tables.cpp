#include "scanner/scan_tables.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "database/globals.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"

namespace kvt {
namespace {

// The whole records of a file and what its length says about it.
template <class R>
struct FileRecords {
    std::vector<R> Records;
    bool TornTail = false;  // the length is not a whole number of records
};

template <class R>
std::optional<FileRecords<R>> ReadFileRecords(const std::string& path) {
    std::size_t bytes = 0;
    auto records = ReadRecordFile<R>(path, &bytes);
    if (!records) return std::nullopt;
    return FileRecords<R>{std::move(*records), bytes % sizeof(R) != 0};
}

void NoteTornTail(ScanTables& tables, const std::string& path) {
    tables.LoadNotes.push_back(BaseName(path) + ": a partial record at the end was left out");
}

void NoteCap(ScanTables& tables, const std::string& path, std::size_t kept, std::size_t records,
             std::int32_t capacity) {
    tables.LoadNotes.push_back(BaseName(path) + ": " + IntToStr(static_cast<std::int64_t>(kept)) + " of " +
                               IntToStr(static_cast<std::int64_t>(records)) + " records kept, the table is full at " +
                               IntToStr(capacity));
}

// Appends the records of a file to a keyed table up to its capacity.
template <class R>
void LoadKeyedFile(ScanTables& tables, KeyedTable<R>& table, const std::string& path, std::int32_t capacity) {
    const auto file = ReadFileRecords<R>(path);
    if (!file) return;
    if (file->TornTail) NoteTornTail(tables, path);
    std::size_t kept = 0;
    for (const R& record : file->Records) {
        if (table.count() >= capacity) break;
        table.append(record);
        ++kept;
    }
    if (kept < file->Records.size()) NoteCap(tables, path, kept, file->Records.size(), capacity);
}

// For each event record, the statistics record of the same security: by index
// while the two files agree, else the next unused record of that number.
std::vector<DayStatsRecord> PairStats(const std::vector<DayEventRecord>& events, std::size_t take,
                                      const std::vector<DayStatsRecord>& stats, bool& outOfStep) {
    std::vector<DayStatsRecord> paired(take, DayStatsRecord{});
    outOfStep = stats.size() != events.size();
    std::size_t agree = 0;
    while (agree < take && agree < stats.size() && RecordNumber(stats[agree]) == RecordNumber(events[agree])) {
        paired[agree] = stats[agree];
        ++agree;
    }
    if (agree == take) return paired;
    outOfStep = true;
    // Positions of each number among the statistics records not yet used, in file order.
    std::unordered_map<std::int32_t, std::vector<std::size_t>> positions;
    for (std::size_t i = stats.size(); i-- > agree;) positions[RecordNumber(stats[i])].push_back(i);
    for (std::size_t i = agree; i < take; ++i) {
        auto it = positions.find(RecordNumber(events[i]));
        if (it == positions.end() || it->second.empty()) continue;
        paired[i] = stats[it->second.back()];
        it->second.pop_back();
    }
    return paired;
}

}  // namespace

ReturnsEntry MakeReturnsEntry(const ReturnsRecord& r) {
    ReturnsEntry e{};
    e.Number = r.Number;
    e.Return1D = r.Return1D;
    e.Return1W = r.Return1W;
    e.Return1M = r.Return1M;
    e.Return3M = r.Return3M;
    e.Return6M = r.Return6M;
    e.Return1Y = r.Return1Y;
    e.Return2Y = r.Return2Y;
    e.Return5Y = r.Return5Y;
    return e;
}

void ScanTables::clearEvents() {
    Events.assign(1, DayEventRecord{});
    Stats.assign(1, DayStatsRecord{});
    EventGroups.assign(1, 0);
    EventCount = 0;
}

void LoadDayEventFiles(ScanTables& tables, const std::string& eventFile, const std::string& statsFile,
                       std::uint8_t group) {
    const auto events = ReadFileRecords<DayEventRecord>(eventFile);
    if (!events) return;
    if (events->TornTail) NoteTornTail(tables, eventFile);
    const std::size_t room = static_cast<std::size_t>(std::max(0, kMaxDayEvents - tables.EventCount));
    const std::size_t take = std::min(room, events->Records.size());
    if (take < events->Records.size()) NoteCap(tables, eventFile, take, events->Records.size(), kMaxDayEvents);

    std::vector<DayStatsRecord> paired(take, DayStatsRecord{});
    if (const auto stats = ReadFileRecords<DayStatsRecord>(statsFile)) {
        if (stats->TornTail) NoteTornTail(tables, statsFile);
        bool outOfStep = false;
        paired = PairStats(events->Records, take, stats->Records, outOfStep);
        if (outOfStep)
            tables.LoadNotes.push_back(BaseName(statsFile) + ": " + IntToStr(static_cast<std::int64_t>(stats->Records.size())) +
                                       " records out of step with the " +
                                       IntToStr(static_cast<std::int64_t>(events->Records.size())) + " of " +
                                       BaseName(eventFile) + ", paired by security number");
    } else if (take > 0) {
        tables.LoadNotes.push_back(BaseName(statsFile) + ": missing, the " + IntToStr(static_cast<std::int64_t>(take)) +
                                   " records of " + BaseName(eventFile) + " have no statistics");
    }
    for (std::size_t i = 0; i < take; ++i) {
        tables.Events.push_back(events->Records[i]);
        tables.Stats.push_back(paired[i]);
        tables.EventGroups.push_back(group);
    }
    tables.EventCount += static_cast<std::int32_t>(take);
}

void LoadBuySellAreaFile(ScanTables& tables, const std::string& file) {
    LoadKeyedFile(tables, tables.Areas, file, kMaxBuySellAreas);
}

void LoadFundamentalsFile(ScanTables& tables, const std::string& file) {
    LoadKeyedFile(tables, tables.Fundamentals, file, kMaxFundamentals);
}

void LoadForeignFundamentalsFile(ScanTables& tables, const std::string& file) {
    LoadKeyedFile(tables, tables.ForeignFundamentals, file, kMaxForeignFundamentals);
}

void LoadBondFile(ScanTables& tables, const std::string& file) { LoadKeyedFile(tables, tables.Bonds, file, kMaxBonds); }

void LoadFundsFile(ScanTables& tables, const std::string& file) { LoadKeyedFile(tables, tables.Funds, file, kMaxFunds); }

void LoadReturnsTable(ScanTables& tables) {
    tables.Returns.clear();
    const std::string path = DataFolder + kReturnsFile;
    const auto file = ReadFileRecords<ReturnsRecord>(path);
    if (!file) return;
    if (file->TornTail) NoteTornTail(tables, path);
    std::unordered_set<std::int32_t> present;
    for (std::int32_t i = 1; i <= tables.EventCount; ++i) present.insert(RecordNumber(tables.Events[i]));
    std::size_t wanted = 0, kept = 0;
    for (const ReturnsRecord& record : file->Records) {
        if (!present.count(RecordNumber(record))) continue;
        ++wanted;
        if (tables.Returns.count() >= kMaxReturns) continue;
        tables.Returns.append(MakeReturnsEntry(record));
        ++kept;
    }
    if (kept < wanted) NoteCap(tables, path, kept, wanted, kMaxReturns);
}

ReturnsEntry FindReturns(const ScanTables& tables, std::int32_t number) { return tables.Returns.find(number); }

FundamentalsRecord FindFundamentals(const ScanTables& tables, std::int32_t number) {
    return tables.Fundamentals.find(number);
}

ForeignFundamentalsRecord FindForeignFundamentals(const ScanTables& tables, std::int32_t number) {
    return tables.ForeignFundamentals.find(number);
}

BondRecord FindBond(const ScanTables& tables, std::int32_t number) { return tables.Bonds.find(number); }

FundRecord FindFund(const ScanTables& tables, std::int32_t number) { return tables.Funds.find(number); }

BuySellAreaRecord FindBuySellArea(const ScanTables& tables, std::int32_t number) {
    return tables.Areas.find(number);
}

}  // namespace kvt
