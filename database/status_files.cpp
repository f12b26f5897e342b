/*
 * Maps an update kind to a file name and keeps one TDateTime in that file as its raw bytes. The
 * name goes from StatusFileName to the writer or the reader, and both put DataFolder in front of
 * it. An empty name, given for a kind without a file, makes the writer return an error and the
 * reader return 0.
 */
#include "database/status_files.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "database/globals.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"

namespace kvt {

std::string StatusFileName(int kind) {
    switch (kind) {
        // This list and the cases below must match kStatusFileKinds; 7, 8 and 13 have no file.
        case 1: case 2: case 3: case 4: case 5: case 6: case 9: {
            const std::string g = std::to_string(kind);
            return "Database/Group" + g + "/Group" + g + ".kvt";
        }
        case 10: return "Database/IndayV/Telaviv.kvt";
        case 11: return "Database/IndayV/Usa.kvt";
        case 12: return "Database/IndayV/forex.kvt";
        case 14: return "Database/IndayV/galum.kvt";
        case 15: return "Database/IndayV/Shekel.kvt";
        case 16: return "Database/RtV/RtV.kvt";
        default: return {};
    }
}

Status Update_Status_File(const std::string& relativeName, TDateTime date) {
    if (relativeName.empty()) return Error{"no status file"};
    const std::string path = DataFolder + relativeName;
    MakeFolders(FolderOf(path));
    return WriteFileAtomic(path,
                           std::string_view(reinterpret_cast<const char*>(&date), sizeof date));
}

TDateTime ReadStatusFile(const std::string& relativeName) {
    if (relativeName.empty()) return 0;
    const auto bytes = ReadWholeFile(DataFolder + relativeName);
    // Only the first 8 bytes count, so a longer file still reads.
    if (!bytes || bytes->size() < sizeof(TDateTime)) return 0;
    TDateTime date = 0;
    std::memcpy(&date, bytes->data(), sizeof date);
    return std::isfinite(date) ? date : 0;
}

}  // namespace kvt
