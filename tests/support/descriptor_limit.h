#pragma once
// The process's limits of descriptors for a test: a soft limit of the test's choosing,
// and every descriptor that limit allows taken; what was there comes back at the end.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <vector>

namespace kvt::test {

// The process's soft limit of descriptors set while it lives, the hard one kept; the
// limits as they were come back at its end (a server may raise the soft one meanwhile).
class SoftDescriptorLimit {
public:
    explicit SoftDescriptorLimit(rlim_t soft) {
        if (::getrlimit(RLIMIT_NOFILE, &saved_) != 0) return;
        rlimit set = saved_;
        set.rlim_cur = soft;
        set_ = ::setrlimit(RLIMIT_NOFILE, &set) == 0;
    }
    ~SoftDescriptorLimit() {
        if (set_) ::setrlimit(RLIMIT_NOFILE, &saved_);
    }
    SoftDescriptorLimit(const SoftDescriptorLimit&) = delete;
    SoftDescriptorLimit& operator=(const SoftDescriptorLimit&) = delete;
    bool set() const { return set_; }

private:
    rlimit saved_{};
    bool set_ = false;
};

// Every descriptor the process may open taken while it lives, but for `free` of them:
// the soft limit lowered to a few hundred at most and the rest of them opened; all
// given back at its end.
class DescriptorsUsedUp {
public:
    explicit DescriptorsUsedUp(std::size_t free = 0) {
        if (!limit_.set()) return;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken_.push_back(fd);
        usedUp_ = errno == EMFILE && taken_.size() >= free;
        for (; free > 0 && !taken_.empty(); --free) {
            ::close(taken_.back());
            taken_.pop_back();
        }
    }
    ~DescriptorsUsedUp() {
        for (const int fd : taken_) ::close(fd);
    }
    DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
    DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;
    // Opening one more file than `free` fails for want of descriptors.
    bool usedUp() const { return usedUp_; }

private:
    static rlim_t Lowered() {
        rlimit now{};
        return ::getrlimit(RLIMIT_NOFILE, &now) == 0 ? std::min<rlim_t>(now.rlim_cur, 256) : 256;
    }
    SoftDescriptorLimit limit_{Lowered()};
    std::vector<int> taken_;
    bool usedUp_ = false;
};

}  // namespace kvt::test
