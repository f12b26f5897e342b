// The options command of the main window: one options window at a time, at the
// top left of the working area, on the demo data with a priced chain; closing it
// clears the window flag and the intraday series it kept current.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QTabWidget>

#include "database/globals.h"
#include "database/open_charts.h"
#include "database/quote_caches.h"
#include "main/control_form.h"
#include "options/maof_hooks.h"
#include "options/maof_state.h"
#include "options/maof_sys.h"
#include "options/option_table.h"
#include "platform/sys/date_time.h"
#include "platform/ui/dialogs.h"
#include "tests/options/options_test_env.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

// Saves a picture under KVT_SHOT_DIR when it is set.
void SaveShot(const QImage& image, const char* name) {
    const QByteArray dir = qgetenv("KVT_SHOT_DIR");
    if (!dir.isEmpty()) image.save(QString::fromUtf8(dir) + "/" + QString::fromLatin1(name));
}

std::vector<TMaofSys*> OptionsWindows(TControlForm& form) {
    std::vector<TMaofSys*> out;
    for (QMdiSubWindow* child : form.mdiArea()->subWindowList())
        if (auto* w = dynamic_cast<TMaofSys*>(child->widget())) out.push_back(w);
    return out;
}

TEST(MaofWindow, OpensOnceFromTheMainWindowWithAPricedChain) {
    test::TempFolder folder;
    fixtures::DemoOptions options;
    options.Securities = 800;
    options.Years = 1;
    options.Threads = 3;
    ASSERT_TRUE(fixtures::BuildDemoFolder(folder.path(), options));
    test::DataFolderScope scope(folder.path());
    SetClock([] { return fixtures::DemoLastDay() + EncodeTime(14, 0, 0); });
    DialogScript script;
    EmptyOpenChartsList();
    {
        TControlForm form;
        form.resize(1600, 900);
        form.show();
        if (auto* opening = form.findChild<QWidget*>(QStringLiteral("OpeningPanel"))) opening->hide();
        QApplication::processEvents();
        form.M_More_MaofClick();
        QApplication::processEvents();
        ASSERT_EQ(OptionsWindows(form).size(), 1u);
        EXPECT_EQ(OptionsWindowOpen, 1);
        TMaofSys* window = OptionsWindows(form).front();
        EXPECT_EQ(MaofSys, window);
        EXPECT_EQ(window->parentWidget()->pos(), QPoint(0, 0));
        EXPECT_GT(OptionCount, 20);
        EXPECT_EQ(window->StrGrid->RowCount(), OptionCount + 1);
        EXPECT_FALSE(window->StrGrid->Cells(9, 1).empty());  // the model value
        // The five intraday series are kept current while the window is open.
        EXPECT_EQ(OpenChartsCopy().size(), 5u);

        // A second command opens no second window.
        form.M_More_MaofClick();
        EXPECT_EQ(OptionsWindows(form).size(), 1u);

        window->parentWidget()->showMaximized();
        QApplication::processEvents();
        SaveShot(form.grab().toImage(), "main-options-chain.png");

        // A bull spread from the catalogue, simulated from the strategy grid.
        window->PageControl->setCurrentWidget(window->StrategiesPage);
        window->Str_M1_ButClick();
        window->MainListBox->setCurrentRow(0);
        window->MainListBoxClick();
        window->ShowFieldsButClick();
        ASSERT_GT(StrategyCount, 3);
        window->StrGridSDblClickCell(0, StrategyCount / 2 + 1);
        QApplication::processEvents();
        EXPECT_EQ(LegCountOf(SimulatedPosition), 2);
        SaveShot(form.grab().toImage(), "main-bull-spread.png");

        window->PageControl->setCurrentWidget(window->MarketStatusTab);
        QApplication::processEvents();
        window->Create_Status_Picture();
        QApplication::processEvents();
        SaveShot(form.grab().toImage(), "main-market-status.png");

        window->parentWidget()->close();
        QApplication::processEvents();
        EXPECT_EQ(OptionsWindowOpen, 0);
        EXPECT_EQ(MaofSys, nullptr);
        EXPECT_TRUE(OpenChartsCopy().empty());
        form.hide();
    }
    MaofHooks = MaofSysHooks{};
    SetClock(nullptr);
    InstallMasterTables(nullptr);
    LoadOptionsRtCache(0);
    // The options window's values outlive it (the simulated position keeps its
    // legs): the next run starts from none.
    test::ResetOptionGlobals();
}

}  // namespace
}  // namespace kvt
