// The update window's status rows, the manual updates they start, and the
// window's side of the update worker: building, posting and cancelling requests
// and taking the worker's hand-offs.
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "database/dates.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "database/status_files.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_text.h"
#include "update/update_form.h"
#include "update/update_state.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

// Drops the time of day, so picker dates can be compared with status dates as whole day numbers.
std::int32_t PickerDay(const QDateEdit* picker) { return DatePart(FromQDate(picker->date())); }

constexpr const char* kWaitHebrew = "המתן לסיום העדכון הנוכחי";

}  // namespace

// An unknown kind yields the first row, so the reference is valid as long as Rows isn't empty;
// callers can't tell a miss from a hit.
TUpdateForm::StatusRow& TUpdateForm::Row(int kind) {
    for (StatusRow& row : Rows)
        if (row.kind == kind) return row;
    return Rows[0];
}

// The kvt:: qualifier selects the free function; without it the name would find this member first
// and call itself.
void TUpdateForm::Update_Status_File(const std::string& relativeName, TDateTime date) {
    if (const Status s = kvt::Update_Status_File(relativeName, date); !s)
        WriteUpdateLog("Status file not written: " + s.error());
}

// Fills one row from its status file and returns the day now in the picker, or 0 when the group
// has no local database. Check_Current_Update_Status stores that day as the group's status date,
// which Start_The_Update later uses as the upper limit for the picker.
std::int32_t TUpdateForm::ShowGroupStatus(StatusRow& row, const StatusRowSpec& spec) {
    const std::string file = StatusFileName(spec.kind);
    // Only rows without a clamp need an existing status file; a clamped row stays usable because
    // its date is raised to a recent one below.
    if (spec.clamp == 0 && FileSize(DataFolder + file) <= 0) {
        // No local database of the group.
        row.But->setEnabled(false);
        row.But->setText(Q("יש להוריד גירסת מאגר נתונים מקומי מהאתר"));
        row.But->setMinimumWidth(260);
        row.TimeLabel->setText(Q("לא קיים"));
        row.DatePicker->hide();
        return 0;
    }
    row.But->setEnabled(true);
    row.But->setText(Q(Text("לחץ/י כאן לעדכון", "Click to update")));
    row.But->setMinimumWidth(180);
    row.DatePicker->show();
    row.TimeLabel->clear();
    const TDateTime now = CurrentDateTime.load();
    TDateTime date = ReadStatusFile(file);
    // With a clamp of 10, a status date 30 days old becomes 10 days ago, while one 3 days old
    // stays as it is.
    if (spec.clamp != 0 && date < now - spec.clamp) date = now - spec.clamp;
    row.DatePicker->setDate(ToQDate(date));
    // Read back from the picker, so the returned day is the one the user sees and an untouched
    // picker compares as equal later.
    const std::int32_t day = PickerDay(row.DatePicker);
    if (day == DatePart(now)) {
        // The server stamps its files two hours ahead of the time they show.
        const std::string dayFile =
            DataFolder + "Database/" + spec.folder + "/" + DateToYmd(day) + "." + spec.extension;
        TDateTime created = 0, written = 0, accessed = 0;
        // Dates count in days, so 2.0 / 24.0 is two hours: a file written at 14:30 shows 12:30.
        if (GetFileTimes(dayFile, created, written, accessed))
            row.TimeLabel->setText(QString::fromStdString(FormatDateTime(kLongTimeFormat, written - 2.0 / 24.0)));
    }
    return day;
}

void TUpdateForm::Check_Current_Update_Status() {
    const auto& specs = StatusRowSpecs();
    // Rows and the specs are matched by index, so both must keep the same order.
    for (std::size_t i = 0; i < specs.size(); ++i) {
        // The log-on layout updates the daily groups through the log-on.
        if (logOnLayout_ && specs[i].kind < 10) continue;
        SetGroupStatusDate(specs[i].kind, ShowGroupStatus(Rows[i], specs[i]));
    }
}

void TUpdateForm::Init_For_Update() {
    // A running update keeps its step when the window is prepared again.
    if (UpdateRunning == 0) UpdateStep = 0;
    Check_Current_Update_Status();
    UpdateWindowHttp().Configure(Settings);
}

// Call this before assigning the new UpdateKind: the test below looks at the kind of the previous
// update.
void TUpdateForm::BeginUpdate() {
    UpdateRunning = 1;
    UpdateStep = kStepLogOn;
    // A start that follows an automatic update leaves the label as it is.
    if (UpdateKind != kUpdateKindAutomatic)
        StatusLabel->setText(Q(Text("מנסה להתחבר לאתר לביצוע עדכון", "Connecting web-site for updating...")));
}

void TUpdateForm::Start_The_Update(int kind, QDateEdit* picker, std::int32_t statusDate) {
    Check_Save_For_NextLogin();
    // Moving the date back makes the update start earlier; forward skips days.
    const std::int32_t day = PickerDay(picker);
    // With a status date of the 5th, picking the 6th is refused and the picker returns to the 5th,
    // while picking the 3rd starts from the 3rd. Kind 16 is exempt and may go forward.
    if (day > statusDate && kind != 16) {
        ShowMessage(Text("לא ניתן להזיז התאריך קדימה", "Unable to move the date forward"));
        picker->setDate(ToQDate(statusDate));
        return;
    }
    // Stored before the running check, so the chosen day is kept even when the start is refused
    // below.
    SetGroupStatusDate(kind, day);
    if (UpdateRunning) {
        ShowMessage(Text(kWaitHebrew, "Wait while updating is in process"));
        return;
    }
    BeginUpdate();
    UpdateKind = kind;
    UpdateRequest request = BuildRequest(kind);
    request.StatusDays[kind] = day;
    PostUpdate(std::move(request));
}

void TUpdateForm::RowButClick(int kind) {
    Start_The_Update(kind, Row(kind).DatePicker, GroupStatusDate(kind));
}

void TUpdateForm::IndayMultiUpdateButClick() {
    Check_Save_For_NextLogin();
    if (UpdateRunning) {
        ShowMessage(Text(kWaitHebrew, "Wait while updating is in process"));
        return;
    }
    BeginUpdate();
    UpdateKind = kUpdateKindCombined;
    UpdateRequest request = BuildRequest(kUpdateKindCombined);
    // The options snapshots reach ten days back at most.
    for (const int kind : {10, 11, 12, 14, 15, 16}) {
        const StatusRow& row = Row(kind);
        // Rows without a check box are skipped like unticked ones.
        if (!row.MultiCb || !row.MultiCb->isChecked()) continue;
        std::int32_t day = PickerDay(row.DatePicker);
        // A picker set 25 days back is raised to 10 days back; a later day is left alone. The
        // other kinds go out with the picker's day unchanged.
        if (kind == 16) day = std::max(day, RoundDay(CurrentDateTime.load() - 10));
        request.IntradayList.push_back(static_cast<std::uint8_t>(kind));
        request.StatusDays[kind] = day;
    }
    PostUpdate(std::move(request));
}

// ---- The update worker ----

UpdateRequest TUpdateForm::BuildRequest(int kind) {
    // Copies what the request needs out of the widgets while still on the GUI thread. Starters add
    // the days of the kinds they update before posting.
    UpdateRequest request = MakeUpdateRequest(kind);
    request.UserName = UnameEdit->text().toStdString();
    request.Password = UpassEdit->text().toStdString();
    request.Remember = UP_CheckBox->isChecked();
    for (const StatusRow& row : Rows)
        if (row.kind >= 10) request.IntradayPickers[row.kind] = FromQDate(row.DatePicker->date());
    return request;
}

// The worker is created with the first request and reused afterwards. The id kept here is what
// cancelling, waiting and the end of an update compare against; 0 means nothing was posted yet.
std::uint64_t TUpdateForm::PostUpdate(UpdateRequest request) {
    if (!worker_) worker_ = std::make_unique<FTPThread>(WorkerCallbacks(), WorkerTiming);
    currentRequest_ = worker_->Post(std::move(request));
    return currentRequest_;
}

void TUpdateForm::CancelUpdate() {
    if (worker_ && currentRequest_ != 0) worker_->Cancel(currentRequest_);
}

// Finishes the window's background job first, then waits for the latest request. Returns true at
// once if there is no request to wait for.
bool TUpdateForm::WaitForUpdate(int timeoutMs) {
    FinishBackgroundWork();
    return !worker_ || currentRequest_ == 0 || worker_->Wait(currentRequest_, timeoutMs);
}

void TUpdateForm::FinishBackgroundWork() { background_.Finish(); }

// The callbacks hold this window and change its widgets, so they must run on the GUI thread and
// while the window exists.
UpdateCallbacks TUpdateForm::WorkerCallbacks() {
    UpdateCallbacks c;
    c.Status = [this](std::uint64_t id, const std::string& text, bool startWatchdog) {
        WorkerStatus(id, text, startWatchdog);
    };
    c.Day = [this](std::uint64_t, const std::string& text) { StatusLabel->setText(QString::fromStdString(text)); };
    c.Transfer = [this](std::uint64_t, const UpdateHandlerEffect& effect) { ApplyTransferEffect(effect); };
    c.Closing = [this](const UpdateEnding& ending) { WorkerEnded(ending); };
    c.MasterTables = [this](std::uint64_t) { ReloadMasterTables(); };
    return c;
}

void TUpdateForm::WorkerStatus(std::uint64_t id, const std::string& text, bool startWatchdog) {
    MsgLabel->setText(QString::fromStdString(text));
    if (startWatchdog) {
        // Set before the timer starts, because WatchDogTimerTimer claims the closing of whichever
        // request is recorded here.
        watchedRequest_ = id;
        WatchDogTimer.start();
    }
}

void TUpdateForm::WorkerEnded(const UpdateEnding& ending) {
    if (ending.End == UpdateEnd::Completed) {
        Close_Update(ending);
        return;
    }
    // A cancelled or stopped request ends here; only the latest one owns the flag.
    if (watchedRequest_ == ending.Id) WatchDogTimer.stop();
    // If request 4 was posted before request 3 ended, the end of 3 leaves the flag set, since 3 is
    // below 4.
    if (ending.Id >= currentRequest_) UpdateRunning = 0;
}

}  // namespace kvt
