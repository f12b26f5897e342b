#include "platform/ui/click_label.h"

#include <QKeyEvent>
#include <QPainter>

#include "platform/ui/keyboard_click.h"

namespace kvt {

void ClickLabel::keyPressEvent(QKeyEvent* event) {
    if (OnClick && IsClickKey(*event) && hasFocus()) {
        if (!event->isAutoRepeat()) OnClick();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    QPainter p(this);
    PaintFocusFrame(p, *this);
}

// The frame comes and goes with the focus.
void ClickLabel::focusInEvent(QFocusEvent* event) {
    QLabel::focusInEvent(event);
    update();
}

void ClickLabel::focusOutEvent(QFocusEvent* event) {
    QLabel::focusOutEvent(event);
    update();
}

}  // namespace kvt
