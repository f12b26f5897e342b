// The update window's log-on: the saved log-on, the three ways in (a full log-on
// update, entering without an update, working offline), and the end of every
// update on the GUI thread.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "database/dates.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/stay_on_top.h"
#include "update/saved_logon.h"
#include "update/server_date.h"
#include "update/update_form.h"
#include "update/update_hooks.h"
#include "update/update_state.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

constexpr TColor kAutoUpdateOnColor = clLightRed;

// The text a manual update of the kind ends with; nullptr keeps the label's text.
const char* FinishedText(int kind) {
    switch (kind) {
        case 1: return "עדכון נתוני מדדים ומטח הסתיים";
        case 2: return "עדכון נתוני מניות ישראל הסתיים";
        case 3: return "עדכון נתוני מניות חו\"ל הסתיים";
        case 4: return "עדכון אופציות הסתיים";
        case 5: return "עדכון אגרות חוב הסתיים";
        case 6: return "עדכון קרנות נאמנות הסתיים";
        case 9: return "עדכון אס.אנד.פי 500 הסתיים";
        case 10: return "עדכון מדדי תא תוך יומי הסתיים";
        case 11: return "עדכון מדד נאסד\"ק תוך יומי הסתיים";
        case 12: return "עדכון מט\"ח תוך יומי הסתיים";
        case 14: return "עדכון חוזים סינטטיים הסתיים";
        case 15: return "עדכון שקל-דולר תוך יומי הסתיים";
        case 16: return "עדכון אופציות ומניות תוך יומי הסתיים";
        default: return nullptr;
    }
}

bool AlertsOn() { return Settings.AlertPopup != 0 || Settings.AlertBeep != 0; }

bool AutoUpdateGroupsOn() {
    return Settings.AutoUpdateGroups12 != 0 || Settings.AutoUpdateGroup3 != 0 || Settings.AutoUpdateGroup4 != 0;
}

int CheckAlerts() { return UpdateHooks.CheckPortfolioAlerts ? UpdateHooks.CheckPortfolioAlerts(1) : 0; }

// The browse panel as an update's end finds it: hidden or with no category chosen,
// in its alerts state, or browsing another category.
enum class BrowsePanelShows { NoCategory, Alerts, OtherCategory };

BrowsePanelShows BrowsePanelNow() {
    const std::optional<std::string> category =
        UpdateHooks.BrowsePanelCategory ? UpdateHooks.BrowsePanelCategory() : std::nullopt;
    if (category && *category == "ALERTS") return BrowsePanelShows::Alerts;
    if (category && !category->empty()) return BrowsePanelShows::OtherCategory;
    return BrowsePanelShows::NoCategory;
}

// The alert check at an update's end: the fired alerts are listed in the browse
// panel's alerts state, so that its refresh keeps them; a panel that browses
// another category keeps it, and the alerts picture tells of them.
void CheckAlertsIntoBrowsePanel(BrowsePanelShows panel) {
    if (panel == BrowsePanelShows::OtherCategory) {
        CallHook(UpdateHooks.ShowAlertsPicture);
        return;
    }
    if (panel != BrowsePanelShows::Alerts) CallHook(UpdateHooks.ListAlertViews);
    if (CheckAlerts() > 0) CallHook(UpdateHooks.ShowAlertsState);
}

void ReloadChatWhenShown() {
    if (UpdateHooks.ChatPanelVisible && UpdateHooks.ChatPanelVisible()) CallHook(UpdateHooks.LoadChatMessages);
}

}  // namespace

// ---- The saved log-on ----

void TUpdateForm::UP_CheckBoxClick() {
    const bool on = UP_CheckBox->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{UnameEdit, UpassEdit, Label7, Label8}) w->setEnabled(on);
}

void TUpdateForm::SaveForNextLogin() {
    const std::string user = UnameEdit->text().toStdString();
    const std::string password = UpassEdit->text().toStdString();
    if (!SaveLogOn(user, password)) TellPasswordNotKept();
    SiteUserName.set(user);
    SitePassword.set(password);
}

void TUpdateForm::TellPasswordNotKept() {
    // Every start of an update saves the log-on again; the user hears it once a run,
    // not at each update.
    if (passwordNotKeptTold_) return;
    passwordNotKeptTold_ = true;
    ShowMessage(Text(kPasswordNotKeptHebrew, kPasswordNotKeptEnglish));
}

void TUpdateForm::CancelForNextLogin() { ForgetLogOn(); }

void TUpdateForm::Check_Save_For_NextLogin() {
    if (SaveUpCb->isChecked())
        SaveForNextLogin();
    else
        CancelForNextLogin();
}

void TUpdateForm::RestoreSavedLogOn() {
    const SavedLogOn saved = ReadSavedLogOn();
    if (!saved.exists) return;
    UP_CheckBox->setChecked(true);
    SaveUpCb->setChecked(true);
    UnameEdit->setText(QString::fromStdString(saved.userName));
    SiteUserName.set(saved.userName);
    UpassEdit->setText(QString::fromStdString(saved.password));
    SitePassword.set(saved.password);
    RememberLogOn = 1;
}

// ---- The ways in ----

void TUpdateForm::OnlineButClick() {
    Check_Save_For_NextLogin();
    if (UpdateRunning) {
        ShowMessage(Text("המתן לסיום העדכון הנוכחי", "Please wait for finishing the current update"));
        return;
    }
    UpdateRunning = 1;
    WorkOnline = 1;
    // Staying on top is a request the desktop may overrule; the window stays shown
    // as it is.
    SetStaysOnTop(this, true);
    UpdateStep = kStepLogOn;
    UpdateKind = kUpdateKindLogOn;
    MsgLabel->setText(Q(Text("מבצע עדכון ראשוני", "Running initial update")));
    PostUpdate(BuildRequest(kUpdateKindLogOn));
}

void TUpdateForm::EnterButClick() {
    // A second click while the server date is read changes nothing.
    if (background_.Busy()) return;
    Check_Save_For_NextLogin();
    WorkOnline = 1;
    // The server date arrives off the GUI thread; the window waits for it.
    EnterBut->setEnabled(false);
    const JobSettings settings = TakeJobSettings();
    background_.Start(
        this,
        [this, settings](const std::atomic<bool>& cancel) {
            const JobServerScope scope(settings);
            ReadServerDate([this, &cancel](const std::string& folder, const std::string& name, bool zipped,
                                           const std::string& target, const std::string& unzipFolder) {
                return DownLoadFile(folder, name, zipped, target, unzipFolder, &cancel);
            });
        },
        [this] {
            EnterBut->setEnabled(true);
            CallHook(UpdateHooks.UpdateWindowCaption);
            if (DayOfWeek(CurrentDateTime.load()) != 7) CallHook(UpdateHooks.AutoUpdateLabelClick);
            close();
        });
}

void TUpdateForm::OfflineButClick() {
    WorkOnline = 0;
    close();
}

void TUpdateForm::UpdateIndayCBClick() {
    Settings.InitialIntradayUpdate = UpdateIndayCB->isChecked() ? 1 : 0;
    if (const Status s = SaveSettings(); !s) WriteUpdateLog("Defs2010.Dat not written: " + s.error());
}

void TUpdateForm::ForgotPassButClick() {
    CallHook(UpdateHooks.OpenInBrowser, SiteBaseUrl.get() + "Velcarta_User.shtml");
}

// ---- The end of an update ----

void TUpdateForm::WatchDogTimerTimer() {
    WriteUpdateLog("WatchedDogTimer had set.");
    const std::uint64_t id = watchedRequest_;
    // The worker's own closing may have come first.
    if (worker_ && !worker_->ClaimClosing(id)) {
        WatchDogTimer.stop();
        return;
    }
    UpdateEnding ending;
    ending.Id = id;
    ending.End = UpdateEnd::Completed;
    ending.Kind = UpdateKind.load();
    ending.FullUpdate = FullUpdate != 0;
    ending.DayDataChanged = DayDataChanged != 0;
    Close_Update(ending);
    if (worker_) worker_->Cancel(id);
}

void TUpdateForm::Close_Update(const UpdateEnding& ending) {
    WatchDogTimer.stop();
    const int kind = ending.Kind;
    if (kind == kUpdateKindAutomatic) {
        WriteUpdateLog("Finish Auto Update - 1");
        const BrowsePanelShows panel = BrowsePanelNow();
        if (ending.DayDataChanged && AutoUpdateGroupsOn() && AlertsOn()) CheckAlertsIntoBrowsePanel(panel);
        if (ending.DayDataChanged && AutoUpdateGroupsOn() && panel == BrowsePanelShows::OtherCategory)
            CallHook(UpdateHooks.Load_Left_Grid);
        if (AutoUpdateIndicatorHook) {
            UpdateHandlerEffect indicator;
            indicator.autoUpdateColor = kAutoUpdateOnColor;
            indicator.autoUpdateHint = Text("עדכון אוטומטי מופעל", "Auto update is on");
            AutoUpdateIndicatorHook(indicator);
        }
        if (IntradayScannerMode) CallHook(UpdateHooks.CheckScannerDatabase, std::uint8_t{1});
        if (UpdateHooks.ChatAutoPopUp && UpdateHooks.ChatAutoPopUp() && UpdateHooks.ChatFileSize &&
            FileSize(DataFolder + "Database/Days/qv_chat.qop") != UpdateHooks.ChatFileSize())
            CallHook(UpdateHooks.PopUpChatPanel);
        ReloadChatWhenShown();
        CallHook(UpdateHooks.ShowOpeningMessage);
        WriteUpdateLog("Finish Auto Update - 2");
    } else if (kind == kUpdateKindLogOn || ending.FullUpdate) {
        if (ending.FullUpdate) {
            if (AlertsOn()) CheckAlertsIntoBrowsePanel(BrowsePanelNow());
            CallHook(UpdateHooks.ShowOpeningMessage);
            ReloadChatWhenShown();
        }
    } else {
        WriteUpdateLog("Finish Reg Update - 1");
        Check_Current_Update_Status();
        // An update whose every download failed brought nothing: the line keeps
        // what the failures said.
        if (const char* text = FinishedText(kind); text && !ending.EveryDownloadFailed)
            StatusLabel->setText(English() ? QString("Updating complete") : Q(text));
        const bool dailyWithAlerts = kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 9;
        if (ending.DayDataChanged && dailyWithAlerts && AlertsOn()) CheckAlerts();
        WriteUpdateLog("Finish Reg Update - 2");
        CallHook(UpdateHooks.ShowOpeningMessage);
    }
    if (worker_) {
        worker_->Cancel(ending.Id);
        WriteUpdateLog("CLose Thread");
    }
    // A later request owns the flag once it has started.
    if (ending.Id >= currentRequest_) UpdateRunning = 0;
    WriteUpdateLog("During update 1 = False");
    try {
        CallHook(UpdateHooks.Update_NewPas, std::uint8_t{1}, std::uint8_t{1});
    } catch (const std::exception& e) {
        WriteUpdateLog(std::string("Ticker not refreshed: ") + e.what());
    }
    WriteUpdateLog("Finish Auto Update - Total");
    if (ending.FullUpdate) {
        if (AutoUpdateOn == 0) CallHook(UpdateHooks.ToggleAutoUpdate);
        close();
    }
    CallHook(UpdateHooks.UpdateWindowCaption);
    CallHook(UpdateHooks.ClearGridEditingFlags);
}

}  // namespace kvt
