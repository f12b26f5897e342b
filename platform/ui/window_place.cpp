#include "platform/ui/window_place.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace kvt {
namespace {

constexpr const char* kScrollerName = "ContentsScroller";
constexpr const char* kPageName = "ContentsPage";

QScrollArea* Scroller(QWidget* window) {
    return window->findChild<QScrollArea*>(kScrollerName, Qt::FindDirectChildrenOnly);
}

}  // namespace

QRect FitInside(const QRect& wanted, const QRect& room, Fitting fitting) {
    if (fitting == Fitting::KeepCorner) {
        const int left = std::clamp(wanted.left(), room.left(), room.left() + room.width() - 1);
        const int top = std::clamp(wanted.top(), room.top(), room.top() + room.height() - 1);
        return QRect(left, top, std::max(0, std::min(wanted.width(), room.left() + room.width() - left)),
                     std::max(0, std::min(wanted.height(), room.top() + room.height() - top)));
    }
    const int width = std::max(0, std::min(wanted.width(), room.width()));
    const int height = std::max(0, std::min(wanted.height(), room.height()));
    const int left = std::clamp(wanted.left(), room.left(), room.left() + room.width() - width);
    const int top = std::clamp(wanted.top(), room.top(), room.top() + room.height() - height);
    return QRect(left, top, width, height);
}

void ScrollContents(QWidget* window) {
    if (!window || Scroller(window)) return;
    auto* page = new QWidget;
    page->setObjectName(kPageName);
    // The controls in their stacking order (the list of children keeps it).
    QList<QWidget*> controls;
    for (QObject* o : window->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) controls.push_back(w);
    QLayout* layout = window->layout();
    // The layout takes the controls it holds along to the page.
    if (layout) page->setLayout(layout);
    QRect used;
    for (QWidget* w : controls) {
        if (w->parentWidget() != window) continue;
        const QRect place = w->geometry();
        const bool hidden = w->isHidden();
        w->setParent(page);
        w->setGeometry(place);
        w->setVisible(!hidden);
        used |= place;
    }
    if (!layout) page->setMinimumSize(used.right() + 1, used.bottom() + 1);
    auto* scroller = new QScrollArea(window);
    scroller->setObjectName(kScrollerName);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(page);
    auto* fill = new QVBoxLayout(window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    fill->addWidget(scroller);
    scroller->show();
}

QWidget* ContentsPage(QWidget* window) {
    if (!window) return nullptr;
    QScrollArea* scroller = Scroller(window);
    return scroller ? scroller->widget() : window;
}

void PlaceMdiChild(QMdiSubWindow* child, const QRect& wanted, Fitting fitting) {
    if (!child) return;
    if (QWidget* form = child->widget()) ScrollContents(form);
    const QRect room = child->mdiArea() ? child->mdiArea()->viewport()->rect() : QRect();
    child->setGeometry(room.isEmpty() ? wanted : FitInside(wanted, room, fitting));
}

void PlaceOnScreen(QWidget* window, const QRect& wanted) {
    if (!window) return;
    ScrollContents(window);
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->move(wanted.topLeft());
        window->resize(wanted.size());
        return;
    }
    // The frame around the window's own area, as far as it is known yet (the window
    // system may add its frame only when the window shows).
    window->winId();
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    const QRect fitted = FitInside(QRect(wanted.topLeft(), wanted.size().grownBy(margins)), screen->availableGeometry());
    window->resize(fitted.size().shrunkBy(margins));
    window->move(fitted.topLeft());
}

}  // namespace kvt
