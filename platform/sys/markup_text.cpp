#include "platform/sys/markup_text.h"

#include <cctype>
#include <charconv>

#include "platform/sys/utf8.h"

namespace kvt {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The tag at text[at] ("<" ... ">") when it is one the headlines may use: its
// length, and what it does; 0 when it is none of them.
enum class Tag { BoldOn, BoldOff, ItalicOn, ItalicOff, Break };
// The longest of those tags, "<br />": a "<" not closed within it starts no tag, so
// a headline of many "<" is still read in one pass.
constexpr std::size_t kLongestTag = 6;
std::size_t ReadTag(std::string_view text, std::size_t at, Tag& tag) {
    const std::size_t close = text.substr(0, at + kLongestTag).find('>', at);
    if (close == std::string_view::npos) return 0;
    const std::string name = Lower(text.substr(at + 1, close - at - 1));
    if (name == "b") tag = Tag::BoldOn;
    else if (name == "/b") tag = Tag::BoldOff;
    else if (name == "i") tag = Tag::ItalicOn;
    else if (name == "/i") tag = Tag::ItalicOff;
    else if (name == "br" || name == "br/" || name == "br /") tag = Tag::Break;
    else return 0;
    return close - at + 1;
}

// The character entity at text[at] ("&" ... ";"): its length and its text; 0 when
// it is not one. None is longer than kLongestEntity ("&#x10FFFF;" is), so the ";" is
// looked for within that length only.
constexpr std::size_t kLongestEntity = 11;
std::size_t ReadEntity(std::string_view text, std::size_t at, std::string& shown) {
    const std::size_t end = text.substr(0, at + kLongestEntity).find(';', at);
    if (end == std::string_view::npos) return 0;
    const std::string_view name = text.substr(at + 1, end - at - 1);
    static constexpr struct {
        std::string_view name;
        const char* text;
    } kNamed[] = {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\u00A0"}};
    for (const auto& e : kNamed)
        if (name == e.name) {
            shown = e.text;
            return end - at + 1;
        }
    if (name.size() < 2 || name[0] != '#') return 0;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    std::uint32_t cp = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
    if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size()) return 0;
    // Characters only: no control characters, surrogates or values beyond Unicode.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    shown = EncodeUtf8(static_cast<char32_t>(cp));
    return end - at + 1;
}

}  // namespace

std::vector<MarkupRun> ParseInlineMarkup(std::string_view text) {
    std::vector<MarkupRun> runs;
    int bold = 0, italic = 0;
    const auto add = [&](std::string_view piece) {
        if (piece.empty()) return;
        const bool b = bold > 0, i = italic > 0;
        if (runs.empty() || runs.back().Bold != b || runs.back().Italic != i) runs.push_back({"", b, i});
        runs.back().Text += piece;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        Tag tag{};
        std::string shown;
        std::size_t length = 0;
        if (c == '<' && (length = ReadTag(text, at, tag)) > 0) {
            switch (tag) {
                case Tag::BoldOn: ++bold; break;
                case Tag::BoldOff: bold = bold > 0 ? bold - 1 : 0; break;
                case Tag::ItalicOn: ++italic; break;
                case Tag::ItalicOff: italic = italic > 0 ? italic - 1 : 0; break;
                case Tag::Break: add("\n"); break;
            }
            at += length;
        } else if (c == '&' && (length = ReadEntity(text, at, shown)) > 0) {
            add(shown);
            at += length;
        } else {
            add(text.substr(at, 1));
            ++at;
        }
    }
    return runs;
}

std::string MarkupPlainText(const std::vector<MarkupRun>& runs) {
    std::string out;
    for (const MarkupRun& r : runs) out += r.Text;
    return out;
}

std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c; break;
        }
    }
    return out;
}

std::string CsvField(std::string_view text, bool forceQuotes) {
    if (!forceQuotes && text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace kvt
