#include "platform/sys/text_file.h"

#include "platform/sys/cp1255.h"
#include "platform/sys/save_file.h"

namespace kvt {

void ForEachLine(std::string_view bytes, const std::function<bool(std::string_view line)>& visit) {
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        if (!visit(bytes.substr(start, stop - start))) return;
        start = end + 1;
    }
}

std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    ForEachLine(bytes, [&lines](std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

bool ForEachTextLine(const std::string& path, const std::function<bool(const std::string& line)>& visit) {
    const auto data = ReadWholeFile(path);
    if (!data) return false;
    ForEachLine(*data, [&visit](std::string_view line) { return line.empty() || visit(Cp1255ToUtf8(line)); });
    return true;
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
