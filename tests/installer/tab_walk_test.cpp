// Tab through the installer's windows (the wizard speaks Hebrew only): each page of
// the wizard a user stops at, and the folder dialog; Return through the wizard.
// The walk keeps the reading order, right to left, reaches every control that takes
// a click (the wizard's picture buttons among them) and stops only where the focus
// shows (tests/support/focus_walk.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "installer/dir_form.h"
#include "installer/ds_button.h"
#include "installer/main_form.h"
#include "platform/sys/zip_write.h"
#include "platform/ui/dialogs.h"
#include "tests/installer/setup_env.h"
#include "tests/support/focus_walk.h"
#include "tests/support/keyboard.h"

namespace kvt {
namespace {

using test::PressKey;

// The wizard's picture buttons, which the test's list of clickable kinds does not know.
std::set<const QWidget*> PictureButtons(const QWidget& window) {
    std::set<const QWidget*> buttons;
    for (const QWidget* w : window.findChildren<const QWidget*>())
        if (dynamic_cast<const TdsButton*>(w)) buttons.insert(w);
    return buttons;
}

std::vector<std::string> Findings(QWidget& window) {
    if (!test::ActivateWindow(&window)) return {"not active"};
    return test::TabWalkFindings(&window, true, {}, PictureButtons(window));
}

TEST(InstallerTabWalk, EveryPageAndTheFolderDialogInReadingOrder) {
    test::SetupEnv env;
    DialogScript script;
    TMainForm form(env.folder.path());
    std::vector<std::string> findings;
    // The welcome, the kind, the folder, the shortcuts and the summary.
    for (int page = 0; page <= 4; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(form.CurrentPage(), page);
        for (const std::string& f : Findings(form)) findings.push_back("page " + std::to_string(page) + ": " + f);
        if (page < 4) form.NextBtnClick();
    }
    form.hide();
    QLabel label;
    TDirForm dialog(&label, nullptr, env.home);
    for (const std::string& f : Findings(dialog)) findings.push_back("folder dialog: " + f);
    EXPECT_TRUE(findings.empty()) << testing::PrintToString(findings);
}

// Return goes on from page to page as it went before the installation: on the
// summary it installs, and on the last page, whose only button is "סיום", it
// finishes.
TEST(InstallerTabWalk, ReturnInstallsAndFinishes) {
    test::SetupEnv env;
    env.folder.write("install.zip", BuildZip({{"Kvt5", "x", 0, false}}).value());
    DialogScript script;
    TMainForm form(env.folder.path());
    form.FinishPauseMs = 0;
    ASSERT_TRUE(test::ActivateWindow(&form));
    form.NextBtn->setFocus(Qt::TabFocusReason);
    for (int page = 1; page <= 4; ++page) {
        PressKey(Qt::Key_Return);
        ASSERT_EQ(form.CurrentPage(), page);
    }
    PressKey(Qt::Key_Return);
    ASSERT_EQ(form.CurrentPage(), 6);
    EXPECT_TRUE(script.messages().empty()) << testing::PrintToString(script.messages());
    ASSERT_EQ(QApplication::focusWidget(), form.CancelBtn) << "the last page's button does not hold the focus";
    EXPECT_EQ(form.CancelBtn->Caption().toStdString(), "סיום");
    const std::vector<std::string> findings = Findings(form);
    EXPECT_TRUE(findings.empty()) << testing::PrintToString(findings);
    ASSERT_EQ(QApplication::focusWidget(), form.CancelBtn);
    PressKey(Qt::Key_Return);
    EXPECT_FALSE(form.isVisible()) << "Return did not finish";
}

}  // namespace
}  // namespace kvt
