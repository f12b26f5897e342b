#pragma once
// The bytes the calling thread has read and written through the system (files,
// pipes, sockets), as the kernel counts them for it: a test tells that a step did its
// reading on a worker by the GUI thread's count staying where it was, whatever the
// machine's speed. Empty where the system keeps no such count per thread.
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace kvt::test {

inline std::optional<std::uint64_t> ThreadIoBytes() {
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    std::uint64_t value = 0, sum = 0;
    int found = 0;
    while (io >> key >> value) {
        if (key == "rchar:" || key == "wchar:") {
            sum += value;
            ++found;
        }
    }
    if (found != 2) return std::nullopt;
    return sum;
}

}  // namespace kvt::test
