/*
 * Finds one security's record in a file of packed fixed-size records by a linear scan from the
 * start. The public readers differ only in the path they build, the record type and the offset of
 * the key. Find functions return false and leave the caller's record untouched on a miss, while
 * Read functions return a zeroed record. Nothing is cached, so each call reads its file again.
 */
#include "database/event_records.h"

#include <cstring>

#include "database/dates.h"
#include "database/globals.h"
#include "platform/sys/record_file.h"

namespace kvt {
namespace {

// The first record from record `from` (0-based) on whose int32 key at keyOffset is
// the number. Read in chunks of whole records; the walk stops at the match.
template <class R>
bool FindFirstRecord(const std::string& path, std::int32_t number, std::size_t keyOffset, std::int64_t from,
                     R& record) {
    bool found = false;
    // Lives outside the callback so that it counts records across chunks: with 256 per chunk,
    // record 3500 is the 173rd of the fourteenth chunk.
    std::int64_t index = 0;
    constexpr std::size_t kChunkRecords = 256;
    ReadFileChunks(path, kChunkRecords * sizeof(R), [&](std::string_view bytes) {
        // Testing `found` here keeps a later duplicate, in this chunk or another, from replacing
        // the first match; the size test drops a torn tail.
        for (std::size_t at = 0; !found && at + sizeof(R) <= bytes.size(); at += sizeof(R), ++index) {
            if (index < from) continue;
            std::int32_t key = 0;
            // Copied out because packed records leave the key at unaligned addresses.
            std::memcpy(&key, bytes.data() + at + keyOffset, sizeof key);
            if (key != number) continue;
            std::memcpy(&record, bytes.data() + at, sizeof record);
            found = true;
        }
    });
    return found;
}

template <class R>
R FirstRecordOrZero(const std::string& path, std::int32_t number, std::size_t keyOffset = 0, std::int64_t from = 0) {
    R record{};
    if (!FindFirstRecord(path, number, keyOffset, from, record)) record = R{};
    return record;
}

// to_string widens the byte to int, so group 3 gives "s3" and not the character with code 3.
std::string GroupExtension(const char* kind, std::uint8_t group) { return kind + std::to_string(group); }

}  // namespace

double DayChangePercent(const DayEventRecord& record) {
    // Whole 1, hundredths 25 and sign 2 give -1.25; a separate sign byte lets -0.25 exist though
    // its whole part is 0.
    const double change = record.DayChangeWhole + record.DayChangeHundredths / 100.0;
    return record.DayChangeSign == 2 ? -change : change;
}

std::string EventFileRelativePath(TDateTime day, std::string_view extension) {
    return std::string(kEventFileFolder) + DateToYmd(day) + "." + std::string(extension);
}

std::string EventFileName(TDateTime day, std::string_view extension) {
    return DataFolder + EventFileRelativePath(day, extension);
}

std::string DayStatsFileName(TDateTime day, std::uint8_t group) { return EventFileName(day, GroupExtension("s", group)); }

bool FindDayStats(TDateTime day, std::uint8_t group, std::int32_t number, DayStatsRecord& record) {
    return FindFirstRecord(DayStatsFileName(day, group), number, 0, 0, record);
}

bool FindDayEvent(TDateTime day, std::uint8_t group, std::int32_t number, DayEventRecord& record) {
    return FindFirstRecord(EventFileName(day, GroupExtension("t", group)), number, 0, 0, record);
}

bool FindDayBuySellArea(TDateTime day, std::uint8_t group, std::int32_t number, BuySellAreaRecord& record) {
    return FindFirstRecord(EventFileName(day, GroupExtension("ar", group)), number, 0, 0, record);
}

FundamentalsRecord ReadFundamentalsRecord(TDateTime day, std::int32_t number) {
    return FirstRecordOrZero<FundamentalsRecord>(EventFileName(day, "ec"), number);
}

ForeignFundamentalsRecord ReadForeignFundamentalsRecord(TDateTime day, std::int32_t number) {
    return FirstRecordOrZero<ForeignFundamentalsRecord>(EventFileName(day, "int"), number);
}

BondRecord ReadBondRecord(TDateTime day, std::int32_t number) {
    return FirstRecordOrZero<BondRecord>(EventFileName(day, "bd"), number);
}

FundRecord ReadFundRecord(std::int32_t number) {
    // The key offset is 4 here; the default 0 would compare the number with TypeCode.
    return FirstRecordOrZero<FundRecord>(DataFolder + kFundsFile, number, offsetof(FundRecord, Number));
}

ReturnsRecord ReadReturnsRecord(std::int32_t number) {
    const std::string path = DataFolder + kReturnsFile;
    // A foreign number present both before and after record 3500 yields the later one; the full
    // scan runs only after a miss.
    if (number >= 90000000) {
        ReturnsRecord record{};
        if (FindFirstRecord(path, number, 0, kFirstForeignReturnsRecord, record)) return record;
    }
    return FirstRecordOrZero<ReturnsRecord>(path, number);
}

}  // namespace kvt
