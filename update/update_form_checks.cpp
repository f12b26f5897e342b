// The update window's communication tests, its alternate-server button and the
// master-table refresh. Their downloads run off the GUI thread; the window shows
// the outcome when they are done.
#include <QLabel>
#include <QPushButton>

#include "database/globals.h"
#include "database/initialize.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_text.h"
#include "update/master_refresh.h"
#include "update/portfolio_backup.h"
#include "update/update_form.h"
#include "update/update_hooks.h"
#include "update/update_state.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

// What a test page says: the first line carries the server's marker.
constexpr std::size_t kTestPageLineBytes = 1024;
// Partial means a page arrived but its first line lacks the marker; Failed means no page with any
// content is there.
enum class TestOutcome { Passed, Partial, Failed };

// Judges a test by the file on disk alone. A size of zero or less is Failed, and anything with
// content is at least Partial. RunCommunicationTest deletes the old page beforehand, so a page
// found here was written after the test began.
TestOutcome ReadTestPage(const std::string& path) {
    if (FileSize(path) <= 0) return TestOutcome::Failed;
    // A first line that can't be read counts as empty text, which gives Partial rather than Failed
    // because the file does have content.
    const std::string first = ReadFirstTextLine(path, LineLimit{kTestPageLineBytes}).value_or(std::string());
    return first.find("VELCARTA TEST") != std::string::npos ? TestOutcome::Passed : TestOutcome::Partial;
}

// The addresses in force before the alternate server took their place.
struct SavedAddresses {
    std::string site, data;
};
// Holds a value only while the alternate server is in force: SosServerButClick fills it on the way
// in and resets it on the way out. It belongs to the program run, not to one window.
std::optional<SavedAddresses> AddressesBeforeAlternate;

}  // namespace

// ---- Communication tests ----

void TUpdateForm::RunCommunicationTest(bool zipped) {
    // The background runner is shared with the other jobs of this window, such as the master-table
    // download, so a test is dropped silently while one of them runs.
    if (background_.Busy()) return;
    StatusLabel->clear();
    AbortNow();
    StatusLabel->setText(Q(Text("מנסה לבצע בדיקת תקשורת", "Communication verifying...")));
    // This path must match the target the download below writes to: the zipped test unpacks into
    // Database/Days/, the plain one lands directly in the data folder.
    const std::string page = DataFolder + (zipped ? "Database/Days/testzip.htm" : "test.htm");
    // Without this, a page left by an earlier test would pass for the result of a download that
    // brought nothing.
    RemoveFile(ResolvePath(page));
    // Taken here on the GUI thread and copied into the job, which applies the copy through its
    // JobServerScope.
    const JobSettings settings = TakeJobSettings();
    background_.Start(
        this,
        [this, zipped, settings](const std::atomic<bool>& cancel) {
            const JobServerScope scope(settings);
            if (zipped)
                DownLoadFile("", "testzip.htm", true, "", "Database/Days/", &cancel);
            else
                DownLoadFile("", "test.htm", false, "test.htm", "", &cancel);
        },
        [this, page] {
            // The download's own result isn't used; the page it left decides the text.
            switch (ReadTestPage(page)) {
                case TestOutcome::Passed:
                    StatusLabel->setText(Q(Text("בדיקת תקשורת הסתיימה בהצלחה", "Verifying has been successfully finished")));
                    break;
                case TestOutcome::Partial:
                    StatusLabel->setText(Q(Text("בדיקת תקשורת נכשלה באופן חלקי", "Verifying has been partially failed")));
                    break;
                case TestOutcome::Failed:
                    StatusLabel->setText(Q(Text("בדיקת תקשורת נכשלה", "Verifying has been failed")));
                    break;
            }
        });
}

void TUpdateForm::CheckHttpZipButClick() { RunCommunicationTest(true); }

void TUpdateForm::CheckHttpButClick() { RunCommunicationTest(false); }

void TUpdateForm::CheckTraceRtClick() { CallHook(UpdateHooks.RunConnectionTest); }

// ---- Alternate server ----

void TUpdateForm::SosServerButClick() {
    if (SosServerBut->isChecked()) {
        // Released: the addresses of before come back.
        SosServerBut->setChecked(false);
        // With nothing saved, both addresses fall back to the same default server.
        const SavedAddresses saved =
            AddressesBeforeAlternate.value_or(SavedAddresses{kDefaultServerBaseUrl, kDefaultServerBaseUrl});
        SiteBaseUrl.set(saved.site);
        DataServerBaseUrl.set(saved.data);
        AddressesBeforeAlternate.reset();
        WriteUpdateLog("Alternate server released");
        return;
    }
    // A missing or unusable file changes nothing: every download would fail.
    const std::optional<std::string> address = ReadServerAddressFile("Server104.ini");
    if (!address) {
        ShowMessage(Text("לא נמצאה כתובת שרת חלופי בקובץ Server104.ini",
                         "No alternate server address in Server104.ini"));
        return;
    }
    SosServerBut->setChecked(true);
    // Both addresses must be saved before the two set calls below; saved after them, they would
    // hold the alternate address and a release would restore nothing.
    AddressesBeforeAlternate = SavedAddresses{SiteBaseUrl.get(), DataServerBaseUrl.get()};
    SiteBaseUrl.set(*address);
    DataServerBaseUrl.set(*address);
    WriteUpdateLog("Alternate server: " + *address);
}

// ---- Master tables ----

void TUpdateForm::DownloadIndexButClick() {
    // The update writes the same tables.
    if (UpdateRunning || background_.Busy()) {
        ShowMessage(Text("המתן לסיום העדכון הנוכחי", "Wait while updating is in process"));
        return;
    }
    if (!AskYesNo(Text("? הורדת מבנה נתונים תגרום להוספת ניירות חדשים וביטול ניירות ישנים, האם הנך בטוח שברצונך להמשיך",
                       "Are you Sure ?")))
        return;
    UpdateStep = kStepGeneralFiles;
    StatusLabel->setText(Q(Text("מבצע הורדת מבנה נתונים", "Downloding new Index, please wait")));
    DownloadIndexBut->setEnabled(false);
    // The downloads and the file copies off the GUI thread; the tables in
    // memory are replaced on it.
    auto ok = std::make_shared<bool>(false);
    const JobSettings settings = TakeJobSettings();
    // The job writes the shared flag and the second function reads it once the job is done, so the
    // two never use it at the same time.
    background_.Start(
        this,
        [this, ok, settings](const std::atomic<bool>& cancel) {
            const JobServerScope scope(settings);
            // Wraps DownLoadFile so that every fetch made by Load_New_index carries this job's
            // cancel flag. It refers to that flag by reference and must not outlive the job.
            const UpdateFetch fetch = [this, &cancel](const std::string& folder, const std::string& name, bool zipped,
                                                      const std::string& target, const std::string& unzipFolder) {
                return DownLoadFile(folder, name, zipped, target, unzipFolder, &cancel);
            };
            *ok = Load_New_index(fetch);
            // The backup runs only after a successful index load, while arbi.kvt is fetched either
            // way and doesn't affect the reported outcome.
            if (*ok) Backup_Portfolio();
            fetch("", "arbi.kvt", false, "arbi.kvt", "");
        },
        [this, ok] {
            // Enabled again before the outcome is looked at, so a failed download can be retried.
            DownloadIndexBut->setEnabled(true);
            if (!*ok) {
                ShowMessage(Text("הורדת מבנה נתונים נכשלה, מומלץ לנסות מאוחר יותר", "Failed. Please try again later"));
                return;
            }
            ShowMessage(Text("העדכון בוצע! אין צורך להפעיל התוכנה מחדש", "Finished!"));
            ReloadMasterTables();
        });
}

// Also called through the update worker's MasterTables callback. The chooser lists are refilled
// only when the load didn't throw; a standard exception is logged and goes no further.
void TUpdateForm::ReloadMasterTables() {
    try {
        LoadMasterTables();
        CallHook(UpdateHooks.RefillChooserLists);
    } catch (const std::exception& e) {
        WriteUpdateLog(std::string("Master tables not reloaded: ") + e.what());
    }
}

}  // namespace kvt
