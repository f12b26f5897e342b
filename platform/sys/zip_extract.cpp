#include "platform/sys/zip_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <memory>

#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/zip_write.h"

namespace kvt {
namespace {

struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsDirectoryEntry(std::string_view name) { return !name.empty() && IsSeparator(name.back()); }

bool StartsWithDriveLetter(std::string_view name) {
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

bool IsLink(zip_t* z, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, index, 0, &opsys, &attributes) != 0) return false;
    if (opsys != ZIP_OPSYS_UNIX) return false;
    return S_ISLNK(static_cast<mode_t>(attributes >> 16));
}

bool IsExecutable(zip_t* z, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, index, 0, &opsys, &attributes) != 0) return false;
    return opsys == ZIP_OPSYS_UNIX && (static_cast<mode_t>(attributes >> 16) & 0111) != 0;
}

// An entry the packer marked as the user's to keep once it is in place.
bool KeepsExisting(zip_t* z, zip_uint64_t index) {
    zip_uint32_t length = 0;
    const char* comment = zip_file_get_comment(z, index, &length, ZIP_FL_ENC_RAW);
    return comment && std::string_view(comment, length) == kKeepExistingMark;
}

bool IsEncrypted(const zip_stat_t& st) {
    return (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
}

// Where a kept-folders entry lands below the target ("" when it must be refused);
// a folder entry's trailing separator is left out first.
std::string TreeTarget(std::string_view name) {
    if (IsDirectoryEntry(name)) name.remove_suffix(1);
    return TreeEntryName(name);
}

// A folder under that name (in any letter case), not a link to one: a rename
// cannot lay a file over it.
bool IsFolderItself(const std::string& path) {
    struct stat st;
    return ::lstat(ResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ArchiveError(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

}  // namespace

std::string TreeEntryName(std::string_view name) {
    if (name.empty() || IsSeparator(name.front()) || StartsWithDriveLetter(name)) return {};
    std::string path;
    std::string_view last;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        last = name.substr(start, end - start);
        start = end + 1;
        if (last.empty() || last == ".") continue;
        if (!IsPlainFileName(last)) return {};
        if (!path.empty()) path += '/';
        path += last;
    }
    if (!IsPlainFileName(last)) return {};
    return path;
}

std::string FlatEntryName(std::string_view name) {
    const std::string path = TreeEntryName(name);
    return path.substr(path.rfind('/') + 1);
}

Result<UnzipReport> ExtractZip(const std::string& zipFile, const std::string& targetFolder,
                               const UnzipOptions& options) {
    int code = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(ResolvePath(zipFile).c_str(), ZIP_RDONLY, &code));
    if (!archive) return Error{zipFile + ": " + ArchiveError(code)};
    zip_t* z = archive.get();
    const std::uint64_t cap = options.maxBytes;
    const std::string tooLarge = zipFile + ": the archive unpacks to more than " + std::to_string(cap) + " bytes";

    // The declared sizes first: one above the cap, or a sum above it, refuses the
    // archive before anything is written. The sum is compared so that it cannot wrap.
    const zip_int64_t count = zip_get_num_entries(z, 0);
    std::uint64_t declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            if (st.size > cap || declared > cap - st.size) return Error{tooLarge};
            declared += st.size;
        }
        if (options.keepFolders) {
            // One bad member spoils the whole archive: nothing of it is written.
            if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
                return Error{zipFile + ": entry #" + std::to_string(i) + " cannot be read"};
            if (TreeTarget(st.name).empty() || IsLink(z, static_cast<zip_uint64_t>(i)) || IsEncrypted(st))
                return Error{zipFile + ": the entry " + st.name + " is refused"};
        }
    }
    if (!MakeFolders(targetFolder)) return Error{"cannot create the folder " + targetFolder};

    // Every entry goes to its temp file; the temps are removed on any early return.
    UnzipReport report;
    std::vector<std::unique_ptr<SaveFile>> unpacked;
    std::uint64_t total = 0;
    std::string buffer(1 << 16, '\0');
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        if (zip_stat_index(z, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
            report.refused.emplace_back("#" + std::to_string(i));
            continue;
        }
        const std::string entryName = st.name;
        if (IsDirectoryEntry(entryName)) {
            if (options.keepFolders && !MakeFolders(JoinPath(targetFolder, TreeTarget(entryName))))
                return Error{"cannot create the folder " + JoinPath(targetFolder, TreeTarget(entryName))};
            continue;
        }
        const std::string flat = options.keepFolders ? TreeEntryName(entryName) : FlatEntryName(entryName);
        if (flat.empty() || IsLink(z, index) || IsEncrypted(st) || (options.accept && !options.accept(flat))) {
            report.refused.push_back(entryName);
            continue;
        }
        // Whatever the user's tree holds under a kept name (a file, a folder, a link,
        // in any letter case) is his and stays as it is.
        if (options.keepFolders && KeepsExisting(z, index) && PathExists(JoinPath(targetFolder, flat))) {
            report.kept.push_back(entryName);
            continue;
        }
        if (options.keepFolders && !MakeFolders(FolderOf(JoinPath(targetFolder, flat))))
            return Error{"cannot create the folder " + FolderOf(JoinPath(targetFolder, flat))};
        if (options.onEntry) options.onEntry(entryName);
        std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(z, index, 0));
        if (!entry) return Error{zipFile + ": cannot read " + entryName + ": " + zip_strerror(z)};

        // A folder the tree already holds in another letter case takes the file.
        const std::string landing =
            options.keepFolders ? JoinPath(ResolvePath(FolderOf(JoinPath(targetFolder, flat))), BaseName(flat))
                                : JoinPath(targetFolder, flat);
        // A folder where a file must land is met now, while nothing is replaced yet.
        if (IsFolderItself(landing)) return Error{"cannot replace the folder " + ResolvePath(landing) + " with a file"};
        auto out = std::make_unique<SaveFile>(landing);
        if (!out->isOpen()) return Error{"cannot create a file in " + targetFolder + ": " + out->openError()};
        if (options.keepFolders && IsExecutable(z, index)) ::chmod(out->tempPath().c_str(), 0755);
        std::uint64_t written = 0;
        for (;;) {
            // One byte past the declared size is asked for: an entry that has it lies.
            const auto want = static_cast<zip_uint64_t>(std::min<std::uint64_t>(buffer.size(), st.size - written + 1));
            const zip_int64_t n = zip_fread(entry.get(), buffer.data(), want);
            if (n < 0) return Error{zipFile + ": cannot read " + entryName + ": " + zip_file_strerror(entry.get())};
            if (n == 0) break;
            written += static_cast<std::uint64_t>(n);
            total += static_cast<std::uint64_t>(n);
            if (written > st.size)
                return Error{zipFile + ": " + entryName + " holds more than the " + std::to_string(st.size) +
                             " bytes it declares"};
            if (total > cap) return Error{tooLarge};
            if (!out->write(std::string_view(buffer.data(), static_cast<size_t>(n))))
                return Error{"cannot write " + landing};
        }
        if (written != st.size)
            return Error{zipFile + ": " + entryName + " holds fewer than the " + std::to_string(st.size) +
                         " bytes it declares"};
        entry.reset();
        if (Status s = out->close(); !s) return Error{s.error()};
        if (st.valid & ZIP_STAT_MTIME) {
            // The time goes on the temp file, so the file appears with it.
            const struct timespec times[2] = {{st.mtime, 0}, {st.mtime, 0}};
            ::utimensat(AT_FDCWD, out->tempPath().c_str(), times, 0);
        }
        unpacked.push_back(std::move(out));
    }

    // Every entry is complete: now they land.
    std::unique_lock<std::mutex> lock;
    if (options.commitLock) lock = std::unique_lock(*options.commitLock);
    for (auto& file : unpacked) {
        if (Status s = file->commit(); !s) return Error{s.error()};
        ++report.extracted;
    }
    return report;
}

}  // namespace kvt
