#include "platform/sys/text_file.h"

#include "platform/sys/cp1255.h"
#include "platform/sys/save_file.h"

namespace kvt {

std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = bytes.size();
        size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        lines.emplace_back(bytes.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::string& path) {
    const auto data = ReadWholeFile(path);
    if (!data) return std::nullopt;
    auto lines = SplitLines(*data);
    for (auto& line : lines) line = Cp1255ToUtf8(line);
    return lines;
}

Status WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) {
        bytes += Utf8ToCp1255(line);
        bytes += "\r\n";
    }
    return WriteFileAtomic(path, bytes);
}

}  // namespace kvt
