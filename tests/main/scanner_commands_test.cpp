// The main window's scanner commands over a demo data folder with the events of its
// last day: each command opens a new scanner window on its page, the short-events
// button scans at once. With KVT_SHOT_DIR set the main window with a scan of the
// last day is saved there.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <map>

#include "database/globals.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "platform/sys/paths.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "scanner/scan_criteria.h"
#include "scanner/scanner_hooks.h"
#include "scanner/super_kvt_form.h"
#include "tests/main/scanner_fixture.h"
#include "tests/support/focus_walk.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/event_files.h"
#include "update/server_download.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

class ScannerCommands : public test::ScannerMainWindowTest {
protected:
    void SetUp() override {
        BuildFolder(0);
        WriteEvents();
        OpenMainWindow(false);
    }

    // The last day's events of the demo securities: trends of every kind, and a buy
    // or sell signal on one security in three.
    void WriteEvents() {
        InstallMasterTables(MasterTables::Load(folder.path()));
        const auto tables = MasterTablesSnapshot();
        std::map<std::uint8_t, std::vector<fixtures::DayEventEntry>> events;
        std::map<std::uint8_t, std::vector<DayStatsRecord>> stats;
        for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
            const SecurityRecord& s = tables->security(i);
            const std::uint8_t g = s.Group;
            if (g != 1 && g != 2 && g != 3 && g != 5 && g != 6 && g != 9) continue;
            fixtures::DayEventEntry e;
            e.Number = s.Number;
            e.LastPrice = 10 + i % 90;
            e.TrendMonthly = static_cast<std::uint8_t>(i % 3);
            e.TrendWeekly = static_cast<std::uint8_t>((i / 2) % 3);
            e.TrendDaily = static_cast<std::uint8_t>((i / 5) % 3);
            if (i % 3 == 0) e.Slots.push_back({'B', "DWM"[i % 3], 51 + i % 9});
            if (i % 3 == 1) e.Slots.push_back({'S', "DWM"[(i / 3) % 3], 151 + i % 9});
            if (i % 7 == 0) e.Slots.push_back({'B', 'W', 76});
            events[g].push_back(e);
            DayStatsRecord r{};
            r.Number = s.Number;
            stats[g].push_back(r);
        }
        for (const auto& [g, list] : events) {
            ASSERT_TRUE(fixtures::WriteDayEventFile(folder.path(), fixtures::DemoLastDay(), g, list));
            ASSERT_TRUE(fixtures::WriteDayStatsFile(folder.path(), fixtures::DemoLastDay(), g, stats[g]));
        }
    }
};

TEST_F(ScannerCommands, EachCommandOpensANewWindowOnItsPage) {
    struct Case {
        const char* name;
        void (TControlForm::*command)();
        bool intradayPage;
        std::uint8_t mode;
    } cases[] = {
        {"scanner", &TControlForm::M_More_SuperKvtClick, false, 0},
        {"intraday scanner", &TControlForm::M_More_SuperKvtIndayClick, true, 1},
        {"intraday scanner popup", &TControlForm::Pu_SorekIndClick, true, 1},
        {"scanner again", &TControlForm::M_More_SuperKvtClick, false, 0},
    };
    int count = ScannerCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (form.get()->*c.command)();
        ASSERT_EQ(ScannerCount(), ++count);
        TSuperKvtForm* scanner = Newest();
        EXPECT_EQ(scanner->PageControl->currentWidget() == scanner->TabSheetIndayScanner, c.intradayPage);
        EXPECT_EQ(IntradayScannerMode, c.mode);
    }
}

TEST_F(ScannerCommands, NothingWhileAChartDownloads) {
    MainDownloadBusy = 1;
    const int count = ScannerCount();
    form->M_More_SuperKvtClick();
    form->TB_ShortEventsButClick();
    EXPECT_EQ(ScannerCount(), count);
}

TEST_F(ScannerCommands, ShortEventsButtonScansAtOnce) {
    form->TB_ShortEventsButClick();
    TSuperKvtForm* scanner = Newest();
    ASSERT_NE(scanner, nullptr);
    EXPECT_GT(scanner->Results().resultCount(), 0);
    EXPECT_EQ(scanner->parentWidget()->y(), 0);
}

// Walked with Tab from the result grid round to it again, the scanner stops only at
// controls that show they hold the focus; never at a frame around its controls
// that shows nothing, nor at a list without items (the sectors before a sector
// button fills them), which Tab reaches once it holds them; read from the top (the
// pages' tabs), the walk keeps the reading order, each line from right to left, and
// reaches every control a click does, the sector buttons among them.
TEST_F(ScannerCommands, EveryTabStopShowsTheFocus) {
    form->M_More_SuperKvtClick();
    TSuperKvtForm* scanner = Newest();
    ASSERT_NE(scanner, nullptr);
    ASSERT_TRUE(test::ActivateWindow(form.get()));
    QListWidget* sectors = scanner->CheckList("SectorsListBox");
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "sectors listed" : "no sector listed");
        if (filled) scanner->SectorsIsrClick();
        ASSERT_EQ(sectors->count() > 0, filled);
        const test::TabWalk walk = test::WalkTabStops(scanner->ResultsList);
        ASSERT_TRUE(walk.round) << "the walk does not come back round";
        ASSERT_GE(walk.stops.size(), 2u);
        // After the grid comes one of the window's controls.
        EXPECT_TRUE(walk.stops[1].shows) << test::Describe(walk.stops[1].widget);
        for (const test::TabStop& stop : walk.stops) {
            SCOPED_TRACE(test::Describe(stop.widget));
            EXPECT_TRUE(stop.shows) << "a stop that shows nothing";
            EXPECT_TRUE(stop.widget->isVisible());
            EXPECT_FALSE(stop.widget->size().isEmpty());
        }
        const bool met = std::any_of(walk.stops.begin(), walk.stops.end(),
                                     [sectors](const test::TabStop& stop) { return stop.widget == sectors; });
        EXPECT_EQ(met, filled);
        // Read from the top, the pages' tabs first, each line from right to left.
        const auto pageTabs = std::find_if(walk.stops.begin(), walk.stops.end(), [scanner](const test::TabStop& s) {
            return s.widget == scanner->PageControl->tabBar();
        });
        EXPECT_NE(pageTabs, walk.stops.end()) << "the pages' tabs are not reached";
        for (const std::string& b : test::ReadingOrderBreaksRound(scanner, walk.stops, true)) ADD_FAILURE() << b;
        // Every control a click reaches, the sector buttons among them.
        for (const std::string& m : test::ClickableControlsNotReached(scanner, walk.stops))
            ADD_FAILURE() << m << " is not reached";
    }
}

TEST_F(ScannerCommands, ScreenshotOfTheLastDaysScan) {
    form->M_More_SuperKvtClick();
    TSuperKvtForm* scanner = Newest();
    ASSERT_NE(scanner, nullptr);
    scanner->parentWidget()->setGeometry(0, 0, 1500, 900);
    scanner->DatePicker->setDate(ToQDate(fixtures::DemoLastDay()));
    scanner->DatePickerCloseUp();
    EventsFileTime = CurrentDateTime.load();
    QListWidget* groups = scanner->CheckList("GroupsListBox");
    for (int i = 0; i < groups->count(); ++i)
        if (groups->item(i)->text() == QString::fromStdString("כל מניות ת\"א")) TSuperKvtForm::SetItemTicked(groups, i, true);
    scanner->CheckBox("BuySignal_CB")->setChecked(true);
    scanner->CheckBox("SellSignal_CB")->setChecked(true);
    scanner->SrikaBut2Click();
    EXPECT_GT(scanner->Results().resultCount(), 0);
    const QByteArray shots = qgetenv("KVT_SHOT_DIR");
    if (shots.isEmpty()) return;
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(QString::fromLocal8Bit(shots) + "/scanner_last_day.png"));
    scanner->CriteriaPages->setCurrentIndex(2);
    scanner->AreasButClick();
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(QString::fromLocal8Bit(shots) + "/scanner_areas.png"));
}

}  // namespace
}  // namespace kvt
