#include "platform/sys/text_file.h"

#include "platform/sys/cp1255.h"
#include "platform/sys/record_file.h"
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

bool ForEachTextLine(const std::string& path, const std::function<bool(const std::string& line)>& visit,
                     EmptyLines empty) {
    // A piece small enough to stay in the cache; a line longer than one is gathered
    // across pieces.
    constexpr std::size_t kPieceBytes = 65536;
    std::string pending;  // the start of a line that runs on into the next piece
    bool more = true;
    const auto hand = [&](std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() && empty == EmptyLines::Skip) return true;
        return visit(Cp1255ToUtf8(line));
    };
    const bool read = ReadFileChunksWhile(path, kPieceBytes, [&](std::string_view bytes) {
        std::size_t start = 0;
        for (std::size_t end = bytes.find('\n'); end != std::string_view::npos; end = bytes.find('\n', start)) {
            std::string_view line = bytes.substr(start, end - start);
            if (!pending.empty()) line = pending.append(line);
            more = hand(line);
            pending.clear();
            if (!more) return false;
            start = end + 1;
        }
        pending.append(bytes.substr(start));
        return true;
    });
    // A last line without an end counts; an empty tail after the last one does not.
    if (read && more && !pending.empty()) hand(pending);
    return read;
}

std::optional<std::vector<std::string>> ReadFirstTextLines(const std::string& path, std::size_t maxLines) {
    std::vector<std::string> lines;
    const bool read = ForEachTextLine(
        path,
        [&lines, maxLines](const std::string& line) {
            if (lines.size() >= maxLines) return false;  // only when no line is wanted
            lines.push_back(line);
            return lines.size() < maxLines;
        },
        EmptyLines::Visit);
    if (!read) return std::nullopt;
    return lines;
}

std::optional<std::string> ReadFirstTextLine(const std::string& path) {
    auto lines = ReadFirstTextLines(path, 1);
    if (!lines || lines->empty()) return std::nullopt;
    return std::move(lines->front());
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
