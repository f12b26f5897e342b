#pragma once
// A demo data folder of 400 securities and a main window over it in the evening of
// its last trading day, for the commands that open the scanner: the scanner's
// transfers are only recorded, dialogs are scripted, and every program-wide value
// the scanner touches is put back afterwards.
#include <atomic>
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "database/globals.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "platform/ui/dialogs.h"
#include "scanner/scanner_hooks.h"
#include "scanner/super_kvt_form.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"
#include "update/server_download.h"
#include "workspace/main_window_state.h"

namespace kvt::test {

class ScannerMainWindowTest : public testing::Test {
protected:
    // years 0 writes the master files only; with history the folder also holds the
    // demo event files made from its bars.
    void BuildFolder(std::int32_t years) {
        fixtures::DemoOptions options;
        options.Securities = 400;
        options.Years = years;
        options.Threads = 3;
        ASSERT_TRUE(fixtures::BuildDemoFolder(folder.path(), options));
    }
    void OpenMainWindow(bool openingPanel) {
        formerNow = CurrentDateTime.load();
        CurrentDateTime = fixtures::DemoLastDay() + 0.75;
        form = std::make_unique<TControlForm>();
        CurrentDateTime = fixtures::DemoLastDay() + 0.75;
        Settings.UpdateServerMode = 0;
        // No transfer leaves the machine: the day's files are in the folder.
        ScannerHooks.DownloadServerFile = [this](const std::string& name, const std::string&, const std::string&, bool,
                                                 bool, const std::atomic<bool>*) {
            fetched.push_back(name);
            return false;
        };
        form->showNormal();
        form->resize(1600, 1000);
        form->OpeningPanel->setVisible(openingPanel);
        QApplication::processEvents();
    }
    void TearDown() override {
        form.reset();
        if (formerNow != 0) CurrentDateTime = formerNow;
        ScannerHooks = {};
        IntradayScannerMode = 0;
        MainDownloadBusy = 0;
    }

    TSuperKvtForm* Newest() const {
        const auto& windows = ScannerWindows();
        return windows.empty() ? nullptr : windows.back();
    }
    int ScannerCount() const { return static_cast<int>(ScannerWindows().size()); }

    TempFolder folder;
    DataFolderScope scope{folder.path()};
    TDateTime formerNow = 0;
    std::unique_ptr<TControlForm> form;
    std::vector<std::string> fetched;
    DialogScript dialogs;
};

}  // namespace kvt::test
