#pragma once
// Typed record files: a file is an array of fixed-size packed records. A tail
// shorter than one record is not a record and is ignored by every reader.
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/sys/paths.h"
#include "platform/sys/result.h"
#include "platform/sys/save_file.h"

namespace kvt {

// Low-level helpers on raw bytes (record_file.cpp).
std::optional<std::string> ReadBytesAt(const std::string& path, std::int64_t offset, std::size_t count);
bool WriteBytesAt(const std::string& path, std::int64_t offset, const void* data, std::size_t count);
// Reads the whole file into memory the caller provides: room(bytes) returns a
// buffer of at least that many bytes that keeps the bytes already read. It is
// asked once for the file's length (a file that reports none is read in steps).
// The bytes read; nullopt when the file cannot be opened or read.
std::optional<std::size_t> ReadFileInto(const std::string& path, const std::function<char*(std::size_t)>& room);
// ReadFileInto of at most the file's first `limit` bytes (room is asked for no more);
// length, when given, receives the file's whole length, so that a caller that keeps
// only a file's head still learns how much it left.
std::optional<std::size_t> ReadFileHeadInto(const std::string& path, std::size_t limit,
                                            const std::function<char*(std::size_t)>& room, std::size_t* length);
// Reads the file from its start into one buffer of chunkBytes, calling visit(bytes)
// for each filling (whole chunks, the last one shorter); false when the file cannot
// be opened or read. A large file is walked without holding it in memory.
bool ReadFileChunks(const std::string& path, std::size_t chunkBytes,
                    const std::function<void(std::string_view bytes)>& visit);
// As ReadFileChunks, reading no further once visit returns false.
bool ReadFileChunksWhile(const std::string& path, std::size_t chunkBytes,
                         const std::function<bool(std::string_view bytes)>& visit);

template <class R>
concept PackedRecord = std::is_trivially_copyable_v<R> && std::is_standard_layout_v<R>;

// Number of whole records in the file (0 when it is missing).
template <PackedRecord R>
std::int64_t CountRecords(const std::string& path) {
    const std::int64_t size = FileSize(path);
    return size <= 0 ? 0 : size / static_cast<std::int64_t>(sizeof(R));
}

// Every whole record of the file, read straight into place; bytes, when given,
// receives the file's length (one that is no whole number of records ends in a
// torn tail). nullopt when the file cannot be read.
template <PackedRecord R>
std::optional<std::vector<R>> ReadRecordFile(const std::string& path, std::size_t* bytes = nullptr) {
    std::vector<R> records;
    const auto read = ReadFileInto(path, [&records](std::size_t n) {
        records.resize((n + sizeof(R) - 1) / sizeof(R));
        return reinterpret_cast<char*>(records.data());
    });
    if (!read) return std::nullopt;
    records.resize(*read / sizeof(R));
    if (bytes) *bytes = *read;
    return records;
}

// Every whole record of the file; empty when the file is missing.
template <PackedRecord R>
std::vector<R> ReadRecords(const std::string& path) {
    auto records = ReadRecordFile<R>(path);
    return records ? std::move(*records) : std::vector<R>();
}

// Records [first, first + count) (0-based), fewer at the end of the file.
template <PackedRecord R>
std::vector<R> ReadRecordRange(const std::string& path, std::int64_t first, std::int64_t count) {
    std::vector<R> records;
    if (first < 0 || count <= 0) return records;
    const auto data = ReadBytesAt(path, first * static_cast<std::int64_t>(sizeof(R)),
                                  static_cast<size_t>(count) * sizeof(R));
    if (!data) return records;
    const size_t n = data->size() / sizeof(R);
    records.resize(n);
    if (n) std::memcpy(records.data(), data->data(), n * sizeof(R));
    return records;
}

// One record at a 0-based index; nullopt when the file has no whole record there.
template <PackedRecord R>
std::optional<R> ReadRecordAt(const std::string& path, std::int64_t index) {
    auto records = ReadRecordRange<R>(path, index, 1);
    if (records.empty()) return std::nullopt;
    return records.front();
}

// Replaces the file with exactly these records (temp file + rename).
template <PackedRecord R>
Status WriteRecords(const std::string& path, std::span<const R> records) {
    return WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(records.data()),
                                                  records.size() * sizeof(R)));
}

template <PackedRecord R>
Status WriteRecord(const std::string& path, const R& record) {
    return WriteRecords<R>(path, std::span<const R>(&record, 1));
}

// Appends one record after the last whole record (a torn tail is overwritten);
// creates the file when it is missing.
template <PackedRecord R>
bool AppendRecord(const std::string& path, const R& record) {
    const std::int64_t at = CountRecords<R>(path) * static_cast<std::int64_t>(sizeof(R));
    return WriteBytesAt(path, at, &record, sizeof(R));
}

// Overwrites the record at a 0-based index in place.
template <PackedRecord R>
bool WriteRecordAt(const std::string& path, std::int64_t index, const R& record) {
    return WriteBytesAt(path, index * static_cast<std::int64_t>(sizeof(R)), &record, sizeof(R));
}

}  // namespace kvt
