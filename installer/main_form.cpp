/*
 * Builds the installation wizard's window and leads the user through its pages. BuildPages creates
 * the pages in index order and fills the control pointers that the handlers read, so it runs
 * before anything else touches a control. NextBtnClick checks the current page, prepares the next
 * one and, at the summary, runs DoInstalation and hands its outcome to ShowOutcome. The user's
 * choices are kept in the controls themselves: the tick boxes and the text of InstallPathLbl are
 * read back wherever they are needed. While installing_ is set, closeEvent keeps the window open.
 */
#include "installer/main_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextOption>

#include "installer/dir_form.h"
#include "installer/dist_bar.h"
#include "installer/ds_button.h"
#include "installer/pictures.h"
#include "installer/process_viewer.h"
#include "installer/setup_files.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/display_text.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"

namespace kvt {
namespace {

// The pages fill the window above the button bar: 378 for the page and 41 for the bar make the 419
// of the fixed window height.
constexpr int kPageHeight = 378;

// The page owns the label. AlignAbsolute is needed because the form is laid out right to left,
// where Qt would otherwise mirror AlignRight to the left edge. The geometry is fixed, so a longer
// text wraps but does not enlarge the label: what exceeds the height is cut off.
QLabel* Text(QWidget* page, const QString& text, QRect geometry, bool bold = false) {
    auto* label = new QLabel(text, page);
    label->setGeometry(geometry);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

// The label takes the image's own size, so the picture is neither scaled nor cropped.
QLabel* Picture(QWidget* page, const QImage& image, QPoint at) {
    auto* label = new QLabel(page);
    label->setPixmap(QPixmap::fromImage(image));
    label->setGeometry(QRect(at, image.size()));
    return label;
}

// A white page with its 22-pixel title band (red 58, green 110, blue 165) and the
// heading in white bold at the right.
QWidget* MakePage(QStackedWidget* control, const char* name, const char* heading) {
    auto* page = new QWidget(control);
    page->setObjectName(name);
    // A child widget does not paint its palette's Window colour unless this is set; the same holds
    // for the band below.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Qt::white);
    page->setPalette(pal);
    auto* band = new QLabel(page);
    band->setGeometry(0, 0, 586, 22);
    band->setAutoFillBackground(true);
    QPalette bandPal = band->palette();
    bandPal.setColor(QPalette::Window, QColor(58, 110, 165));
    band->setPalette(bandPal);
    QLabel* title = Text(band, Q(heading), QRect(6, 3, 572, 17), true);
    // The name is built from the page's name, "T6" giving "T6Heading", and BuildPages finds the
    // last page's heading again by it.
    title->setObjectName(QString(name) + "Heading");
    QPalette titlePal = title->palette();
    titlePal.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(titlePal);
    // The stack numbers its pages in the order they are added, so the order of the MakePage calls
    // decides the index that ShowPage and NextBtnClick use.
    control->addWidget(page);
    return page;
}

QCheckBox* Check(QWidget* page, const char* name, const char* caption, int top, bool checked) {
    auto* box = new QCheckBox(Q(caption), page);
    box->setObjectName(name);
    // As wide as its text, against the right margin: the whole box takes clicks.
    const int width = box->sizeHint().width();
    // The right edge stays at 566, where the page's texts end too (100 + 466). A box 120 wide
    // starts at 446, a wider one further left.
    box->setGeometry(566 - width, top, width, 20);
    box->setChecked(checked);
    return box;
}

}  // namespace

TMainForm::TMainForm(const std::string& setupFolder, QWidget* parent, const std::string& home)
    : ReadingOrderForm(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("MainForm");
    setWindowTitle(Q(kSetupTitle));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(586, 419);
    BuildPages();
    // Comes after BuildPages, which creates the InstallPathLbl handed over here; before that the
    // pointer is still null.
    DirForm = new TDirForm(InstallPathLbl, this, home);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Half the window's size is taken from the middle of the usable screen area. With an area
        // of 1920 by 1040 at the origin the centre is (959, 519), and the window goes to (666,
        // 310). The frame is not counted in.
        move(area.center() - QPoint(586 / 2, 419 / 2));
    }

    // Start-up.
    VersionLbl->setText("Setup version: 1.0.3");
    // Emptiness is tested first because back() on an empty string is undefined. "/opt/kit" becomes
    // "/opt/kit/", while an empty folder stays empty and does not turn into the root "/".
    SetupFolder = setupFolder.empty() || setupFolder.back() == '/' ? setupFolder : setupFolder + "/";
    ShowPage(0);
    BeforeBtn->hide();
    // Needs SetupFolder with its slash already settled. The text shown here is read back by
    // DoInstalation as the version in the installation record.
    VerLabel->setText(Q(ReadSetupVersion(SetupFolder)));
}

// The control pointers own nothing: Qt deletes the child widgets together with their parent.
TMainForm::~TMainForm() = default;

// Called once, from the constructor. Pages and PageControl are filled side by side, so a page has
// the same index in both. The handlers name pages by number, so a page inserted in the middle also
// needs the cases of NextBtnClick, the picture loop below and the limit of 6 changed.
void TMainForm::BuildPages() {
    PageControl = new QStackedWidget(this);
    PageControl->setObjectName("PageControl");
    PageControl->setGeometry(0, 0, 586, kPageHeight);

    // Page 0: welcome.
    QWidget* p = MakePage(PageControl, "T0", "התקנת מערכת Velcarta");
    Picture(p, BannerPicture(), {7, 42});
    Text(p,
         Q("הקש על כפתור ") + "\"" + Q("הבא") + "\"" +
             Q(" לתחילת התקנת תוכנת Velcarta. בכל שלב של ההתקנה או העדכון ניתן לחזור למסך הקודם על מנת "
               "לבצע שינויים. הקשה על כפתור הביטול תסגור את חלון ההתקנה."),
         QRect(20, 200, 546, 60));
    Text(p, Q("התקנת גרסה מספר:"), QRect(400, 280, 166, 20), true);
    VerLabel = Text(p, {}, QRect(200, 280, 196, 20), true);
    VerLabel->setObjectName("VerLabel");
    Pages.push_back(p);

    // Page 1: the kind of installation.
    p = MakePage(PageControl, "T1", "Velcarta - בחירת התקנה או עדכון גרסה");
    Text(p,
         Q("תוכנת ההתקנה מאפשרת התקנה של גרסה מלאה חדשה או עדכון גרסה לגרסה קיימת של מערכת Velcarta."),
         QRect(100, 45, 466, 40));
    Text(p, Q("אנא בחר את סוג ההתקנה הרצוי:"), QRect(100, 95, 466, 20), true);
    // One box starts ticked and the other clear, which fits the rule the two click handlers keep:
    // never both at once.
    NewIinstallCB = Check(p, "NewIinstallCB", "התקנה חדשה", 125, true);
    UpdateCB = Check(p, "UpdateCB", "עדכון גרסה", 150, false);
    Text(p, Q("לאחר בחירת סוג ההתקנה הקש כפתור הבא."), QRect(100, 195, 466, 20));
    Pages.push_back(p);

    // Page 2: the folder.
    p = MakePage(PageControl, "T2", "Velcarta - בחירת נתיב התקנה / עדכון גרסה");
    Text(p,
         Q("בנתיב התקנת / עדכון התוכנה מוצגת ברירת המחדל. במידה והינך מעוניין בנתיב אחר הקש על כפתור ") + "\"" +
             Q("בחר נתיב שונה להתקנה") + "\"" + Q(". בחלון אשר יופיע בחר את המחיצה החלופית. הקש על אישור."),
         QRect(100, 45, 466, 60));
    // Named by the kind of installation chosen on page 1 (a new one at the start).
    InstallPathTitle = Text(p, Q(FolderPageTitle(false)), QRect(466, 125, 100, 20), true);
    InstallPathTitle->setObjectName("InstallPathTitle");
    // Stays empty until page 1 is passed. This label is the store of the chosen folder and not
    // just its display: InstallPath returns its text.
    InstallPathLbl = Text(p, {}, QRect(100, 125, 362, 40));
    InstallPathLbl->setObjectName("InstallPathLbl");
    // A path reads left to right; it stands against the right margin all the same.
    InstallPathLbl->setLayoutDirection(Qt::LeftToRight);
    // Without this Qt guesses the format from the text, and a folder name that looks like HTML
    // would be shown as formatted text.
    InstallPathLbl->setTextFormat(Qt::PlainText);
    SpeedButton1 = new TTransparentButton(p);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->SetCaption(Q("בחר נתיב שונה להתקנה"));
    SpeedButton1->SetFrameStyle(TFrameStyle::fsRegular);
    SpeedButton1->SetTransparent(false);
    SpeedButton1->SetGlyph(DialogGlyph(GlyphKind::MakeFolder));
    SpeedButton1->SetTextAlign(TTextAlign::ttaLeft);
    SpeedButton1->setGeometry(386, 180, 180, 26);
    FitToSignAndCaption(SpeedButton1);
    SpeedButton1->OnClick = [this] { RunHandler([this] { SpeedButton1Click(); }); };
    Pages.push_back(p);

    // Page 3: the shortcuts.
    p = MakePage(PageControl, "T3", "Velcarta - הגדרת קיצורי דרך");
    Text(p,
         Q("הפעלת התוכנה מתבצעת על ידי הקשה על קיצור דרך, תוכל לבחור את מיקום קיצור הדרך וסוגי קיצורי הדרך:"),
         QRect(100, 45, 466, 40));
    Text(p, Q("בחר את קיצורי הדרך הרצויים:"), QRect(100, 95, 466, 20), true);
    DesktopCB = Check(p, "DesktopCB", "קיצור דרך בשולחן העבודה", 125, true);
    StartCB = Check(p, "StartCB", "קיצור דרך בתפריט התחל", 150, false);
    DesktopMSGCB = Check(p, "DesktopMSGCB", "הודעות Velcarta", 175, true);
    Pages.push_back(p);

    // Page 4: the summary.
    p = MakePage(PageControl, "T4", "סיכום הנושאים שנבחרו להתקנה של מערכת Velcarta");
    Text(p, Q("להלן הנושאים שנבחרו להתקנה / עדכון התוכנה:"), QRect(100, 45, 466, 20), true);
    InstallMemo = new QPlainTextEdit(p);
    InstallMemo->setObjectName("InstallMemo");
    InstallMemo->setReadOnly(true);
    InstallMemo->setGeometry(100, 70, 466, 200);
    // Set on the whole document, so the lines NextBtnClick appends later take it as well. The
    // fixed direction keeps a line right to left even when it begins with Latin letters.
    QTextOption memoOption(Qt::AlignRight | Qt::AlignAbsolute);
    memoOption.setTextDirection(Qt::RightToLeft);
    InstallMemo->document()->setDefaultTextOption(memoOption);
    Text(p,
         Q("להמשך לחץ על כפתור ") + "\"" + Q("הבא") + "\"" + Q(", לשם תיקון בחירה, לחץ על ") + "\"" + Q("הקודם") +
             "\"" + Q(" לשם חזרה למסכים הקודמים."),
         QRect(100, 285, 466, 40));
    Pages.push_back(p);

    // Page 5: the installation in progress.
    p = MakePage(PageControl, "T5", "תהליך התקנת / עדכון תוכנת Velcarta מתבצע");
    Text(p, Q("תהליך ההתקנה / העדכון מתבצע..."), QRect(100, 60, 466, 20), true);
    Text(p, Q("אנא המתן לסיום התהליך."), QRect(100, 85, 466, 20));
    DistractBar = new TDistractBar(p);
    DistractBar->setObjectName("DistractBar");
    DistractBar->setGeometry(130, 153, 329, 25);
    DistractBar->SetProcess(TDBAnimProcessType::apBounce);
    DistractBar->BackGroundColor = clWhite;
    InstallLBL = Text(p, Q("עדכון גרסה בתהליך"), QRect(60, 200, 466, 40), true);
    InstallLBL->setObjectName("InstallLBL");
    Pages.push_back(p);

    // Page 6: the end.
    p = MakePage(PageControl, "T6", kFinishedHeading);
    // MakePage returns just the page, so its heading is looked up by name. ShowOutcome rewrites it
    // when the installation did not get its files in place.
    EndHeading = p->findChild<QLabel*>("T6Heading");
    Picture(p, BannerPicture(), {7, 42});
    FinishedLbl = Text(p, Q("התקנת הגרסה הסתיימה."), QRect(20, 200, 546, 20), true);
    FinishedLbl->setObjectName("FinishedLbl");
    // Has no text until ShowOutcome writes the closing message.
    ClosingLbl = Text(p, {}, QRect(20, 228, 546, 100));
    ClosingLbl->setObjectName("ClosingLbl");
    Pages.push_back(p);

    // Pages 1 to 5 show the small picture.
    for (int i = 1; i <= 5; ++i) Picture(Pages[i], PagePicture(), {24, 40});

    // The silver button bar.
    auto* bar = new QWidget(this);
    bar->setObjectName("ButtonPanel");
    bar->setGeometry(0, kPageHeight, 586, 41);
    bar->setAutoFillBackground(true);
    QPalette barPal = bar->palette();
    barPal.setColor(QPalette::Window, QColor(192, 192, 192));
    bar->setPalette(barPal);
    // Positions count from the bar's own corner, not the window's. The bar owns the buttons.
    auto button = [bar](const char* name, const char* caption, int left) {
        auto* b = new TdsButton(bar);
        b->setObjectName(name);
        b->SetCaption(Q(caption));
        b->setGeometry(left, 12, 103, 21);
        return b;
    };
    CancelBtn = button("CancelBtn", "ביטול", 193);
    NextBtn = button("NextBtn", "< הבא", 342);
    BeforeBtn = button("BeforeBtn", "הקודם >", 451);
    VersionLbl = new QLabel(bar);
    VersionLbl->setObjectName("VersionLbl");
    VersionLbl->setLayoutDirection(Qt::LeftToRight);
    VersionLbl->setGeometry(4, 26, 180, 14);
    QFont small = VersionLbl->font();
    small.setPointSize(7);
    VersionLbl->setFont(small);

    NextBtn->OnClick = [this] { RunHandler([this] { NextBtnClick(); }); };
    BeforeBtn->OnClick = [this] { RunHandler([this] { BeforeBtnClick(); }); };
    CancelBtn->OnClick = [this] { RunHandler([this] { CancelBtnClick(); }); };
    // Boxes ticked by code run their handlers as a user's click would.
    connect(NewIinstallCB, &QCheckBox::toggled, this, [this] { RunHandler([this] { NewIinstallCBClick(); }); });
    // Both connections are made after Check has set the first ticks, so building the page runs
    // neither handler.
    connect(UpdateCB, &QCheckBox::toggled, this, [this] { RunHandler([this] { UpdateCBClick(); }); });
}

int TMainForm::CurrentPage() const { return PageControl->currentIndex(); }

// Reads the folder back from the label as UTF-8, so a change of the label's text is a change of
// the installation folder.
std::string TMainForm::InstallPath() const { return InstallPathLbl->text().toStdString(); }

void TMainForm::ShowPage(int page) { PageControl->setCurrentIndex(page); }

// Ticking this box clears the other, which fires that box's handler in turn; it finds its box
// clear and does nothing, so the two do not chase each other. Unticking leaves the other box
// alone, so both can be clear, a state NextBtnClick refuses.
void TMainForm::NewIinstallCBClick() {
    if (NewIinstallCB->isChecked()) UpdateCB->setChecked(false);
}

void TMainForm::UpdateCBClick() {
    if (UpdateCB->isChecked()) NewIinstallCB->setChecked(false);
}

// The test for page 1 comes before the move. After it, a step from page 2 would already read as
// page 1 and hide the button one page too early.
void TMainForm::BeforeBtnClick() {
    if (CurrentPage() == 1) BeforeBtn->hide();
    if (CurrentPage() > 0) ShowPage(CurrentPage() - 1);
}

// Ends the wizard through closeEvent, which can refuse. The same handler serves the button after
// the installation, when its caption has changed to the finishing one.
void TMainForm::CancelBtnClick() { close(); }

// The dialog received InstallPathLbl in the constructor, so nothing is taken from exec here.
void TMainForm::SpeedButton1Click() { DirForm->exec(); }

// Each case prepares the page that comes next. Leaving by return keeps the user on the present
// page; leaving by break goes on to the move at the end. Pages 0 and 2 need no preparation and
// take the default.
void TMainForm::NextBtnClick() {
    // Matters when leaving the welcome page, where the button is hidden; the installation step
    // hides it again.
    BeforeBtn->show();
    switch (CurrentPage()) {
        case 1: {
            for (const char* program : {"Kvt4", "Kvt5"}) {
                if (IsProgramRunning(program, InstallPath())) {
                    MessageDlg(kProgramRunning, MsgDlgType::Error, {MsgButton::Ok});
                    return;
                }
            }
            // Possible because unticking one box does not tick the other.
            if (!NewIinstallCB->isChecked() && !UpdateCB->isChecked()) {
                MessageDlg(kChooseKind, MsgDlgType::Error, {MsgButton::Ok});
                return;
            }
            // A folder chosen earlier is replaced each time this page is passed.
            std::string folder;
            if (UpdateCB->isChecked()) {
                WindowsFolder = APIThing.WindowsDirectory();
                folder = ReadRecordedPath(RecordFile(WindowsFolder));
            }
            // An empty folder stands for two cases: a new installation, and an update for which no
            // path could be read from the record. Both get the default folder.
            InstallPathLbl->setText(Q(folder.empty() ? DefaultInstallFolder() : folder));
            InstallPathTitle->setText(Q(FolderPageTitle(UpdateCB->isChecked())));
            break;
        }
        case 3:
            // The user can go back and return here; without clearing, the new summary would be
            // added below the old one.
            InstallMemo->clear();
            // The path inside its Hebrew line keeps its leading "/" in front.
            for (const std::string& line :
                 SummaryLines(NewIinstallCB->isChecked(), UpdateCB->isChecked(), IsolateLeftToRight(InstallPath()),
                              DesktopCB->isChecked(), StartCB->isChecked()))
                InstallMemo->appendPlainText(Q(line));
            break;
        case 4:
            // The buttons go before the work starts because DoInstalation handles window events
            // while it runs: a click on one of them would otherwise change the page or start a
            // second installation inside the first.
            BeforeBtn->hide();
            NextBtn->hide();
            CancelBtn->hide();
            ShowPage(5);
            // DoInstalation returns when the work has ended, well or badly. ShowOutcome then fills
            // the last page's texts before that page is shown.
            ShowOutcome(DoInstalation());
            CancelBtn->SetCaption(Q("סיום"));
            CancelBtn->show();
            ShowPage(6);
            // Next, which held the focus, is gone: Return finishes as it went on before.
            CancelBtn->setFocus(Qt::OtherFocusReason);
            return;
        default: break;
    }
    // Page 6 is the last, so the index is not taken past it.
    if (CurrentPage() < 6) ShowPage(CurrentPage() + 1);
}

// Cancel and the title bar's close button both arrive here. DoInstalation sets installing_ at its
// start and clears it at its end, so its error messages and its final pause are covered too.
void TMainForm::closeEvent(QCloseEvent* event) {
    // Closing while the files are laid down would leave half an installation.
    if (installing_) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace kvt
