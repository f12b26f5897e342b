// The wizard's pages: the kind boxes, the checks of page 1, the folder offered,
// the summary and the buttons shown on each page.
#include "installer/main_form.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest/QTest>

#include "installer/ds_button.h"
#include "installer/setup_files.h"
#include "platform/ui/dialogs.h"
#include "tests/installer/setup_env.h"
#include "tests/support/window_shot.h"

namespace kvt {
namespace {

// The defaulted comparison goes member by member, so a test can state the whole expected set of
// buttons in one check, in the order Back, Next, Cancel.
struct Buttons {
    bool back, next, cancel;
    bool operator==(const Buttons&) const = default;
};
// Uses isHidden() and not isVisible(): a child of a form that was never shown is not visible, but
// it is hidden only when the code hid it. The tests can therefore read the buttons without calling
// show().
Buttons Shown(const TMainForm& f) {
    return {!f.BeforeBtn->isHidden(), !f.NextBtn->isHidden(), !f.CancelBtn->isHidden()};
}

TEST(Wizard, StartsOnItsFirstPageWithTheVersionToInstall) {
    test::SetupEnv env;
    // The file sits in the setup subfolder and has Windows line ends, which must not leak into the
    // version text. The folder is passed without a closing slash, and the form adds one.
    env.folder.write("setup/Setup.ini", "[Install]\r\nversion=6.12\r\n");
    TMainForm form(env.folder.path() + "setup");
    EXPECT_EQ(form.SetupFolder, env.folder.path() + "setup/");
    EXPECT_EQ(form.CurrentPage(), 0);
    EXPECT_EQ(form.VerLabel->text(), "6.12");
    EXPECT_EQ(form.VersionLbl->text(), "Setup version: 1.0.3");
    EXPECT_EQ(form.windowTitle().toStdString(), "Velcarta - התקנה / עדכון גרסה");
    EXPECT_EQ(form.size(), QSize(586, 419));
    EXPECT_EQ(Shown(form), (Buttons{false, true, true}));
    // Next stands to the left of Back: it ends at 342 + 103 = 445, and Back starts 6 pixels
    // further on at 451.
    EXPECT_EQ(form.NextBtn->geometry(), QRect(342, 12, 103, 21));
    EXPECT_EQ(form.BeforeBtn->geometry(), QRect(451, 12, 103, 21));
    EXPECT_EQ(form.CancelBtn->geometry(), QRect(193, 12, 103, 21));

    // Setup.ini lies one level down in setup/, so a form started on the parent folder finds no
    // version and shows the Hebrew word for unknown.
    TMainForm unknown(env.folder.path());
    EXPECT_EQ(unknown.VerLabel->text().toStdString(), "לא ידוע");
}

TEST(Wizard, KindBoxesExcludeEachOtherAndOneMustBeTicked) {
    test::SetupEnv env;
    TMainForm form(env.folder.path());
    form.show();
    EXPECT_TRUE(form.NewIinstallCB->isChecked());
    EXPECT_FALSE(form.UpdateCB->isChecked());
    QTest::mouseClick(form.UpdateCB, Qt::LeftButton);
    EXPECT_TRUE(form.UpdateCB->isChecked());
    EXPECT_FALSE(form.NewIinstallCB->isChecked());
    form.NewIinstallCB->setChecked(true);  // set by code: the same handler runs
    EXPECT_FALSE(form.UpdateCB->isChecked());
    // Unticking the ticked box does not tick the other one. Both are now clear, which is the state
    // that page 1 refuses further down.
    form.NewIinstallCB->setChecked(false);
    EXPECT_FALSE(form.UpdateCB->isChecked());

    DialogScript script;
    // The kind is not checked on leaving page 0. Only the second Next, pressed on page 1, shows
    // the message and stays where it is.
    form.NextBtnClick();
    EXPECT_EQ(form.CurrentPage(), 1);
    EXPECT_EQ(Shown(form), (Buttons{true, true, true}));
    form.NextBtnClick();
    EXPECT_EQ(script.messages(), std::vector<std::string>{kChooseKind});
    EXPECT_EQ(form.CurrentPage(), 1);
    // Back from page 1 hides Back again.
    form.BeforeBtnClick();
    EXPECT_EQ(form.CurrentPage(), 0);
    EXPECT_EQ(Shown(form), (Buttons{false, true, true}));
}

TEST(Wizard, ARunningWorkstationBlocksPageOne) {
    for (const char* running : {"KVT4", "KVT5", "MYKVT5"}) {
        SCOPED_TRACE(running);
        test::SetupEnv env;
        // The entry carries the current user's id and an empty path, so the name and the user are
        // enough to block the install.
        env.running = {{running, 42, static_cast<long>(getuid()), ""}};
        TMainForm form(env.folder.path());
        DialogScript script;
        form.NextBtnClick();
        form.NextBtnClick();
        EXPECT_EQ(script.messages(), std::vector<std::string>{kProgramRunning});
        EXPECT_EQ(form.CurrentPage(), 1);
        // The same form goes on once the program has ended, so the check has to run at every Next
        // and its result must not be kept.
        env.running.clear();
        form.NextBtnClick();
        EXPECT_EQ(form.CurrentPage(), 2);
    }
    // Another user's workstation, running from a folder of its own, holds none of
    // the files this install replaces.
    test::SetupEnv env;
    // An id one above the current user's stands for somebody else, and the path lies outside the
    // folder offered for this install.
    env.running = {{"KVT5", 43, static_cast<long>(getuid()) + 1, "/home/someone/Velcarta/Kvt5"}};
    TMainForm form(env.folder.path());
    DialogScript script;
    form.NextBtnClick();
    form.NextBtnClick();
    EXPECT_TRUE(script.messages().empty());
    EXPECT_EQ(form.CurrentPage(), 2);
}

TEST(Wizard, PageOneOffersTheDefaultOrTheRecordedFolderEachTime) {
    test::SetupEnv env;
    TMainForm form(env.folder.path());
    form.NextBtnClick();
    form.NextBtnClick();
    EXPECT_EQ(form.InstallPath(), env.home + "/Velcarta");
    // Stands for a folder picked by the user. Passing page 1 again overwrites it, so the choice
    // lasts only while the user stays beyond that page.
    form.InstallPathLbl->setText("/chosen/in/the/dialog");
    form.BeforeBtnClick();
    // An update without a record offers the default too.
    form.UpdateCB->setChecked(true);
    form.NextBtnClick();
    EXPECT_EQ(form.InstallPath(), env.home + "/Velcarta");
    form.BeforeBtnClick();
    // The record is written while the form is already open and is still found at the next Next, so
    // it is read when page 1 is left and not when the form is built.
    ASSERT_TRUE(WriteInstallRecord(RecordFile(env.config()), {"/opt/recorded", "6.11", "", ""}));
    form.NextBtnClick();
    EXPECT_EQ(form.InstallPath(), "/opt/recorded");
    form.BeforeBtnClick();
    // The record still exists, but a new installation ignores it and gets the default folder
    // again.
    form.NewIinstallCB->setChecked(true);
    form.NextBtnClick();
    EXPECT_EQ(form.InstallPath(), env.home + "/Velcarta");
}

// The folder page names the folder by the kind of installation chosen on page 1:
// the installation's folder for a new one, the update's for an update, each time
// page 1 is passed.
TEST(Wizard, TheFolderPageNamesItsFolderByTheKind) {
    test::SetupEnv env;
    TMainForm form(env.folder.path());
    form.NextBtnClick();
    const struct {
        const char* what;
        bool update;
        const char* title;
    } cases[] = {
        {"new installation", false, "נתיב ההתקנה:"},
        {"update", true, "נתיב העדכון:"},
        {"new installation again", false, "נתיב ההתקנה:"},
    };
    // Each round starts on page 1 and returns there with Back. The third case repeats the first
    // kind after an update, so a title that was set once and never set back would fail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(form.CurrentPage(), 1);
        (c.update ? form.UpdateCB : form.NewIinstallCB)->setChecked(true);
        form.NextBtnClick();
        ASSERT_EQ(form.CurrentPage(), 2);
        ASSERT_NE(form.InstallPathTitle, nullptr);
        EXPECT_EQ(form.InstallPathTitle->text().toStdString(), c.title);
        // The form is not shown in this test, so visibility is asked relative to the page. That is
        // true when nothing between the label and the page is hidden.
        EXPECT_TRUE(form.InstallPathTitle->isVisibleTo(form.Pages[2]));
        form.BeforeBtnClick();
    }
}

TEST(Wizard, LeavingTheShortcutsPageWritesTheSummary) {
    test::SetupEnv env;
    TMainForm form(env.folder.path());
    // Three clicks lead over pages 0, 1 and 2 to page 3, with the kind and the folder left at
    // their defaults.
    for (int i = 0; i < 3; ++i) form.NextBtnClick();
    EXPECT_EQ(form.CurrentPage(), 3);
    EXPECT_TRUE(form.DesktopCB->isChecked());
    EXPECT_FALSE(form.StartCB->isChecked());
    EXPECT_TRUE(form.DesktopMSGCB->isChecked());
    form.StartCB->setChecked(true);
    form.NextBtnClick();
    EXPECT_EQ(form.CurrentPage(), 4);
    const QStringList lines = form.InstallMemo->toPlainText().split('\n');
    std::vector<std::string> got;
    for (const QString& l : lines) got.push_back(l.toStdString());
    // The path stands isolated left to right inside the Hebrew line.
    EXPECT_EQ(got, SummaryLines(true, false, "\u2066" + env.home + "/Velcarta\u2069", true, true));
    // The expected text above comes from SummaryLines itself, so the line count and the rule of 76
    // dashes in the fifth line (index 4) are also checked against fixed values.
    EXPECT_EQ(got.size(), 9u);
    EXPECT_EQ(got[4], std::string(76, '-'));
    // The wizard speaks Hebrew only: one picture of its summary.
    form.show();
    test::SaveWindowShot(form, "installer-summary-hebrew.png");
}

}  // namespace
}  // namespace kvt
