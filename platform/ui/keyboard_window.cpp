/*
 * Remembers the last two program windows to take the keyboard: focus changes shift them in Took,
 * input seen by the application-wide filter marks the newer one used, and UserWindow chooses
 * between them.
 */
#include "platform/ui/keyboard_window.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace kvt {

KeyboardWindowWatch::KeyboardWindowWatch(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) { Took(focus); });
    Took(QGuiApplication::focusWindow());
}

KeyboardWindowWatch::~KeyboardWindowWatch() {
    if (qApp) qApp->removeEventFilter(this);
}

QWidget* KeyboardWindowWatch::UserWindow(const QWidget* minimised) const {
    // If A had the keyboard and B then took it without any input, minimising B gives A; once A is
    // destroyed, before_ is null and B is returned.
    const bool clickedDown = holder_ == minimised && !used_ && before_;
    return clickedDown ? before_.data() : holder_.data();
}

void KeyboardWindowWatch::Took(QWindow* focus) {
    // (None while the keyboard is with another program or in between.)
    if (!focus) return;
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == focus) window = w;
    // Coming back from another program to the same window keeps used_ and before_ as they were.
    if (!window || window == holder_) return;
    before_ = holder_;
    holder_ = window;
    used_ = false;
}

bool KeyboardWindowWatch::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
            if (!used_ && holder_ && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == holder_)
                used_ = true;
            break;
        default:
            break;
    }
    // The filter only observes, so the event still reaches its target.
    return false;
}

}  // namespace kvt
