#pragma once
// What the scanner window needs of the main window, which sits above it: the
// download routine and the waiting box, opening a chart, the browser, the main
// window's group panel and status line, the export folder. The main window sets
// these at start-up; unset, each falls back to what works without it (the download
// routine itself, nothing shown).
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "workspace/waiting_box_end.h"

namespace kvt {

struct ScannerWindowHooks {
    // The main window's download routine, called from the window's worker: cancel
    // (the window's own, which its waiting box's Cancel sets too) ends the transfer.
    std::function<bool(const std::string& name, const std::string& unzipFolder, const std::string& targetFile,
                       bool zipped, bool fromDatabaseArea, const std::atomic<bool>* cancel)>
        DownloadServerFile;
    // The waiting box over the download, on the GUI thread: shown before the worker
    // starts, for that download, whose number (0: no box) closes it while it is
    // still that download's. Its Cancel and its own close run onCancel, that
    // download's own cancel, with which of them.
    std::function<std::uint64_t(const std::string& text, WaitBoxCancel onCancel)> ShowWaitingBox;
    std::function<void(std::uint64_t box)> CloseWaitingBox;
    std::function<void(std::int32_t number, std::int32_t minutes, std::uint8_t pointAndFigure)> OpenChart;
    std::function<void(const std::string& url)> OpenInBrowser;
    std::function<void()> Fill_PassingComboBox;
    std::function<void()> PassingComboBoxClick;
    // The main window's left group panel: visible, and its width.
    std::function<bool()> PassingPanelVisible;
    std::function<int()> PassingPanelWidth;
    std::function<void(const std::string& text)> ShowStatusMessage;
};

inline ScannerWindowHooks ScannerHooks;

}  // namespace kvt
