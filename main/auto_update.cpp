// The automatic-update scheduler: every minute while it is on, a tick starts the
// automatic update when none runs, counts the minutes while one runs, abandons an
// update that takes more than five of them and stops itself at the fifth abandon.
// A tick posts a request to the update window's worker; an abandon cancels it, and
// the next request runs once the cancelled one has ended.
#include "main/auto_update.h"

#include <QLabel>
#include <cmath>

#include "database/dates.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "platform/ui/click_label.h"
#include "main/control_form.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_color.h"
#include "update/update_form.h"
#include "update/update_state.h"

namespace kvt {
namespace {

constexpr TColor kOffColor = clSilver;
constexpr TColor kOnColor = clLightRed;
constexpr TColor kUpdatingColor = 0xFF8080;

bool Hebrew() { return Settings.Language == 'H'; }
const char* Text(const char* hebrew, const char* english) { return Hebrew() ? hebrew : english; }

// Whole days from the group's last update to now.
double DaysSince(int group) { return std::trunc(CurrentDateTime.load() - GroupStatusDate(group)); }

}  // namespace

std::uint8_t IsDataStale() {
    // Only a user without an update server updates by hand.
    if (Settings.UpdateServerMode != 0) return 0;
    bool stale = DaysSince(1) > 1;
    if (Settings.AutoUpdateGroups12 && DaysSince(2) > 1 && GetCurrentHour() > 9) stale = true;
    if (DayOfWeek(CurrentDateTime.load()) != 2 && Settings.AutoUpdateGroup3 && DaysSince(3) > 1) stale = true;
    if (Settings.AutoUpdateGroup4 && DaysSince(4) > 1) stale = true;
    return stale ? 1 : 0;
}

void TControlForm::SetAutoUpdateLabel(TColor color, const std::string& hint) {
    AutoUpdateLabelColor = color;
    AutoUpdateLabel->setStyleSheet(QString("background-color: %1;").arg(ToQColor(color).name()));
    if (!hint.empty()) AutoUpdateLabel->setToolTip(QString::fromStdString(hint));
}

void TControlForm::AutoUpdate_TimerTimer() {
    WriteUpdateLog("Start Running Timer");
    if (UpdateRunning) WriteUpdateLog("During Update");
    if (UpdateWindowShown) WriteUpdateLog("Update Screen Show");
    // Start.
    if (UpdateRunning == 0 && AutoUpdateOn == 1) {
        AutoUpdateTicks = 0;
        UpdateKind = kUpdateKindAutomatic;
        SetAutoUpdateLabel(kUpdatingColor, Text("מבצע עדכון נתונים", "Updating data"));
        UpdateRunning = 1;
        if (UpdateForm) {
            UpdateForm->AbortNow();
            WriteUpdateLog("Start Running Auto-Update ");
            UpdateForm->PostUpdate(UpdateForm->BuildRequest(kUpdateKindAutomatic));
        }
        return;
    }
    if (AutoUpdateOn == 1 && UpdateRunning == 1) ++AutoUpdateTicks;
    if (AutoUpdateTicks <= 5) return;
    // Abandon: the update's transfers end, and the next tick starts afresh.
    WriteUpdateLog("5 Min without Auto-Update");
    if (UpdateForm) {
        UpdateForm->DisconnectNow();
        UpdateForm->AbortNow();
        UpdateForm->CancelUpdate();
    }
    SetAutoUpdateLabel(kOnColor, "");
    ShowStatusMessage(MsgCheckConnection);
    UpdateRunning = 0;
    AutoUpdateTicks = 0;
    ++AutoUpdateAbandons;
    if (AutoUpdateAbandons <= 4) return;
    AutoUpdateOn = 0;
    AutoUpdate_Timer.stop();
    WriteUpdateLog("Failed: Auto-Update Stopped");
    ShowMessage(Text("בעיה בתקשורת - עדכון אוטומטי הופסק", "Communication error - Auto-Update cancelled"));
    if (UpdateWindowShown) ShowMessage("Update Screen Show");
}

void TControlForm::ToggleAutoUpdate() {
    if (DayOfWeek(CurrentDateTime.load()) == 7) {
        ShowMessage(Text("אין טעם להפעיל עדכון אוטומטי בשבת", "Auto update is useless on Saturday"));
        return;
    }
    AutoUpdateOn = AutoUpdateOn ? 0 : 1;
    if (AutoUpdateOn == 0) {
        SetAutoUpdateLabel(kOffColor, Text("עדכון אוטומטי כבוי", "Auto Update is off"));
        AutoUpdate_Timer.stop();
        AutoUpdateTicks = 0;
        return;
    }
    bool stale = IsDataStale() != 0;
    if (stale && Hebrew()) stale = AskYesNo("?מומלץ בצע קודם לכן עדכון ידני, האם להיכנס למסך עדכון ידני");
    if (stale) {
        AutoUpdateOn = 0;
        M_File_UpdateClick();
    } else {
        SetAutoUpdateLabel(kOnColor, Text("עדכון אוטומטי מופעל", "Auto Update is running"));
    }
    AutoUpdate_Timer.start();
    // A log-on update that has just ended needs no update at once.
    if (FullUpdate == 0) AutoUpdate_TimerTimer();
    AutoUpdateCounter = 0;
    FullUpdate = 0;
}

void TControlForm::AutoUpdateLabelClick() {
    if (AutoUpdateOn == 0) {
        ToggleAutoUpdate();
        return;
    }
    if (!AskYesNo("? האם להפסיק ביצוע עדכון אוטומטי לתוכנה")) return;
    AutoUpdateOn = 0;
    SetAutoUpdateLabel(kOffColor, "");
    AutoUpdate_Timer.stop();
    AutoUpdateTicks = 0;
}

}  // namespace kvt
