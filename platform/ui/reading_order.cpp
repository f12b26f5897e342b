#include "platform/ui/reading_order.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace kvt {
namespace {

// A control the focus stops at: it takes the focus by Tab and stands for itself
// (a control with a focus proxy passes the focus on to it).
bool IsStop(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy(); }

// Sorts siblings into rows, top to bottom, then each row along the reading
// direction. A sibling belongs to the row of the topmost one above it when its top
// lies within half the height of the lower of the two below that one's top: a
// caption, a box and a check box side by side differ by a few pixels, the next
// line starts below them.
void SortByPlace(std::vector<QWidget*>& siblings, bool rightToLeft) {
    std::stable_sort(siblings.begin(), siblings.end(),
                     [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    for (auto row = siblings.begin(); row != siblings.end();) {
        const QRect first = (*row)->geometry();
        auto end = std::next(row);
        while (end != siblings.end() &&
               (*end)->y() < first.top() + std::min(first.height(), (*end)->height()) / 2)
            ++end;
        std::stable_sort(row, end, [rightToLeft](const QWidget* a, const QWidget* b) {
            return rightToLeft ? a->geometry().right() > b->geometry().right() : a->x() < b->x();
        });
        row = end;
    }
}

// The stops inside parent, in reading order: each shown child in its place, a stop
// before the stops inside it.
void CollectStops(const QWidget* parent, bool rightToLeft, std::vector<QWidget*>& stops) {
    std::vector<QWidget*> children;
    for (QObject* o : parent->children())
        if (o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (!w->isWindow() && !w->isHidden()) children.push_back(w);
        }
    SortByPlace(children, rightToLeft);
    for (QWidget* w : children) {
        if (IsStop(w)) stops.push_back(w);
        CollectStops(w, rightToLeft, stops);
    }
}

}  // namespace

void OrderTabsByPlace(QWidget* form) {
    if (!form) return;
    std::vector<QWidget*> stops;
    CollectStops(form, form->layoutDirection() == Qt::RightToLeft, stops);
    for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
}

bool ReadingOrderForm::focusNextPrevChild(bool next) {
    OrderTabsByPlace(this);
    return QWidget::focusNextPrevChild(next);
}

void ReadingOrderForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    OrderTabsByPlace(this);
}

void StopOnlyWhenFilled(QAbstractItemView* list) {
    QAbstractItemModel* model = list ? list->model() : nullptr;
    if (!model) return;
    const Qt::FocusPolicy filled = list->focusPolicy();
    // Only the widget and the model are touched: a list being destroyed resets its
    // model when it is a widget and no longer a view.
    QWidget* widget = list;
    const auto follow = [widget, model, filled] {
        widget->setFocusPolicy(model->rowCount() > 0 ? filled : Qt::NoFocus);
    };
    follow();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, list, follow);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, list, follow);
    QObject::connect(model, &QAbstractItemModel::modelReset, list, follow);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, list, follow);
}

}  // namespace kvt
