/*
 * Draws the wizard's picture button and turns mouse and key input into OnClick. Mouse events go
 * through MouseDown and MouseUp, which move the state, and the state picks the face that
 * paintEvent draws. A key click calls OnClick directly and leaves the face as it is. The setters
 * only store a value and ask for a repaint.
 */
#include "installer/ds_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "installer/pictures.h"
#include "platform/ui/keyboard_click.h"

namespace kvt {

std::string ButtonColorPictureName(TdsButtonColor color) {
    // Indexed by the enum's value, so the order must match TdsButtonColor: bcGold is 4 and gives
    // "BtnGold".
    static const char* const names[] = {"BtnNone",  "BtnAqua",   "BtnBlack", "BtnBlue", "BtnGold", "BtnGreen",
                                        "BtnLime",  "BtnMaroon", "BtnNavy",  "BtnPurple", "BtnRed"};
    return names[static_cast<int>(color)];
}

TdsButton::TdsButton(QWidget* parent) : QWidget(parent) {
    resize(103, 21);
    setFocusPolicy(Qt::TabFocus);
    up_ = ButtonPicture("BtnUp");
    down_ = ButtonPicture("BtnDn");
    // A new button shows the aqua face although its colour reads bcNone.
    LoadColorPicture("BtnAqua");
}

void TdsButton::LoadColorPicture(const std::string& name) {
    colorPictureName_ = name;
    colorFace_ = ButtonPicture(name);
}

void TdsButton::SetButtonState(TdsButtonState value) {
    if (state_ == value) return;
    state_ = value;
    update();
}

void TdsButton::SetButtonColor(TdsButtonColor value) {
    // A new button already reads bcNone, so setting bcNone on it returns here and the aqua face
    // stays.
    if (color_ == value) return;
    color_ = value;
    LoadColorPicture(ButtonColorPictureName(value));
    update();
}

void TdsButton::SetCaption(const QString& value) {
    caption_ = value;
    update();
}

void TdsButton::MouseDown() {
    pressed_ = true;
    SetButtonState(TdsButtonState::bsDown);
}

void TdsButton::MouseUp(bool inside) {
    // A click needs both the press and the release on the button. A release outside still shows
    // the colour face but calls nothing.
    const bool click = pressed_ && inside;
    pressed_ = false;
    SetButtonState(TdsButtonState::bsHighlight);
    // Called last, so the handler finds the button already released and in its new state.
    if (click && OnClick) OnClick();
}

void TdsButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) MouseDown();
}

void TdsButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) MouseUp(rect().contains(event->position().toPoint()));
}

void TdsButton::keyPressEvent(QKeyEvent* event) {
    if (IsClickKey(*event) && isEnabled()) {
        // Holding the key down clicks once; the repeats are accepted but do nothing, so they don't
        // travel on to the parent.
        if (!event->isAutoRepeat() && OnClick) OnClick();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TdsButton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The focus frame is part of the button's own painting, so gaining or losing the focus needs a
    // repaint.
    update();
}

void TdsButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void TdsButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage& face = state_ == TdsButtonState::bsUp ? up_ : state_ == TdsButtonState::bsDown ? down_ : colorFace_;
    p.drawImage(0, 0, face);
    // Centred on the 103 by 21 face, whatever the control's size, and laid out
    // left to right as a plain text output is: "< הבא" keeps its arrow on the left.
    p.setFont(font());
    p.setPen(palette().color(QPalette::ButtonText));
    const QFontMetrics m(font());
    const int tw = m.horizontalAdvance(caption_), th = m.height();
    // A caption 51 pixels wide starts at x = 26. One wider than 103 gets a negative start and runs
    // over both sides of the face.
    const QRect caption((103 - tw) / 2, (21 - th) / 2, tw + 1, th);
    p.drawText(caption, Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop | Qt::TextForceLeftToRight, caption_);
    PaintFocusFrame(p, *this, caption);
}

}  // namespace kvt
