/*
 * Reads the process table under /proc and tells from it whether a program would get in the way of
 * an install. IsProgramRunning takes a new snapshot from RefreshProcessList on every call, so no
 * state is kept between calls. A record must first match by name, then either belong to the
 * calling user or run from the target folder.
 */
#include "installer/process_viewer.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <memory>

#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"

namespace kvt {
namespace {

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The executable's path; "" when the link cannot be read.
std::string ExecutablePath(const std::string& proc) {
    char buffer[4096];
    // readlink writes no closing zero, so the string is built from the returned length.
    const ssize_t n = ::readlink((proc + "/exe").c_str(), buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string target(buffer, static_cast<size_t>(n));
    // A program replaced on disk while it runs still counts.
    const std::string deleted = " (deleted)";
    // The kernel adds this suffix to the link, so "/opt/kvt/Kvt5 (deleted)" becomes
    // "/opt/kvt/Kvt5" and still passes the name and folder tests.
    if (target.size() > deleted.size() && target.ends_with(deleted)) target.resize(target.size() - deleted.size());
    return target;
}

std::string ExecutableName(const std::string& proc, const std::string& path) {
    if (!path.empty()) return BaseName(path);
    auto comm = ReadWholeFile(proc + "/comm");
    if (!comm) return {};
    while (!comm->empty() && (comm->back() == '\n' || comm->back() == '\r')) comm->pop_back();
    return *comm;
}

bool InsideFolder(const std::string& path, std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // The path must go on past the folder, and with a "/": for "/opt/kvt", "/opt/kvt/Kvt5" is
    // inside but "/opt/kvt2/Kvt5" is not. An empty folder holds nothing, which leaves only the
    // user's own processes to count.
    if (folder.empty() || path.size() <= folder.size() || !path.starts_with(folder)) return false;
    return folder == "/" || path[folder.size()] == '/';
}

}  // namespace

std::vector<TProcessInfo> RefreshProcessList() {
    if (ProcessListOverride) return ProcessListOverride();
    std::vector<TProcessInfo> list;
    std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    if (!proc) return list;
    while (const dirent* e = ::readdir(proc.get())) {
        const std::string name = e->d_name;
        // Only names made of digits are processes; this also keeps entries such as "self" away
        // from std::stoi, which would throw on them.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process that ends meanwhile leaves its name empty; it never matches.
        const std::string dir = "/proc/" + name;
        struct stat st {};
        const long uid = ::stat(dir.c_str(), &st) == 0 ? static_cast<long>(st.st_uid) : -1;
        const std::string path = ExecutablePath(dir);
        list.push_back({Upper(ExecutableName(dir, path)), std::stoi(name), uid, path});
    }
    return list;
}

bool IsProgramRunning(const std::string& programName, const std::string& targetFolder) {
    if (programName.empty()) return false;
    const size_t cut = programName.find_last_of("/\\:");
    const std::string wanted = Upper(cut == std::string::npos ? programName : programName.substr(cut + 1));
    // A name that ends in a separator leaves nothing to look for, and an empty string would be
    // found inside every ExeName.
    if (wanted.empty()) return false;
    const long self = static_cast<long>(::getuid());
    for (const TProcessInfo& p : RefreshProcessList()) {
        if (p.ExeName.empty() || p.ExeName.find(wanted) == std::string::npos) continue;
        if (p.Uid == self || InsideFolder(p.ExePath, targetFolder)) return true;
    }
    return false;
}

}  // namespace kvt
