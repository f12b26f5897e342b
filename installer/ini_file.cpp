/*
 * Reads and changes an INI file held in memory as its lines. FindKey does the searching for both
 * reading and writing, and WriteString touches only the line it sets, so comments, blank lines and
 * order survive. Changes reach the disk through UpdateFile, which joins the lines again with the
 * line ending found on loading.
 */
#include "installer/ini_file.h"

#include <cctype>

#include "platform/sys/cp1255.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"

namespace kvt {
namespace {

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The section named by a "[name]" line; false for any other line.
bool SectionOf(const std::string& line, std::string& name) {
    const std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    const size_t close = t.find(']');
    if (close == std::string::npos) return false;
    // Text after the bracket is ignored: "[ Main ] x" gives "Main".
    name = Trim(t.substr(1, close - 1));
    return true;
}

// The key and value of a "key=value" line; false for comments and other lines.
bool KeyOf(const std::string& line, std::string& key, std::string* value) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') return false;
    // Only the first equals sign splits the line, so "a=b=c" has the key "a" and the value "b=c".
    const size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(t.substr(0, eq));
    if (value) value->assign(Trim(t.substr(eq + 1)));
    return !key.empty();
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
    const auto bytes = ReadWholeFile(fileName_);
    // A file that can't be read leaves no lines, so reads give their defaults and writes build it
    // up from nothing.
    if (!bytes) return;
    lines_ = SplitLines(*bytes);
    const size_t lf = bytes->find('\n');
    // The first line feed decides for the whole file; a file without one gets CRLF.
    crlf_ = lf == std::string::npos || (lf > 0 && (*bytes)[lf - 1] == '\r');
}

// Returns the first matching line, or -1. sectionEnd becomes the index where a new key belongs,
// after the section's last key or else its header, and stays -1 when the section is missing. For
// "[A]", "x=1", "", "[B]", looking for y in A gives 2, so the new line goes before the blank one.
int TIniFile::FindKey(const std::string& section, const std::string& key, int* sectionEnd) const {
    if (sectionEnd) *sectionEnd = -1;
    bool inside = false;
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
        std::string name;
        if (SectionOf(lines_[i], name)) {
            // A second section of the same name continues the first.
            inside = SameName(name, section);
            if (inside && sectionEnd && *sectionEnd < 0) *sectionEnd = i + 1;
            continue;
        }
        if (!inside) continue;
        std::string k;
        if (!KeyOf(lines_[i], k, nullptr)) continue;
        if (sectionEnd) *sectionEnd = i + 1;
        if (SameName(k, key)) return i;
    }
    return -1;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    const int i = FindKey(section, key, nullptr);
    if (i < 0) return defaultValue;
    std::string k, value;
    KeyOf(lines_[i], k, &value);
    // Bytes that are not valid UTF-8 are taken as code page 1255. A key with an empty value gives
    // "", not the default.
    return IsValidUtf8(value) ? value : Cp1255ToUtf8(value);
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    return FindKey(section, key, nullptr) >= 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    int sectionEnd = -1;
    const int i = FindKey(section, key, &sectionEnd);
    const std::string line = key + "=" + value;
    if (i >= 0) {
        // The whole line is replaced, so the key takes the spelling passed in and spaces around
        // the equals sign go.
        lines_[i] = line;
    } else if (sectionEnd >= 0) {
        lines_.insert(lines_.begin() + sectionEnd, line);
    } else {
        lines_.push_back("[" + section + "]");
        lines_.push_back(line);
    }
}

Status TIniFile::UpdateFile() const {
    const std::string folder = FolderOf(fileName_);
    // The folder has to exist before the file can be written into it; a bare file name has no
    // folder to make.
    if (!folder.empty() && !MakeFolders(folder)) return Error{"cannot create the folder " + folder};
    std::string bytes;
    for (const auto& l : lines_) bytes += l + (crlf_ ? "\r\n" : "\n");
    return WriteFileAtomic(fileName_, bytes);
}

}  // namespace kvt
