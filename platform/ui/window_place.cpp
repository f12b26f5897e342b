#include "platform/ui/window_place.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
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

namespace {

// Moves a widget's layout and controls onto a page inside a scroll area that fills
// the widget.
void WrapInScroller(QWidget* window) {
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

}  // namespace

void ScrollContents(QWidget* window) {
    if (!window || Scroller(window)) return;
    // Each page of a tab widget scrolls on its own, so that the tallest page does not
    // make every page of the window scroll.
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (QWidget* page = tabs->widget(i); page->layout() && !qobject_cast<QAbstractScrollArea*>(page))
                WrapInScroller(page);
    // A widget whose layout wraps its rows tells so by its size policy: a stack of
    // pages asks the policy before it gives a page the height its rows need.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->layout() && w->layout()->hasHeightForWidth() && !w->sizePolicy().hasHeightForWidth()) {
            QSizePolicy policy = w->sizePolicy();
            policy.setHeightForWidth(true);
            w->setSizePolicy(policy);
        }
    WrapInScroller(window);
}

void PlaceMdiChild(QMdiSubWindow* child, const QRect& wanted, Fitting fitting) {
    if (!child) return;
    if (QWidget* form = child->widget()) ScrollContents(form);
    // The work area as it is now: a panel shown or hidden just before has its place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect room = child->mdiArea() ? child->mdiArea()->viewport()->rect() : QRect();
    child->setGeometry(room.isEmpty() ? wanted : FitInside(wanted, room, fitting));
}

namespace {

QMargins KnownFrameMargins(QWidget* window) {
    window->winId();
    // The platform window asks the window system when the frame's extents changed;
    // the widget's own frame is brought up to date only when the window moves.
    if (const QWindow* handle = window->windowHandle()) {
        const QMargins told = handle->frameMargins();
        if (!told.isNull() && told.left() >= 0 && told.top() >= 0 && told.right() >= 0 && told.bottom() >= 0)
            return told;
    }
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    // A window the window system has not framed yet may report a frame smaller than
    // itself.
    if (!frame.contains(inner)) return {};
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

}  // namespace

QMargins FrameMarginsOf(QWidget* window) {
    if (!window || window->windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
    const QMargins own = KnownFrameMargins(window);
    if (!own.isNull()) return own;
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    return owner && owner != window && owner->isVisible() ? KnownFrameMargins(owner) : QMargins();
}

void PlaceFrame(QWidget* window, const QRect& frame, const QMargins& margins) {
    if (window) window->setGeometry(frame.marginsRemoved(margins));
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
    const QMargins margins = FrameMarginsOf(window);
    PlaceFrame(window, FitInside(QRect(wanted.topLeft(), wanted.size().grownBy(margins)), screen->availableGeometry()),
               margins);
}

namespace {

constexpr const char* kFrameWaiterName = "WaitsForItsFrame";

// Runs an action once, on the first event of a window that due accepts; forgets it
// on the first that ends accepts.
class OnceOnEvent : public QObject {
public:
    using Test = std::function<bool(const QEvent&)>;
    OnceOnEvent(QWidget* window, Test due, std::function<void()> run, Test ends = {})
        : QObject(window), window_(window), due_(std::move(due)), run_(std::move(run)), ends_(std::move(ends)) {
        window->installEventFilter(this);
        // The window system's side of it too: a window all of whose area its controls
        // paint gets no paint of its own, but its window is exposed.
        if ((handle_ = window->windowHandle())) handle_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((watched != window_ && watched != handle_) || done_) return false;
        if (ends_ && ends_(*event)) {
            Finish();
        } else if (due_(*event)) {
            Finish();
            // After the event: it may come in the middle of a paint or a hide.
            QTimer::singleShot(0, window_, run_);
        }
        return false;
    }

private:
    void Finish() {
        done_ = true;
        setObjectName(QString());
        window_->removeEventFilter(this);
        if (handle_) handle_->removeEventFilter(this);
        deleteLater();
    }

    QWidget* window_;
    QPointer<QWindow> handle_;
    Test due_;
    std::function<void()> run_;
    Test ends_;
    bool done_ = false;
};

bool Framed(const QWidget* window) { return window->frameGeometry() != window->geometry(); }

}  // namespace

void PlaceWhenFramed(QWidget* window, std::function<void()> place) {
    if (!window) return;
    auto* waiter = new OnceOnEvent(
        window,
        [window](const QEvent& e) {
            const QEvent::Type type = e.type();
            return (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
                    type == QEvent::Paint || type == QEvent::Expose) &&
                   Framed(window);
        },
        std::move(place), [](const QEvent& e) { return e.type() == QEvent::Hide; });
    waiter->setObjectName(kFrameWaiterName);
}

namespace {

constexpr const char* kKeeperName = "KeepsOnScreen";

// Keeps a window of its own inside the free area of its screen while it settles:
// for a few seconds from each show, every move and resize, and a look every fifth
// of a second, bring its frame back inside where it passes the area. A window
// manager frames a window some time after it maps it, and tells nothing of it but
// the frame's extents, and the window's own contents may still make it grow (a
// page filled after the show): neither a look at the show nor one at the first
// paint sees the frame where it comes to rest on a busy desktop. Later the user
// may put the window where he likes.
class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QWidget* window) : QObject(window), window_(window) {
        setObjectName(kKeeperName);
        window->installEventFilter(this);
        look_.setInterval(200);
        connect(&look_, &QTimer::timeout, this, [this] {
            if (since_.hasExpired(kSettleMs)) look_.stop();
            Check();
        });
    }
    // From now on for a while, and at once.
    void Settle() {
        since_.start();
        if (window_->isVisible()) look_.start();
        Check();
    }
    void Check() {
        // A minimised window stays as the user left it: the window system brings
        // back a window whose place is set (and the whole program with it); it is
        // looked at again when it shows.
        if (!window_->isVisible() || window_->isMinimized() || checking_) return;
        const QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        const QMargins margins = FrameMarginsOf(window_);
        const QRect frame = window_->geometry().marginsAdded(margins);
        const QRect room = screen->availableGeometry();
        if (room.contains(frame)) return;
        checking_ = true;
        PlaceFrame(window_, FitInside(frame, room), margins);
        checking_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        switch (event->type()) {
            case QEvent::Show:
                // After the show has run: the window has its place by then.
                QTimer::singleShot(0, this, [this] { Settle(); });
                break;
            case QEvent::Hide:
                look_.stop();
                break;
            case QEvent::Move:
            case QEvent::Resize:
                if (look_.isActive()) QTimer::singleShot(0, this, [this] { Check(); });
                break;
            default:
                break;
        }
        return false;
    }

private:
    static constexpr qint64 kSettleMs = 3000;
    QWidget* window_;
    QTimer look_;
    QElapsedTimer since_;
    bool checking_ = false;
};

}  // namespace

void KeepOnScreen(QWidget* window) {
    if (!window) return;
    auto* keeper = static_cast<ScreenKeeper*>(window->findChild<QObject*>(kKeeperName, Qt::FindDirectChildrenOnly));
    if (!keeper) keeper = new ScreenKeeper(window);
    keeper->Settle();
}

}  // namespace kvt
