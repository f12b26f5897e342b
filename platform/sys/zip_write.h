#pragma once
// Building zip archives (over libzip), in memory or into a file: the demo data
// server zips files as it serves them, and tests and benchmarks make the archives
// they unpack.
#include <ctime>
#include <string>
#include <vector>

#include "platform/sys/result.h"

namespace kvt {

// The comment of an entry that must not replace a file of its name (ZipInput::keepExisting).
inline constexpr char kKeepExistingMark[] = "onlyifdoesntexist";

struct ZipInput {
    std::string name;      // the entry name, stored as given
    std::string bytes;     // the content (a link's target when symlink is set)
    std::time_t mtime = 0; // 0: the time of the call
    bool symlink = false;  // stored as a Unix symbolic link
    bool executable = false;  // stored with the Unix mode 0755 (a program)
    // Stored marked (kKeepExistingMark as the entry's comment) as a file the user makes
    // his own: an unpacking that keeps folders leaves a file of that name as it is.
    bool keepExisting = false;
    // Set: the content is this file's, read a piece at a time as the archive is
    // written (bytes is then not used).
    std::string path;
};

// The archive's bytes (entries deflated at the fastest level, in the given order).
// On a failure errno holds the system's error behind it (0: none), so that a caller
// can tell a file it could not open for want of descriptors or memory from one that
// is not there.
Result<std::string> BuildZip(const std::vector<ZipInput>& entries);

// The same archive written into the file at target (replaced whole), so that neither
// the archive nor the files it takes from need to lie in memory. errno as BuildZip's.
Status WriteZip(const std::vector<ZipInput>& entries, const std::string& target);

}  // namespace kvt
