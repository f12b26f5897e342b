/*
 * Finds one security's block in a real-time file without reading the rest. A scan notes where each
 * header lies and how many records follow it, and the resulting index is kept in a shared cache.
 * Block reads go back to the file, which may have been replaced meanwhile, so each read checks the
 * header again and a mismatch leads to one retry through a fresh lookup of the index.
 */
#include "database/rt_file_index.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "database/data_file_cache.h"
#include "platform/sys/record_file.h"

namespace kvt {
namespace {

// Files are scanned a chunk of whole records at a time (256 KB).
constexpr std::size_t kScanBytes = 10922 * sizeof(RtRecord);

// Enough for the longest intraday chart (180 trading days) of two kinds of file.
constexpr std::size_t kIndexedFiles = 400;

template <class T>
T FieldAt(const char* record, std::size_t offset) {
    // Copied out because a record in the byte buffer need not be aligned for T.
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

std::shared_ptr<const RtFileIndex> ScanRtFile(const FileStamp& stamp) {
    auto index = std::make_shared<RtFileIndex>();
    index->Path = stamp.Path;
    // Runs on across chunks, so Header is a position in the whole file; records before the first
    // header advance it too.
    std::int64_t next = 0;  // index of the next record
    const bool read = ReadFileChunks(stamp.Path, kScanBytes, [&](std::string_view bytes) {
        const std::size_t count = bytes.size() / sizeof(RtRecord);  // a torn last record is none
        for (std::size_t k = 0; k < count; ++k, ++next) {
            const char* record = bytes.data() + k * sizeof(RtRecord);
            if (FieldAt<std::int32_t>(record, offsetof(RtRecord, Minute)) == kRtBlockHeaderMinute) {
                RtBlockRef block;
                // A header record reuses the data fields: Last carries the security number and
                // Volume the previous close.
                block.Number = FieldAt<std::int32_t>(record, offsetof(RtRecord, Last));
                block.PreviousClose = FieldAt<std::int32_t>(record, offsetof(RtRecord, Volume));
                block.Header = next;
                index->Blocks.push_back(block);
            } else if (!index->Blocks.empty()) {
                // A header, two data records, a header and one data record give blocks with Header
                // 0, Count 2 and Header 3, Count 1.
                ++index->Blocks.back().Count;
            }
        }
    });
    if (!read) return nullptr;
    index->ByNumber.resize(index->Blocks.size());
    for (std::size_t i = 0; i < index->Blocks.size(); ++i) index->ByNumber[i] = static_cast<std::uint32_t>(i);
    // Stability keeps blocks of the same number in file order, which is why find, taking the lower
    // bound, returns the first of them.
    std::stable_sort(index->ByNumber.begin(), index->ByNumber.end(), [&](std::uint32_t a, std::uint32_t b) {
        return index->Blocks[a].Number < index->Blocks[b].Number;
    });
    return index;
}

ParsedFileCache<RtFileIndex>& Indexes() {
    static ParsedFileCache<RtFileIndex> cache(kIndexedFiles);
    return cache;
}

}  // namespace

const RtBlockRef* RtFileIndex::find(std::int32_t number) const {
    const auto it = std::lower_bound(ByNumber.begin(), ByNumber.end(), number,
                                     [&](std::uint32_t i, std::int32_t n) { return Blocks[i].Number < n; });
    if (it == ByNumber.end() || Blocks[*it].Number != number) return nullptr;
    return &Blocks[*it];
}

std::shared_ptr<const RtFileIndex> IndexRtFile(const std::string& path) {
    if (path.empty()) return nullptr;
    return Indexes().get(path, ScanRtFile);
}

std::optional<std::vector<RtRecord>> ReadRtBlock(const RtFileIndex& index, const RtBlockRef& block) {
    // The header is read along: it proves the block still starts where it did.
    auto records = ReadRecordRange<RtRecord>(index.Path, block.Header, block.Count + 1);
    // Fewer records than indexed means the file has become shorter.
    if (static_cast<std::int64_t>(records.size()) != block.Count + 1) return std::nullopt;
    const RtRecord& header = records.front();
    if (header.Minute != kRtBlockHeaderMinute || header.Last != block.Number || header.Volume != block.PreviousClose)
        return std::nullopt;
    records.erase(records.begin());
    return records;
}

bool ReadThroughRtIndex(const std::string& path, const std::function<bool(const RtFileIndex&)>& read) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto index = IndexRtFile(path);
        if (!index) return false;
        if (read(*index)) return true;
    }
    return false;
}

bool ReadRtBlockOf(const std::string& path, std::int32_t number, RtBlockRef& header, std::vector<RtRecord>& records) {
    bool found = false;
    ReadThroughRtIndex(path, [&](const RtFileIndex& index) {
        // This function may run twice, so a result of the first run must not linger.
        found = false;
        const RtBlockRef* block = index.find(number);
        // An absent number is a final answer, so true ends the loop without a retry.
        if (!block) return true;
        auto read = ReadRtBlock(index, *block);
        if (!read) return false;
        // The outputs are set only after a successful read; otherwise the caller's values stay as
        // they were.
        header = *block;
        records = std::move(*read);
        found = true;
        return true;
    });
    return found;
}

}  // namespace kvt
