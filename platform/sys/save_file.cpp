/*
 * Replaces files by writing a temp file beside each target and renaming it into place. A SaveFile
 * goes from open to closed to committed, tracked by fd_, failed_ and temp_; its destructor removes
 * whatever temp file is still named. SaveFileBatch keeps many closed, unflushed SaveFiles and
 * makes them durable with one syncfs per file system before it commits them. The free functions
 * read, append, flush or copy whole files on top of this, and the flushes go through one
 * process-wide counter.
 */
#include "platform/sys/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sys/paths.h"
#include "platform/sys/temp_files.h"

namespace kvt {

namespace {

// Relaxed order is enough: the number is only a tally and no other data is published through it.
std::atomic<std::uint64_t> flushes{0};

int CountedFsync(int fd) {
    flushes.fetch_add(1, std::memory_order_relaxed);
    return ::fsync(fd);
}

}  // namespace

std::uint64_t FileFlushCount() { return flushes.load(std::memory_order_relaxed); }

SaveFile::SaveFile(const std::string& target, TargetName name)
    : target_(name == TargetName::Exact ? target : ResolvePath(target)) {
    fd_ = CreateTempFile(target_, temp_);
    if (fd_ < 0) openError_ = std::strerror(errno);
}

// commit clears temp_ after its rename, so only an uncommitted temp file is unlinked here.
SaveFile::~SaveFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

// A failure is remembered in failed_, and finish then refuses. That is why WriteFileAtomic can
// ignore this result and check only commit.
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

Status SaveFile::close() { return finish(true); }

Status SaveFile::closeUnflushed() { return finish(false); }

// The order of the checks matters. An empty temp_ means there is nothing to finish, which also
// makes a second commit an error. A file already closed without failure returns success, so commit
// can follow close or closeUnflushed; after closeUnflushed it renames without any fsync.
Status SaveFile::finish(bool flush) {
    if (temp_.empty()) return Error{"cannot create a temporary file beside " + target_ + ": " + openError_};
    if (failed_) return Error{"cannot write " + target_};
    if (fd_ < 0) return {};
    const bool synced = !flush || CountedFsync(fd_) == 0;
    // The descriptor is closed even when the flush failed, and fd_ is reset at once so that the
    // destructor does not close it again.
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
    // When the rename fails temp_ keeps its name, and the destructor removes the temp file.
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

Status SaveFileBatch::add(const std::string& target, std::string_view bytes, TargetName name) {
    auto file = std::make_unique<SaveFile>(target, name);
    file->write(bytes);
    // A write error surfaces here through failed_. On return the local SaveFile is destroyed and
    // its temp file goes with it.
    if (Status s = file->closeUnflushed(); !s) return s;
    files_.push_back(std::move(file));
    return {};
}

Status SaveFileBatch::copy(const std::string& from, const std::string& to) {
    const auto data = ReadWholeFile(from);
    if (!data) return Error{"cannot read " + from};
    return add(to, *data);
}

std::vector<std::string> SaveFileBatch::commit() {
    std::vector<std::string> errors;
    // One flush for each file system the temp files are on (nearly always one).
    std::vector<dev_t> flushed;
    for (const auto& file : files_) {
        struct stat st {};
        if (::stat(file->tempPath().c_str(), &st) != 0) continue;  // its rename reports it
        // syncfs covers a whole file system, so three temp files on one device cost one call.
        if (std::find(flushed.begin(), flushed.end(), st.st_dev) != flushed.end()) continue;
        const int fd = ::open(file->tempPath().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) flushes.fetch_add(1, std::memory_order_relaxed);
        // errno is taken before the close below can change it.
        const int error = fd < 0 ? errno : ::syncfs(fd) != 0 ? errno : 0;
        if (fd >= 0) ::close(fd);
        if (error != 0) {
            // Nothing is renamed: every target stays as it was.
            for (const auto& each : files_)
                errors.push_back("cannot flush " + each->tempPath() + ": " + std::strerror(error));
            files_.clear();
            return errors;
        }
        flushed.push_back(st.st_dev);
    }
    // A failed rename does not stop the ones after it, so the batch as a whole can end partly
    // applied.
    for (const auto& file : files_)
        if (Status s = file->commit(); !s) errors.push_back(s.error());
    files_.clear();
    return errors;
}

// Reads until the end without asking for the size, so a file that reports no length still comes
// whole. A read error drops what was gathered.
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

// A short write is not continued, since the rest could land behind another process's append. It
// returns false with part of the bytes already in the file.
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
    const bool synced = CountedFsync(fd) == 0;
    // Saved because close may overwrite errno before the message is built.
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
