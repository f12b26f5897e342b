#pragma once
// The lists of files that the main window's boxes offer: watch lists, chart
// templates and screen layouts, each a folder of files named by the user.
#include <cstdint>
#include <string>
#include <vector>

namespace kvt {

// A file name as the boxes show it: UTF-8 as on disk, or read as Windows-1255
// when the bytes are not UTF-8 (names in data folders copied from Windows).
std::string DisplayFileName(const std::string& diskName);

// The files of a folder (sorted by name, case-insensitively), as display names.
std::vector<std::string> ListFileNames(const std::string& folder);

// The files of a folder whose size is a whole number of recordSize-byte records
// (an empty file counts), as display names.
std::vector<std::string> ListRecordFiles(const std::string& folder, std::int64_t recordSize);

}  // namespace kvt
