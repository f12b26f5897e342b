// The arrangements of the Windows menu, chosen from the real menu with the mouse
// while the scanner is the active window (the menu gives the focus back to it as it
// closes): each chart window an arrangement places shows whole on top, inside the
// main window's area and its tile, with its price picture (at least half of the
// window's inside) and its first read-out row in view, five oscillators or none.
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStyle>
#include <map>

#include "chart/chart_image_view.h"
#include "chart/technical_tools_form.h"
#include "main/mdi_children.h"
#include "main/window_arrangement.h"
#include "scanner/super_kvt_form.h"
#include "tests/desktop/desktop_fixture.h"
#include "tools/fixtures/demo_names.h"

namespace kvt::test {
namespace {

// The share of a picture's pixels that are not its most common colour: a chart
// with bars has some; an empty or blank picture none.
double DrawnShare(const QImage& image) {
    std::map<QRgb, long> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    long most = 0;
    for (const auto& [colour, count] : counts) most = std::max(most, count);
    const long all = static_cast<long>(image.width()) * image.height();
    return all ? 1.0 - static_cast<double>(most) / static_cast<double>(all) : 0;
}

class Arrangements : public DesktopFixture {
protected:
    // Chooses an item of the main window's Windows menu as the user does: a click
    // on the menu's title, then on the item, and the menu closes; then waits until
    // each window of tiles stands in its tile and every chart has laid itself out.
    void ChooseFromWindowsMenu(const char* item, const std::vector<std::pair<QMdiSubWindow*, QRect>>& tiles) {
        QMenuBar* bar = Main()->menuBar();
        auto* menu = bar->findChild<QMenu*>("M_WindowsMenu");
        ASSERT_TRUE(menu);
        QAction* action = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == item) action = a;
        ASSERT_TRUE(action) << item;
        X().click(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).center()));
        // Open on the screen where it is drawn, before the click on its item.
        ASSERT_TRUE(WaitFor([&] { return menu->isVisible() && Shown(menu); })) << "the Windows menu did not open";
        WaitForRest();
        X().click(menu->mapToGlobal(menu->actionGeometry(action).center()));
        ASSERT_TRUE(WaitFor([&] { return !menu->isVisible(); })) << "the Windows menu did not close";
        // The charts lay themselves out again once their size has settled.
        EXPECT_TRUE(WaitFor([&] {
            for (const auto& [sub, tile] : tiles)
                if (sub->geometry() != tile) return false;
            for (QWidget* w : Children())
                if (auto* chart = dynamic_cast<TGraphForm*>(w); chart && chart->ResizingTimer.isActive()) return false;
            return true;
        })) << "the charts never came to their tiles";
        Settle();
    }
};

TEST_P(Arrangements, FromTheMenuEachPlacedChartShowsWhole) {
    LogOn();
    if (HasFatalFailure()) return;
    if (Main()->OpeningPanel->isVisible()) Main()->CloseOpeningMsgButClick();
    // Eight charts, the first with five oscillator panes ticked in the palette.
    const auto shares = fixtures::demo::KnownTaShares();
    ASSERT_GE(shares.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        Main()->OpenChart(shares[static_cast<std::size_t>(i)].Number, 0, 0);
        Settle();
        if (i == 0) {
            for (const char* box : {"RsiCB", "Macd_CB", "RocCB", "CCIcb", "DmiCB"}) {
                auto* check = TechnicalToolsForm->findChild<QCheckBox*>(box);
                ASSERT_TRUE(check) << box;
                if (!check->isChecked()) check->click();
            }
            Settle();
        }
    }
    ASSERT_EQ(Main()->mdiArea()->subWindowList().size(), 8) << "the charts did not open";
    // The scanner is the window the user works in.
    Main()->M_More_SuperKvtClick();
    Settle();

    struct Case {
        const char* item;
        Arrangement arrangement;
    };
    for (const Case& c : {Case{"M_Windows_Prisa", Arrangement::Six}, Case{"M_Windows_Prisa4", Arrangement::Four},
                          Case{"M_Windows_Horizonal", Arrangement::Horizontal},
                          Case{"M_Windows_Vertical", Arrangement::Vertical}}) {
        SCOPED_TRACE(c.item);
        // Which window the command places in which tile: the chart windows in their
        // order (the active first) take the arrangement's places; a window of another
        // part (the scanner) takes none and stays.
        QMdiArea* area = Main()->mdiArea();
        ArrangementInput in;
        in.areaWidth = area->maximumViewportSize().width();
        in.areaHeight = area->maximumViewportSize().height();
        QList<QMdiSubWindow*> order;
        for (QMdiSubWindow* sub : ChildrenInOrder(area))
            if (dynamic_cast<TGraphForm*>(sub->widget())) order.push_back(sub);
        in.childCount = static_cast<int>(order.size());
        const std::vector<ChildPlace> places = ArrangeChildren(c.arrangement, in);
        std::vector<std::pair<QMdiSubWindow*, QRect>> tiles;
        for (qsizetype i = 0; i < order.size() && i < static_cast<qsizetype>(places.size()); ++i) {
            const ChildPlace& p = places[static_cast<std::size_t>(i)];
            if (p.moves && dynamic_cast<TGraphForm*>(order[i]->widget()))
                tiles.emplace_back(order[i], QRect(p.left, p.top, p.width, p.height));
        }
        ASSERT_FALSE(tiles.empty());
        ChooseFromWindowsMenu(c.item, tiles);
        if (HasFatalFailure()) return;
        SaveScreen(c.item);
        // Nothing the command left sticks out of the area.
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible())
            << "the area scrolls";
        for (const auto& [sub, tile] : tiles) {
            auto* chart = dynamic_cast<TGraphForm*>(sub->widget());
            const std::string name = chart->windowTitle().toStdString();
            SCOPED_TRACE(name);
            // In its tile, inside the area, and on top: it shows whole.
            EXPECT_EQ(sub->geometry(), tile) << DescribeRect(sub->geometry()) << " in the tile " << DescribeRect(tile);
            EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry())) << DescribeRect(sub->geometry());
            ExpectUncovered("placed chart " + name, sub);
            // Its price picture: half of the window's inside at least, with bars drawn.
            QWidget* picture = chart->GraphImage;
            EXPECT_TRUE(picture->isVisible()) << "no price picture";
            EXPECT_GE(picture->height() * 2, chart->height())
                << "price picture " << picture->height() << " px of " << chart->height();
            EXPECT_GT(DrawnShare(X().grab(OnScreen(picture))), 0.01) << "the price picture shows nothing";
            // Its first read-out row: the name, the date and the close in view (each
            // label's line of text, where the label draws it).
            const std::initializer_list<QLabel*> firstRow{chart->Name_Label, chart->TheDateLabel, chart->ClosingLabel};
            for (QLabel* label : firstRow) {
                const QRect line = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                                       QSize(label->width(), label->fontMetrics().height()),
                                                       label->rect());
                const QRect inChart(label->mapTo(chart, line.topLeft()), line.size());
                EXPECT_TRUE(label->isVisible() && chart->rect().contains(inChart))
                    << label->objectName().toStdString() << " out of view at " << DescribeRect(inChart);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Arrangements, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
