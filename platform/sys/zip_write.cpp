#include "platform/sys/zip_write.h"

#include <sys/stat.h>
#include <zip.h>

#include <memory>

namespace kvt {
namespace {

struct SourceFree {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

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
            std::string text = zip_strerror(z);
            zip_discard(z);
            return Error{text};
        }
        const auto i = static_cast<zip_uint64_t>(index);
        // The fastest deflate: the demo server zips as it serves, where a data server
        // serves archives made once.
        zip_set_file_compression(z, i, ZIP_CM_DEFLATE, 1);
        zip_file_set_mtime(z, i, e.mtime ? e.mtime : now, 0);
        const mode_t mode = e.symlink ? (S_IFLNK | 0777) : (S_IFREG | (e.executable ? 0755 : 0644));
        zip_file_set_external_attributes(z, i, 0, ZIP_OPSYS_UNIX, static_cast<zip_uint32_t>(mode) << 16);
    }
    return {};
}

// Writes the archive out (reading the entries' files then); discards it on a failure.
Status Finish(zip_t* z) {
    if (zip_close(z) != 0) {
        std::string text = zip_strerror(z);
        zip_discard(z);
        return Error{text};
    }
    return {};
}

}  // namespace

Result<std::string> BuildZip(const std::vector<ZipInput>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    // The buffer source outlives the archive: it holds the finished bytes.
    std::unique_ptr<zip_source_t, SourceFree> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) return Error{zip_error_strerror(&error)};
    zip_t* z = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    if (!z) return Error{zip_error_strerror(&error)};
    zip_source_keep(buffer.get());
    if (Status added = AddEntries(z, entries); !added) return Error{added.error()};
    if (Status written = Finish(z); !written) return Error{written.error()};

    zip_stat_t st;
    if (zip_source_stat(buffer.get(), &st) != 0 || zip_source_open(buffer.get()) != 0)
        return Error{"cannot read the built archive"};
    std::string bytes(static_cast<size_t>(st.size), '\0');
    const zip_int64_t n = zip_source_read(buffer.get(), bytes.data(), bytes.size());
    zip_source_close(buffer.get());
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) return Error{"cannot read the built archive"};
    return bytes;
}

Status WriteZip(const std::vector<ZipInput>& entries, const std::string& target) {
    int code = 0;
    zip_t* z = zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return Error{text};
    }
    if (Status added = AddEntries(z, entries); !added) return added;
    return Finish(z);
}

}  // namespace kvt
