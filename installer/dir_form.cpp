/*
 * Lets the user settle on an installation folder and creates it. The edit box is the single source
 * of the path: choosing in the tree overwrites its text, the make-folder button extends it, and OK
 * reads it. OK writes the caller's label before trying to create the folder, and closes the dialog
 * only if creation succeeds. The buttons sit on a panel along the bottom edge and are narrowed to
 * fit their captions.
 */
#include "installer/dir_form.h"

#include <sys/stat.h>

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstdlib>

#include "installer/circle_panel.h"
#include "installer/folder_tree.h"
#include "installer/pictures.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/display_text.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"

namespace kvt {
namespace {

TTransparentButton* FlatButton(QWidget* parent, const char* name, const char* caption, const char* hint,
                               GlyphKind glyph, QRect geometry) {
    auto* b = new TTransparentButton(parent);
    b->setObjectName(name);
    b->SetCaption(Q(caption));
    b->setToolTip(Q(hint));
    b->SetGlyph(DialogGlyph(glyph));
    // The glyph stands to the right of the caption.
    b->SetTextAlign(TTextAlign::ttaLeft);
    b->SetFrameStyle(TFrameStyle::fsExplorer);
    b->setGeometry(geometry);
    // This has to come last, since it measures the caption and glyph and shrinks the geometry set
    // above.
    FitToSignAndCaption(b);
    return b;
}

}  // namespace

// The width is the caption, one sign and three spacings of 4: before the caption, between the two,
// and after the sign. The button is never made wider than it was, so a long caption keeps the
// original width.
void FitToSignAndCaption(TTransparentButton* button) {
    // The caption stands at Spacing from the left edge and the sign at Spacing from
    // the right one.
    button->SetSpacing(4);
    // The glyph image may hold several pictures side by side, so one sign is its width divided by
    // their number. The lower bound of 1 prevents a division by zero.
    const int sign = button->Glyph().width() / std::max(1, button->NumGlyphs());
    const QString shown = PaintedText(button->Caption());
    const int caption =
        QFontMetrics(button->font()).boundingRect(QRect(0, 0, 10000, 10000), Qt::TextShowMnemonic, shown).width();
    const int width = std::min(button->width(), caption + sign + 3 * button->Spacing());
    const QRect place = button->geometry();
    // QRect::right() is left + width - 1, hence the + 1. A button at 285 with width 97 has its
    // right at 381; narrowed to 80 it starts at 302 and its right is still 381.
    button->setGeometry(place.right() + 1 - width, place.top(), width, place.height());
}

// Trailing slashes are dropped, so a HOME of "/home/user/" gives "/home/user/Velcarta". A HOME
// that is unset, relative or just "/" leaves an empty prefix and gives "/Velcarta".
std::string DefaultInstallFolder() {
    const char* home = std::getenv("HOME");
    std::string folder = home && home[0] == '/' ? home : "";
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder + "/" + kProductFolderName;
}

std::string AppendProductFolder(const std::string& text) {
    if (!text.empty() && text.back() == '/') return text + kProductFolderName;
    return text + "/" + kProductFolderName;
}

TDirForm::TDirForm(QLabel* installPathLbl, QWidget* parent, const std::string& home)
    : ReadingOrder<QDialog>(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), installPathLbl_(installPathLbl) {
    setObjectName("DirForm");
    setWindowTitle(Q("קבע נתיב להתקנת מערכת Velcarta"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(396, 279);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    FolderTree1 = new TFolderTree(this, home);
    FolderTree1->setObjectName("FolderTree1");
    FolderTree1->setGeometry(5, 6, 385, 209);
    // Paths read left to right, whatever the dialog's direction.
    FolderTree1->setLayoutDirection(Qt::LeftToRight);
    // The handler writes to DirEdit, which is created just below, so nothing may change the tree's
    // current item between this line and that one.
    connect(FolderTree1, &QTreeWidget::currentItemChanged, this, [this] { RunHandler([this] { FolderTree1Change(); }); });

    DirEdit = new QLineEdit(QString::fromStdString(DefaultInstallFolder()), this);
    DirEdit->setObjectName("DirEdit");
    DirEdit->setGeometry(5, 221, 385, 21);
    DirEdit->setLayoutDirection(Qt::LeftToRight);

    CirclePanel1 = new TCirclePanel(this);
    CirclePanel1->setObjectName("CirclePanel1");
    // A strip 29 high across the full width, at the bottom of the fixed 279. The buttons are its
    // children, so their positions count from the strip's corner.
    CirclePanel1->setGeometry(0, 279 - 29, 396, 29);
    CirclePanel1->SetColor(clWhite);
    TCircleGradient gradient;
    gradient.ColorStart = clWhite;
    gradient.ColorEnd = clWhite;
    gradient.Enabled = true;
    CirclePanel1->SetGradient(gradient);
    CirclePanel1->SetBorderColors(clBtnHighlight, clBtnShadow);

    const char* updateHint = "קבע כנתיב לעדכון מערכת Velcarta";
    SpeedButton3 = FlatButton(CirclePanel1, "SpeedButton3", "צור מחיצה", updateHint, GlyphKind::MakeFolder,
                              QRect(285, 3, 97, 21));
    SpeedButton1 = FlatButton(CirclePanel1, "SpeedButton1", "אישור", updateHint, GlyphKind::Ok, QRect(127, 3, 97, 21));
    SpeedButton2 = FlatButton(CirclePanel1, "SpeedButton2", "סגור", "סגור חלון ללא שינוי", GlyphKind::Close,
                              QRect(17, 3, 105, 21));
    SpeedButton1->OnClick = [this] { RunHandler([this] { SpeedButton1Click(); }); };
    SpeedButton2->OnClick = [this] { RunHandler([this] { SpeedButton2Click(); }); };
    SpeedButton3->OnClick = [this] { RunHandler([this] { SpeedButton3Click(); }); };
}

void TDirForm::FolderTree1Change() { DirEdit->setText(QString::fromStdString(FolderTree1->GetSelectedPath())); }

// An empty box puts the default folder in the label, but no folder is created for it and the error
// message appears.
void TDirForm::SpeedButton1Click() {
    const std::string typed = DirEdit->text().toStdString();
    if (installPathLbl_)
        installPathLbl_->setText(QString::fromStdString(typed.empty() ? DefaultInstallFolder() : typed));
    // One level only, and only an absolute name: a relative one would land
    // wherever the installer happened to be started.
    const bool made = !typed.empty() && typed.front() == '/' && ::mkdir(typed.c_str(), 0755) == 0;
    // mkdir also fails when the name exists or its parent is missing. The dialog then stays open
    // so that the text can be changed and OK pressed again.
    if (!made) {
        MessageDlg(kFolderNotCreated, MsgDlgType::Error, {MsgButton::Ok});
        return;
    }
    accept();
}

void TDirForm::SpeedButton2Click() { reject(); }

// Only the text changes here; the folder itself is made when OK is pressed.
void TDirForm::SpeedButton3Click() {
    DirEdit->setText(QString::fromStdString(AppendProductFolder(DirEdit->text().toStdString())));
}

}  // namespace kvt
