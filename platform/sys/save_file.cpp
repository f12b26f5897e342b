#include "platform/sys/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sys/paths.h"
#include "platform/sys/temp_files.h"

namespace kvt {

SaveFile::SaveFile(const std::string& target) : target_(ResolvePath(target)) {
    fd_ = CreateTempFile(target_, temp_);
}

SaveFile::~SaveFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool SaveFile::write(std::string_view bytes) {
    if (fd_ < 0 || failed_) return false;
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

Status SaveFile::close() {
    if (temp_.empty()) return Error{"cannot create a temporary file beside " + target_};
    if (failed_) return Error{"cannot write " + target_};
    if (fd_ < 0) return {};
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed) {
        failed_ = true;
        return Error{"cannot write " + target_};
    }
    return {};
}

Status SaveFile::commit() {
    if (Status s = close(); !s) return s;
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        return Error{"cannot replace " + target_ + ": " + std::strerror(errno)};
    temp_.clear();
    return {};
}

Status WriteFileAtomic(const std::string& path, std::string_view bytes) {
    SaveFile file(path);
    file.write(bytes);
    return file.commit();
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    const int fd = ::open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string data;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

bool AppendToFile(const std::string& path, std::string_view bytes, bool create) {
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | (create ? O_CREAT : 0);
    const int fd = ::open(ResolvePath(path).c_str(), flags, 0644);
    if (fd < 0) return false;
    ssize_t n;
    do {
        n = ::write(fd, bytes.data(), bytes.size());
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    return n == static_cast<ssize_t>(bytes.size());
}

Status SyncFile(const std::string& path) {
    const int fd = ::open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Error{"cannot open " + path + ": " + std::strerror(errno)};
    const bool synced = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!synced) return Error{"cannot write " + path + ": " + std::strerror(err)};
    return {};
}

Status CopyFileAtomic(const std::string& from, const std::string& to) {
    const auto data = ReadWholeFile(from);
    if (!data) return Error{"cannot read " + from};
    return WriteFileAtomic(to, *data);
}

}  // namespace kvt
