// The installation itself: the wizard's page 5, from the folder to the record.
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include "installer/dist_bar.h"
#include "installer/main_form.h"
#include "installer/setup_files.h"
#include "platform/sys/paths.h"
#include "platform/sys/zip_extract.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/display_text.h"
#include "platform/ui/qt_text.h"

namespace kvt {
namespace {

// Starts with a blank because it is joined to a finished sentence. The button word quoted in it
// must stay the same as the caption NextBtnClick gives CancelBtn after the installation.
const std::string kCloseHint = " לסיום ויציאה מתוכנת ההתקנה הקש על כפתור \"סיום\".";

void ShowError(const std::string& text) { MessageDlg(text, MsgDlgType::Error, {MsgButton::Ok}); }

// Waits without freezing the window: the busy bar keeps moving.
void Pause(int ms) {
    // With FinishPauseMs at 0 the installation ends without waiting.
    if (ms <= 0) return;
    // This inner loop delivers user events as well as timers, so the window can be asked to close
    // during the wait; closeEvent refuses while installing_ is set.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

// DoInstalation hands this to the unpacking as its per-entry callback. Because it lets pending
// events run in the middle of the work, it relies on the buttons being hidden and on installing_
// being set.
void TMainForm::ZipMaster1Progress(const std::string& fileName) {
    InstallLBL->setText(Q("מעתיק קבצים: " + fileName));
    InstallLBL->repaint();
    // Lets the window repaint and the busy bar step between two files.
    QApplication::processEvents();
}

// Works through the ticked shortcuts one by one. A failed one is reported and added to the
// outcome's problems, but does not make the installation count as failed.
void TMainForm::WriteShortcuts(InstallOutcome& outcome) {
    const std::string folder = InstallPath();
    const std::string desktop = TShortcutLink::GetDesktopFolder();
    // Asked for only when it is wanted; otherwise it stays empty and the start menu row is skipped
    // in the loop.
    const std::string startMenu = StartCB->isChecked() ? TShortcutLink::GetStartMenuFolder() : std::string();
    const std::string messagesUrl = ReadMessagesUrl(SetupFolder);
    // Each row ties a tick box to the kind of shortcut and to the member that keeps its file's
    // path for the installation record. The messages shortcut has no such member, hence the null.
    const struct {
        QCheckBox* box;
        ShortcutKind kind;
        std::string* recorded;
    } shortcuts[] = {
        {DesktopCB, ShortcutKind::Desktop, &DesktopShortcutFile},
        {StartCB, ShortcutKind::StartMenu, &StartMenuShortcutFile},
        {DesktopMSGCB, ShortcutKind::Messages, nullptr},
    };
    for (const auto& s : shortcuts) {
        if (!s.box->isChecked()) continue;
        const ShortcutPlan plan = PlanShortcut(s.kind, folder, desktop, startMenu, messagesUrl);
        // One link object serves all the shortcuts, so each field is set anew in every round and
        // nothing carries over from the one before.
        ShortcutLink1.ShortcutFile = plan.file;
        ShortcutLink1.Description = plan.description;
        ShortcutLink1.IconLocation = plan.iconLocation;
        ShortcutLink1.Target = plan.target;
        ShortcutLink1.WorkingDir = plan.workingDir;
        if (const Status saved = ShortcutLink1.Save(); !saved) {
            // The others are still written; the last page names what is missing.
            ShowError(saved.error());
            outcome.problems.push_back(s.box->text().toStdString());
            continue;
        }
        // Reached only after a successful save. A shortcut that was not ticked or not written
        // leaves its path empty, so the record does not name a file that this run did not write.
        if (s.recorded) *s.recorded = plan.file;
    }
}

// Runs the steps in order: folder, unpacking, shortcuts, uninstall entry, record. Failure in the
// first two stops the rest and leaves extracted false; a later failure is added to problems and
// the work goes on.
InstallOutcome TMainForm::DoInstalation() {
    InstallOutcome outcome;
    installing_ = true;
    DesktopShortcutFile.clear();
    StartMenuShortcutFile.clear();
    DistractBar->SetAnimated(true);

    // The folder is made with its parents; when it cannot be, nothing else is done.
    const std::string folder = InstallPath();
    const bool update = UpdateCB->isChecked();
    const std::string zipName = update ? "update.zip" : "install.zip";
    // The order of the tests matters: front() on an empty string is undefined, and a relative path
    // such as "kvt" is refused before any folder is made.
    if (folder.empty() || folder.front() != '/' || !MakeFolders(folder)) {
        // Paths and file names read left to right inside the Hebrew lines, the
        // message's and the final page's alike.
        outcome.failure = "לא ניתן ליצור את מחיצת ההתקנה " + IsolateLeftToRight(folder);
    } else {
        InstallLBL->setText(Q(update ? "מעדכן את תוכנת Velcarta" : "מתקין את תוכנת Velcarta"));
        const std::string zipFile = JoinPath(SetupFolder, zipName);
        UnzipOptions options;
        options.keepFolders = true;
        options.onEntry = [this](const std::string& name) { ZipMaster1Progress(name); };
        // Tested apart from the unpacking so that a missing archive gets its own message.
        if (!FileExists(zipFile)) {
            outcome.failure = "קובץ ההתקנה " + IsolateLeftToRight(zipFile) + " לא נמצא";
        } else if (const auto unpacked = ExtractZip(zipFile, folder, options); !unpacked) {
            // The archive's own error names paths in English: one run of its own in the Hebrew line.
            outcome.failure =
                "פריסת קובץ ההתקנה " + IsolateLeftToRight(zipName) + " נכשלה: " + IsolateRun(unpacked.error());
        } else {
            outcome.extracted = true;
        }
    }
    if (!outcome.extracted) ShowError(outcome.failure);

    if (outcome.extracted) {
        InstallLBL->setText(Q("יצירת קיצורי דרך"));
        WriteShortcuts(outcome);
        InstallLBL->setText(Q("מוסיף את Velcarta להוסף / הורד תוכניות"));
        // Read again here because NextBtnClick fills WindowsFolder only for an update. An empty
        // result is turned into an error, so both kinds of failure take the same branch below.
        WindowsFolder = APIThing.WindowsDirectory();
        const Status entry = WindowsFolder.empty() ? Status(Error{"תיקיית ההגדרות אינה ידועה"})
                                                   : WriteUninstallEntry(WindowsFolder, folder);
        if (!entry) {
            ShowError("לא ניתן לרשום את Velcarta להוסף / הורד תוכניות: " + IsolateRun(entry.error()));
            outcome.problems.emplace_back("רישום להסרת התוכנה");
        }
        InstallLBL->setText(Q("מסיים עדכון התוכנה"));
        Pause(FinishPauseMs);
    }
    DistractBar->SetAnimated(false);
    InstallLBL->setText(Q(outcome.extracted ? "התקנת / עדכון הגרסה הסתיימה" : "התקנת / עדכון הגרסה נכשלה"));

    // The record names only an installation whose files are in place.
    if (outcome.extracted) {
        WindowsFolder = APIThing.WindowsDirectory();
        const std::string record = RecordFile(WindowsFolder);
        // Built after WriteShortcuts, which fills the two shortcut paths; for a shortcut not
        // written the path is empty.
        const InstallRecord values{folder, VerLabel->text().toStdString(), StartMenuShortcutFile, DesktopShortcutFile};
        if (WindowsFolder.empty()) {
            ShowError("לא ניתן לכתוב את רישום ההתקנה: תיקיית ההגדרות אינה ידועה");
            outcome.problems.emplace_back("רישום ההתקנה");
        } else if (const Status s = WriteInstallRecord(record, values); !s) {
            ShowError("לא ניתן לכתוב את רישום ההתקנה " + IsolateLeftToRight(record) + ": " +
                      IsolateRun(s.error()));
            outcome.problems.emplace_back("רישום ההתקנה");
        }
    }
    // Cleared before the last page appears, so that its finishing button can close the window.
    installing_ = false;
    return outcome;
}

// Chooses between three endings: files not in place, everything done, or files in place with some
// later steps failed. The last still counts as an installation and keeps the finished heading.
void TMainForm::ShowOutcome(const InstallOutcome& outcome) {
    EndHeading->setText(Q(outcome.extracted ? kFinishedHeading : kNotFinishedHeading));
    if (!outcome.extracted) {
        FinishedLbl->setText(Q("ההתקנה לא הושלמה."));
        ClosingLbl->setText(Q("תהליך התקנת / עדכון תוכנת Velcarta לא הושלם: " + outcome.failure +
                              ". לא נוצרו קיצורי דרך וההתקנה לא נרשמה." + kCloseHint));
        return;
    }
    FinishedLbl->setText(Q("התקנת הגרסה הסתיימה."));
    if (outcome.problems.empty()) {
        ClosingLbl->setText(Q("תהליך התקנת / עדכון תוכנת Velcarta הסתיים בהצלחה." + kCloseHint));
        return;
    }
    std::string steps;
    // The separator goes in front of every name but the first: "a" and "b" give "a, b".
    for (const auto& p : outcome.problems) steps += (steps.empty() ? "" : ", ") + p;
    ClosingLbl->setText(Q("תוכנת Velcarta הותקנה, אך שלבים אלה לא הושלמו: " + steps + "." + kCloseHint));
}

}  // namespace kvt
