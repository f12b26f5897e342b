// The main window's side of the data update: the hooks through which the update
// window and its worker reach this window, the update command that shows the
// update window, and the check of the local database that follows it.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSize>

#include "database/globals.h"
#include "database/settings_record.h"
#include "platform/ui/click_label.h"
#include "main/control_form.h"
#include "main/web_links.h"
#include "workspace/browse_state.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "update/server_download.h"
#include "update/update_form.h"
#include "update/update_hooks.h"

namespace kvt {
namespace {

// The window whose hooks are set (a second main window in a test sets its own).
TControlForm* HookOwner = nullptr;


}  // namespace

void TControlForm::ConnectUpdateWindow() {
    HookOwner = this;
    // The update window's handlers write on the message line and colour the "U" label.
    ShowMainStatusHook = [this](const std::string& text) { ShowStatusMessage(text); };
    AutoUpdateIndicatorHook = [this](const UpdateHandlerEffect& effect) {
        SetAutoUpdateLabel(effect.autoUpdateColor.value_or(AutoUpdateLabelColor), effect.autoUpdateHint.value_or(""));
    };
    OfferCommunicationCheckHook = [this] { RunConnectionTest(); };

    UpdateWindowHooks& h = UpdateHooks;
    h.ToggleAutoUpdate = [this] { ToggleAutoUpdate(); };
    h.AutoUpdateLabelClick = [this] { AutoUpdateLabelClick(); };
    h.UpdateWindowCaption = [this] { UpdateWindowCaption(); };
    h.BrowsePanelCategory = [this]() -> std::optional<std::string> {
        if (PassingModePanel->isHidden()) return std::nullopt;
        return BrowseCategory;
    };
    h.ListAlertViews = [this] { ListAlertViews(); };
    h.CheckPortfolioAlerts = [this](std::uint8_t sound) { return CheckPortfolioAlerts(sound); };
    h.ShowAlertsState = [this] { ShowAlertsState(); };
    h.ShowAlertsPicture = [this] {
        AlertsImageOff->hide();
        AlertsImageOn->show();
    };
    h.Load_Left_Grid = [this] { Load_Left_Grid(); };
    h.ClearGridEditingFlags = [this] { ClearGridEditingFlags(); };
    h.ChatAutoPopUp = [this] { return QvChatAutoPopUp->isChecked(); };
    h.ChatFileSize = [this] { return ChatFileSize; };
    h.ChatPanelVisible = [this] { return !Qv_ChatPanel->isHidden(); };
    h.PopUpChatPanel = [this] {
        // At the left, 30 pixels above the ticker bar.
        PlaceFloatingPanels();
        Qv_ChatPanel->show();
        Qv_ChatPanel->raise();
    };
    h.LoadChatMessages = [this] { LoadChatMessages(); };
    h.ShowOpeningMessage = [this] { ShowOpeningMessage(); };
    h.ShowOpeningPanel = [this] { ShowOpeningPanel(false); };
    h.Update_NewPas = [this](std::uint8_t showTime, std::uint8_t showValues) { Update_NewPas(showTime, showValues); };
    h.OpenInBrowser = [this](const std::string& url) { OpenInBrowser(url); };
    h.RunConnectionTest = [this] { RunConnectionTest(); };
    h.RefillChooserLists = [this] { RefillMasterLists(); };
}

void TControlForm::DisconnectUpdateWindow() {
    if (HookOwner != this) return;
    HookOwner = nullptr;
    ShowMainStatusHook = nullptr;
    AutoUpdateIndicatorHook = nullptr;
    OfferCommunicationCheckHook = nullptr;
    // The scanner's hook is the scanner window's own.
    auto scanner = std::move(UpdateHooks.CheckScannerDatabase);
    UpdateHooks = {};
    UpdateHooks.CheckScannerDatabase = std::move(scanner);
}

// ---- The update command ----

void TControlForm::M_File_UpdateClick() {
    if (MainDownloadBusy) return;
    if (!UpdateForm) return;
    // A sizeable window of 615 x 480 to start with.
    UpdateForm->NewPanel->setFixedHeight(150);
    UpdateForm->setMinimumSize(QSize(0, 0));
    UpdateForm->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    UpdateForm->resize(615, 480);
    UpdateForm->FormResize();
    UpdateForm->Init_For_Update();
    UpdateForm->show();
    UpdateForm->raise();
    UpdateForm->activateWindow();
    UpdateWindowShown = 1;
    CheckDatabaseFiles();
}

void TControlForm::CheckDatabaseFiles() {
    // Only a user without an update server keeps the database by hand.
    if (Settings.UpdateServerMode != 0) return;
    bool missing = false;
    for (int g = 1; g <= 5; ++g) {
        const std::string group = "Group" + std::to_string(g);
        if (!FileExists(DataFolder + "Database/" + group + "/" + group + ".kvt")) missing = true;
    }
    if (!missing) return;
    if (AskYesNo("מאגר הנתונים איננו תקין, הקש כן להסבר ותיקון הבעיה"))
        OpenInBrowser(WebHostAddress(WebHost::Site) + "local_central.shtml");
}

}  // namespace kvt
