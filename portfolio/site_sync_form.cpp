// The portfolio window's site commands, its backup commands and the site menu of
// the "אונליין" button. The transfers run on the worker (site_sync.cpp); the copies
// are the backup routines of database/list_backups.
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdlib>

#include "database/globals.h"
#include "database/list_backups.h"
#include "database/master_table.h"
#include "database/platform_ini.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/url_encode.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_form_controls.h"
#include "portfolio/portfolio_hooks.h"
#include "portfolio/portfolio_tr.h"
#include "portfolio/site_sync.h"

namespace kvt {
namespace {

constexpr const char* kLogOnFirstText = "יש לבצע כניסה מסודרת למערכת לפני ביצוע פעולה זו";
constexpr const char* kWaitText = "המתן לסיום הפעולה הקודמת";

// One empty value of the three is enough for true. Both transfer handlers ask this first, so
// without a full account no question is shown, no list is copied aside and no job starts.
bool SiteAccountMissing() {
    return SiteUserName.get().empty() || SitePassword.get().empty() || SiteBaseUrl.get().empty();
}

// Colours go through a copy of the label's palette that is then set back. The autofill is needed
// because a plain label does not paint its Window colour, and the background would otherwise not
// show.
void SetMsg(QLabel* label, const std::string& text, TColor background, TColor foreground) {
    label->setText(QString::fromStdString(text));
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, ToQColor(background));
    p.setColor(QPalette::WindowText, ToQColor(foreground));
    label->setPalette(p);
}

// The starting answer of both folder prompts, ending in a slash. An unset HOME and an empty one
// are treated alike and give "/".
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? std::string(home) + "/" : std::string("/");
}

}  // namespace

void TPortfolioForm::BuildTransferControls() {
    auto* siteBox = new QWidget(TabSheet4);
    auto* site = new QVBoxLayout(siteBox);
    site->setContentsMargins(0, 0, 0, 0);
    BackupSiteBut = TextButton(TabSheet4, "BackupSiteBut", "שליחת התיקים המסומנים לאתר Velcarta",
                               [this] { BackupSiteButClick(); }, 260);
    TransparentButton4 = TextButton(TabSheet4, "TransparentButton4", "טעינת התיקים מאתר Velcarta",
                                    [this] { TransparentButton4Click(); }, 260);
    BackupBut = TextButton(TabSheet4, "BackupBut", "גיבוי", [this] { BackupButClick(); }, 260);
    BackupLocalBut = TextButton(TabSheet4, "BackupLocalBut", "גיבוי התיקים המסומנים למיקום נבחר",
                                [this] { BackupLocalButClick(); }, 260);
    RestoreLocalBut = TextButton(TabSheet4, "RestoreLocalBut", "שחזור תיקים ממיקום נבחר",
                                 [this] { RestoreLocalButClick(); }, 260);
    // The buttons are created as children of TabSheet4; adding them to this layout hands them over
    // to siteBox, which then owns and places them in the order of this list.
    for (QWidget* w : {static_cast<QWidget*>(BackupSiteBut), static_cast<QWidget*>(TransparentButton4),
                       static_cast<QWidget*>(BackupBut), static_cast<QWidget*>(BackupLocalBut),
                       static_cast<QWidget*>(RestoreLocalBut)})
        site->addWidget(w);
    site->addStretch(1);
    // The box joins the page before the builders below run, so the site buttons stand ahead of the
    // CSV group, which appends itself to the same layout. Without a page layout the box is not
    // placed.
    if (QLayout* page = TabSheet4->layout()) page->addWidget(siteBox);

    BuildOtherListsControls();
    BuildFundControls();
    BuildCsvImportControls();

    BWPopUp = new QMenu(this);
    BWPopUp->setObjectName("BWPopUp");
    // Entry 0 is a filler, so that one index from 1 to 5 serves the captions, the handlers,
    // Web_Opt and the numbers in the object names. A new command needs an entry in both arrays, a
    // higher loop bound and room in Web_Opt.
    const char* captions[] = {"", "כניסה לVelcarta אונליין", "שליחת כל התיקים לVelcarta אונליין",
                              "טעינת כל התיקים מVelcarta אונליין", "שליחת תיק נוכחי לVelcarta אונליין",
                              "טעינת תיק נוכחי מVelcarta אונליין"};
    void (TPortfolioForm::*handlers[])() = {nullptr, &TPortfolioForm::Web_Opt1Click, &TPortfolioForm::Web_Opt2Click,
                                            &TPortfolioForm::Web_Opt3Click, &TPortfolioForm::Web_Opt4Click,
                                            &TPortfolioForm::Web_Opt5Click};
    for (int i = 1; i <= 5; ++i) {
        QAction* a = BWPopUp->addAction(QString::fromUtf8(captions[i]));
        a->setObjectName(QString("Web_Opt%1").arg(i));
        const auto handler = handlers[i];
        // The handler is captured by value because the action fires long after this loop has
        // ended, when a reference to its variable would dangle.
        connect(a, &QAction::triggered, this, [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
        Web_Opt[static_cast<std::size_t>(i)] = a;
    }
}

// ---- The site ----

void TPortfolioForm::BackupSiteButClick() {
    // 1.-3.
    if (SiteAccountMissing()) return ShowMessage(kLogOnFirstText);
    if (!AskYesNo("? האם לשלוח את התיק/ים לאתר Velcarta")) return;
    // Tested after the question has been answered, so the state at the moment of starting counts
    // and not the one when the button was pressed.
    if (PortfolioBusy.IsSet()) return ShowMessage(kWaitText);
    // 4.
    SetMsg(MsgLabel, "מבצע שליחת נתוני תיקים לאתר", clBlack, clWhite);
    // All that the worker needs is copied into the job here, on the window's thread, because
    // widgets may not be read from another one.
    PortfolioJob job;
    job.Kind = PortfolioJobKind::SendToSite;
    job.SendTarget = SendTarget;
    // Lists without a tick go along too, marked false. The job thus carries the whole box and
    // SendTarget side by side.
    for (int i = 0; i < PortfoliosComboBox->count(); ++i) {
        const QListWidgetItem* item = PortfoliosComboBox->item(i);
        job.Portfolios.emplace_back(item->text().toStdString(), item->checkState() == Qt::Checked);
    }
    // The job is moved from here on and must not be read again in this handler.
    currentJob_ = PortfolioTr::Start(this, std::move(job));
}

void TPortfolioForm::TransparentButton4Click() {
    // 1.-2.
    if (SiteAccountMissing()) return ShowMessage(kLogOnFirstText);
    if (!AskYesNo("? האם הנך מעוניין לטעון את התיקים שלך מאתר Velcarta למחשב הנוכחי")) return;
    // 3. Every list is copied aside before the site's copies may replace it.
    std::vector<std::string> names;
    for (int i = 0; i < PortfoliosComboBox->count(); ++i) names.push_back(PortfoliosComboBox->item(i)->text().toStdString());
    // The backup folder has to exist before the copy below writes into it.
    MakeFolders(ListBackupFolder());
    CopyListFiles(WatchListFolder(), ListBackupFolder(), names);
    // 4.-5.
    if (PortfolioBusy.IsSet()) return ShowMessage(kWaitText);
    SetMsg(MsgLabel, "מבצע טעינת נתונים מהאתר", clBlack, clWhite);
    // No list names are put in, unlike the send job: the site's reply says which lists there are.
    // An empty SendTarget takes them all, a name takes that list alone.
    PortfolioJob job;
    job.Kind = PortfolioJobKind::LoadFromSite;
    job.SendTarget = SendTarget;
    currentJob_ = PortfolioTr::Start(this, std::move(job));
}

void TPortfolioForm::SendToSiteDone(const PortfolioJob& job) {
    // Read once, so the label and the message show the same number. It counts requests, not lists:
    // a list of 10 records takes one delete and 10 adds, so it alone can account for 11 failures.
    const int failed = job.Outcome->FailedRequests.load();
    if (failed > 0) {
        SetMsg(MsgLabel, IntToStr(failed) + " :בקשות שנכשלו", clBtnFace, clRed);
        ShowMessage("השליחה לאתר לא הושלמה. מספר הבקשות שנכשלו: " + IntToStr(failed));
    } else {
        SetMsg(MsgLabel, "הסתיימה שליחת הנתונים לאתר", clBtnFace, clBlack);
    }
    // This removes the highlight only; the ticks are check states and stay as the user set them.
    PortfoliosComboBox->clearSelection();
}

void TPortfolioForm::LoadFromSiteDone(const PortfolioJob& job) {
    const bool refused = job.Outcome->Refused.load();
    // A reply can arrive and still be refused for its size, so Downloaded alone does not prove
    // success. Both kinds of failure share the label text, and only a refusal adds the message
    // with the limits, 1000 lists and 20000 records in one.
    SetMsg(MsgLabel, job.Outcome->Downloaded && !refused ? "הסתיימה הורדת הנתונים מהאתר" : "טעינת התיקים מהאתר נכשלה",
           clBtnFace, clBlack);
    if (refused)
        ShowMessage("התשובה מהאתר חורגת מהמגבלה (עד " + IntToStr(static_cast<std::int64_t>(kSiteReplyListLimit)) +
                    " תיקים ועד " + IntToStr(static_cast<std::int64_t>(kSiteListRecordLimit)) +
                    " ניירות בתיק), ולא נטען ממנה דבר");
    // Done whatever the outcome. After a successful load the list on screen may have been replaced
    // on disk, and lists may exist that the combos do not hold yet.
    FillListCombos();
    LoadList();
}

void TPortfolioForm::BwButClick() {
    // The menu wants screen coordinates, hence the mapping of the button's lower left corner.
    const QPoint at = BwBut->mapToGlobal(QPoint(0, BwBut->height()));
    BWPopUp->popup(at);
}

void TPortfolioForm::Web_Opt1Click() {
    // An unset hook makes the command do nothing. The page name is appended as it is, so
    // SiteBaseUrl has to end with its own slash.
    if (PortfolioHooks.OpenInBrowser) PortfolioHooks.OpenInBrowser(SiteBaseUrl.get() + "chart.shtml");
}
void TPortfolioForm::Web_Opt2Click() {
    // The target must be set before the shared handler is called, since that handler copies it
    // into the job; the same order holds in the three commands below.
    SendTarget = "ALL";
    BackupSiteButClick();
}
void TPortfolioForm::Web_Opt3Click() {
    SendTarget.clear();
    TransparentButton4Click();
}
void TPortfolioForm::Web_Opt4Click() {
    SendTarget = ListComboBox->currentText().toStdString();
    BackupSiteButClick();
}
void TPortfolioForm::Web_Opt5Click() {
    SendTarget = ListComboBox->currentText().toStdString();
    TransparentButton4Click();
}

void TPortfolioForm::popup_YahooClick() {
    // For kind 2 the selection is known by its symbol, otherwise by its number. Either way the
    // group and symbol used below come from the master table's record.
    const SecurityRecord s = OtherListKind == 2 ? FindSecurity("", 0, 0, SelectedSymbol, 0)
                                                : FindSecurity("", 0, SelectedRow.Number, "", 0);
    if (s.Group != 3 && s.Group != 9) return ShowMessage("אפשרות זו זמינה לניירות אמריקאיים בלבד");
    // The symbol is encoded because a character such as "&" in it would end the p_id value early.
    if (PortfolioHooks.OpenInBrowser)
        PortfolioHooks.OpenInBrowser(PlatformIni.SecureSiteUrl + "brenvik_links/get_yahoo_quote.shtml?p_id=" +
                                     PercentEncodeQueryValue(s.Symbol.str()));
}

// ---- Backups ----

void TPortfolioForm::BackupButClick() {
    const ListCopyCount count = BackupAllLists();
    if (count.Failed > 0) return ShowMessage("הגיבוי לא הושלם. מספר הקבצים שלא הועתקו: " + IntToStr(count.Failed));
    ShowMessage("!בוצע בהצלחה");
}

void TPortfolioForm::BackupLocalButClick() {
    const std::string folder = InputBox("העתקת רשימות ותיקים", "? לאן ברצונך להעתיק", HomeFolder());
    // Both cases end without a message, and before the question, so nobody confirms a copy that
    // will not be made.
    if (folder.empty() || IsRefusedListCopyFolder(folder)) return;
    if (!AskYesNo("? האם הנך בטוח/ה שברצונך לבצע את ההעתקה")) return;
    std::vector<std::string> names;
    for (int i = 0; i < PortfoliosComboBox->count(); ++i) names.push_back(PortfoliosComboBox->item(i)->text().toStdString());
    const ListCopyCount count = CopyListsToFolder(folder, names);
    if (count.Failed > 0) return ShowMessage("ההעתקה לא הושלמה. מספר הקבצים שלא הועתקו: " + IntToStr(count.Failed));
    ShowMessage("כל רשימות המעקב ותיקי השקעות הועתקו למיקום המבוקש");
}

void TPortfolioForm::RestoreLocalButClick() {
    const std::string folder = InputBox("שחזור רשימות ותיקים", "? מהיכן ברצונך לשחזר", HomeFolder());
    if (!AskYesNo("? האם הנך בטוח/ה שברצונך לבצע את השחזור") || folder.empty()) return;
    const ListCopyCount count = RestoreListsFromFolder(folder);
    // Refilled before the result is reported and also after a partial failure, because the files
    // that were restored may be lists the combos do not show yet.
    FillListCombos();
    if (count.Failed > 0) return ShowMessage("השחזור לא הושלם. מספר הקבצים שלא שוחזרו: " + IntToStr(count.Failed));
    ShowMessage("כל רשימות המעקב ותיקי ההשקעות שוחזרו מהמיקום המבוקש");
}

}  // namespace kvt
