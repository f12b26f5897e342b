#include "platform/ui/keyboard_click.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace kvt {

void PaintFocusFrame(QPainter& painter, const QWidget& control) {
    if (control.hasFocus()) PaintFocusFrame(painter, control.rect(), control.palette());
}

void PaintFocusFrame(QPainter& painter, const QRect& rect, const QPalette& palette) {
    if (rect.width() <= 6 || rect.height() <= 6) return;
    // Dots of the text's colour on a line of the page's: seen on a swatch of either.
    const QRect frame = rect.adjusted(3, 3, -4, -4);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.color(QPalette::Active, QPalette::Base), 1));
    painter.drawRect(frame);
    painter.setPen(QPen(palette.color(QPalette::Active, QPalette::ButtonText), 1, Qt::DotLine));
    painter.drawRect(frame);
    painter.restore();
}

bool IsClickKey(const QKeyEvent& event) {
    const int key = event.key();
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier;
}

}  // namespace kvt
