#pragma once
// How the Point & Figure window and the stock report reach the main window's
// browser, downloads and waiting box without including it; the main window sets
// these at start-up. Unset: no browser, no download (the security loads at once,
// the report builds from what is on disk), no waiting box.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "database/master_table.h"
#include "update/server_download.h"
#include "workspace/waiting_box_end.h"

class QWidget;

namespace kvt {

struct PFReportHooks {
    std::function<void(const std::string& url)> OpenInBrowser;
    // Starts the download of a security for a Point & Figure window when the
    // program downloads before showing; its completion calls LoadSecurityInPFWindow
    // while that window is open. False when nothing was started: the window loads
    // the security itself.
    std::function<bool(QWidget* pfWindow, const SecurityRecord& security)> DownloadIntoPFWindow;
    // The Point & Figure window is closing: a download it asked for, running or
    // waiting for another, ends now, and opens nothing.
    std::function<void(QWidget* pfWindow)> EndDownloadInto;
    // The server's address as the settings name it; read on the GUI thread when a
    // fetch starts, since the settings window may change it while the fetch runs.
    std::function<std::string()> ServerAddress;
    // Fetches a zipped file of the server's database area at that address and
    // unpacks it into a folder. Runs on a worker thread; the caller's cancel ends it.
    std::function<DownloadOutcome(const std::string& name, const std::string& unzipFolder,
                                  const std::string& serverAddress, const std::atomic<bool>* cancel)>
        FetchServerFile;
    // The waiting box, shown before the fetch's worker starts, for that fetch, whose
    // number (0: no box) closes it while it is still that fetch's. Its Cancel and
    // its own close run onCancel, the fetch's own cancel, with which of them, and
    // stop no other download.
    std::function<std::uint64_t(const std::string& text, WaitBoxCancel onCancel)> ShowWaiting;
    std::function<void(std::uint64_t box)> HideWaiting;
};

inline PFReportHooks PFHooks;

}  // namespace kvt
