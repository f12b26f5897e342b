#pragma once
// A fresh temporary folder for one test, removed with its contents afterwards.
#include <string>
#include <vector>

namespace kvt::test {

// Every name in the folder, sorted, temp files included (ListFolder leaves those
// out); empty when the folder is missing.
std::vector<std::string> RawListing(const std::string& folder);

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, ending with "/".
    const std::string& path() const { return path_; }
    std::string file(const std::string& relative) const { return path_ + relative; }

    // Writes bytes to a file below the folder (creating its folders).
    void write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;

private:
    std::string path_;
};

// Sets DataFolder (and WlistFolder) to the folder for the lifetime of the object.
class DataFolderScope {
public:
    explicit DataFolderScope(const std::string& folder);
    // Also puts the working folder back: a window may make the data folder the
    // process's working folder (the comparison window does), and a temporary one
    // removed after the test would leave the next test without any.
    ~DataFolderScope();

private:
    std::string oldData_, oldWlist_, oldWorking_;
};

}  // namespace kvt::test
