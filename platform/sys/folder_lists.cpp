/*
 * Lists a folder's files under the names shown to the user, optionally only those made of whole
 * fixed-size records.
 */
#include "platform/sys/folder_lists.h"

#include "platform/sys/cp1255.h"
#include "platform/sys/paths.h"

namespace kvt {

std::string DisplayFileName(const std::string& diskName) {
    return IsValidUtf8(diskName) ? diskName : Cp1255ToUtf8(diskName);
}

std::vector<std::string> ListFileNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& entry : ListFolder(folder))
        if (FileExists(JoinPath(folder, entry))) names.push_back(DisplayFileName(entry));
    return names;
}

std::vector<std::string> ListRecordFiles(const std::string& folder, std::int64_t recordSize) {
    std::vector<std::string> names;
    // Keeps the modulo below from dividing by zero.
    if (recordSize <= 0) return names;
    for (const std::string& entry : ListFolder(folder)) {
        // The path takes the raw disk name, since the converted display name may not match the
        // file.
        const std::string path = JoinPath(folder, entry);
        if (!FileExists(path)) continue;
        const std::int64_t size = FileSize(path);
        // A negative size is skipped; with 100-byte records, 300 bytes pass and 250 do not.
        if (size >= 0 && size % recordSize == 0) names.push_back(DisplayFileName(entry));
    }
    return names;
}

}  // namespace kvt
