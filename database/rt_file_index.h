#pragma once
// Where each security's block lies in a real-time file ("Database/RtV/<yyyymmdd>.<kind>",
// intraday_files.h). A day's shares file holds a block for every share of the
// market, some 6 MB; an intraday chart of 60 days and every intraday quote want a
// single block of each file. So a file is scanned once for its block headers, the
// index is kept through the parsed-file cache while the file keeps its size,
// modification time and inode, and a reader then reads its own block alone.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/intraday_files.h"

namespace kvt {

// One block: its header record and the data records up to the next header.
struct RtBlockRef {
    std::int32_t Number = 0;         // the header's security number
    std::int32_t PreviousClose = 0;  // the header's previous close x 10000, as stored
    std::int64_t Header = 0;         // 0-based record index of the header
    std::int64_t Count = 0;          // data records after the header
};

struct RtFileIndex {
    std::string Path;                 // the file's spelling on disk
    std::vector<RtBlockRef> Blocks;   // in file order; records before the first header belong to none
    std::vector<std::uint32_t> ByNumber;  // positions in Blocks, by number and then file order

    // The first block of the number in the file; null when there is none.
    const RtBlockRef* find(std::int32_t number) const;
};

// The index of the real-time file at path (found under another letter case too);
// null when there is no such file.
std::shared_ptr<const RtFileIndex> IndexRtFile(const std::string& path);

// The block's data records, read from the file alone; nullopt when the file no
// longer holds the block where the index found it (replaced since it was indexed).
std::optional<std::vector<RtRecord>> ReadRtBlock(const RtFileIndex& index, const RtBlockRef& block);

// Runs read on the file's index; when read finds the file replaced since it was
// indexed (ReadRtBlock gave nullopt) and returns false, once more on a new index.
// False when there is no such file or both runs returned false.
bool ReadThroughRtIndex(const std::string& path, const std::function<bool(const RtFileIndex&)>& read);

// The number's first block in the file at path: its header and data records. False
// when there is no such file or block.
bool ReadRtBlockOf(const std::string& path, std::int32_t number, RtBlockRef& header, std::vector<RtRecord>& records);

}  // namespace kvt
