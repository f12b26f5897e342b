#pragma once
// Day files: for every trading day and group the server publishes one snapshot of
// that day's quotes, "Database/Days/<yyyymmdd>.kv<g>". The file starts with a header
// record whose number is 0 and whose close field holds the file's size in bytes; the
// security records follow in any order. A file whose header does not match its size
// is trusted only for its first record.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/price_codec.h"
#include "platform/sys/date_time.h"

namespace kvt {

#pragma pack(push, 1)
struct DayRecord {
    std::int32_t Number;
    std::int32_t PreviousClose;  // prices scaled by DayPriceScale
    std::int32_t Open;
    std::int32_t Close;          // the header: the file's size in bytes
    std::int32_t Low;
    std::int32_t High;
    std::int32_t Volume;
    std::int32_t LastField;      // bonds: the yield x 100
};
#pragma pack(pop)

static_assert(sizeof(DayRecord) == 32);
static_assert(offsetof(DayRecord, PreviousClose) == 4);
static_assert(offsetof(DayRecord, Open) == 8);
static_assert(offsetof(DayRecord, Close) == 12);
static_assert(offsetof(DayRecord, Low) == 16);
static_assert(offsetof(DayRecord, High) == 20);
static_assert(offsetof(DayRecord, Volume) == 24);
static_assert(offsetof(DayRecord, LastField) == 28);

// A decoded day record.
struct DayQuote {
    std::int32_t Number = 0;
    double PreviousClose = 0;
    double Open = 0;
    double Close = 0;
    double Low = 0;
    double High = 0;
    std::int32_t Volume = 0;
    std::int32_t LastField = 0;
};

// 100000 for groups 3 and 9 and for the numbers 11102051, 11102057 and 11102063
// (quoted with five decimals), 1000 for everything else.
double DayPriceScale(std::uint8_t group, std::int32_t number);

DayQuote DecodeDayRecord(const DayRecord& record, std::uint8_t group);
// The daily bar of a quote on the day (previous close and last are not part of it).
PriceBar DayQuoteToBar(const DayQuote& quote, std::int32_t day);
// The record of a quote (prices rounded to the scale); used by writers of test and
// demo data.
DayRecord EncodeDayRecord(const DayQuote& quote, std::uint8_t group);

// "Database/Days/<yyyymmdd>.kv<g>" relative to the data folder, and the full name.
std::string DayFileRelativePath(TDateTime day, std::uint8_t group);
std::string DayFileName(TDateTime day, std::uint8_t group);

// What a reader may trust of a day file.
struct DayFileContents {
    std::int64_t Size = 0;
    // The header's number is 0 and its size field equals the file's size.
    bool HeaderValid = false;
    // With a valid header the records after it; otherwise the record at offset 0
    // alone (none when the file is shorter than one record).
    std::vector<DayRecord> Records;

    // The first record of the number, null when there is none.
    const DayRecord* find(std::int32_t number) const;

private:
    friend std::shared_ptr<const DayFileContents> ParseDayFile(std::int64_t size, const std::string& bytes);
    std::unordered_map<std::int32_t, std::uint32_t> index_;
};

// Parses the bytes of a day file of the given size.
std::shared_ptr<const DayFileContents> ParseDayFile(std::int64_t size, const std::string& bytes);

// The contents of a day file, parsed once per version of the file (size,
// modification time) and shared; null when the file does not exist. Safe on any thread.
std::shared_ptr<const DayFileContents> ReadDayFile(const std::string& path);

// Size of an existing day file (through the case-insensitive fallback), -1 when missing.
std::int64_t DayFileSize(const std::string& path);

}  // namespace kvt
