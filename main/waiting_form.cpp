#include "main/waiting_form.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "main/control_form.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"

namespace kvt {

TWaitingForm::TWaitingForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("WaitingForm");
    setWindowTitle(QString::fromUtf8("טעינת נתונים"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(230, 104);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    StaticText1 = new QLabel(QString::fromUtf8("מבצע טעינת נתונים - אנא המתן/י"), this);
    StaticText1->setObjectName("StaticText1");
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StaticText1->setWordWrap(true);
    StaticText1->setStyleSheet("color: #000080;");
    column->addWidget(StaticText1, 1);
    CancelBut = new TTransparentButton(this);
    CancelBut->setObjectName("CancelBut");
    CancelBut->SetCaption(QString::fromUtf8("ביטול"));
    CancelBut->SetFrameStyle(TFrameStyle::fsRegular);
    CancelBut->SetTransparent(false);
    CancelBut->setFixedSize(75, 25);
    CancelBut->OnClick = [this] { RunHandler([this] { CancelButClick(); }); };
    column->addWidget(CancelBut, 0, Qt::AlignHCenter);
    CloseTimer.setInterval(25000);
    connect(&CloseTimer, &QTimer::timeout, this, [this] { RunHandler([this] { CloseTimerTimer(); }); });
}

void TWaitingForm::ShowMsg(const std::string& text) {
    StaticText1->setText(QString::fromStdString(text));
    const QWidget* main = ControlForm ? static_cast<QWidget*>(ControlForm) : parentWidget();
    if (main) {
        const QRect frame = main->frameGeometry();
        // Signed division: a main window narrower than the box puts it left of the screen edge.
        move(frame.width() / 2 - 115, frame.height() / 2 - 52);
    }
    WaitingBoxCancelled = 0;
    show();
    raise();
}

void TWaitingForm::CancelButClick() {
    // The transfer polls the flag and stops; the box stays until the download
    // thread's completion closes it.
    WaitingBoxCancelled = 1;
    if (ControlForm) ControlForm->AbortDownload();
}

void TWaitingForm::CloseTimerTimer() {
    CloseTimer.stop();
    CancelButClick();
}

void TWaitingForm::FormClose() {
    CloseTimer.stop();
    if (ControlForm) ControlForm->AbortDownload();
}

void TWaitingForm::closeEvent(QCloseEvent* event) {
    RunHandler([this] { FormClose(); });
    event->accept();
}

void ShowWaitingBox(const std::string& text) {
    if (!WaitingForm) return;
    WaitingForm->CloseTimer.start();
    WaitingForm->ShowMsg(text);
}

void CloseWaitingBox() {
    if (!WaitingForm) return;
    WaitingForm->CloseTimer.stop();
    WaitingForm->hide();
}

}  // namespace kvt
