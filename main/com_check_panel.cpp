// The communication check: the data folder's script "check_com.sh" runs on its
// own and writes its findings to "tracert.log"; a panel of the main window loads
// the log and copies it to the clipboard, for the user to send to support.
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QTextEdit>
#include <QVBoxLayout>

#include "database/globals.h"
#include "database/logs.h"
#include "main/control_form.h"
#include "main/web_links.h"
#include "platform/sys/launch.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stay_on_top.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/transparent_button.h"
#include "update/check_com_script.h"

namespace kvt {
namespace {

TTransparentButton* PanelButton(QWidget* parent, const char* name, const char* caption, const char* hint,
                                std::function<void()> onClick) {
    auto* b = new TTransparentButton(parent);
    b->setObjectName(name);
    b->SetCaption(Q(caption));
    if (hint) b->setToolTip(Q(hint));
    b->SetFrameStyle(TFrameStyle::fsLight);
    b->setFixedSize(20 + 8 * static_cast<int>(Q(caption).size()), 24);
    b->OnClick = std::move(onClick);
    return b;
}

}  // namespace

void TControlForm::BuildComCheckPanel() {
    // A window of its own, kept above: the check is started from the update window,
    // which stands over the main window's area and would hide the results and their
    // buttons from a panel inside that area. It keeps a panel's look, its own close
    // button included, and lies where such a panel would.
    auto* frame = new QFrame(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    ComCheckPanel = frame;
    ComCheckPanel->setObjectName("ComCheckPanel");
    ComCheckPanel->setFixedSize(520, 420);
    QPalette pal = ComCheckPanel->palette();
    pal.setColor(QPalette::Window, QColor(244, 246, 250));
    ComCheckPanel->setPalette(pal);
    ComCheckPanel->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(ComCheckPanel);
    auto* head = new QHBoxLayout();
    auto* title = new QLabel(Q("בדיקת תקשורת"), ComCheckPanel);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    head->addWidget(title, 1);
    head->addWidget(PanelButton(ComCheckPanel, "ComCheckPanelBut", "X", "סגירת רשימת הניירות",
                                [this] { ComCheckPanelButClick(); }));
    column->addLayout(head);
    auto* note = new QLabel(ComCheckPanel);
    note->setObjectName("ComCheckLabel");
    note->setWordWrap(true);
    note->setText(Q("בדיקת התקשורת מתבצעת ותסתיים בתוך כדקה. בסיומה לחצו \"טען\" להצגת התוצאות "
                    "ו\"העתק\" להעתקתן, ושלחו אותן לתמיכה הטכנית דרך האתר: ") +
                  QString::fromStdString(WebHostAddress(WebHost::Site)));
    column->addWidget(note);
    ComCheckRichEdit = new QTextEdit(ComCheckPanel);
    ComCheckRichEdit->setObjectName("ComCheckRichEdit");
    ComCheckRichEdit->setReadOnly(true);
    ComCheckRichEdit->setLayoutDirection(Qt::LeftToRight);
    ComCheckRichEdit->setPlainText("ErrorRichEdit");
    column->addWidget(ComCheckRichEdit, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(PanelButton(ComCheckPanel, "ComCheckLoadBut", "טען", nullptr, [this] { ComCheckLoadButClick(); }));
    buttons->addWidget(PanelButton(ComCheckPanel, "ComCheckCopyBut", "העתק", nullptr, [this] { ComCheckCopyButClick(); }));
    buttons->addStretch(1);
    column->addLayout(buttons);
    ComCheckPanel->hide();
    KeepAboveTheProgram(ComCheckPanel);
}

void TControlForm::RunConnectionTest() {
    if (!AskYesNo("? האם ברצונך לבצע בדיקת תקשורת מול שרתי Velcarta")) return;
    // The script runs on its own; nothing waits for it. A missing script leaves the
    // panel shown all the same, with a log line.
    const std::string script = DataFolder + kCheckComScriptFile;
    if (!StartDetached({"/bin/sh", script}, DataFolder)) WriteUpdateLog("Communication check not started: " + script);
    PlaceFloatingPanels();
    ComCheckPanel->show();
    ComCheckPanel->raise();
    ComCheckRichEdit->clear();
}

void TControlForm::ComCheckLoadButClick() {
    ComCheckRichEdit->clear();
    const auto log = ReadWholeFile(DataFolder + kCheckComLogFile);
    if (!log) {
        ShowMessage("תוצאות הבדיקה עדיין אינן מוכנות (הקובץ tracert.log לא נמצא). יש להמתין לסיום הבדיקה ולנסות שוב");
        return;
    }
    ComCheckRichEdit->setPlainText(QString::fromUtf8(log->data(), static_cast<qsizetype>(log->size())));
}

void TControlForm::ComCheckCopyButClick() {
    ComCheckRichEdit->selectAll();
    ComCheckRichEdit->copy();
}

void TControlForm::ComCheckPanelButClick() { ComCheckPanel->hide(); }

}  // namespace kvt
