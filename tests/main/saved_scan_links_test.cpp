// The opening panel's six ready scans over a demo data folder: each link opens the
// scanner, loads its saved scan settings and scans. With KVT_SHOT_DIR set the main
// window with the sideways scan is saved there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <filesystem>
#include <map>

#include "database/globals.h"
#include "database/master_table.h"
#include "main/control_form.h"
#include "scanner/saved_scan_file.h"
#include "scanner/scan_driver.h"
#include "scanner/super_kvt_form.h"
#include "tests/main/scanner_fixture.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/event_files.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

class SavedScanLinks : public test::ScannerMainWindowTest {
protected:
    void SetUp() override {
        // A year of history brings the demo folder's own event files, made from its bars.
        BuildFolder(DemoHistory() ? 1 : 0);
        ASSERT_TRUE(WriteReadyScans(folder.path()));
        if (!DemoHistory()) WriteEvents();
        OpenMainWindow(true);
    }
    virtual bool DemoHistory() const { return false; }

    // The last day's events of the Tel Aviv shares, so that each preset finds some:
    // every fourth one moves sideways, every fifth one opens with a gap up, every
    // sixth one has four sell signals, every seventh one an unusual volume, every
    // eighth one breaks down from a sideways range and every ninth one is a candidate
    // for a buy. The first group's file exists too: the window finds the day's
    // database up to date and offers no download.
    void WriteEvents() {
        InstallMasterTables(MasterTables::Load(folder.path()));
        const auto tables = MasterTablesSnapshot();
        std::map<std::uint8_t, std::vector<fixtures::DayEventEntry>> events{{1, {}}};
        std::map<std::uint8_t, std::vector<DayStatsRecord>> stats{{1, {}}};
        for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
            const SecurityRecord& s = tables->security(i);
            const std::uint8_t g = s.Group;
            if (g != 2) continue;
            fixtures::DayEventEntry e;
            e.Number = s.Number;
            e.LastPrice = 10 + i % 90;
            if (i % 4 == 0) e.Slots.push_back({'N', 'D', 219});
            if (i % 5 == 0) e.Slots.push_back({'B', 'D', 60});
            if (i % 6 == 0) e.Slots.push_back({'S', 'D', 1311});
            if (i % 7 == 0) e.Slots.push_back({'N', 'D', 202});
            if (i % 8 == 0) e.Slots.push_back({'S', 'D', 205});
            events[g].push_back(e);
            DayStatsRecord r{};
            r.Number = s.Number;
            if (i % 9 == 0) r.ShortTermCandidate[0] = 1;
            stats[g].push_back(r);
        }
        for (const auto& [g, list] : events) {
            ASSERT_TRUE(fixtures::WriteDayEventFile(folder.path(), fixtures::DemoLastDay(), g, list));
            ASSERT_TRUE(fixtures::WriteDayStatsFile(folder.path(), fixtures::DemoLastDay(), g, stats[g]));
        }
    }
};

TEST_F(SavedScanLinks, EachLinkLoadsItsPresetAndScans) {
    const char* boxes[6] = {"SideWays_CB",     "Gaps_Up_Cb",     "ShortTermCandidate_CB",
                            "FourSignalsSell_CB", "VolumeDayWeek_CB", "DishdoshBreakDown_CB"};
    for (int link = 1; link <= 6; ++link) {
        SCOPED_TRACE(link);
        const std::size_t before = ScannerWindows().size();
        form->OpeningPanel->show();
        form->OpenScnClick(link);
        ASSERT_EQ(ScannerWindows().size(), before + 1);
        TSuperKvtForm* scanner = Newest();
        EXPECT_TRUE(scanner->CheckBox(boxes[link - 1])->isChecked());
        EXPECT_TRUE(TSuperKvtForm::ItemTicked(scanner->CheckList("GroupsListBox"), 14));
        EXPECT_TRUE(form->OpeningPanel->isHidden());
        // The scan ran and found rows: its counter shows their number.
        EXPECT_EQ(scanner->CounterLabel->text().toStdString(), std::to_string(scanner->Results().resultCount()));
        EXPECT_GT(scanner->Results().resultCount(), 0);
        // The link's load leaves the label as it was.
        EXPECT_TRUE(scanner->TzuraLabel->text().isEmpty());
    }
    for (const auto& m : dialogs.messages()) ADD_FAILURE() << m;
}

// The demo folder as the demo data tool writes it, histories and event files.
class SavedScanLinksOverDemo : public SavedScanLinks {
protected:
    bool DemoHistory() const override { return true; }
};

TEST_F(SavedScanLinksOverDemo, SidewaysLinkFindsTheSidewaysShares) {
    form->OpenScnClick(1);
    TSuperKvtForm* scanner = Newest();
    ASSERT_NE(scanner, nullptr);
    EXPECT_TRUE(scanner->CheckBox("SideWays_CB")->isChecked());
    EXPECT_GT(scanner->Results().resultCount(), 0);
    EXPECT_EQ(scanner->CounterLabel->text().toStdString(), std::to_string(scanner->Results().resultCount()));
    for (const auto& m : dialogs.messages()) ADD_FAILURE() << m;
    const QByteArray shots = qgetenv("KVT_SHOT_DIR");
    if (shots.isEmpty()) return;
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(QString::fromLocal8Bit(shots) + "/ready_scan_sideways.png"));
}

// A missing preset is said; no scan of the blank panel answers for it.
TEST_F(SavedScanLinks, AMissingPresetIsSaidAndNothingIsScanned) {
    std::filesystem::remove(folder.path() + "Wlist/Super/" + kSavedScanPresets[0]);
    const std::size_t before = ScannerWindows().size();
    form->OpeningPanel->show();
    form->OpenScnClick(1);
    EXPECT_EQ(ScannerWindows().size(), before);
    EXPECT_FALSE(form->OpeningPanel->isHidden());
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"קובץ הסריקה המדשדשות לא נמצא"});
}

TEST_F(SavedScanLinks, NothingWhileAChartDownloads) {
    MainDownloadBusy = 1;
    const std::size_t before = ScannerWindows().size();
    form->OpenScnClick(2);
    EXPECT_EQ(ScannerWindows().size(), before);
    EXPECT_FALSE(form->OpeningPanel->isHidden());
}

}  // namespace
}  // namespace kvt
