#pragma once
// Replacing a file never leaves it torn: the new content goes to a unique temp file
// in the same folder, and Commit renames it over the target. A SaveFile destroyed
// without Commit removes its temp file and leaves the target as it was.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/result.h"

namespace kvt {

// Temp files end with this suffix; folder listings leave them out, so one left
// behind by a crash never shows up as a list, a template or a layout.
inline constexpr const char* kTempSuffix = ".kvttmp";

// How a target's name is taken: through the case fallback of the data tree, or
// exactly as spelled (the caller knows no other letter case of it exists, so a
// folder of thousands of files is not searched for one).
enum class TargetName { Resolve, Exact };

class SaveFile {
public:
    explicit SaveFile(const std::string& target, TargetName name = TargetName::Resolve);
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Why the temp file could not be made, in the system's words ("Permission
    // denied"); empty when it was made.
    const std::string& openError() const { return openError_; }
    bool write(std::string_view bytes);
    // fsyncs and closes the temp file, which waits for commit (so that many files
    // can wait at once without holding a descriptor each).
    Status close();
    // Closes the temp file unflushed, for a batch that flushes many at once
    // (SaveFileBatch) before it commits them.
    Status closeUnflushed();
    // fsyncs, closes and renames over the target (an existing case variant of it).
    Status commit();

    const std::string& tempPath() const { return temp_; }

private:
    Status finish(bool flush);

    std::string target_;
    std::string temp_;
    std::string openError_;
    int fd_ = -1;
    bool failed_ = false;
};

// Writes the whole file through a SaveFile.
Status WriteFileAtomic(const std::string& path, std::string_view bytes);

// Many files replaced in one command: each new content goes to a temp file beside
// its target, one flush of their file system (syncfs) makes them all durable, and
// then each is renamed over its target. Each target ends whole, either new or as
// it was, as with SaveFile, at the cost of one flush in place of one per file.
// Whatever was not committed is removed with the batch.
class SaveFileBatch {
public:
    // The new content of one target; a failure leaves the batch's other files.
    Status add(const std::string& target, std::string_view bytes, TargetName name = TargetName::Resolve);
    // The content of the file from, as the new content of to.
    Status copy(const std::string& from, const std::string& to);
    std::size_t size() const { return files_.size(); }
    // Flushes the files added and renames each over its target, in the order added
    // (a target added twice ends with its last content). The errors of the renames
    // that failed, one per file; a failed flush renames nothing (and gives an
    // error for each file).
    std::vector<std::string> commit();

private:
    std::vector<std::unique_ptr<SaveFile>> files_;
};

// The whole file (through ResolvePath); nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Appends bytes with one write() on an O_APPEND descriptor; creates the file when
// create is set. False when the file is missing (and not created) or the write fails.
bool AppendToFile(const std::string& path, std::string_view bytes, bool create);

// Flushes a finished file to the disk (before a rename puts it in place).
Status SyncFile(const std::string& path);

// The flushes to the disk (fsync, syncfs) this layer has asked for since the
// program started, so that tests can tell which paths flush and how often.
std::uint64_t FileFlushCount();

// Copies a file through a SaveFile: the target is whole or untouched.
Status CopyFileAtomic(const std::string& from, const std::string& to);

}  // namespace kvt
