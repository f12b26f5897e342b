/*
 * Answers questions about files and folders, changes them, and takes path texts apart. Most
 * functions that reach the disk first pass their path through ResolvePath, which replaces a
 * wrongly cased component by the spelling found on disk. The functions for names and for
 * IsInsideFolder work on the text alone. Failures come back as false, -1 or an empty result, not
 * as exceptions of their own.
 */
#include "platform/sys/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <strings.h>

#include "platform/sys/save_file.h"

namespace kvt {
namespace fs = std::filesystem;

namespace {
const size_t kTempSuffixLength = std::char_traits<char>::length(kTempSuffix);
}

// An absolute b is appended, not taken in place of a: "data" and "/a.txt" give "data/a.txt". With
// an empty a, b keeps its leading slash.
std::string JoinPath(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    std::string out(a);
    if (out.back() != '/') out += '/';
    while (!b.empty() && b.front() == '/') b.remove_prefix(1);
    out += b;
    return out;
}

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling link exists for PathExists but not for
    // FileExists, which uses stat.
    return ::lstat(path.c_str(), &st) == 0;
}

// Finds a directory entry equal to name ignoring ASCII letter case.
std::string FindCaseVariant(const std::string& folder, const std::string& name) {
    // The folder is empty for the first component of a relative path, which means the current
    // folder.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string found;
    while (dirent* e = ::readdir(dir)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

// Returns the path with each component spelled as on disk. If the disk holds "/data/Log.txt",
// "/Data/log.txt" grows from "/" to "/data", then to "/data/Log.txt". An exact match wins over a
// case variant.
std::string ResolvePath(const std::string& path) {
    if (path.empty() || Exists(path)) return path;
    // Walk the components; keep the exact spelling where it exists.
    std::string resolved;
    size_t pos = 0;
    if (path[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        std::string comp = path.substr(pos, next - pos);
        if (!comp.empty()) {
            std::string candidate = resolved + comp;
            if (!Exists(candidate) && comp != "." && comp != "..") {
                std::string variant = FindCaseVariant(resolved, comp);
                // One component without a match gives back the whole path as written, corrections
                // to earlier components included, so a new file's name passes through unchanged.
                if (variant.empty()) return path;
                candidate = resolved + variant;
            }
            resolved = candidate;
        }
        if (next < path.size()) resolved += '/';
        pos = next + 1;
    }
    return resolved;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat st;
    return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) { return Exists(ResolvePath(path)); }

std::int64_t FileSize(const std::string& path) {
    struct stat st;
    if (::stat(ResolvePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
}

bool MakeFolders(const std::string& path) {
    if (FolderExists(path)) return true;
    std::error_code ec;
    fs::create_directories(path, ec);
    // The folder's presence decides, not ec, so one that another process made in the meantime also
    // counts as success.
    return FolderExists(path);
}

bool RemoveFile(const std::string& path) { return ::unlink(ResolvePath(path).c_str()) == 0; }

bool RenameFile(const std::string& from, const std::string& to) {
    const std::string target = ResolvePath(to);
    const std::string source = ResolvePath(from);
    // An existing target file is replaced. Because the target was resolved, a file differing only
    // in letter case is the one replaced, and its spelling stays.
    if (::rename(source.c_str(), target.c_str()) != 0) return false;
    return true;
}

std::string CurrentFolder() {
    std::error_code ec;
    std::string cwd = fs::current_path(ec).string();
    if (cwd.empty() || cwd.back() != '/') cwd += '/';
    return cwd;
}

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(ResolvePath(folder).c_str());
    // A folder that cannot be opened gives the same empty list as an empty one.
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // Leaves out names that end in the temporary suffix; a name consisting of the suffix alone
        // is still listed.
        if (name.size() > kTempSuffixLength && name.ends_with(kTempSuffix)) continue;
        names.push_back(name);
    }
    ::closedir(dir);
    // The exact comparison settles names equal but for case, so the order does not depend on how
    // the folder is read: "A.txt" comes before "a.txt".
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = ::strcasecmp(a.c_str(), b.c_str());
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

std::string BaseName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Keeps the closing slash, so FolderOf followed by BaseName gives the path again; "b.txt" alone
// has an empty folder.
std::string FolderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string SafeFileName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            out += '_';
        else
            out += c;
    }
    // Leading dots go after the replacement, so no result is "." or "..": "../a:b" becomes
    // ".._a_b", then "_a_b". A name of dots alone ends up empty, which the caller has to expect.
    const size_t first = out.find_first_not_of('.');
    out = first == std::string::npos ? std::string() : out.substr(first);
    return out;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || b < 0x20 || b == 0x7F) return false;
    }
    return true;
}

// Compares normalized texts without touching the disk, so links are not followed. For the folder
// "data", "data/../x" becomes "x", whose relative form "../x" begins with ".." and is refused.
bool IsInsideFolder(const std::string& folder, const std::string& path) {
    const fs::path base = fs::path(folder).lexically_normal();
    const fs::path full = fs::path(path).lexically_normal();
    const fs::path rel = full.lexically_relative(base);
    if (rel.empty() || rel.is_absolute()) return false;
    const std::string first = rel.begin()->string();
    // A relative form of "." is the folder itself, which does not count as inside.
    return first != ".." && first != ".";
}

}  // namespace kvt
