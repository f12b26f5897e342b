#include "tests/support/temp_folder.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "database/globals.h"

namespace kvt::test {

std::vector<std::string> RawListing(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvt-test-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = std::string(buf.data()) + "/";
}

TempFolder::~TempFolder() {
    std::error_code ec;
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
    if (!oldWorking_.empty()) std::filesystem::current_path(oldWorking_, ec);
}

}  // namespace kvt::test
