// The log-on window from the keyboard, with real key presses at the focused
// widget: the cursor waits in the name field (the password field when a name is
// kept), Return runs the bold button, Tab walks only the controls the window shows,
// no key reaches the status rows cut off below its edge, and Return in a row's date
// box enters the date and runs nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <string>
#include <vector>

#include "database/dates.h"
#include "database/globals.h"
#include "database/status_files.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/focus_in_view.h"
#include "tests/support/date_typing.h"
#include "tests/support/keyboard.h"
#include "tests/update/update_form_fixture.h"
#include "update/saved_logon.h"

namespace kvt {
namespace {

using test::ActivateWindow;
using test::PressKey;
using test::TypeText;
using test::WalkFocus;

// Thursday 10 December 2026, 08:30: the working day's first log-on.
const TDateTime kLogOnMorning = EncodeDate(2026, 12, 10) + EncodeTime(8, 30, 0);

class LogOnKeys : public test::UpdateFormTest {
protected:
    LogOnKeys() : UpdateFormTest(kLogOnMorning) { Settings.UpdateServerMode = 2; }

    // The window as the start-up shows it.
    TUpdateForm& ShowAtStartUp() {
        TUpdateForm& f = form();
        f.show();
        f.Activate();
        EXPECT_TRUE(ActivateWindow(&f));
        return f;
    }
    // Every control of the status rows and the buttons under them, which the log-on
    // size cuts off.
    std::vector<QWidget*> CutControls() {
        TUpdateForm& f = form();
        std::vector<QWidget*> cut;
        for (TUpdateForm::StatusRow& row : f.Rows)
            for (QWidget* w : std::initializer_list<QWidget*>{row.DatePicker, row.But, row.MultiCb})
                if (w) cut.push_back(w);
        for (QWidget* w : std::initializer_list<QWidget*>{f.IndayMultiUpdateBut, f.CheckHttpZipBut, f.CheckTraceRt,
                                                           f.SosServerBut})
            cut.push_back(w);
        return cut;
    }
    std::vector<std::int32_t> StatusDays() {
        std::vector<std::int32_t> days;
        for (const StatusRowSpec& spec : StatusRowSpecs())
            days.push_back(DatePart(ReadStatusFile(StatusFileName(spec.kind))));
        return days;
    }
};

TEST_F(LogOnKeys, TheLogOnTypedAsAUserTypesIt) {
    TUpdateForm& f = ShowAtStartUp();
    ASSERT_EQ(QApplication::focusWidget(), f.UnameEdit);
    TypeText("demo-user");
    PressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.UpassEdit);
    TypeText("Secret-Pa55");
    PressKey(Qt::Key_Return);
    // The bold button's action: the full log-on update.
    EXPECT_EQ(f.MsgLabel->text().toStdString(), "מבצע עדכון ראשוני");
    EXPECT_EQ(UpdateRunning, 1);
    settle();
    EXPECT_EQ(SiteUserName.get(), "demo-user");
    EXPECT_EQ(SitePassword.get(), "Secret-Pa55");
    EXPECT_EQ(count("ToggleAutoUpdate"), 1);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(LogOnKeys, AKeptNameLeavesTheCursorInThePasswordAndReturnLogsOn) {
    ASSERT_TRUE(SaveLogOn("kept-user", ""));
    TUpdateForm& f = ShowAtStartUp();
    EXPECT_EQ(f.UnameEdit->text().toStdString(), "kept-user");
    ASSERT_EQ(QApplication::focusWidget(), f.UpassEdit);
    TypeText("Secret-Pa55");
    // The keypad's Enter is Return.
    PressKey(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(UpdateRunning, 1);
    settle();
    EXPECT_EQ(SiteUserName.get(), "kept-user");
}

// Return on a focused button clicks that button, Return on a check box runs the bold one.
TEST_F(LogOnKeys, ReturnOnAFocusedControl) {
    struct Case {
        const char* name;
        QPushButton* TUpdateForm::*button;  // the focused button, or null: the save box
        bool online;                        // the log-on update runs, else offline
    };
    const Case cases[] = {
        {"the bold button", &TUpdateForm::OnlineBut, true},
        {"working offline", &TUpdateForm::OfflineBut, false},
        {"the save box", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls_.clear();
        WorkOnline = 1;
        TUpdateForm& f = recreate();
        ASSERT_TRUE(ActivateWindow(&f));
        QWidget* target = c.button ? static_cast<QWidget*>(f.*c.button) : f.SaveUpCb;
        target->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), target);
        PressKey(Qt::Key_Return);
        EXPECT_EQ(UpdateRunning, c.online ? 1 : 0);
        if (c.online) settle();
        EXPECT_EQ(count("ToggleAutoUpdate"), c.online ? 1 : 0);
        EXPECT_EQ(WorkOnline, c.online ? 1 : 0);
        EXPECT_FALSE(f.isVisible());
    }
}

// After the log-on, the update command shows the window with the intraday rows
// under the log-on buttons. A date typed into a row's box and Return stay in the
// box: the bold button's full update, which the user did not ask for, does not run.
// Return in the name field and in the password field still runs it.
TEST_F(LogOnKeys, ReturnInARowsDateBoxStartsNoUpdate) {
    TUpdateForm& f = ShowAtStartUp();
    f.UpassEdit->setText("Secret-Pa55");
    ASSERT_EQ(QApplication::focusWidget(), f.UnameEdit);
    TypeText("demo-user");
    PressKey(Qt::Key_Return);
    EXPECT_EQ(UpdateRunning, 1);
    settle();
    ASSERT_FALSE(f.isVisible());

    // The user works in the main window, then its update command shows the window.
    QWidget mainWindow;
    ASSERT_TRUE(ActivateWindow(&mainWindow));
    f.NewPanel->setFixedHeight(150);
    f.setMinimumSize(QSize(0, 0));
    f.setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    f.resize(615, 480);
    f.FormResize();
    f.Init_For_Update();
    ASSERT_TRUE(ActivateWindow(&f));
    ASSERT_TRUE(f.OnlineBut->isVisible() && f.OnlineBut->isEnabled());
    const std::size_t requests = harness_.requests().size();
    const int toggles = count("ToggleAutoUpdate");
    const QString message = f.MsgLabel->text();
    const QDate typed(2026, 12, 15);
    int boxes = 0;
    for (TUpdateForm::StatusRow& row : f.Rows) {
        if (row.kind < 10) continue;
        ++boxes;
        ASSERT_TRUE(row.DatePicker->isVisible()) << row.kind;
        for (const char* text : {"15/12/2026", "15.12.2026"}) {
            SCOPED_TRACE(std::to_string(row.kind) + " " + text);
            row.DatePicker->setDate(QDate(2026, 12, 1));
            test::TypeDate(row.DatePicker, {text, typed}, test::DateEntry::WholeText);
            EXPECT_EQ(test::DayMonthYear(row.DatePicker->date()), test::DayMonthYear(typed));
            EXPECT_EQ(QApplication::focusWidget(), row.DatePicker);
            EXPECT_EQ(UpdateRunning, 0);
            EXPECT_TRUE(f.isVisible());
        }
    }
    EXPECT_EQ(boxes, 6);
    EXPECT_EQ(harness_.requests().size(), requests);
    EXPECT_EQ(count("ToggleAutoUpdate"), toggles);
    EXPECT_EQ(f.MsgLabel->text(), message);

    f.UpassEdit->setFocus();
    PressKey(Qt::Key_Return);
    EXPECT_EQ(f.MsgLabel->text().toStdString(), "מבצע עדכון ראשוני");
    EXPECT_EQ(UpdateRunning, 1);
    settle();
}

TEST_F(LogOnKeys, TabWalksOnlyTheControlsTheWindowShows) {
    TUpdateForm& f = ShowAtStartUp();
    const std::vector<std::int32_t> days = StatusDays();
    const std::vector<QWidget*> walk = WalkFocus(40);
    for (QWidget* w : walk) {
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(RectInWindow(w).isEmpty()) << w->objectName().toStdString();
    }
    for (QWidget* w : CutControls())
        EXPECT_EQ(std::find(walk.begin(), walk.end(), w), walk.end()) << w->objectName().toStdString();
    // The walk goes around the controls in view: the fields, the boxes and the buttons.
    for (QWidget* w : std::initializer_list<QWidget*>{f.UnameEdit, f.UpassEdit, f.SaveUpCb, f.OnlineBut, f.EnterBut,
                                                       f.OfflineBut, f.ForgotPassBut, f.UpdateIndayCB})
        EXPECT_NE(std::find(walk.begin(), walk.end(), w), walk.end()) << w->objectName().toStdString();
    // Shift+Tab goes the other way around the same controls.
    f.UnameEdit->setFocus();
    for (QWidget* w : WalkFocus(20, Qt::Key_Backtab, Qt::ShiftModifier))
        EXPECT_FALSE(RectInWindow(w).isEmpty()) << w->objectName().toStdString();

    // Past the last control in view, Tab and Space start nothing and Down moves no
    // row's date: nobody has logged on.
    f.UpdateIndayCB->setFocus();
    const bool inday = f.UpdateIndayCB->isChecked();
    PressKey(Qt::Key_Tab);
    EXPECT_FALSE(RectInWindow(QApplication::focusWidget()).isEmpty());
    f.UpdateIndayCB->setChecked(inday);
    f.UP_CheckBox->setFocus();
    PressKey(Qt::Key_Tab);
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Space);
    EXPECT_EQ(UpdateRunning, 0);
    EXPECT_EQ(f.CurrentRequest(), 0u);
    EXPECT_TRUE(harness_.requests().empty());
    EXPECT_EQ(StatusDays(), days);

    // Made tall enough to show the rows, the window lets Tab reach them.
    f.resize(f.width(), 700);
    QApplication::processEvents();
    const std::vector<QWidget*> tall = WalkFocus(80);
    EXPECT_NE(std::find(tall.begin(), tall.end(), f.Row(10).But), tall.end());
}

}  // namespace
}  // namespace kvt
