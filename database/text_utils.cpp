/*
 * Edits short UTF-8 texts and inspects, copies or rewrites files, keeping no state between calls.
 * Most character-wise routines rest on SequenceLength, which reports 0 for a malformed byte so
 * that its callers step over that byte alone. Grouping, cutting and run swapping work on the list
 * from SplitCharacters. The two routines that rewrite text files read the source whole, build the
 * result in memory and only then replace the target, so a failed read changes nothing.
 */
#include "database/text_utils.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <limits>

#include "platform/sys/cp1255.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"
#include "platform/sys/utf8.h"

namespace kvt {
namespace {

// The length of the well-formed UTF-8 sequence at text[i], 0 when there is none.
std::size_t SequenceLength(std::string_view text, std::size_t i, char32_t* code = nullptr) {
    char32_t cp = 0;
    // The caller's code is set only on success, so a malformed byte leaves it as it was.
    const std::size_t len = DecodeUtf8(text, i, cp);
    if (len && code) *code = cp;
    return len;
}

// The search resumes behind each match in the old text, so inserted text is never searched again
// and the loop ends even when the replacement contains what it replaces. Matching bytes is enough
// for whole characters, as no well-formed UTF-8 character occurs inside another.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t p = text.find(from); p != std::string::npos; p = text.find(from, start)) {
        out.append(text, start, p - start);
        out += to;
        start = p + from.size();
    }
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

// Only the upper bound is enforced; the caller must deal with negative values first.
std::int32_t ClampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(v, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// The views point into the given text, so they are valid only while its bytes live and stay
// unchanged.
std::vector<std::string_view> SplitCharacters(std::string_view text) {
    std::vector<std::string_view> chars;
    chars.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = SequenceLength(text, i);
        // A length of 0 would stop the loop from advancing.
        if (len == 0) len = 1;
        chars.push_back(text.substr(i, len));
        i += len;
    }
    return chars;
}

std::size_t CharacterCount(std::string_view text) { return SplitCharacters(text).size(); }

std::string LeftCharacters(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t count = 0; i < text.size() && count < n; ++count) {
        const std::size_t len = SequenceLength(text, i);
        i += len == 0 ? 1 : len;
    }
    return std::string(text.substr(0, i));
}

int CharScript(char32_t ch) {
    if ((ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z')) return 2;
    // Alef to tav: exactly the Windows-1255 bytes 0xE0-0xFA.
    if (ch >= 0x05D0 && ch <= 0x05EA) return 1;
    return 0;
}

int CharScript(std::string_view character) {
    const std::string bytes = Utf8ToCp1255(character);
    // Several characters passed together do not give a single byte and so count as no letter.
    if (bytes.size() != 1) return 0;
    const auto b = static_cast<unsigned char>(bytes[0]);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return 2;
    if (b >= 0xE0 && b <= 0xFA) return 1;
    return 0;
}

std::string FormatThousands(std::string_view text) {
    const auto chars = SplitCharacters(text);
    // k is the index of the first point, or the character count without one, and so the length of
    // the integer part including a sign.
    std::size_t k = chars.size();
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == ".") {
            k = i;
            break;
        }
    }
    const bool negative = !chars.empty() && chars[0] == "-";
    // Too short for a separator: at most three digits, or three behind a minus.
    if (k <= 3 || (k == 4 && negative)) return std::string(text);
    std::string out;
    out.reserve(text.size() + k / 3);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // A separator before every third character counted back from k, never before
        // the first character and never directly behind the sign.
        if (i > 0 && i < k && (k - i) % 3 == 0 && !(i == 1 && negative)) out += ',';
        // For "-123456" k is 7: i = 1 is a multiple of three away but follows the sign, and i = 4
        // gets the comma, giving "-123,456".
        out += chars[i];
    }
    return out;
}

std::string FormatThousandsCut(std::string_view text) {
    const auto chars = SplitCharacters(text);
    std::string cut;
    bool dotSeen = false;
    std::size_t afterDot = 0;
    for (const auto c : chars) {
        // The point itself is added in the pass that finds it, so afterDot counts only what
        // follows: "1234.5678" is cut to "1234.56". A text without a point is kept whole.
        if (dotSeen) {
            if (afterDot == 2) break;
            ++afterDot;
        } else if (c == ".") {
            dotSeen = true;
        }
        cut += c;
    }
    return FormatThousands(cut);
}

std::string ExtractField(std::string_view text, char32_t delimiter, int n) {
    const std::string delim = EncodeUtf8(delimiter);
    std::string_view rest = text;
    for (int i = 1; i < n; ++i) {
        const std::size_t p = rest.find(delim);
        // Running out of delimiters leaves the last field in rest: "a|b" with n = 5 stops at "b".
        // An n below 1 skips the loop and gives the first field.
        if (p == std::string_view::npos) break;
        rest.remove_prefix(p + delim.size());
    }
    const std::size_t p = rest.find(delim);
    return std::string(p == std::string_view::npos ? rest : rest.substr(0, p));
}

std::string PadNumber8(std::int32_t number) {
    std::string s = IntToStr(number);
    if (s.size() < 8) s.insert(0, 8 - s.size(), '0');
    return s;
}

double ParseNumber(std::string_view text) {
    // Filtering by byte is sound here, since multi-byte UTF-8 characters contain no ASCII bytes.
    std::string kept;
    for (const char c : text)
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') kept += c;
    double value = 0;
    return TryStrToFloat(kept, value) ? value : 0.0;
}

void RemoveSpaces(std::string& text) { std::erase(text, ' '); }

void RemoveChar(std::string& text, char32_t ch) { ReplaceAll(text, EncodeUtf8(ch), ""); }

void ReplaceChar(std::string& text, char32_t from, char32_t to) {
    if (from == to) return;
    ReplaceAll(text, EncodeUtf8(from), EncodeUtf8(to));
}

std::string BoolToDigit(std::uint8_t flag) { return flag == 1 ? "1" : "0"; }

void SwapLanguageRuns(std::string& text) {
    const auto chars = SplitCharacters(text);
    if (chars.size() < 2) return;
    // Start index of each run.
    std::vector<std::size_t> starts{0};
    int last = CharScript(chars[0]);
    for (std::size_t i = 1; i < chars.size(); ++i) {
        const int script = CharScript(chars[i]);
        // Digits, blanks and punctuation leave last unchanged, so letters of one script on both
        // sides of a number stay in one run.
        if (script == 0) continue;
        if (script != last) {
            starts.push_back(i);
            // A fourth run returns before anything is written, leaving the text untouched.
            if (starts.size() > 3) return;
        }
        last = script;
    }
    if (starts.size() < 2) return;
    std::vector<std::string> runs;
    for (std::size_t r = 0; r < starts.size(); ++r) {
        const std::size_t end = r + 1 < starts.size() ? starts[r + 1] : chars.size();
        std::string run;
        for (std::size_t i = starts[r]; i < end; ++i) run += chars[i];
        runs.push_back(std::move(run));
    }
    std::string out;
    // Runs are joined from last to first, each with the blanks it ended in: "AB " followed by a
    // Hebrew run H becomes "H AB ".
    for (std::size_t r = runs.size(); r-- > 0;) {
        out += runs[r];
        if (r > 0) out += ' ';
    }
    // The entries of chars point into text, so it may be overwritten only now that the runs hold
    // copies.
    text = std::move(out);
}

Status CopyTextFile(const std::string& source, const std::string& target) {
    const auto data = ReadWholeFile(source);
    if (!data) return Error{"cannot read " + source};
    auto lines = SplitLines(*data);
    if (lines.empty()) lines.emplace_back();
    std::string bytes;
    // Allows one added CR per line; this is only a size estimate, and the string still grows if
    // needed.
    bytes.reserve(data->size() + lines.size());
    for (const auto& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return WriteFileAtomic(target, bytes);
}

Status CopyBinaryFile(const std::string& source, const std::string& target) {
    return CopyFileAtomic(source, target);
}

std::int32_t GetFileSizeByName(const std::string& fileName) {
    const std::int64_t size = FileSize(fileName);
    // A missing file and an empty one both give 0; a file of 3 GB gives 2147483647.
    return size < 0 ? 0 : ClampToInt32(size);
}

double GetFileStamp(const std::string& fileName) {
    struct stat st;
    // Folders and other non-regular files count as missing.
    if (::stat(ResolvePath(fileName).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    std::tm local{};
    const std::time_t seconds = st.st_mtim.tv_sec;
    if (!::localtime_r(&seconds, &local)) return 0;
    // The packed form holds the years 1980-2107 only.
    int year = local.tm_year + 1900;
    std::uint32_t date, time;
    if (year < 1980) {
        // Even this lowest date packs to a value above 0, so a very old file still differs from a
        // missing one.
        date = (1u << 5) | 1u;  // 1 January 1980
        time = 0;
    } else if (year > 2107) {
        date = (127u << 9) | (12u << 5) | 31u;  // 31 December 2107, 23:59:58
        time = (23u << 11) | (59u << 5) | 29u;
    } else {
        // 15 March 2024, 14:30:10 gives date 44 * 512 + 3 * 32 + 15 = 22639 and time 14 * 2048 +
        // 30 * 32 + 5 = 29637, together 1483699141.
        date = (static_cast<std::uint32_t>(year - 1980) << 9) | (static_cast<std::uint32_t>(local.tm_mon + 1) << 5) |
               static_cast<std::uint32_t>(local.tm_mday);
        // A leap second can make tm_sec 60, which would halve to 30, beyond the format's highest
        // value of 29.
        time = (static_cast<std::uint32_t>(local.tm_hour) << 11) | (static_cast<std::uint32_t>(local.tm_min) << 5) |
               static_cast<std::uint32_t>(std::min(local.tm_sec, 59) / 2);
    }
    // Date in the high word, time in the low word; read unsigned, so that stamps from
    // 2044 on stay positive and 0 keeps meaning "no file".
    return static_cast<double>((date << 16) | time);
}

bool IsValidDownload(const std::string& fileName) {
    // Comes before the name test, so even the files accepted by name must exist and hold data.
    if (FileSize(fileName) <= 0) return false;
    if (fileName.find("Pas.Qop") != std::string::npos || fileName.find("pas.pav") != std::string::npos) return true;
    std::string head(1024, '\0');
    {
        std::ifstream in(ResolvePath(fileName), std::ios::binary);
        if (!in) return false;
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        // A file shorter than the buffer ends the read early; gcount gives the bytes really read,
        // and the cut drops the unused zeros.
        head.resize(static_cast<std::size_t>(in.gcount()));
    }
    for (const std::string_view word : {"html", "Error", "HTML", "error"})
        if (head.find(word) != std::string::npos) return false;
    return !head.starts_with("|||");
}

Status ReplaceTagInFile(const std::string& fileName, std::string_view tag, std::string_view text) {
    const auto data = ReadWholeFile(fileName);
    if (!data) return Error{"cannot read " + fileName};
    // The file is Windows-1255 (the report template declares it); so is what goes in.
    const std::string tagBytes = Utf8ToCp1255(tag);
    // Escaping comes before the conversion, while the text is still UTF-8, so markup characters in
    // it show as plain text in the report.
    const std::string textBytes = Utf8ToCp1255(HtmlEscape(text));
    std::string bytes;
    bytes.reserve(data->size() + textBytes.size());
    for (auto& line : SplitLines(*data)) {
        if (!tagBytes.empty()) {
            const std::size_t p = line.find(tagBytes);
            // One replacement a line, without a second search, so a tag contained in the inserted
            // text is not expanded again.
            if (p != std::string::npos) line.replace(p, tagBytes.size(), textBytes);
        }
        bytes += line;
        bytes += "\r\n";
    }
    // The file is rewritten even when no line held the tag, which also turns its line ends into CR
    // LF.
    return WriteFileAtomic(fileName, bytes);
}

}  // namespace kvt
