#pragma once
// The waiting box: shown while a security's data download before its chart opens.
// It names the security, lets the user cancel the transfer and cancels it by itself
// after 25 seconds; the download thread's completion closes it.
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <string>

class QLabel;

namespace kvt {

class TTransparentButton;

// Set when the user (or the box's timer) cancels a transfer; cleared each time the
// box is shown. Downloads poll it from their thread: a file fetched after a cancel
// is discarded instead of being installed.
inline std::atomic<std::uint8_t> WaitingBoxCancelled{0};

class TWaitingForm : public QWidget {
public:
    explicit TWaitingForm(QWidget* parent = nullptr);

    // Shows the box (not modal) centred on the main window with the text. The caller
    // starts CloseTimer beforehand.
    void ShowMsg(const std::string& text);
    void CancelButClick();
    void CloseTimerTimer();
    void FormClose();

    QLabel* StaticText1 = nullptr;
    TTransparentButton* CancelBut = nullptr;
    QTimer CloseTimer;

protected:
    void closeEvent(QCloseEvent* event) override;
};

inline TWaitingForm* WaitingForm = nullptr;

// The box over a transfer that a window's worker runs: shown with the text and its
// self-close timer on, and closed when the worker is done. Nothing without a box.
void ShowWaitingBox(const std::string& text);
void CloseWaitingBox();

}  // namespace kvt
