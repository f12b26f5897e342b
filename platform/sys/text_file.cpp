#include "platform/sys/text_file.h"

#include <algorithm>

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

bool ForEachRawLine(const std::string& path, LineLimit limit,
                    const std::function<bool(std::string_view line)>& visit, EmptyLines empty) {
    // A piece small enough to stay in the cache; a line longer than one is gathered
    // across pieces.
    constexpr std::size_t kPieceBytes = 65536;
    const std::size_t keep = std::max<std::size_t>(limit.Bytes, 1);
    // A line's start that runs on into the next piece, at most keep + 2 bytes: with
    // room for its CR and one byte more, a line that fills it is known to be too long.
    const std::size_t gather = keep + 2;
    std::string pending;
    bool skipping = false;  // the line was handed out cut; its rest is passed over
    bool more = true;
    const auto hand = [&](std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > keep) {
            line = line.substr(0, keep);
            if (limit.CutLines) ++*limit.CutLines;
        }
        if (line.empty() && empty == EmptyLines::Skip) return true;
        return visit(line);
    };
    const bool read = ReadFileChunksWhile(path, kPieceBytes, [&](std::string_view bytes) {
        for (std::size_t start = 0; start < bytes.size();) {
            const std::size_t end = bytes.find('\n', start);
            if (skipping) {
                if (end == std::string_view::npos) return true;
                skipping = false;
                start = end + 1;
                continue;
            }
            const std::string_view part =
                bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
            if (end != std::string_view::npos && pending.empty()) {
                more = hand(part);  // a line within the piece: no copy
            } else {
                pending.append(part.substr(0, gather - pending.size()));
                if (end == std::string_view::npos) {
                    if (pending.size() < gather) return true;  // runs on into the next piece
                    // Too long: handed out now, and the rest of it skipped.
                    more = hand(pending);
                    pending.clear();
                    skipping = true;
                    return more;
                }
                more = hand(pending);
                pending.clear();
            }
            if (!more) return false;
            start = end + 1;
        }
        return true;
    });
    // A last line without an end counts; an empty tail after the last one does not.
    if (read && more && !skipping && !pending.empty()) hand(pending);
    return read;
}

bool ForEachTextLine(const std::string& path, LineLimit limit, const std::function<bool(const std::string& line)>& visit,
                     EmptyLines empty) {
    return ForEachRawLine(
        path, limit, [&visit](std::string_view line) { return visit(Cp1255ToUtf8(line)); }, empty);
}

std::optional<std::vector<std::string>> ReadFirstTextLines(const std::string& path, std::size_t maxLines,
                                                           LineLimit limit) {
    std::vector<std::string> lines;
    const bool read = ForEachTextLine(
        path, limit,
        [&lines, maxLines](const std::string& line) {
            if (lines.size() >= maxLines) return false;  // only when no line is wanted
            lines.push_back(line);
            return lines.size() < maxLines;
        },
        EmptyLines::Visit);
    if (!read) return std::nullopt;
    return lines;
}

std::optional<std::string> ReadFirstTextLine(const std::string& path, LineLimit limit) {
    auto lines = ReadFirstTextLines(path, 1, limit);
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
