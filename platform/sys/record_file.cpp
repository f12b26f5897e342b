#include "platform/sys/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kvt {

std::optional<std::string> ReadBytesAt(const std::string& path, std::int64_t offset, std::size_t count) {
    const int fd = ::open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string data(count, '\0');
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, data.data() + got, count - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    data.resize(got);
    return data;
}

bool WriteBytesAt(const std::string& path, std::int64_t offset, const void* data, std::size_t count) {
    const int fd = ::open(ResolvePath(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    bool ok = true;
    while (done < count) {
        const ssize_t n = ::pwrite(fd, p + done, count - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    ok = (::close(fd) == 0) && ok;
    return ok;
}

}  // namespace kvt
