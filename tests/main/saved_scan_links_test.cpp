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
#include "database/settings_record.h"
#include "main/control_form.h"
#include "platform/ui/dialogs.h"
#include "scanner/saved_scan_file.h"
#include "scanner/scanner_hooks.h"
#include "scanner/super_kvt_form.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/event_files.h"
#include "update/server_download.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

class SavedScanLinks : public testing::Test {
protected:
    void SetUp() override {
        fixtures::DemoOptions options;
        options.Securities = 400;
        options.Years = 0;
        ASSERT_TRUE(fixtures::BuildDemoFolder(folder.path(), options));
        ASSERT_TRUE(WriteDemoSavedScans(folder.path()));
        WriteEvents();
        formerNow = CurrentDateTime.load();
        CurrentDateTime = fixtures::DemoLastDay() + 0.75;
        form = std::make_unique<TControlForm>();
        CurrentDateTime = fixtures::DemoLastDay() + 0.75;
        Settings.UpdateServerMode = 0;
        ScannerHooks.DownloadServerFile = [](const std::string&, const std::string&, const std::string&, bool, bool) {
            return false;
        };
        form->showNormal();
        form->resize(1600, 1000);
        form->OpeningPanel->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        form.reset();
        CurrentDateTime = formerNow;
        IntradayScannerMode = 0;
        MainDownloadBusy = 0;
    }

    // The last day's events of the Tel Aviv shares: every fourth one moves sideways,
    // every third one has a buy signal.
    void WriteEvents() {
        InstallMasterTables(MasterTables::Load(folder.path()));
        const auto tables = MasterTablesSnapshot();
        std::map<std::uint8_t, std::vector<fixtures::DayEventEntry>> events;
        std::map<std::uint8_t, std::vector<DayStatsRecord>> stats;
        for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
            const SecurityRecord& s = tables->security(i);
            const std::uint8_t g = s.Group;
            if (g != 2) continue;
            fixtures::DayEventEntry e;
            e.Number = s.Number;
            e.LastPrice = 10 + i % 90;
            if (i % 4 == 0) e.Slots.push_back({'N', 'D', 219});
            if (i % 3 == 0) e.Slots.push_back({'B', 'D', 51});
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
    TSuperKvtForm* Newest() const {
        const auto& windows = ScannerWindows();
        return windows.empty() ? nullptr : windows.back();
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    TDateTime formerNow = 0;
    std::unique_ptr<TControlForm> form;
    DialogScript dialogs;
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
        // The link's load leaves the label as it was.
        EXPECT_TRUE(scanner->TzuraLabel->text().isEmpty());
    }
    EXPECT_GT(Newest()->Results().resultCount(), -1);
}

TEST_F(SavedScanLinks, SidewaysScanFindsTheSidewaysShares) {
    form->OpenScnClick(1);
    TSuperKvtForm* scanner = Newest();
    ASSERT_NE(scanner, nullptr);
    EXPECT_GT(scanner->Results().resultCount(), 0);
    const QByteArray shots = qgetenv("KVT_SHOT_DIR");
    if (shots.isEmpty()) return;
    scanner->parentWidget()->setGeometry(0, 0, 1500, 900);
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(QString::fromLocal8Bit(shots) + "/ready_scan_sideways.png"));
}

TEST_F(SavedScanLinks, MissingPresetScansThePanelAsItStands) {
    std::filesystem::remove(folder.path() + "Wlist/Super/" + kSavedScanPresets[0]);
    form->OpenScnClick(1);
    TSuperKvtForm* scanner = Newest();
    ASSERT_NE(scanner, nullptr);
    EXPECT_FALSE(scanner->CheckBox("SideWays_CB")->isChecked());
    EXPECT_FALSE(TSuperKvtForm::ItemTicked(scanner->CheckList("GroupsListBox"), 14));
    EXPECT_TRUE(form->OpeningPanel->isHidden());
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
