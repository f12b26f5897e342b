// The technical-tools palette in its dock beside the MDI area: docked there by
// default, where the area ends before it; floated by the user, a window of the main
// window that is not kept above other programs; docked back, hidden and shown
// again where the user left it; closed by the dock's close box as by its own.
#include <gtest/gtest.h>

#include <QAction>
#include <QGlyphRun>
#include <QTextLayout>
#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindow>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chart/technical_tools_form.h"
#include "main/control_form.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/display_text.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/window_hint.h"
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

std::string Describe(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// Three charts tiled side by side with the palette floating, then the palette
// docked again on the small and on the usual screen: as its button and a double
// click on its title dock it (the dock laid in at the floating arrangement, the
// narrow one taken after), and as a drag does whose hover gap narrows the area for
// a moment before the drop, or passes without a drop. Every chart ends inside the
// area, none wholly under another, and each where the area at rest puts it,
// whatever widths the area passed through on the way: where the area narrowed
// straight to its new width, and back where it was when the area comes back.
TEST_F(TechPaletteDock, DockedAgainOverTiledChartsEveryChartStaysInSight) {
    std::vector<QMdiSubWindow*> charts;
    for (const char* name : {"first", "second", "third"}) {
        auto* chart = new QWidget;
        chart->setMinimumSize(60, 60);
        SetWindowHint(chart, name);
        QMdiSubWindow* sub = form.mdiArea()->addSubWindow(chart);
        sub->show();
        charts.push_back(sub);
    }
    QWidget* area = form.mdiArea()->viewport();
    const auto places = [&] {
        std::vector<QRect> out;
        for (QMdiSubWindow* sub : charts) out.push_back(sub->geometry());
        return out;
    };
    const auto describe = [&] {
        std::string out = "area " + Describe(area->rect()) + ":";
        for (const QRect& r : places()) out += " " + Describe(r);
        return out;
    };
    const auto expectInSight = [&] {
        const std::vector<QRect> now = places();
        for (std::size_t i = 0; i < now.size(); ++i) {
            EXPECT_TRUE(area->rect().contains(now[i])) << "a chart passes the area; " << describe();
            for (std::size_t j = 0; j < now.size(); ++j)
                EXPECT_FALSE(i != j && now[j].contains(now[i])) << "a chart lies wholly under another; " << describe();
        }
    };
    // The area passes through a narrower width for a moment, as the hover gap of a
    // drag over its edge makes it.
    const auto hover = [&] {
        form.mdiArea()->setMaximumWidth(area->width() / 2);
        Settle();
        form.mdiArea()->setMaximumWidth(QWIDGETSIZE_MAX);
        Settle();
    };
    const auto tile = [&] {
        dock->setFloating(true);
        Settle();
        form.M_Windows_VerticalClick();
        Settle();
        return places();
    };
    const struct {
        const char* name;
        std::function<void()> dock;
    } ways[] = {
        {"docked by its button or its title", [this] { dock->setFloating(false); }},
        {"dropped at the edge after a hover",
         [&] {
             hover();
             form.findChild<QMainWindow*>()->addDockWidget(Qt::RightDockWidgetArea, dock);
             dock->setFloating(false);
         }},
        {"hover, then docked by its button", [&] {
             hover();
             dock->setFloating(false);
         }},
    };
    for (const int screen : {1024, 1366}) {
        form.LayoutForScreenSize(screen, 768);
        Settle();
        // Where the charts go when the area narrows straight to the docked width.
        const std::vector<QRect> floating = tile();
        ASSERT_EQ(floating.size(), 3u);
        dock->setFloating(false);
        Settle();
        const int dockedWidth = area->width();
        int tilesEnd = 0;
        for (const QRect& r : floating) tilesEnd = std::max(tilesEnd, r.right() + 1);
        ASSERT_LT(dockedWidth, tilesEnd) << "the docked area does not cut the tiles";
        tile();
        form.mdiArea()->setMaximumWidth(form.mdiArea()->width() - (area->width() - dockedWidth));
        Settle();
        ASSERT_EQ(area->width(), dockedWidth);
        const std::vector<QRect> straight = places();
        form.mdiArea()->setMaximumWidth(QWIDGETSIZE_MAX);
        Settle();
        for (const auto& way : ways) {
            SCOPED_TRACE(std::to_string(screen) + ", " + way.name);
            tile();
            way.dock();
            Settle();
            ASSERT_FALSE(dock->isFloating());
            ASSERT_EQ(area->width(), dockedWidth);
            expectInSight();
            EXPECT_EQ(places(), straight) << describe();
        }
        // A drag that only passes over the edge: the charts stay where they were.
        {
            SCOPED_TRACE(std::to_string(screen) + ", a hover without a drop");
            const std::vector<QRect> before = tile();
            hover();
            EXPECT_EQ(places(), before) << describe();
        }
    }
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

// The dock's title as the program's style paints it (cut at its end to the room,
// then each text that holds Hebrew painted right to left) in a line of the dock's
// direction: the chart's name first, then the palette's name, and where the title
// is cut short the mark of the cut at the end, in both languages.
TEST_F(TechPaletteDock, TitleReadsInOrderInBothLanguages) {
    const struct {
        const char* language;
        Qt::LayoutDirection direction;
        QString palette;
    } languages[] = {
        {"English", Qt::LeftToRight, QStringLiteral(" - Tech. Tools tool-bar")},
        {"Hebrew", Qt::RightToLeft, QStringLiteral(" - כלים טכניים")},
    };
    const QString names[] = {QStringLiteral("Inday 5m | ת\"א 35"), QStringLiteral("לאומי"), QStringLiteral("TEVA"),
                             QStringLiteral("5113535 - קרן כספית")};
    const QChar cut(0x2026);
    int cuts = 0;
    for (const auto& language : languages) {
        for (const QString& name : names) {
            palette.setWindowTitle(name + language.palette);
            dock->setLayoutDirection(language.direction);
            for (const int room : {110, 190, 2000}) {
                SCOPED_TRACE(std::string(language.language) + ", " + name.toStdString() + ", " + std::to_string(room));
                const QString shown =
                    PaintedText(dock->fontMetrics().elidedText(dock->windowTitle(), Qt::ElideRight, room));
                QTextLayout layout(shown, dock->font());
                QTextOption option;
                option.setTextDirection(language.direction);
                layout.setTextOption(option);
                layout.beginLayout();
                layout.createLine().setLineWidth(4000);
                layout.endLayout();
                // Where a character of the shown text is painted; none for one left out.
                const auto at = [&](qsizetype index) -> std::optional<double> {
                    if (index < 0) return std::nullopt;
                    const QList<QGlyphRun> runs = layout.glyphRuns(static_cast<int>(index), 1);
                    if (runs.isEmpty() || runs.first().positions().isEmpty()) return std::nullopt;
                    return runs.first().positions().first().x();
                };
                const bool forward = language.direction == Qt::LeftToRight;
                // The reading order: a before b.
                const auto before = [forward](double a, double b) { return forward ? a < b : a > b; };
                const std::optional<double> nameAt = at(shown.indexOf(name.left(1)));
                // (The palette's name from the first letter after its dash; the title may end
                // inside it.)
                const qsizetype dash = shown.lastIndexOf(language.palette.mid(1, 3));
                const std::optional<double> paletteAt = dash < 0 ? std::nullopt : at(dash + 2);
                const std::optional<double> cutAt = at(shown.indexOf(cut));
                ASSERT_TRUE(nameAt) << "the chart's name was cut off";
                if (paletteAt) {
                    EXPECT_TRUE(before(*nameAt, *paletteAt)) << "the palette's name reads first";
                }
                if (cutAt) {
                    bool last = true;
                    for (qsizetype i = 0; i < shown.size(); ++i) {
                        // (Marks of direction paint nothing.)
                        const std::optional<double> x = at(i);
                        if (x && shown[i] != cut && shown[i].category() != QChar::Other_Format)
                            last = last && before(*x, *cutAt);
                    }
                    EXPECT_TRUE(last) << "the cut is not at the end of the title";
                }
                if (room == 2000) {
                    EXPECT_FALSE(cutAt);
                }
                if (cutAt) ++cuts;
            }
        }
    }
    EXPECT_GT(cuts, 8) << "titles cut short were not tried";
}

}  // namespace
}  // namespace kvt
