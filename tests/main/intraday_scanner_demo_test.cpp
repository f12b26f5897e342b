// The intraday scanner over a demo data folder with its intraday event files: the
// main window's command opens the scanner on its intraday page and a scan of
// "today" (the demo's last day) lists rows of both colours. With KVT_SHOT_DIR set
// the main window is saved there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <atomic>

#include "database/globals.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "scanner/intraday_scan.h"
#include "scanner/scanner_hooks.h"
#include "scanner/super_kvt_form.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

// Runs one scan end to end through a real main window and checks the colours worked out for its
// result rows. The demo folder, the clock and the download hook are set before the menu command
// opens the scanner, and the ticked groups, events and signals then choose what the scan looks
// for. Clock, hook and scanner mode are globals, so the last lines put them back.
TEST(IntradayScannerDemo, ScanOfTheDemoFolderListsGreenAndRedRows) {
    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    fixtures::DemoOptions options;
    options.Securities = 400;
    options.HistoryDays = 60;
    ASSERT_TRUE(fixtures::BuildDemoFolder(folder.path(), options));
    const TDateTime formerNow = CurrentDateTime.load();
    // A TDateTime counts in days, so 0.6 is 0.6 * 24 = 14.4 hours, or 14:24 on the demo's last
    // day.
    CurrentDateTime = fixtures::DemoLastDay() + 0.6;
    auto form = std::make_unique<TControlForm>();
    // Set again so that the scan runs at this time whatever building the form left in the clock.
    CurrentDateTime = fixtures::DemoLastDay() + 0.6;
    // Every download asked for through this hook reports failure at once, so the test needs no
    // server.
    ScannerHooks.DownloadServerFile = [](const std::string&, const std::string&, const std::string&, bool, bool,
                                         const std::atomic<bool>*) {
        return false;
    };
    form->showNormal();
    form->resize(1600, 1000);
    form->OpeningPanel->hide();
    QApplication::processEvents();

    form->M_More_SuperKvtIndayClick();
    const auto windows = ScannerWindows();
    ASSERT_FALSE(windows.empty());
    TSuperKvtForm* scanner = windows.back();
    scanner->parentWidget()->setGeometry(0, 0, 1250, 800);
    scanner->Scn_Group1AllClick();
    scanner->Scn_Group2AllClick();
    for (const char* name : {"BuyEventsList", "SellEventsList"})
        for (int i = 0; i < 4; ++i) TSuperKvtForm::SetItemTicked(scanner->CheckList(name), i, true);
    for (int i = 0; i < 2; ++i) TSuperKvtForm::SetItemTicked(scanner->CheckList("SignalsList"), i, true);
    scanner->Scn_ButClick();
    EXPECT_GT(IntradayResultCount, 0);
    bool green = false, red = false;
    // Starts at row 1, passing over row 0. One row of each colour is enough, since the flags only
    // ever turn on.
    for (int r = 1; r < scanner->Scn_Results->RowCount(); ++r) {
        const auto style = IntradayCellStyle(1, r, scanner->Scn_Results->RowTexts(r));
        green = green || style.Text == clGreen;
        red = red || style.Text == clRed;
    }
    EXPECT_TRUE(green);
    EXPECT_TRUE(red);
    if (const QByteArray shots = qgetenv("KVT_SHOT_DIR"); !shots.isEmpty()) {
        QApplication::processEvents();
        EXPECT_TRUE(form->grab().save(QString::fromLocal8Bit(shots) + "/intraday_scanner.png"));
    }
    // The form is destroyed first, while the stub hook and the demo clock are still in place.
    form.reset();
    ScannerHooks = {};
    IntradayScannerMode = 0;
    CurrentDateTime = formerNow;
}

}  // namespace
}  // namespace kvt
