// The technical-tools palette in its dock beside the MDI area: docked there by
// default, where the area ends before it; floated by the user, a window of the main
// window that is not kept above other programs; docked back, hidden and shown
// again where the user left it; closed by the dock's close box as by its own.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QWindow>
#include <functional>

#include "chart/technical_tools_form.h"
#include "main/control_form.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "tests/support/temp_folder.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

class TechPaletteDock : public testing::Test {
protected:
    void SetUp() override {
        TechPaletteShown = 1;
        TechnicalToolsForm = &palette;
        form.DockTechnicalPalette(&palette);
        dock = form.TechnicalToolsDock;
        form.LayoutForScreenSize(1366, 768);
        form.show();
        Settle();
    }
    void TearDown() override {
        TechnicalToolsForm = nullptr;
        TechPaletteShown = 1;
    }
    static void Settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
    }
    QRect Area() const {
        const QWidget* v = form.mdiArea()->viewport();
        return QRect(v->mapToGlobal(QPoint(0, 0)), v->size());
    }
    QRect Dock() const { return QRect(dock->mapToGlobal(QPoint(0, 0)), dock->size()); }
    // The area ends where the docked palette begins, with no more than the dock's
    // handle between them.
    void ExpectAreaEndsAtThePalette() const {
        EXPECT_FALSE(dock->isFloating());
        EXPECT_TRUE(dock->isVisible());
        EXPECT_FALSE(Area().intersects(Dock()));
        EXPECT_LE(Dock().left() - Area().right(), 12);
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DialogScript script;
    TControlForm form;
    TTechnicalToolsForm palette;
    QDockWidget* dock = nullptr;
};

TEST_F(TechPaletteDock, DockedBesideTheAreaByDefault) {
    ASSERT_TRUE(dock);
    EXPECT_TRUE(dock->isAncestorOf(&palette));
    auto* holder = qobject_cast<QMainWindow*>(dock->parentWidget());
    ASSERT_TRUE(holder);
    EXPECT_TRUE(holder->isAncestorOf(form.mdiArea()));
    EXPECT_EQ(holder->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    ExpectAreaEndsAtThePalette();
    EXPECT_TRUE(palette.isVisible());
    EXPECT_FALSE(palette.Compact());
    EXPECT_TRUE(form.TB_TechnicalTools->Down());
    // On the small screen the docked palette takes its narrow arrangement and the
    // area keeps the width it gives.
    const int wide = Area().width();
    form.LayoutForScreenSize(1024, 768);
    Settle();
    EXPECT_TRUE(palette.Compact());
    ExpectAreaEndsAtThePalette();
    form.LayoutForScreenSize(1366, 768);
    Settle();
    EXPECT_FALSE(palette.Compact());
    EXPECT_EQ(Area().width(), wide);
}

TEST_F(TechPaletteDock, FloatedItBelongsToTheMainWindowAndDocksBack) {
    form.LayoutForScreenSize(1024, 768);
    Settle();
    const QRect docked = Area();
    dock->setFloating(true);
    Settle();
    // A tool window of the main window (its window manager keeps it above the main
    // window and minimises it with it), not kept above other programs.
    EXPECT_TRUE(dock->isWindow());
    EXPECT_FALSE(dock->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_TRUE(dock->windowHandle());
    EXPECT_EQ(dock->windowHandle()->transientParent(), form.windowHandle());
    EXPECT_FALSE(palette.Compact());
    // The area takes the room the palette left.
    EXPECT_GT(Area().width(), docked.width());
    // Hidden and shown again, it comes back where the user left it.
    dock->move(200, 150);
    Settle();
    const QPoint place = dock->pos();
    form.TB_TechnicalToolsClick();
    Settle();
    EXPECT_FALSE(dock->isVisible());
    EXPECT_EQ(TechPaletteShown, 0);
    EXPECT_FALSE(form.TB_TechnicalTools->Down());
    form.TB_TechnicalToolsClick();
    Settle();
    EXPECT_TRUE(dock->isVisible() && palette.isVisible());
    EXPECT_TRUE(dock->isFloating());
    EXPECT_EQ(dock->pos(), place);
    // Docked back: beside the area again, narrow on the small screen.
    dock->setFloating(false);
    Settle();
    ExpectAreaEndsAtThePalette();
    EXPECT_TRUE(palette.Compact());
    EXPECT_EQ(Area(), docked);
}

TEST_F(TechPaletteDock, HiddenByItsButtonItsMenuItemOrItsCloseBox) {
    const QRect docked = Area();
    QAction* item = form.findChild<QAction*>("M_View_TechToolBar");
    ASSERT_TRUE(item);
    const struct {
        const char* name;
        std::function<void()> hide;
    } ways[] = {
        {"toolbar button", [this] { form.TB_TechnicalToolsClick(); }},
        {"View menu item", [item] { item->trigger(); }},
        {"dock's close box", [this] { dock->close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        way.hide();
        Settle();
        EXPECT_FALSE(dock->isVisible());
        EXPECT_EQ(TechPaletteShown, 0);
        EXPECT_FALSE(form.TB_TechnicalTools->Down());
        EXPECT_FALSE(item->isChecked());
        // The area takes the whole width.
        EXPECT_GT(Area().width(), docked.width());
        form.TB_TechnicalToolsClick();
        Settle();
        EXPECT_EQ(TechPaletteShown, 1);
        EXPECT_TRUE(item->isChecked());
        ExpectAreaEndsAtThePalette();
        EXPECT_EQ(Area(), docked);
    }
}

}  // namespace
}  // namespace kvt
