#include "platform/ui/stay_on_top.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace kvt {

void SetStaysOnTop(QWidget* window, bool onTop) {
    if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    QWindow* handle = window->windowHandle();
    if (!handle) {
        // Nothing on the desktop yet: the flags go with its first show.
        window->setWindowFlags(flags);
        return;
    }
    // The widget records the flags without remaking its window; the window tells
    // the desktop.
    window->overrideWindowFlags(flags);
    handle->setFlags(flags);
}

namespace {

// Watches the program's windows while the kept window shows, and raises it again
// once the events that may have covered it have been handled.
class AboveTheProgram : public QObject {
public:
    explicit AboveTheProgram(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
        if (window->isVisible()) qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_) {
            // The program's windows are watched only while this one shows.
            if (event->type() == QEvent::Show) qApp->installEventFilter(this);
            if (event->type() == QEvent::Hide) qApp->removeEventFilter(this);
            return false;
        }
        if (event->type() != QEvent::Expose && event->type() != QEvent::MouseButtonPress) return false;
        const auto* other = qobject_cast<QWindow*>(watched);
        // A tip shows over whatever it points at, and goes by itself.
        if (!other || other == window_->windowHandle() || other->type() == Qt::ToolTip || raisePending_) return false;
        // After the event's own work, which may stack that window over this one.
        raisePending_ = true;
        QTimer::singleShot(0, this, [this] {
            raisePending_ = false;
            Raise();
        });
        return false;
    }

private:
    void Raise() {
        const QWindow* handle = window_->windowHandle();
        if (!window_->isVisible() || !handle) return;
        // A window manager's frame: the manager keeps the window above.
        if (!handle->frameMargins().isNull()) return;
        // An open list or menu and a modal box stand above it while they are open.
        if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) return;
        window_->raise();
    }

    QWidget* const window_;
    bool raisePending_ = false;
};

}  // namespace

void KeepAboveTheProgram(QWidget* window) {
    // Only on X do the programs stack the windows when no manager does (offscreen
    // nothing is stacked; under Wayland the compositor alone stacks).
    if (window && QGuiApplication::platformName() == QLatin1String("xcb")) new AboveTheProgram(window);
}

}  // namespace kvt
