// The technical-tools palette's dock as the user moves it on the real desktop: the
// floating palette dragged by its title back over either edge of the main window's
// area, or docked by a double click on its title, is as wide as its arrangement, and
// the area ends where it begins; and
// whatever narrows or moves the area (the dock floated, docked, moved to the other
// side, the browse panel shown or hidden), every window that lay wholly in the area
// stays wholly in it; and charts tiled side by side stay in sight, none under
// another, however the palette is docked again or dragged over the area's edge.
#include <QAbstractButton>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "chart/technical_tools_form.h"
#include "tests/desktop/desktop_fixture.h"
#include "platform/ui/window_hint.h"
#include "tools/fixtures/demo_names.h"
#include "workspace/main_window_state.h"

namespace kvt::test {
namespace {

class PaletteDock : public DesktopFixture {
protected:
    QDockWidget* Dock() const { return Main()->TechnicalToolsDock; }
    QMainWindow* Holder() const { return qobject_cast<QMainWindow*>(Dock()->parentWidget()); }
    QRect Area() const { return OnScreen(Main()->mdiArea()->viewport()); }

    // The floating palette's title on the screen: the dock's own strip above the
    // palette, where the desktop shows the dock.
    QPoint Title() const {
        const QRect dock = X().clientRect(Xid(Dock()));
        const int strip = std::max(4, TechnicalToolsForm->mapTo(Dock(), QPoint(0, 0)).y());
        return {dock.center().x(), dock.top() + strip / 2};
    }

    // The user drags the floating palette by its title over an edge of the area and
    // lets it go there.
    void DragTo(Qt::DockWidgetArea side) {
        const QRect area = Area();
        X().drag(Title(),
                 side == Qt::RightDockWidgetArea ? QPoint(area.right() - 8, area.center().y())
                                                 : QPoint(area.left() + 8, area.center().y()),
                 [] { Pause(40); });
    }

    // The palette docked at side, the area at rest around it.
    void ExpectDocked(Qt::DockWidgetArea side) {
        ASSERT_TRUE(WaitFor([this, side] { return !Dock()->isFloating() && Holder()->dockWidgetArea(Dock()) == side; }))
            << "the palette did not dock " << (side == Qt::RightDockWidgetArea ? "right" : "left") << "\n"
            << DesktopState();
        // The dock's animation ends and the area takes its new size.
        WaitForSteady([this] { return DescribeRect(Area()); });
    }

    // Every window in the area lies wholly inside it.
    void ExpectWindowsInside(const std::string& step) {
        const QRect room = Main()->mdiArea()->viewport()->rect();
        for (QMdiSubWindow* sub : Main()->mdiArea()->subWindowList()) {
            if (!sub->isVisible() || sub->isMinimized() || sub->isMaximized()) continue;
            EXPECT_TRUE(room.contains(sub->geometry()))
                << step << ": \"" << sub->windowTitle().toStdString() << "\" at " << DescribeRect(sub->geometry())
                << " passes the area " << DescribeRect(room);
        }
    }
};

// Docked again by a drag of its title over the right edge, over the left edge, or
// by a double click on its title (back at the side it left).
TEST_P(PaletteDock, DockedAgainItIsAsWideAsItsArrangement) {
    ASSERT_TRUE(X().hasWindowManager());
    ASSERT_TRUE(Dock());
    Main()->OpenChart(fixtures::demo::KnownTaShares()[0].Number, 0, 0);
    Settle();
    enum class Way { DragRight, DragLeft, DoubleClick };
    const struct {
        const char* name;
        Way way;
        Qt::DockWidgetArea side;
    } ways[] = {
        {"dragged over the right edge", Way::DragRight, Qt::RightDockWidgetArea},
        {"dragged over the left edge", Way::DragLeft, Qt::LeftDockWidgetArea},
        {"title double-clicked", Way::DoubleClick, Qt::LeftDockWidgetArea},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        FloatPalette();
        if (HasFatalFailure()) return;
        switch (w.way) {
            case Way::DragRight:
                DragTo(Qt::RightDockWidgetArea);
                break;
            case Way::DragLeft:
                DragTo(Qt::LeftDockWidgetArea);
                break;
            case Way::DoubleClick:
                X().doubleClick(Title());
                break;
        }
        ExpectDocked(w.side);
        if (HasFatalFailure()) return;
        // No more than the dock's own frame beside the palette, and the area ending
        // where the dock begins, once the main window has laid the dock in (on a busy
        // machine the window system's part of it may come late).
        QRect dock, palette, area;
        int gap = 0;
        const auto fits = [&] {
            dock = OnScreen(Dock());
            palette = OnScreen(TechnicalToolsForm);
            area = Area();
            gap = w.side == Qt::RightDockWidgetArea ? dock.left() - area.right() : area.left() - dock.right();
            return dock.width() - palette.width() <= 6 && gap > 0 && gap <= 12;
        };
        WaitFor(fits);
        EXPECT_LE(dock.width() - palette.width(), 6)
            << "dock " << DescribeRect(dock) << " around the palette " << DescribeRect(palette);
        EXPECT_GT(gap, 0);
        EXPECT_LE(gap, 12) << "area " << DescribeRect(area) << ", dock " << DescribeRect(dock);
        ExpectWindowsInside("docked again");
        if (HasFailure()) SaveScreen(w.name);
    }
}

TEST_P(PaletteDock, WindowsInTheAreaStayInsideWhenItChanges) {
    ASSERT_TRUE(X().hasWindowManager());
    ASSERT_TRUE(Dock());
    if (TechPaletteShown != 1) Main()->TB_TechnicalToolsClick();
    Main()->OpenChart(fixtures::demo::KnownTaShares()[0].Number, 0, 0);
    Settle();
    TGraphForm* chart = VisibleChart();
    ASSERT_TRUE(chart) << "no chart";
    auto* sub = qobject_cast<QMdiSubWindow*>(chart->parentWidget());
    ASSERT_TRUE(sub);
    // Before each change the chart stands at the right end of the area, where a
    // narrower area would cut it; then the area changes under it.
    const auto step = [this, sub](const std::string& what, const std::function<void()>& change) {
        SCOPED_TRACE(what);
        const QRect room = Main()->mdiArea()->viewport()->rect();
        sub->setGeometry(room.width() / 4, 0, room.width() - room.width() / 4, std::min(sub->height(), room.height()));
        ASSERT_TRUE(room.contains(sub->geometry()));
        change();
        // The dock's or the panel's new place reaches the area, and the area stays.
        WaitForSteady([this] { return WindowsNow() + DescribeRect(Area()); });
        ExpectWindowsInside(what);
        if (testing::Test::HasFailure()) SaveScreen(what);
    };
    step("palette floated", [this] { Dock()->setFloating(true); });
    step("palette docked", [this] { Dock()->setFloating(false); });
    step("palette moved to the left side", [this] { Holder()->addDockWidget(Qt::LeftDockWidgetArea, Dock()); });
    step("palette back on the right side", [this] { Holder()->addDockWidget(Qt::RightDockWidgetArea, Dock()); });
    step("browse panel switched", [this] { Main()->PassingModeButClick(); });
    step("browse panel switched back", [this] { Main()->PassingModeButClick(); });
}

// Three charts tiled side by side ("פרוס אנכית") with the palette floating, then
// the palette docked again by its button, by a double click on its title or by a
// drag to the area's edge, or dragged over the edge and let go inside the area:
// every chart ends inside the area and none lies wholly under another; the drag
// that only passed over the edge leaves every chart where it was.
TEST_P(PaletteDock, TiledChartsStayInSightHoweverThePaletteDocks) {
    ASSERT_TRUE(X().hasWindowManager());
    ASSERT_TRUE(Dock());
    for (std::size_t i = 0; i < 3; ++i) {
        Main()->OpenChart(fixtures::demo::KnownTaShares()[i].Number, 0, 0);
        Settle();
    }
    const auto charts = [this] {
        std::vector<QMdiSubWindow*> out;
        for (QMdiSubWindow* sub : Main()->mdiArea()->subWindowList())
            if (!WindowHint(sub).empty() && sub->isVisible()) out.push_back(sub);
        return out;
    };
    ASSERT_EQ(charts().size(), 3u) << "the charts did not open";
    const auto places = [&] {
        std::vector<QRect> out;
        for (QMdiSubWindow* sub : charts()) out.push_back(sub->geometry());
        return out;
    };
    const auto describe = [&] {
        std::string out = "area " + DescribeRect(Main()->mdiArea()->viewport()->rect()) + ", charts";
        for (const QRect& r : places()) out += " " + DescribeRect(r);
        return out;
    };
    enum class Way { Button, DoubleClick, DragToEdge, DragOverEdge };
    const struct {
        const char* name;
        Way way;
    } ways[] = {
        {"docked by its button", Way::Button},
        {"docked by a double click on its title", Way::DoubleClick},
        {"dragged to the right edge", Way::DragToEdge},
        {"dragged over the edge and let go inside", Way::DragOverEdge},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        FloatPalette();
        if (HasFatalFailure()) return;
        Main()->M_Windows_VerticalClick();
        WaitForRest();
        const std::vector<QRect> tiled = places();
        const QRect area = Area();
        switch (w.way) {
            case Way::Button: {
                const auto* button = Dock()->findChild<QAbstractButton*>("qt_dockwidget_floatbutton");
                ASSERT_TRUE(button && button->isVisible()) << "the floating palette shows no dock button";
                X().click(OnScreen(button).center());
                break;
            }
            case Way::DoubleClick:
                X().doubleClick(Title());
                break;
            case Way::DragToEdge:
                DragTo(Qt::RightDockWidgetArea);
                break;
            case Way::DragOverEdge:
                X().dragThrough(Title(), QPoint(area.right() - 8, area.center().y()), area.center(),
                                [] { Pause(40); });
                break;
        }
        if (w.way == Way::DragOverEdge) {
            ASSERT_TRUE(WaitFor([this] { return Dock()->isFloating(); })) << "the palette docked";
        } else {
            ExpectDocked(Qt::RightDockWidgetArea);
            if (HasFatalFailure()) return;
        }
        // The area and the charts at rest.
        WaitForSteady([&] { return WindowsNow() + describe(); });
        const std::vector<QRect> now = places();
        const QRect room = Main()->mdiArea()->viewport()->rect();
        for (std::size_t i = 0; i < now.size(); ++i) {
            EXPECT_TRUE(room.contains(now[i])) << "a chart passes the area: " << describe();
            for (std::size_t j = 0; j < now.size(); ++j)
                EXPECT_FALSE(i != j && now[j].contains(now[i])) << "a chart lies wholly under another: " << describe();
        }
        if (w.way == Way::DragOverEdge) {
            EXPECT_EQ(now, tiled) << "the charts moved: " << describe();
        }
        if (HasFailure()) {
            SaveScreen(w.name);
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PaletteDock, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
