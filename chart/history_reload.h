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

// What a zipped download brought into a folder.
struct FetchedArchive {
    bool Ok = false;                   // the archive arrived and was unpacked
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
    NotFound,       // nothing usable arrived; the old file stays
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
