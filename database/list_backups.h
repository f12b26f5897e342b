#pragma once
// Copies of the list files of "Wlist/Portfolio2010/": the backup folder
// "Wlist/Backup/" that the update and the portfolio window fill, and a folder of the
// user's choice that the lists are copied to and restored from.
#include <string>
#include <vector>

namespace kvt {

struct ListCopyCount {
    int Copied = 0;
    int Failed = 0;
};

// Copies the named files (every file of the folder when names is empty) from one
// folder to another (created when missing), each copy whole (temp file + rename).
// With recordSize above 0 a file whose size is not a multiple of it is skipped
// (an empty file is copied). Failures are logged and counted.
ListCopyCount CopyListFiles(const std::string& fromFolder, const std::string& toFolder,
                            const std::vector<std::string>& names = {}, int recordSize = 0);

// DataFolder + "Wlist/Backup/".
std::string ListBackupFolder();

// Every list file to the backup folder.
ListCopyCount BackupAllLists();

// True when a chosen folder is the data folder, lies inside it, or holds it
// (compared as canonical paths): copying there would copy the lists onto themselves.
bool IsRefusedListCopyFolder(const std::string& folder);

// The named lists to folder + "Wlist/Portfolio2010/" (the intermediate folders made).
ListCopyCount CopyListsToFolder(const std::string& folder, const std::vector<std::string>& names);

// Every list file of folder + "Wlist/Portfolio2010/" whose size is a whole number
// of records into the list folder; a list it overwrites is first copied to the
// backup folder (a failed safety copy leaves that list alone and counts as failed).
ListCopyCount RestoreListsFromFolder(const std::string& folder);

}  // namespace kvt
