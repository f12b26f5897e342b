#include "chart/readout_row.h"

#include <QEvent>
#include <QStyle>

namespace kvt {
namespace {

constexpr int kMargin = 2;
constexpr int kGap = 3;

}  // namespace

ReadoutRow::ReadoutRow(QWidget* parent, int rowHeight)
    : QWidget(parent), rowHeight_(rowHeight), lowerRowTop_(rowHeight) {}

void ReadoutRow::SetLowerRow(int top, int start) {
    if (top == lowerRowTop_ && start == lowerRowStart_) return;
    lowerRowTop_ = top;
    lowerRowStart_ = start;
    Arrange();
}

void ReadoutRow::Arrange() {
    int row = 0;
    int along = kMargin;
    // Once a label is left out, so are those after it: the read-outs keep their order.
    bool full = false;
    for (QObject* o : children()) {
        auto* label = qobject_cast<QWidget*>(o);
        if (!label || label->isHidden()) continue;
        const int width = label->sizeHint().width();
        if (!full && row == 0 && along + width > this->width() - kMargin) {
            row = 1;
            along = std::max(kMargin, lowerRowStart_);
        }
        const int top = row == 0 ? 0 : lowerRowTop_;
        full = full || along + width > this->width() - kMargin || top + rowHeight_ > height();
        const QRect place(full ? this->width() + 1 : along, top, width, rowHeight_);
        label->setGeometry(QStyle::visualRect(layoutDirection(), rect(), place));
        if (!full) along += width + kGap;
    }
}

bool ReadoutRow::event(QEvent* event) {
    // A label's new text asks its parent for a new layout.
    if (event->type() == QEvent::LayoutRequest) Arrange();
    return QWidget::event(event);
}

void ReadoutRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Arrange();
}

void ReadoutRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Arrange();
}

}  // namespace kvt
