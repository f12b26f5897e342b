#pragma once
// A fresh temporary folder for one test, removed with its contents afterwards.
// Its name carries the test program's process id ("kvt-test-<pid>-XXXXXX"): a
// program killed before it could remove its folders (a time-out, say) leaves them
// behind, and the next test program removes them once no process has that id.
#include <functional>
#include <string>
#include <vector>

namespace kvt::test {

// Every name in the folder, sorted, temp files included (ListFolder leaves those
// out); empty when the folder is missing.
std::vector<std::string> RawListing(const std::string& folder);

// True while a process with that id runs (one that ended but whose parent has not
// yet reaped it does not).
bool ProcessLives(long pid);

// A new folder "<temp>/kvt-<kind>-<pid>-XXXXXX" of this process, ending with "/";
// throws when none can be made.
std::string MakeOwnedTempFolder(const std::string& kind);
// The process id in the name of such a folder; 0 for a name of another form.
long OwnedTempFolderOwner(const std::string& name, const std::string& kind);
// Removes the folders of kind in the temp folder whose process no longer runs,
// each after before (given its path with "/") if one is given, and only where it
// says the folder's work is done: a folder it keeps is left for a later run. The
// number removed.
int RemoveEndedOwnersFolders(const std::string& kind, const std::function<bool(const std::string&)>& before = {});

class TempFolder {
public:
    // The first one of a process also removes what ended test programs left.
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
