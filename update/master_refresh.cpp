/*
 * Replaces the working master tables with freshly fetched ones, as two separate sets, local and
 * US. Load_New_index clears earlier downloads, lets the caller's fetch refill the folder, then
 * runs Install on each set. Install has HoldsWholeRecords check the set's first file, by size
 * alone, before it copies any of them.
 */
#include "update/master_refresh.h"

#include <cstdint>
#include <string>

#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"

namespace kvt {
namespace {

constexpr const char* kDownloaded = "Database/Days/";

struct Table {
    const char* downloaded;  // name in "Database/Days/"
    const char* working;     // name in the data folder
};

// The record file first; its companions follow it only when it passed.
constexpr Table kLocalTables[] = {
    {"TheIndex08n.kvt", "TheIndex08n.Kvt"}, {"SugIndex.kvt", "SugIndex.kvt"}, {"SugIndex2023.kvt", "SugIndex2023.kvt"}};
constexpr Table kUsTables[] = {{"TheIndex09h.kvt", "TheIndex09h.kvt"}, {"SugIndexH.kvt", "SugIndexH.kvt"}};

// Whole records of the given size, and at least one.
bool HoldsWholeRecords(const std::string& relative, std::int64_t recordSize) {
    const std::int64_t size = FileSize(DataFolder + relative);
    // With 74-byte records, 148 bytes pass as two records and 150 are refused.
    if (size > 0 && size % recordSize == 0) return true;
    WriteUpdateLog("New index refused: " + relative + " (" + std::to_string(size < 0 ? 0 : size) + " bytes)");
    return false;
}

template <std::size_t N>
bool Install(const Table (&tables)[N], std::int64_t recordSize) {
    if (!HoldsWholeRecords(std::string(kDownloaded) + tables[0].downloaded, recordSize)) return false;
    for (const Table& t : tables) {
        const std::string from = DataFolder + kDownloaded + t.downloaded;
        if (!FileExists(from)) continue;
        if (Status s = CopyFileAtomic(from, DataFolder + t.working); !s) WriteUpdateLog("New index not copied: " + s.error());
    }
    return true;
}

}  // namespace

bool Load_New_index(const UpdateFetch& fetch) {
    // A leftover download would pass the size check and be installed as new after a failed fetch.
    for (const Table& t : kLocalTables) RemoveFile(DataFolder + kDownloaded + t.downloaded);
    for (const Table& t : kUsTables) RemoveFile(DataFolder + kDownloaded + t.downloaded);
    if (fetch) fetch("", "theindex", true, "", kDownloaded);
    // Both sets are tried before the results are combined, so a refused local set does not hold
    // back the US one.
    const bool local = Install(kLocalTables, sizeof(IndexFileRecord));
    const bool us = Install(kUsTables, sizeof(UsIndexFileRecord));
    return local && us;
}

}  // namespace kvt
