#pragma once
// Zip archives that lie, for the tests of everything that unpacks downloads: built
// with libzip, then changed where an archive from a hostile server would differ.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/zip_write.h"

namespace kvt::test {

// One entry that declares `declared` bytes and unpacks to `actual` zero bytes.
std::string LyingSizeZip(const std::string& name, std::uint64_t actual, std::uint32_t declared);

// Two entries declaring 100 and 2^64 - 50 bytes (the second through a zip64
// field): a sum of the two wraps to 50.
std::string WrappingSizeZip();

// The entries as given, except that the last one's checksum is broken: the
// archive fails only once that entry has been read to its end.
std::string LateFailingZip(const std::vector<ZipInput>& entries);

}  // namespace kvt::test
