/*
 * Turns day files into lookups by security number, and converts their integer records to quotes
 * with real prices and back. ReadDayFile goes through one shared cache, whose loader reads the
 * bytes and hands them to ParseDayFile. A caller then takes a record from find and decodes it with
 * the group of the file it came from, because the record itself does not hold the group and the
 * price scale depends on it.
 */
#include "database/day_files.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "database/data_file_cache.h"
#include "database/dates.h"
#include "database/globals.h"
#include "platform/sys/number_format.h"
#include "platform/sys/save_file.h"

namespace kvt {
namespace {

// The bounds are applied before the cast, so a price too large for 32 bits ends at the limit
// instead of overflowing.
std::int32_t ScaleToInt(double price, double scale) {
    return static_cast<std::int32_t>(SafeRound(price * scale, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()));
}

// Enough for the day files of every group over the days a quote walks back, for
// several walks at once.
constexpr std::size_t kDayFileCacheSize = 160;

// Created on first use and shared by all callers; the language makes that first initialization
// thread-safe.
ParsedFileCache<DayFileContents>& DayFileCache() {
    static ParsedFileCache<DayFileContents> cache(kDayFileCacheSize);
    return cache;
}

}  // namespace

// Decoding and encoding both take the scale from here, which keeps them inverse. A stored 123456
// means 1.23456 in group 3 but usually 123.456 in group 1.
double DayPriceScale(std::uint8_t group, std::int32_t number) {
    if (group == 3 || group == 9) return 100000.0;
    if (number == 11102051 || number == 11102057 || number == 11102063) return 100000.0;
    return 1000.0;
}

DayQuote DecodeDayRecord(const DayRecord& record, std::uint8_t group) {
    const double scale = DayPriceScale(group, record.Number);
    DayQuote q;
    q.Number = record.Number;
    q.PreviousClose = record.PreviousClose / scale;
    q.Open = record.Open / scale;
    q.Close = record.Close / scale;
    q.Low = record.Low / scale;
    q.High = record.High / scale;
    q.Volume = record.Volume;
    q.LastField = record.LastField;
    return q;
}

// The record holds no date, so the caller must supply the day of the file it was read from.
PriceBar DayQuoteToBar(const DayQuote& quote, std::int32_t day) {
    PriceBar bar;
    bar.Date = day;
    bar.Open = quote.Open;
    bar.Close = quote.Close;
    bar.Low = quote.Low;
    bar.High = quote.High;
    bar.Volume = quote.Volume;
    return bar;
}

// Decimals beyond the scale are lost: 1.23456 at scale 1000 is stored as 1235 and decodes as
// 1.235.
DayRecord EncodeDayRecord(const DayQuote& quote, std::uint8_t group) {
    const double scale = DayPriceScale(group, quote.Number);
    DayRecord r;
    r.Number = quote.Number;
    r.PreviousClose = ScaleToInt(quote.PreviousClose, scale);
    r.Open = ScaleToInt(quote.Open, scale);
    r.Close = ScaleToInt(quote.Close, scale);
    r.Low = ScaleToInt(quote.Low, scale);
    r.High = ScaleToInt(quote.High, scale);
    r.Volume = quote.Volume;
    r.LastField = quote.LastField;
    return r;
}

std::string DayFileRelativePath(TDateTime day, std::uint8_t group) {
    // The time of day is dropped, so any moment of 24 January 2004 gives "20040124.kv5" for group
    // 5.
    return "Database/Days/" + DateToYmd(DatePart(day)) + ".kv" + std::to_string(group);
}

// Joined without a separator, so DataFolder must end with one.
std::string DayFileName(TDateTime day, std::uint8_t group) { return DataFolder + DayFileRelativePath(day, group); }

const DayRecord* DayFileContents::find(std::int32_t number) const {
    const auto it = index_.find(number);
    // The pointer leads into Records and is valid only while the contents are kept alive.
    return it == index_.end() ? nullptr : &Records[it->second];
}

std::shared_ptr<const DayFileContents> ParseDayFile(std::int64_t size, const std::string& bytes) {
    auto contents = std::make_shared<DayFileContents>();
    contents->Size = size;
    // Bytes after the last whole record are ignored: 100 bytes count as three records.
    const std::size_t whole = bytes.size() / sizeof(DayRecord);
    if (whole == 0) return contents;
    DayRecord header;
    // Copied, because the byte buffer promises no alignment for a DayRecord.
    std::memcpy(&header, bytes.data(), sizeof header);
    // A header with two securities after it must have number 0 and close 96, with 96 bytes read.
    contents->HeaderValid = header.Number == 0 && header.Close == size &&
                            static_cast<std::int64_t>(bytes.size()) == size;
    if (contents->HeaderValid) {
        contents->Records.resize(whole - 1);
        if (whole > 1)
            std::memcpy(contents->Records.data(), bytes.data() + sizeof(DayRecord), (whole - 1) * sizeof(DayRecord));
    } else {
        contents->Records.push_back(header);
    }
    contents->index_.reserve(contents->Records.size());
    // The index stores positions, so Records must not be reordered afterwards.
    for (std::uint32_t i = 0; i < contents->Records.size(); ++i)
        contents->index_.emplace(contents->Records[i].Number, i);  // keeps the first of a number
    return contents;
}

std::shared_ptr<const DayFileContents> ReadDayFile(const std::string& path) {
    return DayFileCache().get(path, [](const FileStamp& stamp) -> std::shared_ptr<const DayFileContents> {
        const auto bytes = ReadWholeFile(stamp.Path);
        // A failed read gives null, whereas a file too short for one record gives contents without
        // records.
        if (!bytes) return nullptr;
        // Sized by what was read: a file replaced between the look and the read is
        // judged by its new contents, and found stale at the next look.
        return ParseDayFile(static_cast<std::int64_t>(bytes->size()), *bytes);
    });
}

std::int64_t DayFileSize(const std::string& path) { return StampDataFile(path).Size; }

}  // namespace kvt
