#pragma once
// Downloading a security's history file again ("טען נתונים מהאתר"). The server's
// archive is unpacked into a folder of its own first; the history file is replaced
// only by the one expected entry, whole records long, so that a broken or strange
// archive never costs the user the file he had. Runs on any thread (the chart
// window runs it off the GUI thread behind the waiting box).
#include <functional>
#include <string>
#include <vector>

#include "database/master_table.h"
#include <atomic>

namespace kvt {

// How a transfer that a chart window asked for ended.
enum class FetchEnd {
    Arrived,     // the file arrived whole and is in place
    NoSuchFile,  // the server answered that it has no such file (or the settings
                 // allow no transfer): the file on disk stands for it
    Failed,      // the transfer failed: cut or timed out, a server error, a dropped
                 // connection, an answer that is not the file
    Cancelled,   // given up on the window's or its box's cancel
};

struct DownloadResult;

// How a transfer of the main window ended, as a chart window tells the ends apart:
// a file the server does not have is no failure of the transfer.
FetchEnd EndOfDownload(const DownloadResult& result);

// What a zipped download brought into a folder.
struct FetchedArchive {
    FetchEnd End = FetchEnd::Failed;   // Arrived: the archive arrived and was unpacked
    std::vector<std::string> Landed;   // stored names of the entries written
    std::vector<std::string> Refused;  // stored names of the entries left out
};

// The main window's download of a zipped server file (a name below the server's
// database folder, such as "group2/00001234.kvt") into a folder; the transfer ends
// when cancel (may be null) is set.
using ZippedServerFetch = std::function<FetchedArchive(const std::string& serverName, const std::string& folder,
                                                       const std::atomic<bool>* cancel)>;

enum class ReloadOutcome {
    NotReloadable,  // a security without a history file on the server
    NotFound,       // the server has no such file, or what arrived is no history file; the old file stays
    Failed,         // the transfer failed; the old file stays
    Cancelled,      // the transfer was given up; the old file stays
    Replaced,       // the history file was replaced
};

struct ReloadResult {
    ReloadOutcome Outcome = ReloadOutcome::NotFound;
    std::string Detail;  // why nothing was replaced (for the log)
};

// Fetches the security's archive into a fresh folder under DataFolder +
// "Database/" and, when it holds exactly the history file's entry with a size
// above 0 that is a whole number of 25-byte records, renames it over the history
// file. The folder is removed in every case.
ReloadResult ReloadHistoryFile(const SecurityRecord& security, const ZippedServerFetch& fetch,
                               const std::atomic<bool>* cancel = nullptr);

}  // namespace kvt
