// Tab through the installer's windows (the wizard speaks Hebrew only): each page of
// the wizard a user stops at before the installation runs, and the folder dialog.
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
#include "platform/ui/dialogs.h"
#include "tests/installer/setup_env.h"
#include "tests/support/focus_walk.h"
#include "tests/support/keyboard.h"

namespace kvt {
namespace {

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

}  // namespace
}  // namespace kvt
