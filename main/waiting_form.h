#pragma once
// The waiting box: shown while a security's data download before its chart opens.
// It names the security, lets the user cancel the transfer and cancels it by itself
// after 25 seconds; the download thread's completion closes it.
//
// One box serves every window, each download under a ticket of its own: the box
// shows the latest download still running, and when that one ends it comes back for
// the one shown before it that still runs, with its text, its Cancel and its 25-s
// close (a full one from its return: the trader is given the box's time once he
// sees it again). A download's end takes only its own show away, so that it never
// closes a box another window has shown meanwhile; and each download brings its own
// cancel, which the box runs for it alone, so that the Cancel of one download's box
// never stops another's. The box tells the cancel why (WaitBoxEnd): the trader's
// Cancel, or the box's own close after 25 seconds, which the window says as a
// failed download.
//
// The keyboard cancels as the mouse does: Escape on the box, and Cancel, a Tab stop
// that shows its focus, by Space or Return. The box takes no keyboard as it shows
// (a download starts with a command the trader is still typing or clicking in its
// window, and a Return meant there would cancel it); Alt+Tab or a click gives the
// box the keyboard, on Cancel. Its own close (the title bar's button, Alt+F4) is
// its Cancel too, and like it leaves the box showing for a download still running. Where no window manager keeps it above the program's windows, it
// goes back above one that comes over it (KeepAboveTheProgram).
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/reading_order.h"
#include "workspace/waiting_box_end.h"

class QKeyEvent;
class QLabel;

namespace kvt {

class TTransparentButton;

// The download a show of the box is for; 0 stands for none.
using WaitingBoxTicket = std::uint64_t;

class TWaitingForm : public ReadingOrderForm {
public:
    explicit TWaitingForm(QWidget* parent = nullptr);

    // Shows the box (not modal) centred on the main window with the text, for a new
    // download whose ticket it returns. The caller starts CloseTimer beforehand for a
    // download the box cancels by itself. onCancel: the download's own cancel, which
    // the box's Cancel, Escape and its close run as the trader's, and its timer as
    // its own (a show without one has nothing to cancel).
    WaitingBoxTicket ShowMsg(const std::string& text, WaitBoxCancel onCancel = {});
    // The ticket's download has ended: its show goes. The box stays for the latest
    // download still running, shown again for it where the ended one was shown; it
    // hides once none runs.
    void CloseFor(WaitingBoxTicket ticket);
    // The download the box is shown for now (the latest still running); 0 when none runs.
    WaitingBoxTicket Owner() const { return shows_.empty() ? 0 : shows_.back().Ticket; }
    // The trader's Cancel, and the box's own close after CloseTimer's span: each
    // ends the download shown, telling it which.
    void CancelButClick();
    void CloseTimerTimer();
    void FormClose();

    QLabel* StaticText1 = nullptr;
    TTransparentButton* CancelBut = nullptr;
    QTimer CloseTimer;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A download the box is shown for.
    struct Show {
        WaitingBoxTicket Ticket = 0;
        QString Text;
        WaitBoxCancel Cancel;          // its own cancel (none: nothing to cancel)
        bool SelfClose = false;        // the box cancels it after CloseTimer's span
    };

    // Shows the box for the latest download, over the main window.
    void ShowLatest();
    // Runs the cancel of the download shown, with why it ends.
    void EndShown(WaitBoxEnd end);

    // Oldest first; the box shows the last one.
    std::vector<Show> shows_;
};

inline TWaitingForm* WaitingForm = nullptr;

// The box over a transfer that a window's worker runs: shown with the text and its
// self-close timer on, before the worker starts, and closed by the ticket when the
// worker is done. Nothing without a box (ticket 0).
WaitingBoxTicket ShowWaitingBox(const std::string& text, WaitBoxCancel onCancel = {});
void CloseWaitingBox(WaitingBoxTicket ticket);

}  // namespace kvt
