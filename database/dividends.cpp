/*
 * Finds the dividend records of one security and turns a record into a price multiplier. The group
 * number selects a binary file, which is parsed once into an index by security number and kept in
 * a shared cache; LoadDividends then copies the wanted records out of that index.
 * DividendMultiplier works on a single record and needs neither file nor cache.
 */
#include "database/dividends.h"

#include <cstring>
#include <memory>
#include <unordered_map>

#include "database/data_file_cache.h"
#include "database/globals.h"
#include "platform/sys/save_file.h"

namespace kvt {
namespace {

// A dividend file's records grouped by security, each group in file order.
struct DividendIndex {
    std::unordered_map<std::int32_t, std::vector<DividendRecord>> bySecurity;
};

ParsedFileCache<DividendIndex>& DividendCache() {
    static ParsedFileCache<DividendIndex> cache(8);
    return cache;
}

}  // namespace

std::string DividendFileRelativePath(std::uint8_t group) {
    switch (group) {
        case 2: return "Database/Group2/Israel.div";
        case 3: return "Database/Group3/Hul.div";
        case 5: return "Database/Group5/Bonds.div";
        case 9: return "Database/Group9/sp500.div";
        default: return "";
    }
}

std::string DividendFileName(std::uint8_t group) {
    const std::string relative = DividendFileRelativePath(group);
    // Without the empty test, a group that has no dividend file would yield the bare data folder
    // as its file name.
    return relative.empty() ? std::string() : DataFolder + relative;
}

std::vector<DividendRecord> LoadDividends(std::uint8_t group, std::int32_t number, std::size_t maxRecords) {
    std::vector<DividendRecord> out;
    const std::string path = DividendFileName(group);
    if (path.empty()) return out;
    const auto index = DividendCache().get(path, [](const FileStamp& stamp) -> std::shared_ptr<const DividendIndex> {
        const auto bytes = ReadWholeFile(stamp.Path);
        if (!bytes) return nullptr;
        auto parsed = std::make_shared<DividendIndex>();
        // The integer division drops an incomplete record at the end: 30 bytes give two records
        // and the last 6 bytes are ignored.
        const std::size_t count = bytes->size() / sizeof(DividendRecord);
        for (std::size_t i = 0; i < count; ++i) {
            DividendRecord record;
            std::memcpy(&record, bytes->data() + i * sizeof(DividendRecord), sizeof record);
            if (record.Factor == 0) continue;
            parsed->bySecurity[record.Number].push_back(record);
        }
        return parsed;
    });
    if (!index) return out;
    const auto it = index->bySecurity.find(number);
    if (it == index->bySecurity.end()) return out;
    // Limits the copy to the earliest maxRecords records in file order.
    const std::size_t n = std::min(maxRecords, it->second.size());
    out.assign(it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
}

double DividendMultiplier(const DividendRecord& record, TDateTime barDate) {
    if (record.Factor == 0) return 1.0;
    // DatePart removes the time, so the ex-date itself is already unadjusted. With Factor 98000
    // and ExDate 45000, a bar at 44999.7 gets 0.98 and a bar at 45000.0 gets 1.
    if (barDate > 1 && DatePart(barDate) < record.ExDate) return record.Factor / kDividendFactorScale;
    return 1.0;
}

}  // namespace kvt
