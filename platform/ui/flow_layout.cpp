/*
 * Measuring and placing share one routine, Arrange: heightForWidth runs it without touching the
 * items, setGeometry runs it to move them, so the height promised and the height used follow the
 * same line breaks. The layout owns the items in its list, and hidden ones, which report
 * themselves empty, take no room in any size.
 */
#include "platform/ui/flow_layout.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace kvt {

FlowLayout::FlowLayout(QWidget* parent, int spacing, int lineSpacing)
    : QLayout(parent), spacing_(spacing), lineSpacing_(lineSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

// takeAt gives null once the list is empty, which ends the loop.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

void FlowLayout::InsertWidget(int index, QWidget* widget) {
    // The item made below does not reparent the widget; this call does.
    addChildWidget(widget);
    items_.insert(index >= 0 && index <= items_.size() ? index : items_.size(), new QWidgetItem(widget));
    invalidate();
}

int FlowLayout::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

bool FlowLayout::hasHeightForWidth() const { return true; }

int FlowLayout::heightForWidth(int width) const { return Arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
    // As wide as the widest item (an item that wraps itself: its narrowest), as tall
    // as one line of them.
    QSize size;
    // An item that cannot wrap itself counts with its size hint, because Arrange gives it that
    // width when there is room.
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty())
            size = size.expandedTo(item->hasHeightForWidth() ? item->minimumSize()
                                                             : item->minimumSize().expandedTo(item->sizeHint()));
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    // All on one line.
    int width = 0, height = 0, shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    // Three items 50 wide with spacing 4 give 150 + 8 = 158; the max keeps a row with nothing
    // shown from subtracting a gap.
    return {width + std::max(0, shown - 1) * spacing_ + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int FlowLayout::Arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    // The items of one line, placed once the line's height is known.
    struct Placed {
        QLayoutItem* item;
        QRect place;
    };
    QList<Placed> line;
    int x = area.left(), y = area.top(), lineHeight = 0;
    // Reads y and lineHeight by reference, so it must run before either moves on to the next line.
    auto endLine = [&] {
        if (place)
            for (const Placed& p : line) {
                QRect r = p.place;
                r.moveTop(y + (lineHeight - r.height()) / 2);
                // Places are computed from the left and mirrored only here: in a right-to-left
                // parent 200 wide, an item 50 wide at 0 lands at 150.
                p.item->setGeometry(QStyle::visualRect(direction, rect, r));
            }
        line.clear();
    };
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        QSize size = item->sizeHint().boundedTo(QSize(area.width(), item->maximumSize().height()));
        // An item that wraps itself takes the height its width needs.
        if (item->hasHeightForWidth()) size.setHeight(item->heightForWidth(size.width()));
        // In an area 100 wide with spacing 4, a 60 and a 36 share a line (64 + 36 = 100), while a
        // 60 and a 40 do not. The first test keeps an item that starts a line from leaving an
        // empty one above it.
        if (x > area.left() && x + size.width() > area.left() + area.width()) {
            endLine();
            x = area.left();
            y += lineHeight + lineSpacing_;
            lineHeight = 0;
        }
        line.push_back({item, QRect(QPoint(x, y), size)});
        x += size.width() + spacing_;
        lineHeight = std::max(lineHeight, size.height());
    }
    // The loop closes a line only when another item overflows it, so the last line is still
    // waiting here.
    endLine();
    const QMargins m = contentsMargins();
    return y + lineHeight - rect.top() + m.bottom();
}

}  // namespace kvt
