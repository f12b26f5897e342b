#pragma once
// History files and the price record codec.
//
// A history file is a headerless sequence of 25-byte PriceRecords, oldest first,
// one per trading day. Every integer field of a record is stored offset by an
// entry of the key table (chosen per record by its key index) plus a constant of
// its own field, so a history file is not a plain price list. Every writer goes
// through EncodePriceRecord and every reader through DecodePriceRecord.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/sys/result.h"

namespace kvt {

#pragma pack(push, 1)
// One decoded daily bar.
struct PriceBar {
    std::int32_t Date;  // day number (the integer part of a TDateTime)
    double Open;
    double Close;
    double Low;
    double High;
    std::int32_t Volume;
};

// One record of a history file, as stored.
struct PriceRecord {
    std::int32_t Date;
    std::int32_t Open;
    std::int32_t Close;
    std::int32_t Low;
    std::int32_t High;
    std::int32_t Volume;
    std::uint8_t KeyIndex;  // 1..100
};
#pragma pack(pop)

static_assert(sizeof(PriceBar) == 40);
static_assert(sizeof(PriceRecord) == 25);
static_assert(offsetof(PriceRecord, Open) == 4);
static_assert(offsetof(PriceRecord, Close) == 8);
static_assert(offsetof(PriceRecord, Low) == 12);
static_assert(offsetof(PriceRecord, High) == 16);
static_assert(offsetof(PriceRecord, Volume) == 20);
static_assert(offsetof(PriceRecord, KeyIndex) == 24);

// Number of entries of the key table; key indexes run from 1 to this.
inline constexpr int kPriceKeyCount = 100;

// Prices are stored as integers: price x 100000 for groups 3 and 9 (shares
// abroad and the US list), price x 1000 for every other group.
double PriceScale(std::uint8_t group);

// Kept as the start-up step that precedes the first history file access. The key
// table is constant data compiled into the program, so it is ready before main()
// and this does nothing more.
void FillPriceCodecTable();

// Encodes a bar for a security of the group with a freshly drawn key index.
PriceRecord EncodePriceRecord(const PriceBar& bar, std::uint8_t group);
// The same with a chosen key index (1..100; anything else is taken modulo into
// that range). Used where the bytes must be reproducible, as in generated data.
PriceRecord EncodePriceRecordWithKey(const PriceBar& bar, std::uint8_t group, int keyIndex);

// Decodes a record; nullopt when its key index lies outside 1..100 or its day
// outside 1..2958465 (31 December 9999): a damaged record that no encoder could
// have written.
std::optional<PriceBar> DecodePriceRecord(const PriceRecord& record, std::uint8_t group);
// The same into a bar of the caller's (left as it was when the record is damaged).
bool DecodePriceRecord(const PriceRecord& record, std::uint8_t group, PriceBar& bar);

// ---- History files ----

// Held by every writer of history files while it reads and replaces or appends
// one, so that the update worker and the import never interleave their writes.
std::mutex& HistoryWriteMutex();

// Number of whole records of the file (a trailing partial record is not one).
std::int64_t CountHistoryRecords(const std::string& path);

// The raw records of the file, oldest first; empty when it is missing.
std::vector<PriceRecord> ReadHistoryRecords(const std::string& path);

// The decoded bars of the file, oldest first. A record that does not decode is
// left out; unreadable, when given, receives how many were.
std::vector<PriceBar> ReadHistoryFile(const std::string& path, std::uint8_t group,
                                      std::int64_t* unreadable = nullptr);

// Replaces the file with these bars (temp file + rename), creating its folder.
// Takes HistoryWriteMutex unless the caller already holds it (lockHeld).
Status WriteHistoryFile(const std::string& path, std::span<const PriceBar> bars, std::uint8_t group,
                        bool lockHeld = false);

// Appends one bar after the last whole record; creates the file when missing.
bool AppendHistoryBar(const std::string& path, const PriceBar& bar, std::uint8_t group,
                      bool lockHeld = false);

}  // namespace kvt
