// The main window opens the portfolio window once, beside its drawing toolbar and
// its browse panel, on the asked page, and shows a pending list in an open one;
// the ticker refresh reaches the window through its hooks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>

#include "database/globals.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "database/watch_list.h"
#include "main/control_form.h"
#include "main/ticker_bar.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_hooks.h"
#include "portfolio/portfolio_tr.h"
#include "tests/support/focus_walk.h"
#include "tests/main/window_fit.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/master_files.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

class PortfolioWindowTest : public testing::Test {
protected:
    void SetUp() override {
        const std::vector<fixtures::IndexEntry> entries = {{1234, "טבע", 2, 1, "TEVA"}, {5555, "Apple", 3, 1, "AAPL"}};
        ASSERT_TRUE(fixtures::WriteIndexFile(folder.path(), entries));
        form = std::make_unique<TControlForm>();
        Settings.UpdateServerMode = 0;
        form->showNormal();
        form->LayoutForScreenSize(1600, 900);
        form->resize(1600, 900);
        QApplication::processEvents();
        for (const char* list : {"A", "B"}) {
            PortfolioRecord r{};
            r.TheNrNum = list[0] == 'A' ? 1234 : 5555;
            r.TheStatus = 1;
            ASSERT_EQ(AddToWatchList(list, WatchListAddMode::Append, r, 0, false), 1);
        }
        PortfolioWindowOpen = 0;
        PendingPortfolioName.clear();
    }
    void TearDown() override {
        form.reset();
        ASSERT_TRUE(PortfolioTr::WaitIdle(10000));
        PortfolioWindowOpen = 0;
        PendingPortfolioName.clear();
        PortfolioRefreshPrices = nullptr;
        PortfolioWorkerBusy = nullptr;
        PortfolioHooks = {};
    }
    std::vector<TPortfolioForm*> Windows() const {
        std::vector<TPortfolioForm*> out;
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
            if (auto* w = dynamic_cast<TPortfolioForm*>(child->widget())) out.push_back(w);
        return out;
    }
    static void Settle(TPortfolioForm* w) {
        ASSERT_TRUE(PortfolioTr::WaitIdle(10000));
        if (w->FinishTimer.isActive()) w->FinishTimerTimer();
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DialogScript script;
    std::unique_ptr<TControlForm> form;
};

TEST_F(PortfolioWindowTest, OpensOnceBesideTheToolbarAndTheBrowsePanel) {
    // The browse panel closed.
    if (form->PassingModeBut->Down()) form->PassingModeButClick();
    form->M_More_WlistClick();
    ASSERT_EQ(Windows().size(), 1u);
    TPortfolioForm* w = Windows()[0];
    Settle(w);
    EXPECT_EQ(PortfolioWindowOpen, 1);
    EXPECT_EQ(w->ListName, "A");
    const int width = PanelBaseWidth - form->ToolBar4->width() - 65;
    EXPECT_EQ(w->parentWidget()->geometry(), QRect(0, 0, width, form->ToolBar4->height() - 25));
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheet1);
    // Asked again with a pending list: the same window shows it, on the other-lists page.
    PendingPortfolioName = "B";
    form->M_More_ArbiClick();
    ASSERT_EQ(Windows().size(), 1u);
    Settle(w);
    EXPECT_EQ(w->ListName, "B");
    EXPECT_TRUE(PendingPortfolioName.empty());
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheet3);
    // The ticker's hooks reach it.
    ASSERT_TRUE(PortfolioWorkerBusy);
    EXPECT_FALSE(PortfolioWorkerBusy());
    w->UpdateTimeLabel->clear();
    PortfolioRefreshPrices(1);
    EXPECT_FALSE(w->UpdateTimeLabel->text().isEmpty());
    ASSERT_TRUE(PortfolioHooks.SymbolItems);
    EXPECT_EQ(w->SymbolCombo->count(), form->SymbolCombo->count());
    // Closed, it opens anew; with the browse panel open it is narrower by its width.
    w->parentWidget()->close();
    QApplication::processEvents();
    EXPECT_EQ(PortfolioWindowOpen, 0);
    form->PassingModeButClick();
    ASSERT_TRUE(form->PassingModeBut->Down());
    QApplication::processEvents();
    form->Open_Wlist_Form(1);
    ASSERT_EQ(Windows().size(), 1u);
    Settle(Windows()[0]);
    EXPECT_EQ(Windows()[0]->parentWidget()->width(), width - form->PassingModePanel->width());
}

// Walked with Tab, the window's list page stops only at controls that show they
// hold the focus, each in view: the boxes, the tabs, the grid; never at a frame
// around its controls that shows nothing.
TEST_F(PortfolioWindowTest, EveryTabStopShowsTheFocus) {
    form->M_More_WlistClick();
    ASSERT_EQ(Windows().size(), 1u);
    TPortfolioForm* w = Windows()[0];
    Settle(w);
    ASSERT_TRUE(test::ActivateWindow(form.get()));
    const test::TabWalk walk = test::WalkTabStops(w->PList);
    ASSERT_TRUE(walk.round) << "the walk does not come back round";
    const std::vector<test::TabStop>& stops = walk.stops;
    std::vector<QWidget*> met;
    for (const test::TabStop& stop : stops) {
        SCOPED_TRACE(test::Describe(stop.widget));
        met.push_back(stop.widget);
        EXPECT_TRUE(stop.shows) << "a stop that shows nothing";
        EXPECT_TRUE(stop.widget->isVisible());
        EXPECT_FALSE(stop.widget->size().isEmpty());
    }
    for (QWidget* control : std::initializer_list<QWidget*>{w->ListComboBox, w->SearchEdit, w->HebNameCombo,
                                                            w->SymbolCombo})
        EXPECT_NE(std::find(met.begin(), met.end(), control), met.end()) << test::Describe(control);
}

// The grid is read from its right edge: at 1024 x 768 and at 1366 x 768 the window
// opens with the status, code, name, price and change of its rows wholly in view,
// and so it opens again after the window was closed (its layout saved) and after
// the program ended with the window open (the window's own close did not run).
TEST_F(PortfolioWindowTest, OpensWhereItsFirstColumnsShow) {
    for (const QSize screen : {QSize(1024, 768), QSize(1366, 768)}) {
        SCOPED_TRACE(std::to_string(screen.width()));
        form->LayoutForScreenSize(screen.width(), screen.height());
        form->resize(screen);
        QApplication::processEvents();
        for (const char* when : {"first", "after a close", "after a restart"}) {
            SCOPED_TRACE(when);
            form->M_More_WlistClick();
            ASSERT_EQ(Windows().size(), 1u);
            TPortfolioForm* w = Windows()[0];
            Settle(w);
            QApplication::processEvents();
            // The grid is wider than the window: it can scroll.
            ASSERT_GT(w->PList->horizontalScrollBar()->maximum(), 0);
            const QRect view = w->PList->viewport()->rect();
            for (const int col : {kPcStatus, kPcNumber, kPcName, kPcPrice, kPcChange}) {
                const QRect cell = w->PList->visualRect(w->PList->model()->index(0, col - w->PList->FixedCols()));
                EXPECT_TRUE(view.contains(cell)) << "column " << col;
            }
            if (std::string(when) == "after a close") {
                w->parentWidget()->close();
                QApplication::processEvents();
            } else {
                // The program ends: the window goes without its close.
                delete w->parentWidget();
            }
            PortfolioWindowOpen = 0;
        }
    }
}

// At its least width the portfolio window shows each figure under its list and on
// its summary page whole, however long the figures: it narrows no further than they
// need, so that no edge of the window cuts a figure into another number.
TEST_F(PortfolioWindowTest, AtItsLeastWidthEveryFigureShowsWhole) {
    form->LayoutForScreenSize(1024, 768);
    form->resize(1024, 768);
    QApplication::processEvents();
    form->M_More_WlistClick();
    ASSERT_EQ(Windows().size(), 1u);
    TPortfolioForm* w = Windows()[0];
    Settle(w);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(frame);
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    const std::vector<QLabel*> listFigures = {w->P_totalCost_Label, w->P_CurrentValue_Label, w->P_PLTotal_Label,
                                              w->P_Yield_Label,     w->P_PLDaily_Label,      w->P_totalRisk_Label};
    const std::vector<QLabel*> summaryFigures(w->SumLabels.begin(), w->SumLabels.end());
    const struct Page {
        const char* what;
        QWidget* page;
        const std::vector<QLabel*>& figures;
    } pages[] = {{"the list's figures", w->TabSheet1, listFigures},
                 {"the summary page", w->TabSheet2, summaryFigures}};
    for (const char* figure : {"-14,733", "-1,234,567,890.12"}) {
        for (const Page& p : pages) {
            SCOPED_TRACE(std::string(p.what) + ", " + figure);
            w->PageControl1->setCurrentWidget(p.page);
            for (QLabel* l : p.figures) l->setText(QString::fromUtf8(figure));
            settle();
            // As narrow as the user can make it.
            frame->resize(frame->minimumSizeHint().width(), frame->height());
            settle();
            ASSERT_LT(frame->width(), 500) << "the window did not narrow";
            for (QLabel* l : p.figures) {
                SCOPED_TRACE(l->objectName().toStdString());
                EXPECT_TRUE(InViewWhole(l, frame)) << "cut by the window's edge";
                const std::optional<TextRoom> room = LabelRoom(l, l->rect());
                ASSERT_TRUE(room);
                EXPECT_LE(room->needed, room->room) << "cut by its own field";
            }
        }
    }
}

// The alerts check recolours the splitter beside the work area; the colours the
// portfolio's totals paint with stay as they are.
TEST_F(PortfolioWindowTest, AlertsCheckLeavesTheTotalsColours) {
    form->M_More_WlistClick();
    ASSERT_EQ(Windows().size(), 1u);
    TPortfolioForm* w = Windows()[0];
    Settle(w);
    QApplication::processEvents();
    QLabel* const labels[] = {w->P_PLTotal_Label, w->P_Yield_Label, w->P_PLDaily_Label};
    std::vector<QColor> before;
    for (QLabel* l : labels) {
        ASSERT_TRUE(l->isVisible());
        const QColor painted = l->grab().toImage().pixelColor(2, 2);
        // Painted in the look's own colour, lime or red.
        EXPECT_TRUE(painted == QColor(Qt::green) || painted == QColor(Qt::red)) << painted.name().toStdString();
        before.push_back(painted);
    }
    form->CheckPortfolioAlerts(0);
    form->SetBrowseCategory("ALERTS");
    QApplication::processEvents();
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        EXPECT_EQ(labels[i]->grab().toImage().pixelColor(2, 2), before[i]) << labels[i]->objectName().toStdString();
        EXPECT_EQ(labels[i]->palette().color(QPalette::Window), before[i]);
    }
    // The splitter's handle has its colour all the same.
    QSplitterHandle* handle = form->Splitter->handle(1);
    ASSERT_TRUE(handle && handle->isVisible());
    EXPECT_EQ(handle->grab().toImage().pixelColor(0, 2), QColor("#2D526F"));
}

}  // namespace
}  // namespace kvt
