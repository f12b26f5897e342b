/*
 * Moves raw bytes between files and memory for the typed record templates, either at a given
 * offset or streamed from the start. Each call opens and closes its own descriptor, so no position
 * or state carries over from one call to the next. The transfer loops go on after a short read or
 * write and retry on EINTR. ReadFileInto and ReadFileChunks only adapt their arguments; the loops
 * are in ReadFileHeadInto and ReadFileChunksWhile.
 */
#include "platform/sys/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace kvt {

// nullopt means the open failed. The end of the file or a read error just ends the string early,
// so callers go by its size: for 10-byte records in a 25-byte file, ReadRecordRange from record 1
// gets 15 bytes at offset 10 and keeps one record.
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

std::optional<std::size_t> ReadFileHeadInto(const std::string& path, std::size_t limit,
                                            const std::function<char*(std::size_t)>& room, std::size_t* length) {
    // The exact name first: only a missing one is looked for under another case.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) fd = ::open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // A regular file that reports length 0 counts as unsized, since files such as those under
    // /proc report 0 and still have content. A truly empty file then ends at its first read.
    const bool sized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    const std::size_t size = sized ? static_cast<std::size_t>(st.st_size) : 0;
    // A file of known length is read as long as it was when opened; another one
    // until its end, in growing steps.
    std::size_t capacity = std::min(sized ? size : std::size_t{65536}, limit);
    char* buffer = room(capacity);
    std::size_t got = 0;
    bool ok = true;
    bool ended = false;
    for (;;) {
        if (got == capacity) {
            if (sized || capacity == limit) break;
            // Comparing with half the limit keeps the doubling from overflowing when the limit is
            // the largest size_t. With a limit of 100000 the steps are 65536, then 100000.
            capacity = capacity > limit / 2 ? limit : capacity * 2;
            buffer = room(capacity);
        }
        const ssize_t n = ::read(fd, buffer + got, capacity - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) {
            ended = true;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    // The length: where the file ended, else its length when opened; a file that
    // reports none is counted on to its end.
    std::size_t total = got;
    // The buffer filled before the end was seen: a 1000-byte file with a limit of 100 returns 100
    // and reports a length of 1000.
    if (ok && !ended && sized) total = size;
    if (ok && !ended && !sized) {
        char rest[65536];
        for (;;) {
            const ssize_t n = ::read(fd, rest, sizeof rest);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ok = false;
            if (n <= 0) break;
            total += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    if (length) *length = total;
    return got;
}

std::optional<std::size_t> ReadFileInto(const std::string& path, const std::function<char*(std::size_t)>& room) {
    return ReadFileHeadInto(path, std::numeric_limits<std::size_t>::max(), room, nullptr);
}

bool ReadFileChunks(const std::string& path, std::size_t chunkBytes,
                    const std::function<void(std::string_view bytes)>& visit) {
    return ReadFileChunksWhile(path, chunkBytes, [&visit](std::string_view bytes) {
        visit(bytes);
        return true;
    });
}

bool ReadFileChunksWhile(const std::string& path, std::size_t chunkBytes,
                         const std::function<bool(std::string_view bytes)>& visit) {
    const int fd = ::open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A chunk size of 0 becomes 1, because an empty buffer would never reach read and the loop
    // would not end.
    std::string buffer(chunkBytes == 0 ? 1 : chunkBytes, '\0');
    bool ok = true;
    for (bool end = false; !end;) {
        std::size_t got = 0;
        while (got < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ok = false;
            if (n <= 0) {
                end = true;
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        // A filling cut short by a read error is not passed to visit, though earlier chunks
        // already were.
        if (!ok) break;
        if (got > 0 && !visit(std::string_view(buffer.data(), got))) break;
    }
    ::close(fd);
    return ok;
}

// The file is not truncated, so bytes outside the written range stay, and nothing is flushed to
// the disk here.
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
    // close comes first in the expression so that it runs after a failed write too.
    ok = (::close(fd) == 0) && ok;
    return ok;
}

}  // namespace kvt
