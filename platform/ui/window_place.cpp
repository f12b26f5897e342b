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
#include <vector>

#include "platform/ui/reading_order.h"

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
    // Tab goes from control to control on the page, which scrolls to the one that
    // takes it; a page of text alone is a stop the keys scroll.
    ScrollPageByKeys(scroller);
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

int ScaledEdge(int edge, int extent, int room) {
    if (extent <= 0) return edge;
    return static_cast<int>((static_cast<long long>(edge) * room + extent / 2) / extent);
}

namespace {

constexpr const char* kAreaKeeperName = "KeepsChildrenInArea";

// Watches the size of an MDI area; where it gets smaller than the windows that lay
// in it, they are brought back inside, each where the area at its new size puts it
// from where it lay when the area was last at rest with them.
class AreaKeeper : public QObject {
public:
    explicit AreaKeeper(QMdiArea* area) : QObject(area), area_(area) {
        setObjectName(kAreaKeeperName);
        // The area's own size, not its visible part's: scroll bars that come and go
        // while a window sticks out change the visible part, not the room the
        // windows have.
        area->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The area is compared by the pointer kept at the start: while it is being
        // destroyed its last events still come here, and it is no longer an area to
        // ask.
        if (event->type() == QEvent::Resize && watched == area_) {
            const auto* resize = static_cast<const QResizeEvent*>(event);
            const QSize frame = area_->size() - area_->maximumViewportSize();
            Refit(Room(resize->oldSize() - frame), Room(resize->size() - frame));
        }
        return false;
    }

private:
    static QRect Room(const QSize& size) { return size.isValid() ? QRect(QPoint(0, 0), size) : QRect(); }

    // A window the keeper has laid: where it lay when the keeper took it, and where
    // the keeper put it since.
    struct Kept {
        QPointer<QMdiSubWindow> child;
        QRect origin;
        QRect given;
    };

    void Refit(const QRect& before, const QRect& now) {
        // (Before its first layout the area held nothing.)
        if (before.isEmpty() || now.isEmpty()) return;
        std::vector<QMdiSubWindow*> shown;
        for (QMdiSubWindow* child : area_->subWindowList())
            if (!child->isHidden() && !child->isMaximized() && !child->isMinimized()) shown.push_back(child);
        // Where a window no longer lies where the keeper put it (the user moved it, an
        // arrangement placed it, a new one came), the windows are taken anew as they
        // lie in the area as it was: those wholly inside are kept. Otherwise each goes
        // where it lay then, laid into the area as it is now: whatever sizes the area
        // passed through on the way (the gap a dragged dock opens as it passes over
        // the edge), the windows end where the area at rest puts them, and back where
        // they were when it comes back.
        const bool anew = std::any_of(shown.begin(), shown.end(), [&](QMdiSubWindow* child) {
            const auto k = std::find_if(kept_.begin(), kept_.end(), [child](const Kept& k) { return k.child == child; });
            return k == kept_.end() ? before.contains(child->geometry()) : child->geometry() != k->given;
        });
        if (anew) {
            kept_.clear();
            for (QMdiSubWindow* child : shown)
                if (before.contains(child->geometry())) kept_.push_back({child, child->geometry(), child->geometry()});
        }
        std::vector<Kept*> laid;
        std::vector<QRect> places;
        for (Kept& k : kept_)
            if (k.child && std::find(shown.begin(), shown.end(), k.child.data()) != shown.end()) {
                laid.push_back(&k);
                places.push_back(k.origin);
            }
        LayIn(places, now.width(), Qt::Horizontal);
        LayIn(places, now.height(), Qt::Vertical);
        for (std::size_t i = 0; i < laid.size(); ++i) {
            QMdiSubWindow* child = laid[i]->child;
            if (child->geometry() != places[i]) child->setGeometry(places[i]);
            // A window that cannot be as small as its share stays inside all the same.
            if (!now.contains(child->geometry())) child->setGeometry(FitInside(child->geometry(), now));
            laid[i]->given = child->geometry();
        }
    }

    // Lays the windows into an area `room` long along one axis. Those that fit stay
    // where they are. One that passes the area keeps its share of the windows' span
    // along the axis (from the area's start to the end of the farthest): its edges
    // go to the same part of the area that they held of the span; so do the windows
    // laid edge to edge with it (a pixel apart at most, side by side across the
    // axis), and theirs, on and on. The tiles of an arrangement stay tiles, windows
    // past the new edge keep their order, none ends on another, and a window that
    // merely lies in the area stays where it is.
    static void LayIn(std::vector<QRect>& places, int room, Qt::Orientation axis) {
        const bool horizontal = axis == Qt::Horizontal;
        const auto start = [horizontal](const QRect& r) { return horizontal ? r.left() : r.top(); };
        const auto end = [horizontal](const QRect& r) { return horizontal ? r.left() + r.width() : r.top() + r.height(); };
        const auto side = [horizontal](const QRect& r) { return horizontal ? std::pair(r.top(), r.top() + r.height())
                                                                   : std::pair(r.left(), r.left() + r.width()); };
        const auto edgeToEdge = [&](const QRect& a, const QRect& b) {
            const auto [aFrom, aTo] = side(a);
            const auto [bFrom, bTo] = side(b);
            const int gap = start(b) - end(a), back = start(a) - end(b);
            return aFrom < bTo && bFrom < aTo && ((gap >= 0 && gap <= 1) || (back >= 0 && back <= 1));
        };
        std::vector<bool> shares(places.size());
        for (std::size_t i = 0; i < places.size(); ++i) shares[i] = end(places[i]) > room;
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t i = 0; i < places.size(); ++i)
                for (std::size_t j = 0; j < places.size() && !shares[i]; ++j)
                    if (shares[j] && edgeToEdge(places[i], places[j])) shares[i] = grew = true;
        }
        int extent = 0;
        for (std::size_t i = 0; i < places.size(); ++i)
            if (shares[i]) extent = std::max(extent, end(places[i]));
        if (extent <= room) return;
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (!shares[i]) continue;
            QRect& r = places[i];
            const int from = ScaledEdge(start(r), extent, room), to = ScaledEdge(end(r), extent, room);
            if (horizontal) {
                r.setLeft(from);
                r.setWidth(to - from);
            } else {
                r.setTop(from);
                r.setHeight(to - from);
            }
        }
    }

    QMdiArea* area_;
    std::vector<Kept> kept_;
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

QRect ScreenFreeArea(const QWidget* window) {
    const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

namespace {

constexpr const char* kKeeperName = "KeepsItsPlace";

bool Framed(const QWidget* window) { return window->frameGeometry() != window->geometry(); }

// The keeper of a window of its own: places it by the rule it was given at its show,
// and again once the window manager has framed it (before, its frame was reckoned
// with an estimate, or none), and keeps it in the rule's room, or on the screen,
// while it settles; later in the show, a change of its size by the program places it
// by its rule again; what the user's hand does to it is his.
//
// One look every 50 ms from each show for as long as the window settles: the frame
// is looked for at the window's events too, but a window the manager frames where
// it stands gets no event of its own for it; and a window manager frames a window
// some time after it maps it, and tells nothing of it but the frame's extents, and
// the window's own contents may still make it grow (a page filled after the show),
// so that neither a look at the show nor one at the first paint sees the frame where
// it comes to rest on a busy desktop. The window has settled once its frame has come
// and kWindowSettleMs have passed since its show or its framed place (without a
// window manager no frame comes: it is waited for ten seconds from the show).
//
// A move or a resize of the user's hand ends the keeping until the program shows
// the window again (a restore of the minimised program is no new show), and the
// window stays where he put it, on the screen or partly off it. Later the program
// may still make the window grow: a window wholly on the screen before stays so.
class OwnWindowKeeper : public QObject {
public:
    explicit OwnWindowKeeper(QWidget* window) : QObject(window), window_(window) {
        setObjectName(kKeeperName);
        window->installEventFilter(this);
        look_.setInterval(50);
        connect(&look_, &QTimer::timeout, this, [this] { Look(); });
    }

    // The program's place for the window: now where it shows, else at its show.
    void Place(OwnWindowRule rule) {
        rule_ = std::move(rule);
        if (!window_->isVisible()) {
            placeAtShow_ = true;
            return;
        }
        PlaceNow();
        Settle();
    }
    // The window is kept inside its room still (see kWindowSettleMs).
    bool Settling() const { return look_.isActive(); }
    // From now on for a while, and at once.
    void Settle() {
        WatchHandle();
        since_.start();
        Asked(window_->geometry());
        if (window_->isVisible()) look_.start();
        Check();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == handle_) {
            if (event->type() == QEvent::Expose) TryFramed();
            return false;
        }
        if (watched != window_) return false;
        switch (event->type()) {
            case QEvent::Show:
                // Placed before the window system maps it.
                if (placeAtShow_) {
                    placeAtShow_ = false;
                    PlaceNow();
                }
                // After the show has run: the window has its place by then.
                QTimer::singleShot(0, this, [this] { Settle(); });
                TryFramed();
                break;
            case QEvent::Hide:
                look_.stop();
                // The place and the room were the show's.
                rule_ = nullptr;
                framePending_ = false;
                // Closed by the program, it shows anew next time; minimised with the
                // program, it comes back where the user had put it.
                if (!event->spontaneous()) userPlaced_ = false;
                break;
            case QEvent::Move:
            case QEvent::Resize:
                if (!event->spontaneous()) {
                    // The program's own request.
                    Asked(window_->geometry());
                    if (event->type() == QEvent::Resize && !look_.isActive() && !checking_) {
                        const auto* resize = static_cast<const QResizeEvent*>(event);
                        GrownByTheProgram(resize->oldSize());
                    }
                } else if (ByTheUser()) {
                    userPlaced_ = true;
                    framePending_ = false;
                    look_.stop();
                    break;
                }
                TryFramed();
                if (look_.isActive()) QTimer::singleShot(0, this, [this] { Check(); });
                break;
            case QEvent::Paint:
                TryFramed();
                break;
            default:
                break;
        }
        return false;
    }

private:
    void Look() {
        // (A look for the frame first: the program may have been busy since the show.)
        TryFramed();
        if (framePending_ && since_.hasExpired(kFrameWaitMs)) framePending_ = false;
        const bool settled = !framePending_ && since_.hasExpired(kWindowSettleMs);
        if (settled) look_.stop();
        Check();
        if (settled) AskAgain();
    }
    // A window manager on a busy desktop may answer the place asked once the window
    // was framed with that place's position and the size asked at its show, and tell
    // the program nothing of it (seen with openbox): the window then stands larger
    // than the program knows, over what its room keeps it off. Once it has settled,
    // its place is asked for once more. A request for the place the program believes
    // the window has sends nothing, so it goes by a pixel's change in its height and
    // back.
    void AskAgain() {
        if (userPlaced_ || !window_->isVisible() || window_->isMinimized() || window_->isMaximized() ||
            window_->isFullScreen())
            return;
        const QRect place = window_->geometry();
        const int step = place.height() > window_->minimumHeight() ? -1 : 1;
        Keep(place.adjusted(0, 0, 0, step));
        Keep(place);
    }
    // The keeper's own request for a place: no growth by the program, nothing to
    // bring inside, until it has been made.
    void Keep(const QRect& place) {
        checking_ = true;
        Asked(place);
        window_->setGeometry(place);
        checking_ = false;
    }
    // Puts the window where its rule says, inside the rule's room; a window that
    // shows before the window manager has framed it is placed again once it has.
    void PlaceNow() {
        if (!rule_) return;
        const QMargins margins = FrameMarginsOf(window_);
        const OwnWindowPlace place = rule_(window_->size().grownBy(margins));
        const QRect room = Room();
        const QRect frame = room.isEmpty() ? place.frame : FitInside(place.frame, room);
        Asked(frame.marginsRemoved(margins));
        PlaceFrame(window_, frame, margins);
        framePending_ = !Framed(window_);
        WatchHandle();
    }
    // The window system's side of the window too: a window all of whose area its
    // controls paint gets no paint of its own, but its window is exposed.
    void WatchHandle() {
        if (handle_ || !window_->windowHandle()) return;
        handle_ = window_->windowHandle();
        handle_->installEventFilter(this);
    }
    void TryFramed() {
        // Framed and shown: the manager may tell the frame's extents before it has
        // taken the window in hand, and would then place it where it was asked first.
        const QWindow* handle = window_->windowHandle();
        if (!framePending_ || !window_->isVisible() || !handle || !handle->isExposed() || !Framed(window_)) return;
        framePending_ = false;
        // After the event: it may come in the middle of a paint or a hide. Not over a
        // place the user has given the window meanwhile (a busy program may see the
        // frame late).
        QTimer::singleShot(0, this, [this] {
            if (userPlaced_ || !rule_ || !window_->isVisible()) return;
            PlaceNow();
            Settle();
        });
    }
    void Check() {
        if (!userPlaced_) BringInside();
    }
    // Brings the frame back inside the room, moved as little as it takes and cut to
    // the room where it is larger.
    void BringInside() {
        // A minimised window stays as the user left it: the window system brings
        // back a window whose place is set (and the whole program with it); it is
        // looked at again when it shows.
        if (!window_->isVisible() || window_->isMinimized() || checking_) return;
        const QRect room = Room();
        if (room.isEmpty()) return;
        const QMargins margins = FrameMarginsOf(window_);
        const QRect frame = window_->geometry().marginsAdded(margins);
        if (!room.contains(frame)) Keep(FitInside(frame, room).marginsRemoved(margins));
    }
    // The rule's room on the screen's free area while it settles; the free area where
    // the rule gives none or it lies off the screen.
    QRect Room() const {
        const QRect free = ScreenFreeArea(window_);
        const QRect part = rule_ ? rule_(window_->size().grownBy(FrameMarginsOf(window_))).room.intersected(free) : QRect();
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
    // places a window before it shows it.) Told of the mixed answer a busy window
    // manager may give (see AskAgain), a position and a size the program both asked
    // for are the manager's answer still.
    bool ByTheUser() const {
        const QWindow* handle = window_->windowHandle();
        if (!handle || !handle->isExposed() || KnownFrameMargins(window_).isNull()) return false;
        const QRect now = window_->geometry();
        bool position = false, size = false;
        for (const QRect& r : asked_) {
            if (r.isNull()) continue;
            position = position || r.topLeft() == now.topLeft();
            size = size || r.size() == now.size();
        }
        return !(position && size);
    }
    // The program made a shown window larger or smaller after it settled (its
    // contents came late, on a busy machine seconds after its show): one the program
    // gave a place for this show is placed again by its rule, so that it stays clear
    // of what the rule keeps it off; one without, whose frame was wholly on the
    // screen, is brought back inside it.
    void GrownByTheProgram(const QSize& before) {
        if (!window_->isVisible() || !before.isValid()) return;
        if (rule_ && !userPlaced_) {
            QTimer::singleShot(0, this, [this] {
                if (userPlaced_ || !rule_ || !window_->isVisible() || window_->isMinimized() || checking_) return;
                checking_ = true;
                PlaceNow();
                checking_ = false;
            });
            return;
        }
        const QMargins margins = FrameMarginsOf(window_);
        const QRect was = QRect(window_->geometry().topLeft(), before).marginsAdded(margins);
        if (Room().contains(was)) QTimer::singleShot(0, this, [this] { BringInside(); });
    }

    // How long a shown window waits for its frame: a busy desktop frames a window in
    // well under that.
    static constexpr qint64 kFrameWaitMs = 10000;
    QWidget* window_;
    QPointer<QWindow> handle_;
    OwnWindowRule rule_;
    bool placeAtShow_ = false;
    bool framePending_ = false;
    QTimer look_;
    QElapsedTimer since_;
    bool checking_ = false;
    bool userPlaced_ = false;
    std::array<QRect, 8> asked_{};
    std::size_t next_ = 0;
};

// The window's keeper, if it has one yet.
OwnWindowKeeper* FoundKeeper(const QWidget* window) {
    return static_cast<OwnWindowKeeper*>(window->findChild<QObject*>(kKeeperName, Qt::FindDirectChildrenOnly));
}

OwnWindowKeeper* KeeperOf(QWidget* window) {
    OwnWindowKeeper* keeper = FoundKeeper(window);
    return keeper ? keeper : new OwnWindowKeeper(window);
}

}  // namespace

void PlaceOwnWindow(QWidget* window, OwnWindowRule rule) {
    if (window) KeeperOf(window)->Place(std::move(rule));
}

void KeepOnScreen(QWidget* window) {
    if (window) KeeperOf(window)->Settle();
}

bool WindowSettling(const QWidget* window) {
    const OwnWindowKeeper* keeper = window ? FoundKeeper(window) : nullptr;
    return keeper && keeper->Settling();
}

}  // namespace kvt
