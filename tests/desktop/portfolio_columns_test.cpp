// The portfolio window as it opens on the real desktop, on the demo's list: beside
// each row's title (the security's name) the grid shows the columns a user reads
// first whole: status, code, price and change, and the name column too where the
// window has room for it (in a narrow window it steps aside: the row's title names
// the security).
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/string_grid.h"
#include "platform/sys/text_file.h"
#include "portfolio/grid_layout_file.h"
#include "portfolio/portfolio_form.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/support/column_drag.h"

namespace kvt::test {
namespace {

class PortfolioColumns : public DesktopFixture {
protected:
    // Logged on, the portfolio window opened from the main window's menu, its list
    // loaded and its grid shown where the desktop shows it; null when any failed.
    TPortfolioForm* OpenPortfolio() {
        LogOn();
        if (HasFatalFailure()) return nullptr;
        Main()->M_More_WlistClick();
        Settle();
        TPortfolioForm* form = nullptr;
        for (QWidget* w : Children())
            if (auto* p = dynamic_cast<TPortfolioForm*>(w)) form = p;
        EXPECT_TRUE(form) << "no portfolio window";
        if (!form) return nullptr;
        StringGrid* grid = form->PList;
        const bool loaded =
            WaitFor([&] { return grid->isVisible() && grid->RowCount() > 2 && !form->FinishTimer.isActive(); });
        EXPECT_TRUE(loaded) << "the list did not load";
        if (!loaded) return nullptr;
        WaitForRest();
        return form;
    }
};

TEST_P(PortfolioColumns, OpensWithTheColumnsReadFirstInView) {
    TPortfolioForm* form = OpenPortfolio();
    ASSERT_TRUE(form);
    StringGrid* grid = form->PList;
    const QHeaderView* titles = grid->horizontalHeader();
    const int view = grid->viewport()->width();
    const auto inView = [&](int col) {
        const int section = col - grid->FixedCols();
        const int left = titles->sectionViewportPosition(section);
        return !titles->isSectionHidden(section) && titles->sectionSize(section) > 0 && left >= 0 &&
               left + titles->sectionSize(section) <= view;
    };
    const struct {
        const char* name;
        int col;
    } columns[] = {{"status", kPcStatus}, {"code", kPcNumber}, {"price", kPcPrice}, {"change", kPcChange}};
    for (const auto& c : columns)
        EXPECT_TRUE(inView(c.col)) << c.name << " not whole in view (" << titles->sectionViewportPosition(c.col - 1)
                                   << "+" << titles->sectionSize(c.col - 1) << " of " << view << ")";
    // The name whole in view, or stepped aside for them beside the rows' titles.
    const bool aside = titles->isSectionHidden(kPcName - grid->FixedCols());
    EXPECT_TRUE(inView(kPcName) || (aside && grid->verticalHeader()->isVisible())) << "the name column cut";
    // Where the window is as wide as the whole run, the name is not put aside.
    const int run = grid->ColWidths(kPcChange) + grid->ColWidths(kPcPrice) + grid->ColWidths(kPcName) +
                    grid->ColWidths(kPcNumber) + grid->ColWidths(kPcStatus);
    if (run <= view) {
        EXPECT_FALSE(aside);
    }
    if (HasFailure()) SaveScreen("portfolio");
}

// The user drags the edge left of the name 30 px to the left with the mouse, as a
// column read from the right is widened (where the window is too narrow for the
// name, which then stepped aside, the edge left of the current price): that column
// grows by 30 px, the column beyond the edge keeps its width, and the list's layout
// file keeps what is shown (the name held at its width).
TEST_P(PortfolioColumns, TheEdgeLeftOfAColumnWidensThatColumn) {
    TPortfolioForm* form = OpenPortfolio();
    ASSERT_TRUE(form);
    StringGrid* grid = form->PList;
    const QHeaderView* titles = grid->horizontalHeader();
    const bool nameShown = !titles->isSectionHidden(kPcName - grid->FixedCols());
    const int col = nameShown ? kPcName : kPcPrice, beyond = nameShown ? kPcPrice : kPcChange;
    const int section = col - grid->FixedCols(), beyondSection = beyond - grid->FixedCols();
    const QPoint edge = test::ColumnEdge(*grid, col);
    ASSERT_TRUE(titles->viewport()->rect().contains(edge)) << "the edge is out of view";
    const int width = titles->sectionSize(section), beyondWidth = titles->sectionSize(beyondSection);
    const QPoint from = titles->viewport()->mapToGlobal(edge);
    X().drag(from, from - QPoint(30, 0), [this] { Pause(30); });
    WaitForRest();
    EXPECT_EQ(titles->sectionSize(section), width + 30);
    EXPECT_EQ(grid->ColWidths(col), width + 30);
    EXPECT_EQ(titles->sectionSize(beyondSection), beyondWidth);
    EXPECT_EQ(grid->ColWidths(beyond), beyondWidth);
    const Result<std::string> path = GridLayoutFileName(form->ListComboBox->currentText().toStdString());
    ASSERT_TRUE(path);
    // The file's own lines: the reader limits most widths it reads to 100 px.
    const auto lines = ReadTextLines(*path);
    ASSERT_TRUE(lines);
    ASSERT_GT(lines->size(), static_cast<std::size_t>(kPcStatus));
    const auto line = [&](int c, int w) { return "a" + grid->Cells(c, 0) + "a=" + std::to_string(w); };
    EXPECT_EQ((*lines)[static_cast<std::size_t>(col)], line(col, width + 30));
    EXPECT_EQ((*lines)[static_cast<std::size_t>(beyond)], line(beyond, beyondWidth));
    if (nameShown) {
        EXPECT_EQ(lines->back(), "HOLD=" + std::to_string(kPcName));
    }
    if (HasFailure()) SaveScreen("portfolio-edge");
}

// The user drags the edge left of the current price to the left with the mouse, as
// far as the edge stays in view (200 px where there is room), and back: the price
// alone widens and narrows (the name, which gives way in a narrow window, keeps its
// width: the grid scrolls), the status, read first, stays whole in view and the view
// at its start, where the list's layout file keeps it. A drag from 2 px beside the
// untitled separator before the quote mark widens the quote mark; the separator
// keeps its width.
TEST_P(PortfolioColumns, ADragChangesOnlyTheColumnItSizes) {
    TPortfolioForm* form = OpenPortfolio();
    ASSERT_TRUE(form);
    StringGrid* grid = form->PList;
    const QHeaderView* titles = grid->horizontalHeader();
    const auto shownWidths = [&] {
        std::vector<int> widths;
        for (int section = 0; section < titles->count(); ++section)
            widths.push_back(titles->isSectionHidden(section) ? 0 : titles->sectionSize(section));
        return widths;
    };
    const auto expectStartInView = [&](const char* when) {
        const int status = titles->sectionViewportPosition(kPcStatus - grid->FixedCols());
        EXPECT_GE(status, 0) << when;
        EXPECT_LE(status + titles->sectionSize(kPcStatus - grid->FixedCols()), grid->viewport()->width()) << when;
        EXPECT_EQ(grid->horizontalScrollBar()->value(), grid->horizontalScrollBar()->maximum()) << when;
    };
    const auto drag = [&](QPoint at, int dx) {
        const QPoint from = titles->viewport()->mapToGlobal(at);
        X().drag(from, from + QPoint(dx, 0), [this] { Pause(30); });
        WaitForRest();
    };
    form->parentWidget()->showMaximized();
    // The columns as the list first opens: fitted to their texts, as the toolbar's
    // button fits them (an earlier test may have widened one).
    form->AutoAlign_TBClick();
    WaitForRest();
    const int price = kPcPrice - grid->FixedCols();
    const std::vector<int> before = shownWidths();
    expectStartInView("opened");
    // The view stays at its start, so the edge moves left by as much as the price
    // widens.
    const int dx = std::min(200, test::ColumnEdge(*grid, kPcPrice).x() - 10);
    ASSERT_GT(dx, 20) << "no room to widen the price";

    drag(test::ColumnEdge(*grid, kPcPrice), -dx);
    std::vector<int> wider = before;
    wider[static_cast<std::size_t>(price)] += dx;
    EXPECT_EQ(shownWidths(), wider);
    expectStartInView("widened");
    drag(test::ColumnEdge(*grid, kPcPrice), dx);
    EXPECT_EQ(shownWidths(), before);
    expectStartInView("narrowed again");
    const Result<std::string> path = GridLayoutFileName(form->ListComboBox->currentText().toStdString());
    ASSERT_TRUE(path);
    const auto lines = ReadTextLines(*path);
    ASSERT_TRUE(lines);
    EXPECT_NE(std::find(lines->begin(), lines->end(), "PL=" + std::to_string(kPcStatus)), lines->end());
    if (HasFailure()) SaveScreen("portfolio-price");

    // The separator brought into view where the grid's start leaves it out.
    const int separator = kPcSeparator4 - grid->FixedCols();
    QScrollBar* bar = grid->horizontalScrollBar();
    while (titles->sectionViewportPosition(separator) < 10 && bar->value() > 0) {
        bar->setValue(bar->value() - 1);
        WaitForRest();
    }
    const int quote = titles->sectionSize(separator + 1), gap = titles->sectionSize(separator);
    drag({titles->sectionViewportPosition(separator) - 2, titles->height() / 2}, -30);
    EXPECT_EQ(titles->sectionSize(separator), gap);
    EXPECT_EQ(titles->sectionSize(separator + 1), quote + 30);
    if (HasFailure()) SaveScreen("portfolio-separator");
    // Back at its start, as the list opens next.
    bar->setValue(bar->maximum());
    form->SaveGridLayout();
}

INSTANTIATE_TEST_SUITE_P(Languages, PortfolioColumns, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
