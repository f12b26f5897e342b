/*
 * Places its child widgets by hand instead of through a QLayout. Adding a control, setting the
 * line limit, a resize and a change of direction all end in Arrange, which moves the controls but
 * leaves their sizes alone. When the number of lines changes, Arrange also sets the bar's height
 * and then calls OnLinesChanged.
 */
#include "main/clip_row.h"

#include <QEvent>
#include <algorithm>

namespace kvt {

ClipRow::ClipRow(QWidget* parent, int gap, int margin) : QWidget(parent), gap_(gap), margin_(margin) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ClipRow::Add(QWidget* control) {
    control->setParent(this);
    controls_.push_back(control);
    Arrange();
}

void ClipRow::SetMaxLines(int lines, int lineHeight) {
    maxLines_ = std::max(1, lines);
    lineHeight_ = lineHeight;
    Arrange();
}

void ClipRow::Arrange() {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int lineHeight = maxLines_ > 1 ? lineHeight_ : height();
    int along = margin_;
    int line = 0;
    for (QWidget* c : controls_) {
        if (c->isHidden()) continue;
        const QSize s = c->size();
        // The first control of a line never wraps, however wide. At width 100, margin 2 and gap 4,
        // two controls of 60 go on two lines: 66 + 60 exceeds 100.
        if (along > margin_ && along + s.width() > width() && line + 1 < maxLines_) {
            ++line;
            along = margin_;
        }
        const int y = line * lineHeight + std::max(0, (lineHeight - s.height()) / 2);
        // A control that does not fit whole stands outside the bar, not cut in two.
        const bool fits = along + s.width() <= width();
        const int x = fits ? along : width() + 1;
        c->move(rtl ? width() - x - s.width() : x, y);
        along += s.width() + gap_;
    }
    const int used = maxLines_ > 1 ? line + 1 : 1;
    if (used == lines_) return;
    // Stored before the height changes, because the resize runs Arrange again, which must then
    // find the count unchanged and return.
    lines_ = used;
    setFixedHeight(lines_ * lineHeight_);
    if (OnLinesChanged) OnLinesChanged();
}

QSize ClipRow::sizeHint() const {
    int width = 2 * margin_;
    int height = 0;
    for (const QWidget* c : controls_) {
        if (c->isHidden()) continue;
        width += c->width() + gap_;
        height = std::max(height, c->height());
    }
    return {width, height + 2 * margin_};
}

QSize ClipRow::minimumSizeHint() const { return {0, sizeHint().height()}; }

void ClipRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Arrange();
}

void ClipRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) Arrange();
}

}  // namespace kvt
