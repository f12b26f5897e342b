#pragma once
// File names inside the data tree. Every name is built with "/" and the canonical
// spelling; ResolvePath finds an existing file whose letter case differs, since data
// trees copied from Windows mix cases ("NLINES/" beside "Nlines/").
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvt {

// a + "/" + b, without doubling the separator.
std::string JoinPath(std::string_view a, std::string_view b);

// The path as it exists on disk: the exact name when it exists, else the first
// case-insensitive match per component; the exact name when nothing matches.
std::string ResolvePath(const std::string& path);

bool FileExists(const std::string& path);    // a regular file (through ResolvePath)
bool FolderExists(const std::string& path);  // a folder (through ResolvePath)
bool PathExists(const std::string& path);    // anything
// Size in bytes, -1 when the file does not exist.
std::int64_t FileSize(const std::string& path);
// Creates the folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);
bool RemoveFile(const std::string& path);
// Renames through ResolvePath on the source; replaces an existing case variant of the target.
bool RenameFile(const std::string& from, const std::string& to);

// The working directory with a trailing "/".
std::string CurrentFolder();

// Entries of a folder (not "." or "..", nor temp files of SaveFile), sorted by
// name case-insensitively. Names are the bytes on disk.
std::vector<std::string> ListFolder(const std::string& folder);

// The last component of a path.
std::string BaseName(std::string_view path);
// Everything before the last "/", with the slash ("" when there is none).
std::string FolderOf(std::string_view path);

// A file name built from data or input: "/ \ : * ? \" < > |" and control characters
// become "_", leading dots are stripped; "" when nothing usable is left.
std::string SafeFileName(std::string_view name);

// True when name is a plain file name: non-empty, not "." or "..", no separator,
// no control character.
bool IsPlainFileName(std::string_view name);

// True when path (after normalising "." and "..") lies inside folder.
bool IsInsideFolder(const std::string& folder, const std::string& path);

}  // namespace kvt
