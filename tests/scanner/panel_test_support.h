#pragma once
// A scanner window over a test data folder, for the tests of the criteria panel:
// downloads are answered without a transfer, dialogs are scripted.
#include <atomic>
#include <memory>

#include "database/watch_list.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "scanner/scanner_hooks.h"
#include "scanner/super_kvt_form.h"
#include "tests/scanner/scan_test_support.h"
#include "tools/fixtures/trend_pictures.h"

namespace kvt::test {

class PanelTest : public ScanFolderTest {
protected:
    void SetUp() override {
        ScannerHooks = {};
        ScannerHooks.DownloadServerFile = [](const std::string&, const std::string&, const std::string&, bool, bool,
                                             const std::atomic<bool>*) {
            return false;
        };
        ScanSectorMode = 0;
        ASSERT_TRUE(fixtures::WriteTrendPictures(folder.path()));
        MakeFolders(WatchListFolder());
    }
    void TearDown() override {
        form.reset();
        ScannerHooks = {};
        ScanFolderTest::TearDown();
    }
    void Open() {
        WriteFiles();
        form = std::make_unique<TSuperKvtForm>();
        form->FormCreate();
        // A download the creation started is done before the test looks.
        form->EventsDownloadTask.Finish();
    }
    QCheckBox* Box(const char* name) const { return form->CheckBox(name); }
    QLineEdit* EditOf(const char* name) const { return form->Edit(name); }
    QComboBox* ComboOf(const char* name) const { return form->Combo(name); }

    std::unique_ptr<TSuperKvtForm> form;
    DialogScript dialogs;
};

}  // namespace kvt::test
