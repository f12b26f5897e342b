#include "platform/sys/zip_write.h"

#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <memory>

namespace kvt {
namespace {

struct SourceFree {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

// The system's error behind a libzip error (libzip's own want of memory as ENOMEM);
// 0 where there is none.
int SystemError(const zip_error_t* error) {
    if (zip_error_code_zip(error) == ZIP_ER_MEMORY) return ENOMEM;
    return zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
}

// The failure of an archive: its error, discarded with it, and errno set to the
// system's error behind it.
Error Failed(zip_t* z) {
    const int system = SystemError(zip_get_error(z));
    std::string text = zip_strerror(z);
    zip_discard(z);
    errno = system;
    return Error{std::move(text)};
}

Error Failed(zip_error_t* error) {
    const int system = SystemError(error);
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    errno = system;
    return Error{std::move(text)};
}

// Adds the entries to the archive; on a failure the archive is discarded and the
// error returned.
Status AddEntries(zip_t* z, const std::vector<ZipInput>& entries) {
    const std::time_t now = std::time(nullptr);
    for (const ZipInput& e : entries) {
        zip_source_t* data = e.path.empty() ? zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0)
                                            : zip_source_file(z, e.path.c_str(), 0, 0);
        const zip_int64_t index = data ? zip_file_add(z, e.name.c_str(), data, ZIP_FL_OVERWRITE | ZIP_FL_ENC_RAW) : -1;
        if (index < 0) {
            if (data) zip_source_free(data);
            return Failed(z);
        }
        const auto i = static_cast<zip_uint64_t>(index);
        // The fastest deflate: the demo server zips as it serves, where a data server
        // serves archives made once.
        zip_set_file_compression(z, i, ZIP_CM_DEFLATE, 1);
        zip_file_set_mtime(z, i, e.mtime ? e.mtime : now, 0);
        const mode_t mode = e.symlink ? (S_IFLNK | 0777) : (S_IFREG | (e.executable ? 0755 : 0644));
        zip_file_set_external_attributes(z, i, 0, ZIP_OPSYS_UNIX, static_cast<zip_uint32_t>(mode) << 16);
        if (e.keepExisting &&
            zip_file_set_comment(z, i, kKeepExistingMark, sizeof kKeepExistingMark - 1, ZIP_FL_ENC_RAW) != 0)
            return Failed(z);
    }
    return {};
}

// Writes the archive out (reading the entries' files then); discards it on a failure.
Status Finish(zip_t* z) {
    if (zip_close(z) != 0) return Failed(z);
    return {};
}

}  // namespace

Result<std::string> BuildZip(const std::vector<ZipInput>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    // The buffer source outlives the archive: it holds the finished bytes.
    std::unique_ptr<zip_source_t, SourceFree> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) return Failed(&error);
    zip_t* z = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    if (!z) return Failed(&error);
    zip_source_keep(buffer.get());
    if (Status added = AddEntries(z, entries); !added) return Error{added.error()};
    if (Status written = Finish(z); !written) return Error{written.error()};

    zip_stat_t st;
    if (zip_source_stat(buffer.get(), &st) != 0 || zip_source_open(buffer.get()) != 0) {
        errno = SystemError(zip_source_error(buffer.get()));
        return Error{"cannot read the built archive"};
    }
    std::string bytes(static_cast<size_t>(st.size), '\0');
    const zip_int64_t n = zip_source_read(buffer.get(), bytes.data(), bytes.size());
    const int failure = n < 0 ? SystemError(zip_source_error(buffer.get())) : 0;
    zip_source_close(buffer.get());
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) {
        errno = failure;
        return Error{"cannot read the built archive"};
    }
    return bytes;
}

Status WriteZip(const std::vector<ZipInput>& entries, const std::string& target) {
    zip_error_t error;
    zip_error_init(&error);
    // Opened through a file source, whose error keeps the system's error behind it.
    zip_source_t* file = zip_source_file_create(target.c_str(), 0, -1, &error);
    if (!file) return Failed(&error);
    zip_t* z = zip_open_from_source(file, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) {
        zip_source_free(file);
        return Failed(&error);
    }
    zip_error_fini(&error);
    if (Status added = AddEntries(z, entries); !added) return added;
    return Finish(z);
}

}  // namespace kvt
