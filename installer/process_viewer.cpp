#include "installer/process_viewer.h"

#include <dirent.h>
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

std::string ExecutableName(const std::string& pid) {
    char buffer[4096];
    const std::string proc = "/proc/" + pid;
    const ssize_t n = ::readlink((proc + "/exe").c_str(), buffer, sizeof buffer - 1);
    if (n > 0) {
        std::string target(buffer, static_cast<size_t>(n));
        // A program replaced on disk while it runs still counts.
        const std::string deleted = " (deleted)";
        if (target.size() > deleted.size() && target.ends_with(deleted)) target.resize(target.size() - deleted.size());
        return BaseName(target);
    }
    auto comm = ReadWholeFile(proc + "/comm");
    if (!comm) return {};
    while (!comm->empty() && (comm->back() == '\n' || comm->back() == '\r')) comm->pop_back();
    return *comm;
}

}  // namespace

std::vector<TProcessInfo> RefreshProcessList() {
    if (ProcessListOverride) return ProcessListOverride();
    std::vector<TProcessInfo> list;
    std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    if (!proc) return list;
    while (const dirent* e = ::readdir(proc.get())) {
        const std::string name = e->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process that ends meanwhile leaves its name empty; it never matches.
        list.push_back({Upper(ExecutableName(name)), std::stoi(name)});
    }
    return list;
}

bool IsProgramRunning(const std::string& programName) {
    if (programName.empty()) return false;
    const size_t cut = programName.find_last_of("/\\:");
    const std::string wanted = Upper(cut == std::string::npos ? programName : programName.substr(cut + 1));
    if (wanted.empty()) return false;
    for (const TProcessInfo& p : RefreshProcessList())
        if (!p.ExeName.empty() && p.ExeName.find(wanted) != std::string::npos) return true;
    return false;
}

}  // namespace kvt
