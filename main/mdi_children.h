#pragma once
// The MDI children in child order, as the commands that walk them number them: the
// active (topmost) child first, then down the stacking order; and bringing one to
// the front.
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

// Shows the MDI child that holds form in front of the others and makes it the
// active child: what every window-opening command does with its window, new or
// already open behind others.
inline void BringChildToFront(QWidget* form) {
    auto* child = form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
    if (!child) return;
    child->show();
    child->raise();
    if (QMdiArea* area = child->mdiArea()) area->setActiveSubWindow(child);
}

}  // namespace kvt
