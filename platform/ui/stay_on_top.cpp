#include "platform/ui/stay_on_top.h"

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

}  // namespace kvt
