#pragma once
// The MDI children in child order, as the commands that walk them number them: the
// active (topmost) child first, then down the stacking order.
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

namespace kvt {

inline QList<QMdiSubWindow*> ChildrenInOrder(QMdiArea* area) {
    QList<QMdiSubWindow*> list = area->subWindowList(QMdiArea::StackingOrder);
    std::reverse(list.begin(), list.end());
    return list;
}

}  // namespace kvt
