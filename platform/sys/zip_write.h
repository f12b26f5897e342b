#pragma once
// Building zip archives in memory (over libzip): the demo data server zips files
// as it serves them, and tests and benchmarks make the archives they unpack.
#include <ctime>
#include <string>
#include <vector>

#include "platform/sys/result.h"

namespace kvt {

struct ZipInput {
    std::string name;      // the entry name, stored as given
    std::string bytes;     // the content (a link's target when symlink is set)
    std::time_t mtime = 0; // 0: the time of the call
    bool symlink = false;  // stored as a Unix symbolic link
    bool executable = false;  // stored with the Unix mode 0755 (a program)
};

// The archive's bytes (entries deflated at the fastest level, in the given order).
Result<std::string> BuildZip(const std::vector<ZipInput>& entries);

}  // namespace kvt
