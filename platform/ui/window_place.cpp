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
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>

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
    // The frame around the page shows nothing of a focus: Tab goes from control to
    // control on the page, which scrolls to the one that takes it.
    scroller->setFocusPolicy(Qt::NoFocus);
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

constexpr const char* kAreaKeeperName = "KeepsChildrenInArea";

// Watches the size of an MDI area's visible part; where it gets smaller, the
// windows that lay wholly in it are brought back inside.
class AreaKeeper : public QObject {
public:
    explicit AreaKeeper(QMdiArea* area) : QObject(area), area_(area), viewport_(area->viewport()) {
        setObjectName(kAreaKeeperName);
        viewport_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The viewport is compared by the pointer kept at the start: while the area is
        // being destroyed its children's last events still come here, and it is no
        // longer an area to ask.
        if (event->type() == QEvent::Resize && watched == viewport_) {
            const auto* resize = static_cast<const QResizeEvent*>(event);
            Refit(QRect(QPoint(0, 0), resize->oldSize()), QRect(QPoint(0, 0), resize->size()));
        }
        return false;
    }

private:
    void Refit(const QRect& before, const QRect& now) const {
        // (Before its first layout the area held nothing.)
        if (before.isEmpty() || now.isEmpty() || now.contains(before)) return;
        for (QMdiSubWindow* child : area_->subWindowList()) {
            if (child->isHidden() || child->isMaximized() || child->isMinimized()) continue;
            const QRect place = child->geometry();
            if (before.contains(place) && !now.contains(place)) child->setGeometry(FitInside(place, now));
        }
    }

    QMdiArea* area_;
    QWidget* viewport_;
};

}  // namespace

void KeepChildrenInArea(QMdiArea* area) {
    if (!area || area->findChild<QObject*>(kAreaKeeperName, Qt::FindDirectChildrenOnly)) return;
    new AreaKeeper(area);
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

bool Framed(const QWidget* window) { return window->frameGeometry() != window->geometry(); }

// The user has moved or resized the window since it last showed (its screen keeper
// saw it).
bool PlacedByTheUser(const QWidget* window);

// Runs an action once, as soon as the window system has framed a window and shows
// it: at the first of the window's events that finds it so, or at a look every 50 ms
// from its show, since a window the manager frames where it stands gets no event of
// its own for it. Forgotten when the window hides first, or when no frame came within
// ten seconds of the show (no window manager; a busy desktop frames a window in
// well under that).
class FrameWaiter : public QObject {
public:
    FrameWaiter(QWidget* window, std::function<void()> run) : QObject(window), window_(window), run_(std::move(run)) {
        setObjectName(kFrameWaiterName);
        window->installEventFilter(this);
        // The window system's side of it too: a window all of whose area its controls
        // paint gets no paint of its own, but its window is exposed.
        if ((handle_ = window->windowHandle())) handle_->installEventFilter(this);
        look_.setInterval(50);
        connect(&look_, &QTimer::timeout, this, [this] {
            // (A look first: the program may have been busy since the show.)
            Try();
            if (!done_ && since_.hasExpired(kWaitMs)) Finish();
        });
        if (window->isVisible()) Look();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((watched != window_ && watched != handle_) || done_) return false;
        switch (event->type()) {
            case QEvent::Hide:
                if (watched == window_) Finish();
                break;
            case QEvent::Show:
                if (watched == window_) Look();
                Try();
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Paint:
            case QEvent::Expose:
                Try();
                break;
            default:
                break;
        }
        return false;
    }

private:
    void Look() {
        since_.start();
        look_.start();
    }
    void Try() {
        // Framed and shown: the manager may tell the frame's extents before it has
        // taken the window in hand, and would then place it where it was asked first.
        const QWindow* handle = window_->windowHandle();
        if (done_ || !window_->isVisible() || !handle || !handle->isExposed() || !Framed(window_)) return;
        Finish();
        // After the event: it may come in the middle of a paint or a hide. Not over a
        // place the user has given the window meanwhile (a busy program may see the
        // frame late).
        QTimer::singleShot(0, window_, [window = window_, run = run_] {
            if (!PlacedByTheUser(window)) run();
        });
    }
    void Finish() {
        done_ = true;
        look_.stop();
        setObjectName(QString());
        window_->removeEventFilter(this);
        if (handle_) handle_->removeEventFilter(this);
        deleteLater();
    }

    static constexpr qint64 kWaitMs = 10000;
    QWidget* window_;
    QPointer<QWindow> handle_;
    std::function<void()> run_;
    QTimer look_;
    QElapsedTimer since_;
    bool done_ = false;
};

}  // namespace

void PlaceWhenFramed(QWidget* window, std::function<void()> place) {
    if (!window) return;
    new FrameWaiter(window, std::move(place));
}

namespace {

constexpr const char* kKeeperName = "KeepsOnScreen";

// Keeps a window of its own inside the free area of its screen while it settles:
// for a few seconds from each show, every move and resize, and a look every fifth
// of a second, bring its frame back inside where it passes the area. A window
// manager frames a window some time after it maps it, and tells nothing of it but
// the frame's extents, and the window's own contents may still make it grow (a
// page filled after the show): neither a look at the show nor one at the first
// paint sees the frame where it comes to rest on a busy desktop.
// What the user does is his: a move or a resize of his hand ends the keeping until
// the program shows the window again (a restore of the minimised program is no new
// show), and the window stays where he put it, on the screen or partly off it. Later
// the program may still make the window grow: a window wholly on the screen before
// stays so.
class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QWidget* window) : QObject(window), window_(window) {
        setObjectName(kKeeperName);
        window->installEventFilter(this);
        look_.setInterval(200);
        connect(&look_, &QTimer::timeout, this, [this] {
            const bool settled = since_.hasExpired(kSettleMs);
            if (settled) look_.stop();
            Check();
            // The room it was placed in holds while it settles; after, the screen's.
            if (settled) room_ = nullptr;
        });
    }
    // From now on for a while, and at once.
    void Settle() {
        since_.start();
        Asked(window_->geometry());
        if (window_->isVisible()) look_.start();
        Check();
    }
    void Check() {
        if (!userPlaced_) BringInside();
    }
    bool UserPlaced() const { return userPlaced_; }
    // The part of the screen the window is kept in while it settles from now on;
    // none for the screen's free area.
    void SetRoom(std::function<QRect()> room) { room_ = std::move(room); }
    void BringInside() {
        // A minimised window stays as the user left it: the window system brings
        // back a window whose place is set (and the whole program with it); it is
        // looked at again when it shows.
        if (!window_->isVisible() || window_->isMinimized() || checking_) return;
        const QRect room = Room();
        if (room.isEmpty()) return;
        const QMargins margins = FrameMarginsOf(window_);
        const QRect frame = window_->geometry().marginsAdded(margins);
        if (room.contains(frame)) return;
        checking_ = true;
        const QRect place = FitInside(frame, room).marginsRemoved(margins);
        Asked(place);
        window_->setGeometry(place);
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
                room_ = nullptr;
                // Closed by the program, it shows anew next time; minimised with the
                // program, it comes back where the user had put it.
                if (!event->spontaneous()) userPlaced_ = false;
                break;
            case QEvent::Move:
            case QEvent::Resize:
                if (!event->spontaneous()) {
                    // The program's own request.
                    Asked(window_->geometry());
                    if (event->type() == QEvent::Resize && !look_.isActive()) {
                        const auto* resize = static_cast<const QResizeEvent*>(event);
                        GrownByTheProgram(resize->oldSize());
                    }
                } else if (ByTheUser()) {
                    userPlaced_ = true;
                    look_.stop();
                    break;
                }
                if (look_.isActive()) QTimer::singleShot(0, this, [this] { Check(); });
                break;
            default:
                break;
        }
        return false;
    }

private:
    QRect Room() const {
        const QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
        const QRect free = screen ? screen->availableGeometry() : QRect();
        const QRect part = room_ ? room_().intersected(free) : QRect();
        return part.isEmpty() ? free : part;
    }
    // A place the program asked for (the window system's answer to it is no move
    // of the user's); the last few are kept, since answers may come late.
    void Asked(const QRect& place) {
        asked_[next_] = place;
        next_ = (next_ + 1) % asked_.size();
    }
    // The window system moved or resized a window that it has framed and shows, to
    // a place the program did not ask for: the user's hand. (The manager frames and
    // places a window before it shows it.)
    bool ByTheUser() const {
        const QWindow* handle = window_->windowHandle();
        if (!handle || !handle->isExposed() || KnownFrameMargins(window_).isNull()) return false;
        return std::find(asked_.begin(), asked_.end(), window_->geometry()) == asked_.end();
    }
    // The program made a shown window larger: where its frame was wholly on the
    // screen, it is brought back inside.
    void GrownByTheProgram(const QSize& before) {
        if (!window_->isVisible() || !before.isValid()) return;
        const QMargins margins = FrameMarginsOf(window_);
        const QRect was = QRect(window_->geometry().topLeft(), before).marginsAdded(margins);
        if (Room().contains(was)) QTimer::singleShot(0, this, [this] { BringInside(); });
    }

    static constexpr qint64 kSettleMs = kWindowSettleMs;
    QWidget* window_;
    std::function<QRect()> room_;
    QTimer look_;
    QElapsedTimer since_;
    bool checking_ = false;
    bool userPlaced_ = false;
    std::array<QRect, 8> asked_{};
    std::size_t next_ = 0;
};

ScreenKeeper* FindKeeper(const QWidget* window) {
    return static_cast<ScreenKeeper*>(window->findChild<QObject*>(kKeeperName, Qt::FindDirectChildrenOnly));
}

bool PlacedByTheUser(const QWidget* window) {
    const ScreenKeeper* keeper = FindKeeper(window);
    return keeper && keeper->UserPlaced();
}

ScreenKeeper* KeeperOf(QWidget* window) {
    ScreenKeeper* keeper = FindKeeper(window);
    return keeper ? keeper : new ScreenKeeper(window);
}

}  // namespace

// (A room given to the window before, for the settling under way, still holds.)
void KeepOnScreen(QWidget* window) {
    if (window) KeeperOf(window)->Settle();
}

void KeepInside(QWidget* window, std::function<QRect()> room) {
    if (!window) return;
    ScreenKeeper* keeper = KeeperOf(window);
    keeper->SetRoom(std::move(room));
    keeper->Settle();
}

}  // namespace kvt
