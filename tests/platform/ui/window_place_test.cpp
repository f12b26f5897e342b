// Where a window goes: inside the room it lives in, at the place and size it asks
// for when they fit, else brought inside (moved, or kept at its corner) and cut.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <initializer_list>
#include <vector>

#include "platform/ui/window_place.h"

namespace kvt {
namespace {

// A shown top-level window for the windows under test to belong to.
class ShownOwner : public QWidget {
public:
    ShownOwner() {
        resize(400, 300);
        show();
        QApplication::processEvents();
    }
};

TEST(WindowPlace, FitInsideTheRoom) {
    const QRect room(0, 0, 657, 550);
    const struct {
        QRect wanted;
        Fitting fitting;
        QRect placed;
    } cases[] = {
        {QRect(10, 5, 530, 500), Fitting::MoveInside, QRect(10, 5, 530, 500)},     // fits: as asked
        {QRect(-454, 5, 850, 690), Fitting::MoveInside, QRect(0, 0, 657, 550)},    // larger: cut, at the corner
        {QRect(300, 100, 500, 400), Fitting::MoveInside, QRect(157, 100, 500, 400)},  // moved back inside
        {QRect(0, 60, 973, 547), Fitting::KeepCorner, QRect(0, 60, 657, 490)},     // a cascaded chart: top kept
        {QRect(-5, 700, 100, 100), Fitting::KeepCorner, QRect(0, 549, 100, 1)},    // corner brought inside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted.x());
        EXPECT_EQ(FitInside(c.wanted, room, c.fitting), c.placed);
    }
}

TEST(WindowPlace, AnMdiChildStaysInTheAreaAndItsContentsScroll) {
    QMdiArea area;
    area.resize(400, 300);
    area.show();
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    auto* wide = new QLabel(QStringLiteral("a caption that needs its whole width"), form);
    wide->setMinimumSize(700, 500);
    column->addWidget(wide);
    QMdiSubWindow* child = area.addSubWindow(form);
    PlaceMdiChild(child, QRect(50, 20, 850, 690));
    QApplication::processEvents();
    EXPECT_TRUE(area.viewport()->rect().contains(child->geometry()));
    // The label keeps its size on a page that scrolls inside the window.
    EXPECT_GE(wide->width(), 700);
    auto* scroller = form->findChild<QScrollArea*>("ContentsScroller", Qt::FindDirectChildrenOnly);
    ASSERT_NE(scroller, nullptr);
    EXPECT_TRUE(scroller->widget()->isAncestorOf(wide));
    // Placed again, the window is not wrapped a second time.
    PlaceMdiChild(child, QRect(0, 0, 100, 100));
    EXPECT_EQ(form->findChildren<QScrollArea*>("ContentsScroller").size(), 1);
}

// An MDI area of 600 x 400 without a frame or scroll bars, its keeper at work, and a
// window for each place.
struct KeptArea {
    explicit KeptArea(std::initializer_list<QRect> places, bool scrollBars = false) {
        const Qt::ScrollBarPolicy bars = scrollBars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
        area.setHorizontalScrollBarPolicy(bars);
        area.setVerticalScrollBarPolicy(bars);
        area.setFrameShape(QFrame::NoFrame);
        area.resize(600, 400);
        KeepChildrenInArea(&area);
        area.show();
        for (const QRect& place : places) {
            QMdiSubWindow* child = area.addSubWindow(new QWidget);
            child->setMinimumSize(50, 50);
            child->show();
            child->setGeometry(place);
            children.push_back(child);
        }
        QApplication::processEvents();
    }
    void Resize(const QSize& size) {
        area.resize(size);
        QApplication::processEvents();
    }
    std::vector<QRect> Places() const {
        std::vector<QRect> out;
        for (const QMdiSubWindow* child : children) out.push_back(child->geometry());
        return out;
    }
    QMdiArea area;
    std::vector<QMdiSubWindow*> children;
};

// The area narrows or shortens under its windows (a dock beside it, a panel shown):
// a window that lay wholly in it and passes the new edge keeps its share of the
// windows' span, and is cut to the area where it is larger; one that still fits,
// one that already passed the edge, and a maximised one, are the user's and the
// area's own to keep.
TEST(WindowPlace, WindowsWhollyInTheAreaStayInItWhenItGetsSmaller) {
    const struct {
        const char* what;
        QSize newSize;
        QRect before;
        QRect after;
    } cases[] = {
        // Its left edge at 200 of 580, its right at the area's new edge.
        {"narrowed by a dock: laid in", QSize(500, 400), QRect(200, 10, 380, 300), QRect(172, 10, 328, 300)},
        {"shortened: laid in", QSize(600, 300), QRect(10, 150, 200, 200), QRect(10, 129, 200, 171)},
        {"larger than the new area: cut", QSize(300, 400), QRect(0, 0, 450, 300), QRect(0, 0, 300, 300)},
        {"still inside: left", QSize(500, 400), QRect(20, 20, 300, 200), QRect(20, 20, 300, 200)},
        {"passed the edge before: left", QSize(500, 400), QRect(450, 20, 300, 200), QRect(450, 20, 300, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeptArea kept({c.before});
        ASSERT_EQ(kept.area.viewport()->size(), QSize(600, 400));
        kept.Resize(c.newSize);
        EXPECT_EQ(kept.children[0]->geometry(), c.after);
    }
    // A maximised window follows the area by itself.
    QMdiArea area;
    area.resize(600, 400);
    KeepChildrenInArea(&area);
    area.show();
    QMdiSubWindow* child = area.addSubWindow(new QWidget);
    child->showMaximized();
    QApplication::processEvents();
    area.resize(500, 300);
    QApplication::processEvents();
    EXPECT_TRUE(child->isMaximized());
    EXPECT_EQ(child->geometry(), area.viewport()->rect());
}

// Tiles stay tiles, windows beyond the new edge end apart in their order, a window
// that merely lies in the area stays, and the windows' places depend on the area at
// rest only: whatever sizes it passed through on the way (the gap a dragged dock
// opens), they end where a straight change puts them, and back where they were
// when the area comes back. Moved by the user meanwhile, they are taken anew where
// he put them.
TEST(WindowPlace, WindowsKeepTheirOrderWhateverSizesTheAreaPassesThrough) {
    const std::initializer_list<QRect> tiles = {QRect(0, 0, 200, 400), QRect(200, 0, 200, 400),
                                                 QRect(400, 0, 200, 400)};
    KeptArea kept(tiles);
    kept.Resize(QSize(300, 400));
    kept.Resize(QSize(450, 400));
    EXPECT_EQ(kept.Places(), (std::vector<QRect>{QRect(0, 0, 150, 400), QRect(150, 0, 150, 400), QRect(300, 0, 150, 400)}));
    kept.Resize(QSize(600, 400));
    EXPECT_EQ(kept.Places(), std::vector<QRect>(tiles));
    // Tiles a pixel apart, in two rows, under a small window that fits: the tiles
    // shrink, the small window stays.
    KeptArea grid({QRect(0, 0, 299, 199), QRect(300, 0, 300, 199), QRect(0, 200, 299, 200), QRect(300, 200, 300, 200),
                   QRect(5, 5, 150, 120)});
    grid.Resize(QSize(480, 400));
    EXPECT_EQ(grid.Places(), (std::vector<QRect>{QRect(0, 0, 239, 199), QRect(240, 0, 240, 199), QRect(0, 200, 239, 200),
                                                 QRect(240, 200, 240, 200), QRect(5, 5, 150, 120)}));
    // Two windows past the new edge, cascaded: apart, in their order.
    KeptArea cascade({QRect(0, 0, 400, 300), QRect(60, 30, 400, 300), QRect(120, 60, 400, 300)});
    cascade.Resize(QSize(420, 400));
    const std::vector<QRect> laid = cascade.Places();
    for (std::size_t i = 0; i < laid.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(QRect(0, 0, 420, 400).contains(laid[i]));
        if (i > 0) {
            EXPECT_GT(laid[i].left(), laid[i - 1].left());
        }
    }
    // The user moves a window: taken as he put it, the others as they lie.
    kept.Resize(QSize(450, 400));
    kept.children[0]->setGeometry(10, 10, 100, 100);
    const std::vector<QRect> put = kept.Places();
    kept.Resize(QSize(600, 400));
    EXPECT_EQ(kept.Places(), put);
}

// A window sticking out of the area brings up its scroll bars: they narrow what
// shows of the area, not the room the other windows have, which stay.
TEST(WindowPlace, ScrollBarsMoveNoWindow) {
    KeptArea kept({QRect(0, 0, 300, 400), QRect(300, 0, 300, 400)}, true);
    kept.children[0]->resize(300, 500);
    QApplication::processEvents();
    ASSERT_LT(kept.area.viewport()->width(), 600) << "no scroll bar came";
    EXPECT_EQ(kept.children[1]->geometry(), QRect(300, 0, 300, 400));
}

TEST(WindowPlace, AWindowPlacedBeforeItsFirstShowHasItsFrameWhereAsked) {
    ShownOwner owner;
    const QMargins ownerMargins = FrameMarginsOf(&owner);
    // Not framed yet: the owner's frame is the estimate.
    QWidget window(&owner, Qt::Window);
    window.resize(300, 200);
    const QMargins margins = FrameMarginsOf(&window);
    EXPECT_EQ(margins, ownerMargins);
    const QRect frame(QPoint(120, 90), QSize(300, 200).grownBy(margins));
    PlaceFrame(&window, frame, margins);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.geometry(), frame.marginsRemoved(margins));
    EXPECT_EQ(window.frameGeometry(), frame);
    // A window without a frame takes none.
    QWidget bare(&owner, Qt::Window | Qt::FramelessWindowHint);
    EXPECT_TRUE(FrameMarginsOf(&bare).isNull());
}

// A shown window whose frame passes the screen comes back inside it, cut to the
// screen where it is larger; one inside stays where it is.
TEST(WindowPlace, KeepOnScreenBringsTheFrameInside) {
    ShownOwner owner;
    const QRect room = owner.screen()->availableGeometry();
    const struct {
        const char* what;
        QRect wanted;  // the window's own area
    } cases[] = {
        {"below the screen", QRect(100, room.bottom() - 150, 300, 200)},
        {"taller than the screen", QRect(50, 10, 300, room.height() + 40)},
        {"right of the screen", QRect(room.right() - 100, 40, 300, 200)},
        {"inside", QRect(60, 80, 300, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window(&owner, Qt::Tool);
        window.setGeometry(c.wanted);
        window.show();
        QApplication::processEvents();
        KeepOnScreen(&window);
        QApplication::processEvents();
        EXPECT_TRUE(room.contains(window.frameGeometry()));
        if (room.contains(c.wanted.marginsAdded(FrameMarginsOf(&window)))) {
            EXPECT_EQ(window.geometry(), c.wanted);
        }
    }
}

// While it settles after its show, a window that grows past the screen (a page
// filled after the show, a frame that comes late) is brought back inside; once it
// has settled, the user may put it where he likes.
TEST(WindowPlace, KeepOnScreenHoldsTheWindowInsideWhileItSettles) {
    ShownOwner owner;
    const QRect room = owner.screen()->availableGeometry();
    QWidget window(&owner, Qt::Tool);
    window.setGeometry(room.right() - 320, 40, 300, 200);
    KeepOnScreen(&window);
    window.show();
    QApplication::processEvents();
    window.resize(600, 200);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(room.contains(window.frameGeometry())) << window.x() << "," << window.y();
    EXPECT_EQ(window.size(), QSize(600, 200));
}

// A window placed in a part of the screen (the main window's work area) is kept
// there while it settles: grown past the part's bottom, or put above it, it comes
// back inside, cut to it; hidden and shown again, only the screen holds it.
TEST(WindowPlace, APlacedWindowIsKeptInItsRoomWhileItSettles) {
    ShownOwner owner;
    const QRect screen = owner.screen()->availableGeometry();
    const QRect room(screen.left() + 100, screen.top() + 100, 400, 300);
    QWidget window(&owner, Qt::Tool);
    window.resize(300, 200);
    PlaceOwnWindow(&window, [room](const QSize& frame) { return OwnWindowPlace{QRect(room.topLeft(), frame), room}; });
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.frameGeometry().topLeft(), room.topLeft());
    for (const QRect& place : {QRect(room.left(), room.top(), 300, 360), QRect(room.left(), room.top() - 20, 300, 200)}) {
        window.setGeometry(place);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_TRUE(room.contains(window.frameGeometry()))
            << window.x() << "," << window.y() << " " << window.width() << "x" << window.height();
    }
    window.hide();
    window.show();
    QApplication::processEvents();
    window.setGeometry(room.left(), room.top() - 20, 300, 200);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(window.geometry(), QRect(room.left(), room.top() - 20, 300, 200));
}

// The place a window is given before it shows is taken at its show: the last one
// given where two parts of the program give it one (the stock report's own, then
// the main window's).
TEST(WindowPlace, AWindowGivenAPlaceBeforeItShowsTakesTheLastOneAtItsShow) {
    ShownOwner owner;
    const QRect screen = owner.screen()->availableGeometry();
    QWidget window(&owner, Qt::Tool);
    window.resize(200, 100);
    const QPoint first = screen.topLeft() + QPoint(300, 200), last = screen.topLeft() + QPoint(40, 30);
    const auto at = [](QPoint corner) {
        return [corner](const QSize& frame) { return OwnWindowPlace{QRect(corner, frame), QRect()}; };
    };
    PlaceOwnWindow(&window, at(first));
    PlaceOwnWindow(&window, at(last));
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.frameGeometry().topLeft(), last);
}

// A window the user has minimised (with the whole program, say) keeps its place
// while minimised: a place set on it would bring it back.
TEST(WindowPlace, KeepOnScreenLeavesAMinimisedWindowAlone) {
    ShownOwner owner;
    const QRect room = owner.screen()->availableGeometry();
    QWidget window(&owner, Qt::Tool);
    window.setGeometry(100, room.bottom() - 150, 300, 200);
    window.show();
    QApplication::processEvents();
    window.setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    ASSERT_TRUE(window.isMinimized());
    const QRect left = window.geometry();
    KeepOnScreen(&window);
    QApplication::processEvents();
    EXPECT_EQ(window.geometry(), left);
    EXPECT_TRUE(window.isMinimized());
}

}  // namespace
}  // namespace kvt
