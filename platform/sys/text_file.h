#pragma once
// The system's text files (.ini, key=value, logs, CSV) are Windows-1255 with CR LF
// line ends when written; readers accept LF and CR LF and hand out UTF-8.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/result.h"

namespace kvt {

// Splits bytes into lines at LF, dropping one CR before each LF; a last line without
// an end counts, an empty tail after the last LF does not.
std::vector<std::string> SplitLines(std::string_view bytes);

// Calls visit with each line of bytes, cut as SplitLines cuts them, as a view into
// bytes (no copy); stops early when visit returns false.
void ForEachLine(std::string_view bytes, const std::function<bool(std::string_view line)>& visit);

// Whether a line reader hands out the empty lines of a file.
enum class EmptyLines { Skip, Visit };

// The longest line a line reader keeps, in bytes of the file (the characters of a
// Windows-1255 file). A longer line is handed out cut to its first Bytes, and the
// rest of it is passed over as it is read, never stored: a file of one endless line
// costs a reader no more memory or time than its limit and one piece of the file.
// Each reader of a file from outside (a download, a reply, a file the user chose)
// states what a real line of that file holds, with room to spare. CutLines, when
// given, counts the lines that were cut (a reader that must not take a cut line for
// a whole one, such as an address, refuses them by it).
struct LineLimit {
    std::size_t Bytes;
    std::size_t* CutLines = nullptr;
};

// Calls visit with each line of a file as its bytes, cut as SplitLines cuts them and
// each kept to limit, one at a time, so that a reader can bound what it keeps as it
// goes: a file of millions of empty or tiny lines never becomes as many strings. The
// file is read a piece at a time and no further than the line where visit returns
// false. Empty lines are skipped unless empty is Visit. False when the file cannot
// be read.
bool ForEachRawLine(const std::string& path, LineLimit limit,
                    const std::function<bool(std::string_view line)>& visit, EmptyLines empty = EmptyLines::Skip);

// ForEachRawLine with each line as UTF-8.
bool ForEachTextLine(const std::string& path, LineLimit limit, const std::function<bool(const std::string& line)>& visit,
                     EmptyLines empty = EmptyLines::Skip);

// The first maxLines lines of a file as UTF-8, empty ones included, as ReadTextLines
// gives them but each kept to limit; the rest of the file is not read. nullopt when
// the file cannot be read.
std::optional<std::vector<std::string>> ReadFirstTextLines(const std::string& path, std::size_t maxLines,
                                                           LineLimit limit);

// The first line of a file as UTF-8, kept to limit, possibly empty; nullopt when the
// file cannot be read or holds no line. The rest of the file is not read.
std::optional<std::string> ReadFirstTextLine(const std::string& path, LineLimit limit);

// The lines of a file as UTF-8, read whole; nullopt when the file cannot be read.
// For the program's own files (settings, layouts): a file from outside goes through
// the line readers above, with its limit.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path);

// Writes UTF-8 lines as Windows-1255, each followed by CR LF, through temp + rename.
Status WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace kvt
