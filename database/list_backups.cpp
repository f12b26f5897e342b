/*
 * Copies watch-list files between the list folder, its backup folder and a folder the caller
 * names. Backup, export and restore each choose a source, a target and names, then pass them to
 * CopyListFiles, which filters the names, writes one batch and returns copied and failed counts.
 * Restoring first backs up each list it would overwrite, and raises WatchListsChanged once
 * something was copied.
 */
#include "database/list_backups.h"

#include <filesystem>

#include "database/globals.h"
#include "database/logs.h"
#include "database/watch_list.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"

namespace kvt {
namespace {

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::filesystem::path Canonical(const std::string& path) {
    // weakly_canonical accepts a path whose tail does not exist yet; if it still fails, the path
    // is only tidied as text.
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
    if (ec) p = std::filesystem::path(path).lexically_normal();
    // "a/b/" and "a/b" name one folder.
    if (!p.has_filename()) p = p.parent_path();
    return p;
}

// True when inner lies inside outer or is outer.
bool IsWithin(const std::filesystem::path& outer, const std::filesystem::path& inner) {
    // Whole path components are compared, so "/data2" is not inside "/data", as a plain text
    // prefix test would claim.
    auto o = outer.begin(), i = inner.begin();
    for (; o != outer.end(); ++o, ++i)
        if (i == inner.end() || *o != *i) return false;
    return true;
}

}  // namespace

ListCopyCount CopyListFiles(const std::string& fromFolder, const std::string& toFolder,
                            const std::vector<std::string>& names, int recordSize) {
    ListCopyCount count;
    const std::string from = ResolvePath(WithSlash(fromFolder));
    if (!FolderExists(from)) return count;
    // An empty names list means every entry of the folder, so callers with nothing selected must
    // return before calling.
    const std::vector<std::string> entries = names.empty() ? ListFolder(from) : names;
    const std::string to = WithSlash(toFolder);
    bool folderMade = false;
    // The copies are written as one batch: one flush of the disk for all of them.
    SaveFileBatch batch;
    for (const std::string& name : entries) {
        if (!IsPlainFileName(name)) continue;
        const std::string source = JoinPath(from, name);
        if (!FileExists(source)) continue;  // sub-folders and missing names
        // A file that is not a whole number of records is passed over and counted neither as
        // copied nor as failed; recordSize 0 turns the test off.
        if (recordSize > 0 && FileSize(source) % recordSize != 0) continue;
        // The target folder is made only once a file qualifies, so a copy with nothing to do
        // leaves no empty folder.
        if (!folderMade) folderMade = MakeFolders(ResolvePath(to));
        if (const Status s = batch.copy(source, JoinPath(ResolvePath(to), name)); !s) {
            ++count.Failed;
            WriteUpdateLog("List copy: " + s.error());
        }
    }
    const int added = static_cast<int>(batch.size());
    const std::vector<std::string> errors = batch.commit();
    for (const std::string& error : errors) WriteUpdateLog("List copy: " + error);
    // Errors can also surface at commit: with 5 files in the batch and 1 commit error, Copied
    // grows by 4 and Failed by 1.
    count.Copied += added - static_cast<int>(errors.size());
    count.Failed += static_cast<int>(errors.size());
    return count;
}

std::string ListBackupFolder() { return DataFolder + "Wlist/Backup/"; }

ListCopyCount BackupAllLists() { return CopyListFiles(WatchListFolder(), ListBackupFolder()); }

bool IsRefusedListCopyFolder(const std::string& folder) {
    const std::filesystem::path data = Canonical(DataFolder);
    const std::filesystem::path target = Canonical(folder);
    // Both directions count: a target inside the data folder, the folder itself, or one of its
    // parents is refused.
    return IsWithin(target, data) || IsWithin(data, target);
}

ListCopyCount CopyListsToFolder(const std::string& folder, const std::vector<std::string>& names) {
    const std::string root = WithSlash(folder);
    for (const char* sub : {"Wlist", "Wlist/Portfolio", "Wlist/Portfolio2010"}) MakeFolders(root + sub);
    ListCopyCount count;
    std::vector<std::string> files;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        const auto path = ListFilePath(name);
        if (path) files.push_back(BaseName(*path));
    }
    // Without this return, the empty list would make CopyListFiles export every list.
    if (files.empty()) return count;
    return CopyListFiles(WatchListFolder(), root + "Wlist/Portfolio2010/", files);
}

ListCopyCount RestoreListsFromFolder(const std::string& folder) {
    ListCopyCount count;
    const std::string source = ResolvePath(WithSlash(folder) + "Wlist/Portfolio2010/");
    if (!FolderExists(source)) return count;
    constexpr int kRecord = static_cast<int>(sizeof(PortfolioRecord));
    std::vector<std::string> restore;
    for (const std::string& name : ListFolder(source)) {
        const std::string file = JoinPath(source, name);
        if (!IsPlainFileName(name) || !FileExists(file) || FileSize(file) % kRecord != 0) continue;
        // A list about to be overwritten keeps a copy in the backup folder first.
        if (FileExists(WatchListFolder() + name)) {
            // No record size is passed, so even a current list of odd length is backed up. If that
            // copy fails, the list is left out of the restore and stays as it is.
            const ListCopyCount safety = CopyListFiles(WatchListFolder(), ListBackupFolder(), {name});
            if (safety.Failed > 0) {
                ++count.Failed;
                continue;
            }
        }
        restore.push_back(name);
    }
    if (restore.empty()) return count;
    const ListCopyCount copied = CopyListFiles(source, WatchListFolder(), restore, kRecord);
    count.Copied += copied.Copied;
    count.Failed += copied.Failed;
    if (copied.Copied > 0) WatchListsChanged = 1;
    return count;
}

}  // namespace kvt
