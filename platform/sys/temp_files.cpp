#include "platform/sys/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <random>
#include <vector>

#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"

namespace kvt {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kWriterMark = ".p";
constexpr std::size_t kTagLength = 6;
// Names tried before creating gives up (each clash is a name another writer holds).
constexpr int kNameAttempts = 100;

std::string RandomTag() {
    static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 engine{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    std::string tag(kTagLength, ' ');
    for (char& c : tag) c = kLetters[pick(engine)];
    return tag;
}

// Tries fresh names until create(name) succeeds or fails for a reason other than
// the name being taken.
template <class Create>
bool CreateUnique(const std::string& base, std::string& path, Create create) {
    const std::string prefix = base + std::string(kWriterMark) + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = prefix + RandomTag() + kTempSuffix;
        if (create(name)) {
            path = std::move(name);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool IsStale(std::string_view name) {
    const auto writer = TempNameWriter(name);
    return writer && !ProcessRuns(*writer);
}

// Removes the stale temps of the open folder fd (named path) and, with recursive,
// walks its subfolders by their descriptors, so that no link is ever followed.
// Whole data trees pass through here at every start: only names with the temp
// suffix are looked at closer.
int SweepFolder(int fd, const std::string& path, bool recursive) {
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return 0;
    }
    int removed = 0;
    std::vector<std::string> subfolders;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
        }
        if (name.ends_with(kTempSuffix)) {
            // A temp folder is removed whole or left whole, never walked.
            if (!IsStale(name)) continue;
            std::error_code ignored;
            const std::string entry = JoinPath(path, name);
            if (type == DT_DIR ? fs::remove_all(entry, ignored) != static_cast<std::uintmax_t>(-1)
                               : ::unlinkat(::dirfd(dir), e->d_name, 0) == 0)
                ++removed;
        } else if (recursive && type == DT_DIR) {
            subfolders.emplace_back(name);
        }
    }
    for (const std::string& sub : subfolders) {
        const int subFd = ::openat(::dirfd(dir), sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (subFd >= 0) removed += SweepFolder(subFd, JoinPath(path, sub), true);
    }
    ::closedir(dir);
    return removed;
}

}  // namespace

int CreateTempFile(const std::string& base, std::string& path) {
    int fd = -1;
    CreateUnique(base, path, [&fd](const std::string& name) {
        fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        return fd >= 0;
    });
    // Data files are ordinary user files, whatever the umask.
    if (fd >= 0) ::fchmod(fd, 0644);
    return fd;
}

std::string CreateTempFolder(const std::string& base) {
    std::string path;
    if (!CreateUnique(base, path, [](const std::string& name) { return ::mkdir(name.c_str(), 0755) == 0; })) return {};
    return path;
}

std::optional<long> TempNameWriter(std::string_view name) {
    const std::string_view suffix = kTempSuffix;
    if (!name.ends_with(suffix)) return std::nullopt;
    name.remove_suffix(suffix.size());
    if (name.size() < kTagLength + 1) return std::nullopt;
    const std::string_view tag = name.substr(name.size() - kTagLength);
    if (!std::all_of(tag.begin(), tag.end(), [](unsigned char c) { return std::isalnum(c) != 0; })) return std::nullopt;
    name.remove_suffix(kTagLength);
    if (name.back() != '-') return std::nullopt;
    name.remove_suffix(1);
    const std::size_t mark = name.rfind(kWriterMark);
    if (mark == std::string_view::npos) return std::nullopt;
    const std::string_view digits = name.substr(mark + kWriterMark.size());
    if (digits.empty() || digits.size() > 9 || digits.front() == '0') return std::nullopt;
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return std::nullopt;
    return std::stol(std::string(digits));
}

bool ProcessRuns(long pid) {
    if (pid <= 0 || pid > INT_MAX) return false;
    if (pid == ::getpid()) return true;
    // EPERM: the process exists but belongs to someone else.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

int RemoveStaleTemps(const std::string& folder, bool recursive) {
    const std::string path = ResolvePath(folder);
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? 0 : SweepFolder(fd, path, recursive);
}

}  // namespace kvt
