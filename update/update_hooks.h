#pragma once
// How the update window reaches the main window and the scanner: hooks that those
// windows set when they are created and clear when they go. Each may be empty, and
// then its step does nothing (tests set recorders). All run on the GUI thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace kvt {

struct UpdateWindowHooks {
    // ---- The automatic-update scheduler ----
    std::function<void()> ToggleAutoUpdate;
    std::function<void()> AutoUpdateLabelClick;
    // The main window's caption (and the scheduler's interval).
    std::function<void()> UpdateWindowCaption;

    // ---- The browse panel and the portfolio alerts ----
    // The browse panel's category ("" before the first choice); nullopt while the
    // panel is hidden.
    std::function<std::optional<std::string>()> BrowsePanelCategory;
    // Puts the seven alert views into the panel's group list and selects the third.
    std::function<void()> ListAlertViews;
    // Rebuilds the alerts grid; the number of triggered alerts.
    std::function<int(std::uint8_t startSound)> CheckPortfolioAlerts;
    // Shows the panel in its alerts state (category "ALERTS").
    std::function<void()> ShowAlertsState;
    // The alerts picture in place of the no-alerts picture.
    std::function<void()> ShowAlertsPicture;
    std::function<void()> Load_Left_Grid;
    // Clears the editing flags of the browse and alerts grids.
    std::function<void()> ClearGridEditingFlags;

    // ---- The chat and opening-message panels and the ticker ----
    // The chat panel's auto pop-up box is ticked.
    std::function<bool()> ChatAutoPopUp;
    // The size of the chat board file when the chat last loaded.
    std::function<std::int64_t()> ChatFileSize;
    std::function<bool()> ChatPanelVisible;
    // Places the chat panel at the left, above the ticker bar, and shows it.
    std::function<void()> PopUpChatPanel;
    std::function<void()> LoadChatMessages;
    std::function<void()> ShowOpeningMessage;
    // Shows the main window's opening panel (the opening-message byte is 1).
    std::function<void()> ShowOpeningPanel;
    std::function<void(std::uint8_t showTime, std::uint8_t showValues)> Update_NewPas;

    // ---- Commands ----
    std::function<void(const std::string& url)> OpenInBrowser;
    // The communication check (asks first).
    std::function<void()> RunConnectionTest;
    // Refills every list built from the master tables (the main window's boxes, the
    // chooser's, the real-time window's, ...) after new tables came.
    std::function<void()> RefillChooserLists;
    // The scanner's events-database date in intraday scanner mode
    // (TSuperKvtForm::Check_DB_Exists(1)); set by the scanner window.
    std::function<void(std::uint8_t intraday)> CheckScannerDatabase;
};

inline UpdateWindowHooks UpdateHooks;

// Runs a hook when it is set.
template <class Fn, class... Args>
void CallHook(const Fn& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}

}  // namespace kvt
