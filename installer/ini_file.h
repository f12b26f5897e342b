#pragma once
// The installer's .ini files ("[Section]" lines and "key=value" lines), read and
// written in the way of the Windows profile routines: section and key names match
// without regard to case, blanks around names and values are dropped, the first of
// two equal keys counts. Writing changes only the lines of the keys written (or
// adds them); every other line of the file, comments and blank lines included,
// stays as it stood, with the file's own line ends.
#include <string>
#include <vector>

#include "platform/sys/result.h"

namespace kvt {

class TIniFile {
public:
    // Reads the file when it exists; a missing or unreadable file reads as empty.
    explicit TIniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }
    // The value, or defaultValue when the section or the key is missing. A value that
    // is not UTF-8 is taken as Windows-1255 (a file written on Windows).
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    // Sets the value in memory; UpdateFile writes the file.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    // Writes the whole file through a temp file and a rename (its folder is created
    // when missing).
    Status UpdateFile() const;

    // The file's lines as they stand in memory, without line ends.
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    // Index of the key's line inside the section, or -1; sectionEnd receives the
    // index after the section's last key line (-1 when the section is missing).
    int FindKey(const std::string& section, const std::string& key, int* sectionEnd) const;

    std::string fileName_;
    std::vector<std::string> lines_;
    bool crlf_ = true;  // CR LF line ends (a new file has them)
};

}  // namespace kvt
