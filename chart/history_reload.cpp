/*
 * Replaces a security's history file with a freshly downloaded one. The download is unpacked into
 * a scratch folder, checked there, and moved over the target only as the last step, so an earlier
 * return never reaches the rename. The result pairs an outcome with a detail text, which the chart
 * window logs when it is not empty.
 */
#include "chart/history_reload.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "database/globals.h"
#include "platform/sys/paths.h"
#include "platform/sys/temp_files.h"
#include "platform/sys/zip_extract.h"
#include "update/server_download.h"

namespace kvt {
namespace {

// A landed file must be a whole, non-zero multiple of this: 50 bytes pass, 60 are refused as cut
// or foreign.
constexpr std::int64_t kPriceRecordSize = 25;

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads b for the full length of a. The casts
    // keep bytes above 127 from reaching tolower as negative values, which is undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A folder of its own for one download, removed with everything in it.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& parent) {
        MakeFolders(parent);
        // An empty path means no folder was made; the caller must test for it before use.
        path_ = CreateTempFolder(JoinPath(ResolvePath(parent), ".reload"));
    }
    ~ScratchFolder() {
        if (path_.empty()) return;
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, perhaps while the other still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

FetchEnd EndOfDownload(const DownloadResult& result) {
    if (result.ok()) return FetchEnd::Arrived;
    if (result.outcome == DownloadOutcome::Cancelled || result.outcome == DownloadOutcome::Discarded)
        return FetchEnd::Cancelled;
    // What the trader is told of as a failure is one; the rest (no such file, no
    // transfer allowed) leaves the file on disk to stand for the server's.
    return DownloadFailed(result.outcome) ? FetchEnd::Failed : FetchEnd::NoSuchFile;
}

// NotFound also covers a missing routine, a wrong entry and a failed rename; only the detail text
// tells these apart.
ReloadResult ReloadHistoryFile(const SecurityRecord& security, const ZippedServerFetch& fetch,
                               const std::atomic<bool>* cancel) {
    const std::string serverName = GetServerFileName(security, '/');
    const std::string target = GetHistoryFileName(security);
    if (serverName.empty() || target.empty()) return {ReloadOutcome::NotReloadable, "no history file"};
    if (!fetch) return {ReloadOutcome::NotFound, "no download routine"};

    // Lives until the function returns, so the rename below has moved the file out before the
    // folder is deleted.
    const ScratchFolder scratch(DataFolder + "Database/");
    if (scratch.path().empty()) return {ReloadOutcome::NotFound, "no scratch folder"};
    const FetchedArchive archive = fetch(serverName, scratch.path(), cancel);
    if (archive.End == FetchEnd::Cancelled) return {ReloadOutcome::Cancelled, "download cancelled"};
    if (archive.End == FetchEnd::Failed) return {ReloadOutcome::Failed, "download failed"};
    if (archive.End != FetchEnd::Arrived) return {ReloadOutcome::NotFound, "no such file on the server"};
    if (!archive.Refused.empty()) return {ReloadOutcome::NotFound, "entry refused: " + archive.Refused.front()};
    if (archive.Landed.size() != 1) return {ReloadOutcome::NotFound, "entries: " + std::to_string(archive.Landed.size())};

    const std::string expected = BaseName(target);
    const std::string landed = FlatEntryName(archive.Landed.front());
    // The entry must bear the target's own base name, so another security's history cannot replace
    // this one.
    if (!SameNameIgnoringCase(landed, expected)) return {ReloadOutcome::NotFound, "unexpected entry " + landed};
    const std::string file = JoinPath(scratch.path(), landed);
    const std::int64_t size = FileSize(file);
    if (size <= 0 || size % kPriceRecordSize != 0)
        return {ReloadOutcome::NotFound, "history file of " + std::to_string(size) + " bytes"};
    MakeFolders(GetGroupFolder(security));
    if (!RenameFile(file, target)) return {ReloadOutcome::NotFound, "cannot replace " + target};
    return {ReloadOutcome::Replaced, ""};
}

}  // namespace kvt
