#pragma once
// A folder that refuses new files to the calling thread, whoever runs the test: its
// mode is 0555 and, where the thread may write anywhere (root, and root inside a
// user namespace, hold the capability that overrides a file's mode), the thread
// drops that capability for the object's lifetime, so that the mode holds for it as
// for any user. Whether the folder then refuses a file is tried, not assumed:
// holds() is false, and why() says why, where it still takes one (a capability
// that cannot be dropped, a file system that keeps no modes), and the test skips.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/sys/paths.h"

namespace kvt::test {

class ReadOnlyFolder {
public:
    // folder: made when missing.
    explicit ReadOnlyFolder(const std::string& folder) : folder_(folder) {
        MakeFolders(folder);
        ::chmod(folder.c_str(), 0555);
        // The capability is the thread's own: other threads of the test keep theirs.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2]{};
        constexpr std::uint32_t kOverride = 1u << CAP_DAC_OVERRIDE;
        if (::syscall(SYS_capget, &header, caps) == 0 && (caps[0].effective & kOverride)) {
            caps[0].effective &= ~kOverride;
            dropped_ = ::syscall(SYS_capset, &header, caps) == 0;
        }
        const std::string probe = folder + "/.kvt-probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            why_ = "a folder of mode 0555 still takes files from this process (uid " + std::to_string(::geteuid()) +
                   (dropped_ ? ")" : ", whose right to write anywhere could not be dropped)");
        } else if (error != EACCES) {
            why_ = "a file in a folder of mode 0555 failed otherwise than as refused: " +
                   std::string(std::strerror(error));
        }
    }
    ~ReadOnlyFolder() {
        if (dropped_) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct caps[2]{};
            if (::syscall(SYS_capget, &header, caps) == 0) {
                caps[0].effective |= 1u << CAP_DAC_OVERRIDE;
                ::syscall(SYS_capset, &header, caps);
            }
        }
        ::chmod(folder_.c_str(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool holds() const { return why_.empty(); }
    const std::string& why() const { return why_; }

private:
    std::string folder_;
    std::string why_;
    bool dropped_ = false;
};

}  // namespace kvt::test
