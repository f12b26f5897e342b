#include "platform/ui/keyboard_click.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace kvt {
namespace {

// The rectangle whose outline the frame is (QPainter::drawRect's: its right and
// bottom lines lie a pixel beyond the rectangle's right and bottom).
void DrawFrame(QPainter& painter, const QRect& frame, const QPalette& palette) {
    // Dots of the text's colour on a line of the page's: seen on a swatch of either.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.color(QPalette::Active, QPalette::Base), 1));
    painter.drawRect(frame);
    painter.setPen(QPen(palette.color(QPalette::Active, QPalette::ButtonText), 1, Qt::DotLine));
    painter.drawRect(frame);
    painter.restore();
}

}  // namespace

void PaintFocusFrame(QPainter& painter, const QWidget& control, const QRect& shown) {
    if (control.hasFocus()) PaintFocusFrame(painter, control.rect(), shown, control.palette());
}

void PaintFocusFrame(QPainter& painter, const QRect& rect, const QRect& shown, const QPalette& palette) {
    if (rect.width() <= 6 || rect.height() <= 6) return;
    QRect frame = rect.adjusted(3, 3, -4, -4);
    if (!shown.isEmpty()) {
        const QRect around = shown.adjusted(-kFocusFrameRoom, -kFocusFrameRoom, kFocusFrameRoom - 1, kFocusFrameRoom - 1);
        frame.setCoords(std::min(frame.left(), around.left()), std::min(frame.top(), around.top()),
                        std::max(frame.right(), around.right()), std::max(frame.bottom(), around.bottom()));
    }
    DrawFrame(painter, frame.intersected(rect.adjusted(0, 0, -1, -1)), palette);
}

bool IsClickKey(const QKeyEvent& event) {
    const int key = event.key();
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier;
}

}  // namespace kvt
