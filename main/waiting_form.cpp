#include "main/waiting_form.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "main/control_form.h"
#include "platform/ui/escape_key.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/stay_on_top.h"
#include "platform/ui/transparent_button.h"

namespace kvt {

TWaitingForm::TWaitingForm(QWidget* parent)
    : ReadingOrderForm(parent, Qt::Window | Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("WaitingForm");
    // The keyboard stays in the window the trader works in; he brings it here.
    setAttribute(Qt::WA_ShowWithoutActivating);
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
    // The box's one stop: the keyboard that comes to the box lands on it.
    CancelBut->SetTabStop(true);
    column->addWidget(CancelBut, 0, Qt::AlignHCenter);
    CloseTimer.setInterval(25000);
    connect(&CloseTimer, &QTimer::timeout, this, [this] { RunHandler([this] { CloseTimerTimer(); }); });
    KeepAboveTheProgram(this);
}

namespace {

// Tickets are numbered across every box (tests make more than one); GUI thread only.
WaitingBoxTicket LastTicket = 0;

}  // namespace

WaitingBoxTicket TWaitingForm::ShowMsg(const std::string& text, WaitBoxCancel onCancel) {
    shows_.push_back({++LastTicket, QString::fromStdString(text), std::move(onCancel), CloseTimer.isActive()});
    ShowLatest();
    return shows_.back().Ticket;
}

void TWaitingForm::ShowLatest() {
    StaticText1->setText(shows_.back().Text);
    const QWidget* main = ControlForm ? static_cast<QWidget*>(ControlForm) : parentWidget();
    if (main) {
        const QRect frame = main->frameGeometry();
        // Signed division: a main window narrower than the box puts it left of the screen edge.
        move(frame.width() / 2 - 115, frame.height() / 2 - 52);
    }
    show();
    raise();
}

void TWaitingForm::CloseFor(WaitingBoxTicket ticket) {
    const auto it = std::find_if(shows_.begin(), shows_.end(), [ticket](const Show& s) { return s.Ticket == ticket; });
    if (ticket == 0 || it == shows_.end()) return;
    const bool latest = std::next(it) == shows_.end();
    shows_.erase(it);
    // A download shown under the latest one ended: the box stays as it is.
    if (!latest) return;
    CloseTimer.stop();
    if (shows_.empty()) {
        hide();
        return;
    }
    // Back for the latest download still running, with its own self-close.
    if (shows_.back().SelfClose) CloseTimer.start();
    ShowLatest();
}

void TWaitingForm::EndShown(WaitBoxEnd end) {
    // The transfer stops on its own cancel; the box stays until the download's
    // completion closes it.
    if (shows_.empty() || !shows_.back().Cancel) return;
    // A copy: the cancel may show or close the box, which changes the shows.
    const WaitBoxCancel cancel = shows_.back().Cancel;
    cancel(end);
}

void TWaitingForm::CancelButClick() { EndShown(WaitBoxEnd::Cancelled); }

void TWaitingForm::CloseTimerTimer() {
    // The trader asked for nothing: the download is given up as a failed one.
    CloseTimer.stop();
    EndShown(WaitBoxEnd::TimedOut);
}

void TWaitingForm::FormClose() {
    // Closed by the trader (the box's own close button, Alt+F4): he wants the wait
    // for the download it shows over, as Cancel does.
    CloseTimer.stop();
    EndShown(WaitBoxEnd::Cancelled);
}

void TWaitingForm::closeEvent(QCloseEvent* event) {
    const WaitingBoxTicket shown = Owner();
    RunHandler([this] { FormClose(); });
    // The box goes at once, and comes back only for a download still running after
    // the cancelled one's end; a cancel that ended its download there and then (a
    // queued chart's) brought it back for the one before it, which it keeps showing
    // as after Escape or Cancel.
    if (Owner() != 0 && Owner() != shown)
        event->ignore();
    else
        event->accept();
}

void TWaitingForm::keyPressEvent(QKeyEvent* event) {
    if (!OnPlainEscape(event, [this] { RunHandler([this] { CancelButClick(); }); }))
        ReadingOrderForm::keyPressEvent(event);
}

WaitingBoxTicket ShowWaitingBox(const std::string& text, WaitBoxCancel onCancel) {
    if (!WaitingForm) return 0;
    WaitingForm->CloseTimer.start();
    return WaitingForm->ShowMsg(text, std::move(onCancel));
}

void CloseWaitingBox(WaitingBoxTicket ticket) {
    if (WaitingForm) WaitingForm->CloseFor(ticket);
}

}  // namespace kvt
