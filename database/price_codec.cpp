#include "database/price_codec.h"

#include <array>
#include <cstring>
#include <memory>
#include <random>

#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"

namespace kvt {
namespace {

// The key table and the six field constants. They were drawn once, at random,
// and are part of the file format: every writer and reader of history files in a
// deployment (this program, the data server's day-file builder, the demo data
// builder) must use exactly these values, or the files it reads decode to garbage.
// Changing any of them makes every existing history file unreadable.
constexpr std::array<std::int32_t, kPriceKeyCount + 1> kPriceKeys{
    0,  // slot 0 is never used: key indexes start at 1
    1034417029,  1153563047,  -1655846423, -968864062,  -91330538,
    -1099770836, -1651880138, 1849218081,  -1394812244, 899567663,
    325478,      1120393171,  478958946,   -230636423,  -543870070,
    -1119954559, -275440502,  -498738060,  955418356,   566995195,
    1896572662,  1897824201,  421425194,   1703206527,  -1743688814,
    -1398751753, 1172319992,  450205107,   1678578725,  1378752065,
    -2122532610, 687568079,   1426146094,  1647631438,  1105209374,
    74839758,    -1769295632, -1547991903, 405201858,   439872963,
    1616001804,  521782415,   -1810296877, -729912185,  1916428607,
    -1451259669, 880239620,   -1590090126, 1656631376,  -577500911,
    317538191,   -960226520,  1575716952,  384483820,   1545305371,
    677456428,   -1733536180, 571513045,   1237495267,  552519750,
    -1999552093, -222209478,  -585834411,  -1454063986, 1636414958,
    -255812611,  -272393618,  652022320,   -513459742,  -717592770,
    -2030239725, 349536606,   650770989,   -202012101,  -341875623,
    1728495136,  1629522096,  54053812,    1802371887,  -1939003836,
    -1117521630, -748457113,  233575728,   309569705,   975480215,
    706435350,   -1841244173, 284913133,   -661104970,  1392362687,
    -380585910,  1280358002,  -928003740,  377894188,   -825111441,
    1392726971,  -1922960671, 921376912,   -891422318,  254055652,
};
constexpr std::int32_t kDateConstant = -1283121635;
constexpr std::int32_t kOpenConstant = 1192764916;
constexpr std::int32_t kCloseConstant = 1655683482;
constexpr std::int32_t kLowConstant = -430762380;
constexpr std::int32_t kHighConstant = -1959831574;
constexpr std::int32_t kVolumeConstant = -1531614885;

// The sums wrap around in 32 bits (a large volume may overflow and comes back on
// decoding); unsigned arithmetic makes the wrap well defined.
std::int32_t Scramble(std::int32_t plain, std::int32_t key, std::int32_t constant) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(plain) + static_cast<std::uint32_t>(key) +
                                      static_cast<std::uint32_t>(constant));
}

std::int32_t Unscramble(std::int32_t stored, std::int32_t key, std::int32_t constant) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(stored) - static_cast<std::uint32_t>(key) -
                                     static_cast<std::uint32_t>(constant));
}

std::int32_t ScalePrice(double price, double scale) {
    return static_cast<std::int32_t>(SafeRound(price * scale));
}

// Any key index in 1..100 meets the format; each thread draws from its own
// generator so that concurrent writers need no lock.
int DrawKeyIndex() {
    thread_local std::minstd_rand generator{std::random_device{}()};
    return 1 + static_cast<int>(generator() % kPriceKeyCount);
}

void MakeFolderOf(const std::string& path) {
    const std::string folder = FolderOf(path);
    if (!folder.empty()) MakeFolders(folder);
}

}  // namespace

double PriceScale(std::uint8_t group) { return group == 3 || group == 9 ? 100000.0 : 1000.0; }

// The key table is constant data, ready before main(): nothing is left to fill.
void FillPriceCodecTable() {}

PriceRecord EncodePriceRecordWithKey(const PriceBar& bar, std::uint8_t group, int keyIndex) {
    keyIndex = ((keyIndex - 1) % kPriceKeyCount + kPriceKeyCount) % kPriceKeyCount + 1;
    const std::int32_t key = kPriceKeys[keyIndex];
    const double scale = PriceScale(group);
    PriceRecord record;
    record.Date = Scramble(bar.Date, key, kDateConstant);
    record.Open = Scramble(ScalePrice(bar.Open, scale), key, kOpenConstant);
    record.Close = Scramble(ScalePrice(bar.Close, scale), key, kCloseConstant);
    record.Low = Scramble(ScalePrice(bar.Low, scale), key, kLowConstant);
    record.High = Scramble(ScalePrice(bar.High, scale), key, kHighConstant);
    record.Volume = Scramble(bar.Volume, key, kVolumeConstant);
    record.KeyIndex = static_cast<std::uint8_t>(keyIndex);
    return record;
}

PriceRecord EncodePriceRecord(const PriceBar& bar, std::uint8_t group) {
    return EncodePriceRecordWithKey(bar, group, DrawKeyIndex());
}

bool DecodePriceRecord(const PriceRecord& record, std::uint8_t group, PriceBar& bar) {
    if (record.KeyIndex < 1 || record.KeyIndex > kPriceKeyCount) return false;
    const std::int32_t key = kPriceKeys[record.KeyIndex];
    const double scale = PriceScale(group);
    const std::int32_t date = Unscramble(record.Date, key, kDateConstant);
    // No encoder writes a day outside the calendar: the record is damaged.
    if (date < 1 || date > kLastCalendarDay) return false;
    bar.Date = date;
    bar.Open = Unscramble(record.Open, key, kOpenConstant) / scale;
    bar.Close = Unscramble(record.Close, key, kCloseConstant) / scale;
    bar.Low = Unscramble(record.Low, key, kLowConstant) / scale;
    bar.High = Unscramble(record.High, key, kHighConstant) / scale;
    bar.Volume = Unscramble(record.Volume, key, kVolumeConstant);
    return true;
}

std::optional<PriceBar> DecodePriceRecord(const PriceRecord& record, std::uint8_t group) {
    PriceBar bar;
    if (!DecodePriceRecord(record, group, bar)) return std::nullopt;
    return bar;
}

std::mutex& HistoryWriteMutex() {
    static std::mutex mutex;
    return mutex;
}

std::int64_t CountHistoryRecords(const std::string& path) { return CountRecords<PriceRecord>(path); }

std::vector<PriceRecord> ReadHistoryRecords(const std::string& path) { return ReadRecords<PriceRecord>(path); }

std::vector<PriceBar> ReadHistoryFile(const std::string& path, std::uint8_t group, std::int64_t* unreadable) {
    // The file's bytes go into a buffer made for them (not cleared first: every
    // whole record is read over), and each record is decoded straight into its bar.
    std::unique_ptr<PriceRecord[]> records;
    std::size_t capacity = 0;
    const auto bytes = ReadFileInto(path, [&](std::size_t size) {
        const std::size_t count = (size + sizeof(PriceRecord) - 1) / sizeof(PriceRecord);
        if (count > capacity) {
            auto larger = std::make_unique_for_overwrite<PriceRecord[]>(count);
            if (records) std::memcpy(larger.get(), records.get(), capacity * sizeof(PriceRecord));
            records = std::move(larger);
            capacity = count;
        }
        return reinterpret_cast<char*>(records.get());
    });
    const std::size_t count = bytes ? *bytes / sizeof(PriceRecord) : 0;
    std::vector<PriceBar> bars(count);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (DecodePriceRecord(records[i], group, bars[kept])) ++kept;
    bars.resize(kept);
    if (unreadable) *unreadable = static_cast<std::int64_t>(count - kept);
    return bars;
}

Status WriteHistoryFile(const std::string& path, std::span<const PriceBar> bars, std::uint8_t group,
                        bool lockHeld) {
    std::vector<PriceRecord> records;
    records.reserve(bars.size());
    for (const PriceBar& bar : bars) records.push_back(EncodePriceRecord(bar, group));
    std::unique_lock lock(HistoryWriteMutex(), std::defer_lock);
    if (!lockHeld) lock.lock();
    MakeFolderOf(path);
    return WriteRecords<PriceRecord>(path, records);
}

bool AppendHistoryBar(const std::string& path, const PriceBar& bar, std::uint8_t group, bool lockHeld) {
    const PriceRecord record = EncodePriceRecord(bar, group);
    std::unique_lock lock(HistoryWriteMutex(), std::defer_lock);
    if (!lockHeld) lock.lock();
    MakeFolderOf(path);
    return AppendRecord<PriceRecord>(path, record);
}

}  // namespace kvt
