#pragma once
// How the comparison window reaches the main window without including it (the main
// window sits above it). The main window sets these when it starts; an unset hook
// does nothing, so the window also works in tests.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "database/master_table.h"
#include "update/server_download.h"

namespace kvt {

struct ComparisonHooks {
    // The main window's download for the window's two server tables (zipped,
    // from the server's database area, unpacked into unzipFolder); called on a worker
    // thread, ended by the window's cancel. Unset: the window works with the files it
    // has.
    std::function<DownloadOutcome(const std::string& name, const std::string& unzipFolder,
                                  const std::atomic<bool>* cancel)>
        DownloadServerFile;
    // The main window's status line, and the text it shows now.
    std::function<void(const std::string&)> ShowStatusMessage;
    std::function<std::string()> StatusMessage;
    // TControlForm.OpenChart(number, 0, 0): the daily chart of a security.
    std::function<void(std::int32_t number)> OpenChart;
    // TControlForm.OpenInBrowser.
    std::function<void(const std::string& url)> OpenInBrowser;
    // Appends the security to a watch list the user picks in the save dialog (the
    // main window's add-to-list command, with its dialog caption); the browse panel's
    // list is rebuilt when it is shown.
    std::function<void(const SecurityRecord&, const std::string& caption)> AddToWatchList;
};

inline ComparisonHooks ComparisonWindowHooks;

}  // namespace kvt
