#include "scanner/scan_tables.h"

#include <cstdint>
#include <optional>
#include <span>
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

void NoteTornTail(std::vector<std::string>& notes, const std::string& path) {
    notes.push_back(BaseName(path) + ": a partial record at the end was left out");
}

void NoteCap(std::vector<std::string>& notes, const std::string& path, std::size_t kept, std::size_t records,
             std::int32_t capacity) {
    notes.push_back(BaseName(path) + ": " + IntToStr(static_cast<std::int64_t>(kept)) + " of " +
                               IntToStr(static_cast<std::int64_t>(records)) + " records kept, the table is full at " +
                               IntToStr(capacity));
}

// Appends the records of a file to a keyed table up to its capacity.
template <class R>
void LoadKeyedFile(ScanTables& tables, KeyedTable<R>& table, const std::string& path, std::int32_t capacity) {
    const auto file = ReadFileRecords<R>(path);
    if (!file) return;
    if (file->TornTail) NoteTornTail(tables.LoadNotes, path);
    std::size_t kept = 0;
    for (const R& record : file->Records) {
        if (table.count() >= capacity) break;
        table.append(record);
        ++kept;
    }
    if (kept < file->Records.size()) NoteCap(tables.LoadNotes, path, kept, file->Records.size(), capacity);
}

// The head of a record file appended onto a table, read straight into place.
struct AppendedRecords {
    std::size_t Appended = 0;  // records now at the table's end
    std::size_t Records = 0;   // whole records in the file
    bool TornTail = false;     // the length is not a whole number of records
};

// Appends the file's first `limit` whole records (all of a shorter file) to the
// table in one read, learning the file's length without reading what is not kept;
// nullopt (the table as it was) when the file cannot be read.
template <class R>
std::optional<AppendedRecords> AppendFileHead(std::vector<R>& table, const std::string& path, std::size_t limit) {
    const std::size_t old = table.size();
    std::size_t length = 0;
    const auto read = ReadFileHeadInto(
        path, limit > SIZE_MAX / sizeof(R) ? SIZE_MAX : limit * sizeof(R),
        [&table, old](std::size_t n) {
            table.resize(old + (n + sizeof(R) - 1) / sizeof(R));
            return reinterpret_cast<char*>(table.data() + old);
        },
        &length);
    if (!read) {
        table.resize(old);
        return std::nullopt;
    }
    table.resize(old + *read / sizeof(R));
    return AppendedRecords{*read / sizeof(R), length / sizeof(R), length % sizeof(R) != 0};
}

// Pairs each event record from `agree` on with the statistics record of the same
// security, the next unused one of its number in file order; a zero record when
// there is none. The records before `agree` agree by index (and are used).
void PairStatsByNumber(std::span<const DayEventRecord> events, std::span<const DayStatsRecord> stats,
                       std::size_t agree, std::span<DayStatsRecord> paired) {
    // Positions of each number among the statistics records not yet used, in file order.
    std::unordered_map<std::int32_t, std::vector<std::size_t>> positions;
    for (std::size_t i = stats.size(); i-- > agree;) positions[RecordNumber(stats[i])].push_back(i);
    for (std::size_t i = agree; i < events.size(); ++i) {
        paired[i] = DayStatsRecord{};
        auto it = positions.find(RecordNumber(events[i]));
        if (it == positions.end() || it->second.empty()) continue;
        paired[i] = stats[it->second.back()];
        it->second.pop_back();
    }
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

void LoadDayEventFiles(DayEventTables& day, const std::string& eventFile, const std::string& statsFile,
                       std::uint8_t group) {
    // Each file is read once, straight onto the end of its table and only as far
    // as the table takes it; the records past the table's capacity are counted,
    // never read.
    const std::size_t first = day.Events.size();
    const std::size_t room = static_cast<std::size_t>(std::max(0, kMaxDayEvents - day.EventCount));
    const auto events = AppendFileHead(day.Events, eventFile, room);
    if (!events) return;
    if (events->TornTail) NoteTornTail(day.LoadNotes, eventFile);
    const std::size_t take = events->Appended;
    if (take < events->Records) NoteCap(day.LoadNotes, eventFile, take, events->Records, kMaxDayEvents);
    const std::span<const DayEventRecord> taken(day.Events.data() + first, take);

    day.Stats.resize(first);
    if (const auto stats = AppendFileHead(day.Stats, statsFile, take)) {
        if (stats->TornTail) NoteTornTail(day.LoadNotes, statsFile);
        // By index while the two files agree, else by security number.
        std::size_t agree = 0;
        while (agree < stats->Appended && RecordNumber(day.Stats[first + agree]) == RecordNumber(taken[agree])) ++agree;
        day.Stats.resize(first + take, DayStatsRecord{});
        if (agree < take) {
            // Out of step: the whole file is read for the records of the numbers.
            const auto all = ReadFileRecords<DayStatsRecord>(statsFile);
            PairStatsByNumber(taken, all ? std::span<const DayStatsRecord>(all->Records) : std::span<const DayStatsRecord>(),
                              agree, std::span<DayStatsRecord>(day.Stats.data() + first, take));
        }
        if (agree < take || stats->Records != events->Records)
            day.LoadNotes.push_back(BaseName(statsFile) + ": " + IntToStr(static_cast<std::int64_t>(stats->Records)) +
                                    " records out of step with the " +
                                    IntToStr(static_cast<std::int64_t>(events->Records)) + " of " +
                                    BaseName(eventFile) + ", paired by security number");
    } else {
        day.Stats.resize(first + take, DayStatsRecord{});
        if (take > 0)
            day.LoadNotes.push_back(BaseName(statsFile) + ": missing, the " + IntToStr(static_cast<std::int64_t>(take)) +
                                    " records of " + BaseName(eventFile) + " have no statistics");
    }
    day.EventGroups.resize(first + take, group);
    day.EventCount += static_cast<std::int32_t>(take);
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
    if (file->TornTail) NoteTornTail(tables.LoadNotes, path);
    const DayEventTables& day = *tables.Day;
    std::unordered_set<std::int32_t> present;
    for (std::int32_t i = 1; i <= day.EventCount; ++i) present.insert(RecordNumber(day.Events[i]));
    std::size_t wanted = 0, kept = 0;
    for (const ReturnsRecord& record : file->Records) {
        if (!present.count(RecordNumber(record))) continue;
        ++wanted;
        if (tables.Returns.count() >= kMaxReturns) continue;
        tables.Returns.append(MakeReturnsEntry(record));
        ++kept;
    }
    if (kept < wanted) NoteCap(tables.LoadNotes, path, kept, wanted, kMaxReturns);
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
