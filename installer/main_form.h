#pragma once
// The installation wizard: seven pages in Hebrew. The user chooses a new
// installation or an update, a folder and the shortcuts; the wizard then unpacks
// install.zip (or update.zip) from its own folder into the chosen one, writes the
// shortcuts, the uninstall entry and the installation record, and ends on its last
// page, which tells how the installation ended.
#include <QWidget>
#include <string>
#include <vector>

#include "installer/shortcut_link.h"
#include "installer/tv_api_thing.h"
#include "platform/ui/reading_order.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;

namespace kvt {

class TdsButton;
class TDistractBar;
class TDirForm;
class TTransparentButton;

inline constexpr const char* kSetupTitle = "Velcarta - התקנה / עדכון גרסה";
inline constexpr const char* kProgramRunning = "תוכנת Velcarta פעילה, יש לסגור את התוכנה ואז להמשיך בהתקנה";
inline constexpr const char* kChooseKind = "חובה לבחור סוג התקנה";
// The folder page's title beside the folder: the installation's folder for a new
// installation (as the summary names it), the folder updated for an update.
inline constexpr const char* FolderPageTitle(bool update) { return update ? "נתיב העדכון:" : "נתיב ההתקנה:"; }
// The last page's heading after an installation whose files are in place, and
// after one that could not put them there.
inline constexpr const char* kFinishedHeading = "התקנת / עדכון גרסה של מערכת Velcarta הסתיימה ";
inline constexpr const char* kNotFinishedHeading = "התקנת / עדכון גרסה של מערכת Velcarta לא הושלמה";

// How DoInstalation ended.
struct InstallOutcome {
    bool extracted = false;             // the workstation's files are in place
    std::string failure;                // why not, when not
    std::vector<std::string> problems;  // later steps that failed, by their names
};

class TMainForm : public ReadingOrderForm {
public:
    // setupFolder: the installer's own folder (install.zip, update.zip and
    // Setup.ini lie there). home: the folder dialog's home root ("" = $HOME).
    explicit TMainForm(const std::string& setupFolder, QWidget* parent = nullptr, const std::string& home = {});
    ~TMainForm() override;

    // ---- Handlers ----
    void NextBtnClick();
    void BeforeBtnClick();
    void CancelBtnClick();
    void NewIinstallCBClick();
    void UpdateCBClick();
    void SpeedButton1Click();  // page 2: choose another folder
    InstallOutcome DoInstalation();
    void ZipMaster1Progress(const std::string& fileName);

    int CurrentPage() const;
    std::string InstallPath() const;

    // ---- Controls ----
    QStackedWidget* PageControl = nullptr;
    std::vector<QWidget*> Pages;  // T0 .. T6
    TdsButton* NextBtn = nullptr;
    TdsButton* BeforeBtn = nullptr;
    TdsButton* CancelBtn = nullptr;
    QLabel* VersionLbl = nullptr;
    QLabel* VerLabel = nullptr;
    QCheckBox* NewIinstallCB = nullptr;
    QCheckBox* UpdateCB = nullptr;
    QLabel* InstallPathTitle = nullptr;  // page 2, the folder's title beside it
    QLabel* InstallPathLbl = nullptr;
    TTransparentButton* SpeedButton1 = nullptr;
    QCheckBox* DesktopCB = nullptr;
    QCheckBox* StartCB = nullptr;
    QCheckBox* DesktopMSGCB = nullptr;
    QPlainTextEdit* InstallMemo = nullptr;
    QLabel* InstallLBL = nullptr;
    TDistractBar* DistractBar = nullptr;
    QLabel* EndHeading = nullptr;   // page 6, the title band's text
    QLabel* FinishedLbl = nullptr;  // page 6, bold
    QLabel* ClosingLbl = nullptr;   // page 6, the closing text
    TDirForm* DirForm = nullptr;

    TShortcutLink ShortcutLink1;
    TtvAPIThing APIThing;
    std::string SetupFolder;  // with a trailing "/"
    std::string WindowsFolder;
    std::string DesktopShortcutFile;
    std::string StartMenuShortcutFile;
    // The pause before the busy bar stops at the end of an installation.
    int FinishPauseMs = 500;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildPages();
    void ShowPage(int page);
    void ShowOutcome(const InstallOutcome& outcome);
    void WriteShortcuts(InstallOutcome& outcome);

    bool installing_ = false;
};

}  // namespace kvt
