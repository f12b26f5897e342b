#pragma once
// The data update window. It lives from start-up to the end of the program
// (closing hides it) and has two layouts, chosen by the settings' update-server
// byte: the log-on layout (1 or 2), where the user logs on and opens the working
// day, and the group layout (0), with one status row per data group, the combined
// intraday update, the communication tests and the master-table refresh.
//
// The window owns the one update worker. Every start (its buttons, the log-on and
// the main window's scheduler) builds an immutable request from the widgets and
// posts it; the worker hands its texts and its end back to the window on the GUI
// thread. The window's own downloads (the tests, the master tables, the server
// date of a log-on without update) run off the GUI thread.
//
// The window is split over sibling files: update_form.cpp (creation, layouts,
// English texts, resize and close), update_form_rows.cpp (status rows and
// starting updates), update_form_logon.cpp (log-on and the end of an update) and
// update_form_checks.cpp (communication tests, alternate server, master tables).
#include <QTimer>
#include <QWidget>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/sys/date_time.h"
#include "platform/ui/background_task.h"
#include "platform/ui/reading_order.h"
#include "update/server_download.h"
#include "update/update_worker.h"

class QCheckBox;
class QCloseEvent;
class QDateEdit;
class QKeyEvent;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kvt {

// One status row of the group layout: a daily group (kinds 1-6, 9) or an
// intraday group (10-12, 14-16).
struct StatusRowSpec {
    int kind;
    const char* name;       // component stem: "Group1", "InDayTa" ...
    const char* extension;  // of the day's file whose time the row shows
    const char* folder;     // below "Database/"
    int clamp;              // days; 0 for the daily groups
};

// The thirteen rows in window order.
const std::array<StatusRowSpec, 13>& StatusRowSpecs();

class TUpdateForm : public ReadingOrderForm {
public:
    explicit TUpdateForm(QWidget* parent = nullptr);
    ~TUpdateForm() override;

    // ---- Creation, layout and close (update_form.cpp) ----
    void FormCreate();
    void FormResize();
    void FormClose();
    void ExitButClick();
    // True when the window shows the log-on layout.
    bool LogOnLayout() const { return logOnLayout_; }
    // Raises the window and asks for the keyboard (the window manager gives it), the
    // cursor in the log-on field the user types first.
    void Activate();
    // The cursor in the name field, or in the password field when a name is kept
    // (the log-on button when the fields are off).
    void FocusLogOnField();

    // ---- Status rows and manual updates (update_form_rows.cpp) ----
    struct StatusRow {
        int kind = 0;
        QLabel* Label = nullptr;
        QDateEdit* DatePicker = nullptr;
        QLabel* TimeLabel = nullptr;
        QPushButton* But = nullptr;
        QCheckBox* MultiCb = nullptr;  // intraday rows: CB_multiUpdate...
    };
    StatusRow& Row(int kind);
    // Rewrites the status file (relative name) with the date.
    static void Update_Status_File(const std::string& relativeName, TDateTime date);
    // Fills one row; the row's day (0 when its file is missing and it has no clamp).
    std::int32_t ShowGroupStatus(StatusRow& row, const StatusRowSpec& spec);
    void Check_Current_Update_Status();
    void Init_For_Update();
    void Start_The_Update(int kind, QDateEdit* picker, std::int32_t statusDate);
    void RowButClick(int kind);
    void Group1ButClick() { RowButClick(1); }
    void Group2ButClick() { RowButClick(2); }
    void Group3ButClick() { RowButClick(3); }
    void Group4ButClick() { RowButClick(4); }
    void Group5ButClick() { RowButClick(5); }
    void Group6ButClick() { RowButClick(6); }
    void Group9ButClick() { RowButClick(9); }
    void InDayTaButClick() { RowButClick(10); }
    void InDayNasButClick() { RowButClick(11); }
    void InDayForexButClick() { RowButClick(12); }
    void InDaySynButClick() { RowButClick(14); }
    void InDayDolButClick() { RowButClick(15); }
    void InDayRtButClick() { RowButClick(16); }
    void IndayMultiUpdateButClick();

    // ---- Log-on and the end of an update (update_form_logon.cpp) ----
    void UP_CheckBoxClick();
    void SaveForNextLogin();
    // Says, once while the window lives (the program's run), that the typed password
    // could not be kept for the next start.
    void TellPasswordNotKept();
    void CancelForNextLogin();
    void Check_Save_For_NextLogin();
    // Restores the saved log-on into the edits and the site account.
    void RestoreSavedLogOn();
    void OnlineButClick();
    void EnterButClick();
    void OfflineButClick();
    void UpdateIndayCBClick();
    void ForgotPassButClick();
    void WatchDogTimerTimer();
    // The end of an update, on the GUI thread: once per request.
    void Close_Update(const UpdateEnding& ending);

    // ---- Tests, alternate server, master tables (update_form_checks.cpp) ----
    void CheckHttpZipButClick();
    void CheckHttpButClick();
    void CheckTraceRtClick();
    void SosServerButClick();
    void DownloadIndexButClick();
    // Loads the master tables in place and refills the lists that name securities,
    // after any download that replaced them.
    void ReloadMasterTables();

    // ---- The update worker ----
    // A request of the kind with the log-on fields and the intraday pickers of now.
    UpdateRequest BuildRequest(int kind);
    // Posts the request (creating the worker at the first one); its id.
    std::uint64_t PostUpdate(UpdateRequest request);
    // Cancels the latest request (the scheduler's abandon, the window's close).
    void CancelUpdate();
    // The id of the latest request posted, 0 before the first.
    std::uint64_t CurrentRequest() const { return currentRequest_; }
    // Waits until the latest request has handed over its end, and until the
    // window's own downloads are done (closing, tests). False on time-out.
    bool WaitForUpdate(int timeoutMs);
    void FinishBackgroundWork();
    FTPThread* Worker() const { return worker_.get(); }
    // The worker's pauses (tests set them to 0 before the first start).
    UpdateTiming WorkerTiming;

    // ---- Downloads ----
    // Fetches one server file the update window's way, on the calling thread (never
    // the GUI thread's): Target (plain) and UnzipFolder (zipped) are relative to the
    // data folder. Shows the handlers' texts. True when the file arrived and,
    // zipped, unpacked.
    bool DownLoadFile(const std::string& Folder, const std::string& Name, bool Zipped, const std::string& Target,
                      const std::string& UnzipFolder, const std::atomic<bool>* cancel = nullptr);
    void DefineProxy(const std::string& Host, int Port);
    void DisconnectNow();
    void AbortNow();
    bool HttpConnected() const;
    // Shows a transfer's effect on this window and the main window; any thread.
    void ApplyTransferEffect(const UpdateHandlerEffect& effect);

    // ---- Components ----
    QFrame* UserNamePanel = nullptr;
    QFrame* NewPanel = nullptr;
    QFrame* MainPanel = nullptr;
    QFrame* LowPanel = nullptr;
    QFrame* MsgPanel = nullptr;
    QFrame* Panel1 = nullptr;
    std::array<StatusRow, 13> Rows{};
    QPushButton* IndayMultiUpdateBut = nullptr;
    QLabel* StatusLabel = nullptr;
    QLabel* MsgLabel = nullptr;
    QPushButton* ExitBut = nullptr;
    QPushButton* CheckHttpZipBut = nullptr;
    QPushButton* CheckHttpBut = nullptr;
    QPushButton* CheckTraceRt = nullptr;
    QPushButton* DownloadIndexBut = nullptr;
    QPushButton* SosServerBut = nullptr;
    // Log-on.
    QCheckBox* UP_CheckBox = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* UnameEdit = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* UpassEdit = nullptr;
    QCheckBox* SaveUpCb = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* OnlineBut = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* EnterBut = nullptr;
    QPushButton* OfflineBut = nullptr;
    QCheckBox* UpdateIndayCB = nullptr;
    QPushButton* ForgotPassBut = nullptr;
    QTimer WatchDogTimer;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape closes the window as its close box does (without a window manager the
    // log-on layout has no other way out but its buttons); Return in the log-on
    // layout runs its bold button unless a focused button took it.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildWindow();
    void BuildUserNamePanel();
    void BuildNewPanel();
    void BuildMainPanel();
    void BuildLowPanel();
    void ApplyEnglishTexts();
    void ApplyLayout();
    // Marks an update as started by the window: UpdateRunning, the connecting text.
    void BeginUpdate();
    // The worker's hand-offs.
    UpdateCallbacks WorkerCallbacks();
    void WorkerStatus(std::uint64_t id, const std::string& text, bool startWatchdog);
    void WorkerEnded(const UpdateEnding& ending);
    // One of the two communication tests: fetch, then the text for what arrived.
    void RunCommunicationTest(bool zipped);
    // Caption of a row button by the language.
    const char* Text(const char* hebrew, const char* english) const;
    bool English() const;

    bool logOnLayout_ = false;
    bool passwordNotKeptTold_ = false;
    std::unique_ptr<FTPThread> worker_;
    std::uint64_t currentRequest_ = 0;
    std::uint64_t watchedRequest_ = 0;  // the request whose watchdog runs
    BackgroundTask background_;
};

// Said when "שמור" is ticked and no desktop keyring takes the password.
inline constexpr const char* kPasswordNotKeptHebrew =
    "הסיסמא לא נשמרה לכניסה הבאה: אין מחזיק מפתחות (keyring) פעיל בשולחן העבודה. בכניסה הבאה יש להקליד אותה שוב.";
inline constexpr const char* kPasswordNotKeptEnglish =
    "The password was not saved for the next log-on: no desktop keyring answered. Type it again at the next log-on.";

inline TUpdateForm* UpdateForm = nullptr;
// 1 while the update window is shown because the user opened it from the main window.
inline std::atomic<std::uint8_t> UpdateWindowShown{0};

// The main window's message line and automatic-update indicator as the update
// window's handlers reach them; set by the main window (unset: dropped).
inline std::function<void(const std::string&)> ShowMainStatusHook;
inline std::function<void(const UpdateHandlerEffect&)> AutoUpdateIndicatorHook;
// Offers the communication check after the third failed connection.
inline std::function<void()> OfferCommunicationCheckHook;

}  // namespace kvt
