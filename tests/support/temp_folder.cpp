/*
 * Gives each test a folder whose name carries its process id, and uses that id to clear folders
 * left by processes that have ended. The name built when a folder is made is the one the sweep
 * later parses, so the two must change together. The first test folder of a process runs the sweep
 * before it makes its own. A separate scope object swaps the program-wide folder settings and puts
 * them back when it goes.
 */
#include "tests/support/temp_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "database/globals.h"
#include "platform/sys/save_file.h"
#include "platform/sys/temp_files.h"

namespace kvt::test {

std::vector<std::string> RawListing(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool ProcessLives(long pid) {
    if (!ProcessRuns(pid)) return false;
    // The state follows the name in parentheses, which may itself hold any character.
    // (Read by the system's calls: a stream throws where the process ends as it is read.)
    const std::string line = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat").value_or("");
    // The last ")" ends the name even if the name holds one: in "42 (a) b) S 1" the state is the S
    // two places after it. A line that is empty or too short counts as running, so the sweep keeps
    // the folder.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return true;
    return line[close + 2] != 'Z';
}

std::string MakeOwnedTempFolder(const std::string& kind) {
    const std::string pattern =
        (std::filesystem::temp_directory_path() / ("kvt-" + kind + "-" + std::to_string(::getpid()) + "-XXXXXX"))
            .string();
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    return std::string(buf.data()) + "/";
}

long OwnedTempFolderOwner(const std::string& name, const std::string& kind) {
    const std::string prefix = "kvt-" + kind + "-";
    // "<pid>-" and mkdtemp's six letters and digits.
    if (!name.starts_with(prefix) || name.size() < prefix.size() + 8) return 0;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    // With kind "test", "kvt-test-4242-Ab3dE9" leaves "4242-Ab3dE9": the dash is at 4 and the size
    // is 4 + 7. At most nine digits pass, which keeps std::stol within the range of long.
    if (dash == 0 || dash == std::string::npos || dash > 9 || rest.size() != dash + 7) return 0;
    auto alnum = [](unsigned char c) { return std::isalnum(c) != 0; };
    auto digit = [](unsigned char c) { return std::isdigit(c) != 0; };
    if (!std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(dash), digit) ||
        !std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(dash) + 1, rest.end(), alnum))
        return 0;
    return std::stol(rest.substr(0, dash));
}

int RemoveEndedOwnersFolders(const std::string& kind, const std::function<bool(const std::string&)>& before) {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    int removed = 0;
    for (const std::string& name : RawListing(temp.string())) {
        const long owner = OwnedTempFolderOwner(name, kind);
        // A running program's folders are its own to remove (the id, once its
        // program ended, may come back for another: then the folder waits).
        if (owner <= 0 || ProcessLives(owner)) continue;
        const std::filesystem::path folder = temp / name;
        std::error_code ec;
        // symlink_status does not follow links, so a link with a matching name is passed over even
        // when it points to a folder.
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec))) continue;
        if (before && !before(folder.string() + "/")) continue;
        if (std::filesystem::remove_all(folder, ec) != static_cast<std::uintmax_t>(-1) && !ec) ++removed;
    }
    return removed;
}

TempFolder::TempFolder() {
    static std::once_flag cleared;
    std::call_once(cleared, [] { RemoveEndedOwnersFolders("test"); });
    path_ = MakeOwnedTempFolder("test");
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

void TempFolder::write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path p(path_ + relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string TempFolder::read(const std::string& relative) const {
    std::ifstream in(path_ + relative, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The folder must end with "/": "/tmp/a/" gives "/tmp/a/Wlist/", while "/tmp/a" would give
// "/tmp/aWlist/".
DataFolderScope::DataFolderScope(const std::string& folder) : oldData_(DataFolder), oldWlist_(WlistFolder) {
    std::error_code ec;
    oldWorking_ = std::filesystem::current_path(ec).string();
    DataFolder = folder;
    WlistFolder = folder + "Wlist/";
}

DataFolderScope::~DataFolderScope() {
    DataFolder = oldData_;
    WlistFolder = oldWlist_;
    std::error_code ec;
    // The saved path is empty when the working folder could not be read, and then there is nothing
    // to go back to.
    if (!oldWorking_.empty()) std::filesystem::current_path(oldWorking_, ec);
}

}  // namespace kvt::test
