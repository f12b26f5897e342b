#include "platform/ui/keyboard_click.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace kvt {

void PaintFocusFrame(QPainter& painter, const QWidget& control) {
    if (!control.hasFocus() || control.width() <= 6 || control.height() <= 6) return;
    // Dots of the text's colour on a line of the page's: seen on a swatch of either.
    const QRect frame(3, 3, control.width() - 7, control.height() - 7);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(control.palette().color(QPalette::Active, QPalette::Base), 1));
    painter.drawRect(frame);
    painter.setPen(QPen(control.palette().color(QPalette::Active, QPalette::ButtonText), 1, Qt::DotLine));
    painter.drawRect(frame);
}

bool IsClickKey(const QKeyEvent& event) {
    const int key = event.key();
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier;
}

}  // namespace kvt
