#include "platform/ui/click_label.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "platform/ui/keyboard_click.h"

namespace kvt {

void ClickLabel::keyPressEvent(QKeyEvent* event) {
    // A label that answers only a double click does on the key what the double click does.
    const std::function<void()>& answer = OnClick ? OnClick : OnDblClick;
    if (answer && IsClickKey(*event) && hasFocus()) {
        if (!event->isAutoRepeat()) answer();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickLabel::SetTabStop(bool on) {
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
    KeepFrameRoom();
}

QSize ClickLabel::MissingFrameRoom() const {
    if (!OnClick && !OnDblClick && focusPolicy() == Qt::NoFocus) return {};
    const QMargins m = contentsMargins();
    const auto missing = [](int margin) { return std::max(0, kFocusFrameRoom - margin); };
    return {missing(m.left()) + missing(m.right()), missing(m.top()) + missing(m.bottom())};
}

void ClickLabel::KeepFrameRoom() {
    if (MissingFrameRoom().isNull()) return;
    const QMargins m = contentsMargins();
    setContentsMargins(std::max(m.left(), kFocusFrameRoom), std::max(m.top(), kFocusFrameRoom),
                       std::max(m.right(), kFocusFrameRoom), std::max(m.bottom(), kFocusFrameRoom));
}

QSize ClickLabel::sizeHint() const { return QLabel::sizeHint() + MissingFrameRoom(); }

QSize ClickLabel::minimumSizeHint() const { return QLabel::minimumSizeHint() + MissingFrameRoom(); }

int ClickLabel::heightForWidth(int width) const {
    const QSize missing = MissingFrameRoom();
    const int height = QLabel::heightForWidth(width - missing.width());
    return height < 0 ? height : height + missing.height();
}

// The room is taken once the label is readied for showing (by then it answers what
// it answers), and at the latest when it paints.
bool ClickLabel::event(QEvent* event) {
    if (event->type() == QEvent::Polish) KeepFrameRoom();
    return QLabel::event(event);
}

void ClickLabel::paintEvent(QPaintEvent* event) {
    KeepFrameRoom();
    PaintTextByTheStyle();
    QLabel::paintEvent(event);
    QPainter p(this);
    PaintFocusFrame(p, *this, contentsRect());
}

// A label that can take the focus lays its text out as a document once its text is
// set, and paints it so, not through the style, which gives a Hebrew text its
// punctuation where a Hebrew reader expects it. Changing the text's flags while the
// label takes no focus drops the document; the flags and the focus rule stay as they
// were. Once for each text and focus rule: a paint of the same text has no document.
void ClickLabel::PaintTextByTheStyle() {
    const Qt::FocusPolicy policy = focusPolicy();
    if (policy == Qt::NoFocus) return;
    if (policy == styledPolicy_ && text() == styledText_) return;
    styledText_ = text();
    styledPolicy_ = policy;
    const Qt::TextInteractionFlags flags = textInteractionFlags();
    setTextInteractionFlags(flags == Qt::NoTextInteraction ? Qt::LinksAccessibleByMouse : Qt::NoTextInteraction);
    setTextInteractionFlags(flags);
    setFocusPolicy(policy);
}

// The frame comes and goes with the focus.
void ClickLabel::focusInEvent(QFocusEvent* event) {
    QLabel::focusInEvent(event);
    // Taking the focus gives the text its document again.
    styledPolicy_ = Qt::NoFocus;
    update();
}

void ClickLabel::focusOutEvent(QFocusEvent* event) {
    QLabel::focusOutEvent(event);
    update();
}

}  // namespace kvt
