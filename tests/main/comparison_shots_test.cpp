// The comparison window opened from the main window over a demo data folder: five
// Tel Aviv 35 shares on the relative chart, and the fund comparison with filters.
// With KVT_SHOT_DIR set the main window is saved there after each step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "comparison/comperator_form.h"
#include "comparison/security_picker.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/string_grid.h"
#include "tests/support/closed_port.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"
#include "workspace/main_window_state.h"
#include "tests/support/window_shot.h"

namespace kvt {
namespace {

TComperatorForm* ComparisonWindow(TControlForm& form) {
    for (QMdiSubWindow* child : form.mdiArea()->subWindowList())
        if (auto* c = dynamic_cast<TComperatorForm*>(child->widget())) return c;
    return nullptr;
}

class ComparisonShots : public testing::Test {
protected:
    void SetUp() override {
        fixtures::DemoOptions options;
        options.Securities = 400;
        options.Years = 2;
        options.Threads = 3;
        ASSERT_TRUE(fixtures::BuildDemoFolder(folder.path(), options));
        formerNow = CurrentDateTime.load();
        form = std::make_unique<TControlForm>();
        CurrentDateTime = fixtures::DemoLastDay() + 0.75;
        Settings.UpdateServerMode = 0;
        form->showNormal();
        QApplication::processEvents();
        form->resize(1700, 950);
        form->OpeningPanel->hide();
        ComparisonWindowOpen = 0;
        // The window fetches its fund table as it opens: from no server, so that the
        // funds are the fixture's whatever listens on the built-in address (a demo
        // server of `make run`, say).
        ASSERT_TRUE(noServer.holds()) << noServer.why();
        formerSite = SiteBaseUrl.get();
        formerData = DataServerBaseUrl.get();
        SiteBaseUrl.set(noServer.url() + "/");
        DataServerBaseUrl.set(noServer.url() + "/");
    }
    void TearDown() override {
        form.reset();
        ComparisonWindowOpen = 0;
        CurrentDateTime = formerNow;
        SiteBaseUrl.set(formerSite);
        DataServerBaseUrl.set(formerData);
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DialogScript script;
    std::unique_ptr<TControlForm> form;
    TDateTime formerNow = 0;
    const test::ClosedPort noServer;
    std::string formerSite, formerData;
};

TEST_F(ComparisonShots, FiveSharesAndTheFilteredFunds) {
    form->M_More_RelativeClick();
    TComperatorForm* window = ComparisonWindow(*form);
    ASSERT_NE(window, nullptr);
    window->PickGroup(1, kPickGeneral);
    window->GroupSelectCombo->setCurrentIndex(10);  // "מניות ת\"א 35"
    window->GroupSelectComboClick();
    ASSERT_GE(window->CheckListBox1->count(), 5);
    for (int i = 0; i < 5; ++i) window->CheckListBox1->item(i)->setCheckState(Qt::Checked);
    EXPECT_EQ(window->Slots.Count, 5);
    for (int n = 1; n <= 5; ++n)
        EXPECT_NE(window->ChangeLabel[static_cast<std::size_t>(n)]->text().toStdString(), "נתון חסר") << n;
    test::SaveWindowShot(*form, "comparison_relative_chart.png");

    form->M_More_FundsClick();
    EXPECT_EQ(ComparisonWindow(*form), window);
    window->AdvancedSearchCB->setChecked(true);
    window->ExposureCombos[0]->setCurrentIndex(1);  // shares: grades 1 to 4
    window->ExposureCombos[1]->setCurrentIndex(4);
    window->FilterEdits[13]->setText("100");        // assets from 100 million
    window->FilterEdits[12]->setText("1.5");        // management fee at most 1.5%
    window->ShowFunds(1);
    const std::string count = window->NumOfFundsLabel->text().toStdString();
    EXPECT_NE(count, "[0]");
    EXPECT_FALSE(window->FundsList->Cells(0, 1).empty());
    test::SaveWindowShot(*form, "comparison_funds_filtered.png");
}

}  // namespace
}  // namespace kvt
