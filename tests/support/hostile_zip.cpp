/*
 * Builds zip archives in memory whose central directory contradicts their contents. Each builder
 * starts from a well-formed archive, finds the record of one entry and overwrites fixed-width
 * fields in place, so the offsets found before stay valid. Only the added extra field changes the
 * length, and libzip rewrites the archive for that. Failures of the building steps are thrown as
 * exceptions.
 */
#include "tests/support/hostile_zip.h"

#include <zip.h>

#include <stdexcept>

namespace kvt::test {
namespace {

std::uint32_t Get(const std::string& b, size_t at, int bytes) {
    std::uint32_t v = 0;
    // Zip numbers are little-endian: the bytes 50 4B 01 02 read as 0x02014b50. The cast keeps
    // bytes above 0x7F from being sign-extended, and at() throws past the end.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
    return v;
}

void Put(std::string& b, size_t at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i, v >>= 8) b.at(at + i) = static_cast<char>(v & 0xFF);
}

// The offsets of the central directory's records, in entry order.
std::vector<size_t> CentralRecords(const std::string& zip) {
    // Searched from the back, since the end record follows all entry data.
    const size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos) throw std::runtime_error("no end of central directory");
    const std::uint32_t count = Get(zip, end + 10, 2);
    size_t at = Get(zip, end + 16, 4);
    std::vector<size_t> records;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (Get(zip, at, 4) != 0x02014b50) throw std::runtime_error("bad central record");
        records.push_back(at);
        // A record is 46 fixed bytes, then name, extra fields and comment, their lengths at 28, 30
        // and 32. With a nine-byte name alone it takes 55 bytes.
        at += 46 + Get(zip, at + 28, 2) + Get(zip, at + 30, 2) + Get(zip, at + 32, 2);
    }
    return records;
}

std::string Built(const std::vector<ZipInput>& entries) {
    auto zip = BuildZip(entries);
    if (!zip) throw std::runtime_error(zip.error());
    return *zip;
}

// The archive with an extra field added to the central record of one entry.
std::string WithCentralExtraField(const std::string& zip, zip_uint64_t index, zip_uint16_t id, const std::string& data) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(zip.data(), zip.size(), 0, &error);
    zip_t* z = source ? zip_open_from_source(source, 0, &error) : nullptr;
    if (!z) throw std::runtime_error(zip_error_strerror(&error));
    // The archive owns the source once opened and zip_close drops that reference; this extra one
    // keeps the source for reading the result back.
    zip_source_keep(source);
    if (zip_file_extra_field_set(z, index, id, ZIP_EXTRA_FIELD_NEW,
                                 reinterpret_cast<const zip_uint8_t*>(data.data()),
                                 static_cast<zip_uint16_t>(data.size()), ZIP_FL_CENTRAL) != 0 ||
        zip_close(z) != 0) {
        // Copied before zip_discard, which frees the archive that holds the text.
        std::string text = zip_strerror(z);
        zip_discard(z);
        zip_source_free(source);
        throw std::runtime_error(text);
    }
    zip_stat_t st;
    std::string out;
    if (zip_source_stat(source, &st) == 0 && zip_source_open(source) == 0) {
        out.resize(static_cast<size_t>(st.size));
        const zip_int64_t n = zip_source_read(source, out.data(), out.size());
        zip_source_close(source);
        // A failed or short read leaves out empty, which is thrown as an error below.
        if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) out.clear();
    }
    zip_source_free(source);
    if (out.empty()) throw std::runtime_error("cannot read the changed archive");
    return out;
}

}  // namespace

// Only the unpacked size at offset 24 changes. With actual 1000 and declared 10, the entry yields
// 990 bytes more than it promises.
std::string LyingSizeZip(const std::string& name, std::uint64_t actual, std::uint32_t declared) {
    std::string zip = Built({{name, std::string(actual, '\0'), 0, false}});
    // Readers take the sizes from the central directory.
    Put(zip, CentralRecords(zip).at(0) + 24, declared, 4);
    return zip;
}

std::string WrappingSizeZip() {
    // A field of no meaning is placed first, then turned into the zip64 field, so
    // that no offset of the archive moves.
    constexpr zip_uint16_t kPlaceholder = 0x9999;
    constexpr std::uint64_t kHuge = ~std::uint64_t{0} - 49;  // 2^64 - 50
    std::string size(8, '\0');
    Put(size, 0, kHuge, 8);
    std::string zip = WithCentralExtraField(Built({{"small.kvt", std::string(100, 's'), 0, false},
                                                   {"huge.kvt", std::string(100, 'h'), 0, false}}),
                                            1, kPlaceholder, size);
    const size_t record = CentralRecords(zip).at(1);
    // Extra fields start after the name, each a 2-byte id, a 2-byte length and its data.
    size_t field = record + 46 + Get(zip, record + 28, 2);
    const size_t fieldsEnd = field + Get(zip, record + 30, 2);
    while (field + 4 <= fieldsEnd && Get(zip, field, 2) != kPlaceholder) field += 4 + Get(zip, field + 2, 2);
    if (field + 4 > fieldsEnd) throw std::runtime_error("placeholder field not found");
    Put(zip, field, 0x0001, 2);
    // The largest 32-bit value sends a reader to the zip64 field for the real size; without it the
    // field's eight bytes would not count.
    Put(zip, record + 24, 0xFFFFFFFF, 4);
    return zip;
}

std::string LateFailingZip(const std::vector<ZipInput>& entries) {
    std::string zip = Built(entries);
    // Needs at least one entry, as back() on an empty list is undefined.
    const size_t last = CentralRecords(zip).back();
    // Flipping every bit of the checksum at offset 16 makes it differ from the right one whatever
    // that was.
    Put(zip, last + 16, Get(zip, last + 16, 4) ^ 0xFFFFFFFFu, 4);
    return zip;
}

}  // namespace kvt::test
