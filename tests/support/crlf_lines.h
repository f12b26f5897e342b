#pragma once
// The lines of a file's bytes split at CR LF only, so that a test sees a bare LF
// (a line end the system never writes) inside a line.
#include <string>
#include <vector>

namespace kvt::test {

inline std::vector<std::string> CrLfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const auto end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace kvt::test
