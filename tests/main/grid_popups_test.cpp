// A right-click in a window's grid opens only that grid's own pop-up: the scanner's
// results, the portfolio's rows and the options chain, each in the main window's
// MDI area. The area's own menu opens on its empty background alone.
#include "tests/main/walk_fixture.h"

#include <QContextMenuEvent>
#include <QListWidget>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>

#include "database/dates.h"
#include "options/maof_sys.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/string_grid.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_tr.h"
#include "scanner/super_kvt_form.h"
#include "workspace/main_window_state.h"

namespace kvt::test {
namespace {

class GridPopups : public WalkStartupFixture {
protected:
    template <class T>
    T* Window() const {
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
            if (auto* w = dynamic_cast<T*>(child->widget())) return w;
        return nullptr;
    }
    // A right-click as the window system delivers it: the press, then the
    // context-menu event, which climbs to the parents while nobody takes it.
    static void RightClick(QWidget* target, QPoint at) {
        const QPoint global = target->mapToGlobal(at);
        QCursor::setPos(global);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, global);
        QApplication::sendEvent(target, &menu);
        QApplication::processEvents();
    }
    static void RightClickCell(StringGrid& grid, int col, int row) {
        const QModelIndex index = grid.model()->index(row - grid.FixedRows(), col - grid.FixedCols());
        ASSERT_TRUE(index.isValid());
        grid.scrollTo(index);
        RightClick(grid.viewport(), grid.visualRect(index).center());
    }
    // The main window with the pop-up menus shown over it, where they stand.
    void SaveShotWithMenus(const char* name) {
        if (qgetenv("KVT_SHOT_DIR").isEmpty()) return;
        QApplication::processEvents();
        QPixmap shot = form->grab();
        QPainter painter(&shot);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu*>(w) && w->isVisible()) painter.drawPixmap(form->mapFromGlobal(w->pos()), w->grab());
        painter.end();
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(qgetenv("KVT_SHOT_DIR")) + "/" + name));
    }
    static void HideMenus() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu*>(w)) w->hide();
    }
};

TEST_P(GridPopups, ARightClickInAGridOpensOnlyItsOwnMenu) {
    // The empty background keeps the area's menu.
    RightClick(form->mdiArea()->viewport(), form->mdiArea()->viewport()->rect().center());
    EXPECT_TRUE(form->FourChartsPopUp->isVisible());
    HideMenus();

    // The scanner with the day's events of the Tel Aviv shares in its grid.
    ASSERT_TRUE(FireCommand(*form, "M_More_SuperKvt"));
    TSuperKvtForm* scanner = Window<TSuperKvtForm>();
    ASSERT_TRUE(scanner);
    scanner->DatePicker->setDate(ToQDate(fixtures::DemoLastDay()));
    scanner->DatePickerCloseUp();
    EventsFileTime = CurrentDateTime.load();
    QListWidget* groups = scanner->CheckList("GroupsListBox");
    for (int i = 0; i < groups->count(); ++i)
        if (groups->item(i)->text().toStdString() == "כל מניות ת\"א") TSuperKvtForm::SetItemTicked(groups, i, true);
    ASSERT_TRUE(FireCommand(*scanner, "SrikaBut2"));
    ASSERT_GT(scanner->ResultsList->RowCount(), 1);
    scanner->parentWidget()->setGeometry(0, 0, 1100, 700);
    // The portfolio with its first list, the options window with its chain.
    ASSERT_TRUE(FireCommand(*form, "TB_Wlist"));
    TPortfolioForm* portfolio = Window<TPortfolioForm>();
    ASSERT_TRUE(portfolio);
    EXPECT_TRUE(PortfolioTr::WaitIdle(30000));
    QApplication::processEvents();
    if (portfolio->FinishTimer.isActive()) portfolio->FinishTimerTimer();
    ASSERT_TRUE(FireCommand(*form, "TB_Maof"));
    TMaofSys* options = Window<TMaofSys>();
    ASSERT_TRUE(options);

    const struct {
        const char* window;
        QWidget* frame;
        StringGrid* grid;
        QMenu* menu;
    } grids[] = {
        {"scanner", scanner->parentWidget(), scanner->ResultsList, scanner->NiyarPopUp},
        {"portfolio", portfolio->parentWidget(), portfolio->PList, portfolio->PopupMenu1},
        {"options chain", options->parentWidget(), options->StrGrid, options->PU_Opt},
    };
    for (const auto& g : grids) {
        SCOPED_TRACE(g.window);
        form->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(g.frame));
        g.frame->raise();
        QApplication::processEvents();
        ASSERT_GT(g.grid->RowCount(), 1);
        // A column the user can see (some grids keep a column of width 0).
        int col = g.grid->FixedCols();
        while (col + 1 < g.grid->ColCount() && g.grid->ColWidths(col) < 10) ++col;
        RightClickCell(*g.grid, col, 1);
        EXPECT_TRUE(g.menu->isVisible()) << "the grid's own menu";
        EXPECT_FALSE(form->FourChartsPopUp->isVisible()) << "the main window's menu over it";
        if (g.grid == scanner->ResultsList)
            SaveShotWithMenus(English() ? "scanner-grid-popup-english.png" : "scanner-grid-popup-hebrew.png");
        HideMenus();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, GridPopups, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
