// The portfolio window as it opens on the real desktop, on the demo's list: beside
// each row's title (the security's name) the grid shows the columns a user reads
// first whole: status, code, price and change, and the name column too where the
// window has room for it (in a narrow window it steps aside: the row's title names
// the security).
#include <QHeaderView>
#include <QMdiSubWindow>

#include "platform/ui/string_grid.h"
#include "portfolio/portfolio_form.h"
#include "tests/desktop/desktop_fixture.h"

namespace kvt::test {
namespace {

using PortfolioColumns = DesktopFixture;

TEST_P(PortfolioColumns, OpensWithTheColumnsReadFirstInView) {
    LogOn();
    if (HasFatalFailure()) return;
    Main()->M_More_WlistClick();
    Settle();
    TPortfolioForm* form = nullptr;
    for (QWidget* w : Children())
        if (auto* p = dynamic_cast<TPortfolioForm*>(w)) form = p;
    ASSERT_TRUE(form) << "no portfolio window";
    StringGrid* grid = form->PList;
    // The list loaded and its grid shown, where the desktop shows it.
    ASSERT_TRUE(WaitFor([&] { return grid->isVisible() && grid->RowCount() > 2 && !form->FinishTimer.isActive(); }))
        << "the list did not load";
    WaitForRest();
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

INSTANTIATE_TEST_SUITE_P(Languages, PortfolioColumns, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
