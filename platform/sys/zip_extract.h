#pragma once
// Unpacking the server's zip archives (over libzip). Every entry lands flat in the
// target folder under its base name, replacing an existing file of any letter
// case through a temp file and a rename, and keeps the entry's time as the file's
// modification time (readers compare file times to notice new data). Entries whose
// names could reach outside the folder, and links, are refused while the others
// land. No password is ever asked: an encrypted entry is refused.
//
// An archive lands whole or not at all: every entry is unpacked to a temp file
// first, and the temp files are renamed into place only once all of them are
// complete. The bytes are counted as they are read, so an entry cannot bring more
// than it declares, nor the archive more than its cap. The installer's way
// (UnzipOptions::keepFolders) keeps the stored folders.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/result.h"

namespace kvt {

// The most an archive may unpack to unless its caller sets another cap.
inline constexpr std::uint64_t kMaxUnzippedBytes = std::uint64_t{1} << 30;

struct UnzipOptions {
    // The installer's way: entries keep their stored folders below the target
    // (created as needed), an entry stored as executable stays executable, and
    // one entry that must be refused fails the whole archive before anything is
    // written. An entry marked as the user's to keep (ZipInput::keepExisting) leaves
    // whatever the folder already holds under its name (of any letter case: a file,
    // a folder, a link) as it is, and is named in UnzipReport::kept. A folder where
    // another entry's file must land fails the archive before anything is replaced.
    bool keepFolders = false;
    // Called with each file entry's stored name before the entry is written.
    std::function<void(const std::string& entryName)> onEntry;
    // Set: only the entries whose landing name it accepts land; the others are refused.
    std::function<bool(const std::string& flatName)> accept;
    // Set: held while the unpacked files are renamed into place.
    std::mutex* commitLock = nullptr;
    // The most the archive may unpack to.
    std::uint64_t maxBytes = kMaxUnzippedBytes;
};

struct UnzipReport {
    int extracted = 0;                  // files written
    std::vector<std::string> refused;   // names of the entries left out
    std::vector<std::string> kept;      // marked entries whose name the folder already held
};

// The base name an entry lands under; "" when the entry must be refused: an empty
// name, an absolute name ("/x", "\x"), a drive letter ("C:x"), a ".." component,
// or a component that is no plain file name. "/" and "\" both separate components.
std::string FlatEntryName(std::string_view entryName);

// The path below the target folder that an entry lands under when its folders are
// kept ("a/b/c"): the same rules, with empty and "." components dropped.
std::string TreeEntryName(std::string_view entryName);

// Unpacks every file entry of the archive into the folder (created when missing).
// An error, with no file of the folder changed, when the file is no readable zip
// archive, when an entry declares more than the cap or the entries together do,
// when an entry holds other than the bytes it declares, or when an entry cannot be
// read or written.
Result<UnzipReport> ExtractZip(const std::string& zipFile, const std::string& targetFolder,
                               const UnzipOptions& options = {});

}  // namespace kvt
