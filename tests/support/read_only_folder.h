#pragma once
// A folder that refuses new files to the calling thread, whoever runs the test: its
// mode is 0555 and, when the test runs as root (who may write anywhere), the
// thread's file-system user and group are "nobody" for the object's lifetime, so
// that the mode holds for it as for any user. The folders above it are opened for
// every user to pass through and read, so that the thread still reaches the files
// of the test's temp folder.
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "platform/sys/paths.h"

namespace kvt::test {

class ReadOnlyFolder {
public:
    // root: the test's temp folder, with its trailing "/"; folder: a folder below
    // it, made when missing.
    ReadOnlyFolder(const std::string& root, const std::string& folder) : folder_(folder) {
        MakeFolders(folder);
        ::chmod(root.c_str(), 0755);
        const std::string below = folder.substr(root.size());
        for (std::size_t slash = below.find('/'); slash != std::string::npos; slash = below.find('/', slash + 1))
            ::chmod((root + below.substr(0, slash)).c_str(), 0755);
        ::chmod(folder.c_str(), 0555);
        if (::geteuid() == 0) {
            ::setfsgid(kNobody);
            ::setfsuid(kNobody);
            switched_ = true;
        }
    }
    ~ReadOnlyFolder() {
        if (switched_) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
        ::chmod(folder_.c_str(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    static constexpr unsigned kNobody = 65534;
    std::string folder_;
    bool switched_ = false;
};

}  // namespace kvt::test
