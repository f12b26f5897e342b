// The settings window: what it loads, what its save stores and writes (and that a
// bad number changes nothing), the exclusive boxes, the swatch, the reset of the
// per-chart settings files, and the main window's commands that open it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/globals.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "main/defs_form.h"
#include "main/exp_form.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/focus_in_view.h"
#include "platform/ui/transparent_button.h"
#include "tests/support/focus_walk.h"
#include "tests/support/keyboard.h"
#include "tests/support/temp_folder.h"
#include "update/server_download.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

// Drives a real settings window against a temporary data folder: the fixture writes four files and
// fills the Settings global, a test makes the window, sets its widgets and calls its click
// handlers, then compares the globals and the files. Closing only schedules the deletion of the
// window, so a test calls Flush before it asks whether the window is gone. Settings, ExportFolders
// and TableTextColor are shared by the whole process, so SetUp keeps them and TearDown puts them
// back. The last test leaves the fixture's window unused and opens one through the main window's
// commands.
const std::vector<std::string> kGraphLines = {"TIME KIND=DAYS", "GRAPH KIND=CANDLES", "TIME FRAME=1Y", "SKALA=0",
                                              "SCALE SIDE=2",   "GRID LINES=1",       "MA1=1",         "MA1 DAYS=21"};

// GoogleTest builds a new fixture for each test, so the folder, the dialog script and the null
// window pointer start afresh, while the globals carry over unless TearDown resets them.
class DefsFormTest : public testing::Test {
protected:
    void SetUp() override {
        // The copies are taken before the first change below; taken later they would hand the
        // test's own values on to the next test.
        saved = Settings;
        savedFolders = ExportFolders;
        savedColor = TableTextColor;
        Settings = DefaultSettings();
        Settings.Language = 'H';
        Settings.UpdateServerMode = 0;
        Settings.HttpComponent = 2;
        Settings.XMargin = 35;
        Settings.YMargin = 15;
        ASSERT_TRUE(WriteSettingsFile(folder.file("Defs2010.Dat"), Settings));
        ASSERT_TRUE(WriteTextLines(folder.file("DefsGraph.Dat"), kGraphLines));
        ASSERT_TRUE(WriteTextLines(folder.file("browser.ini"), {"firefox"}));
        // Five export folders, then the grid colour as a decimal number on the sixth line; the
        // swatch is expected to read it as 255.
        ASSERT_TRUE(WriteTextLines(folder.file("ExportDir.ini"), {"/a/", "/b/", "/c/", "/d/", "/e/", "255"}));
        StartScreenWidth = 1600;
        StartScreenHeight = 900;
        // A save with the proxy host "log" switches this on, so it is cleared both here and in
        // TearDown.
        LoggingOn = 0;
    }
    void TearDown() override {
        // Does nothing when the test has already closed the window, because the pointer is then
        // null. A window still open goes before the globals are put back.
        delete form.data();
        Settings = saved;
        ExportFolders = savedFolders;
        TableTextColor = savedColor;
        LoggingOn = 0;
    }
    // Replaces the pointer without deleting what it held, so a window made earlier must be gone
    // first, either closed and flushed or deleted by the test.
    TDefsForm& Make() {
        form = new TDefsForm();
        return *form;
    }
    // The bytes of the four files the save writes.
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (const char* name : {"Defs2010.Dat", "DefsGraph.Dat", "browser.ini", "ExportDir.ini"})
            out.push_back(FileExists(folder.file(name)) ? folder.read(name) : "<none>");
        return out;
    }
    // Qt delivers deferred deletions from an event loop, and none runs here, so they are sent by
    // hand; the null receiver means those of all objects. A reference from Make dangles after this
    // if the window was closed.
    static void Flush() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    test::TempFolder folder;
    // Must stay below the folder: members are built in the order declared and destroyed in
    // reverse, so the path is ready when the scope takes it and the folder outlives the scope.
    test::DataFolderScope scope{folder.path()};
    // Stands in for the user at the dialogs: tests queue answers and colours in it and read back
    // the messages shown.
    DialogScript script;
    SettingsRecord saved{};
    std::array<std::string, 6> savedFolders;
    TColor savedColor = clBlack;
    // Turns null by itself when the window is destroyed, which is how the tests tell a closed
    // window from one still open.
    QPointer<TDefsForm> form;
};

TEST_F(DefsFormTest, LoadsTheSettingsAndItsFiles) {
    // These values change only the global, after SetUp wrote the file, so the checks show that the
    // window loads from Settings and not from "Defs2010.Dat".
    Settings.ChartSizePreset = 2;
    Settings.FontSize = 12;
    Settings.OpenChartMode = 2;  // a template: no item
    Settings.NoAutoWidth = 0;
    Settings.OscillatorScroll = 100.0;
    Settings.RussianLabels = 9.0;  // only exactly 10.0 ticks it
    Settings.ProxyPort = 8080;
    TDefsForm& f = Make();
    EXPECT_EQ(f.Defs_GraphSize_Combo->currentIndex(), 2);
    EXPECT_EQ(f.Defs_TextSize_Combo->currentIndex(), 2);
    EXPECT_EQ(f.Defs_FirstOpenStatus_Combo->currentIndex(), -1);
    // The record holds the opposite of the box: 0 in NoAutoWidth shows as ticked.
    EXPECT_TRUE(f.Defs_AutoAdapt_Cb->isChecked());
    EXPECT_TRUE(f.Defs_OscilatorScroll_Cb->isChecked());
    EXPECT_FALSE(f.Defs_RussionCb->isChecked());
    EXPECT_TRUE(f.Server2CB->isChecked());
    EXPECT_FALSE(f.Server1CB->isChecked());
    EXPECT_TRUE(f.CheckBoxDB0->isChecked());
    EXPECT_EQ(f.TheProxyPort->text().toStdString(), "8080");
    EXPECT_EQ(f.Defs_Browser->text().toStdString(), "firefox");
    EXPECT_EQ(f.DefsExportDir_Edit[4]->text().toStdString(), "/e/");
    EXPECT_EQ(f.SwatchColor(), 255);
    // Both values come from kGraphLines: CANDLES is item 1 of its combo box, and "MA1 DAYS=21"
    // fills the first period edit.
    EXPECT_EQ(f.GraphControls().Combos[1], 1);  // "CANDLES"
    EXPECT_EQ(f.GraphControls().Values[0], "21");
    EXPECT_TRUE(f.AutoUpdateGroup1CB->isChecked());
    // The box of the first group is ticked but locked, so the user cannot clear it.
    EXPECT_FALSE(f.AutoUpdateGroup1CB->isEnabled());
    // A grid colour line that is no number reads as black; the window still loads.
    delete form.data();
    ASSERT_TRUE(WriteTextLines(folder.file("ExportDir.ini"), {"/a/", "", "", "", "", "abc"}));
    TDefsForm& g = Make();
    EXPECT_EQ(g.SwatchColor(), clBlack);
    EXPECT_EQ(g.DefsExportDir_Edit[0]->text().toStdString(), "/a/");
    // Without "DefsGraph.Dat" the controls stay as designed.
    delete form.data();
    RemoveFile(folder.file("DefsGraph.Dat"));
    EXPECT_EQ(Make().GraphControls(), DefsGraphControls{});
}

TEST_F(DefsFormTest, SaveWritesTheRecordAndTheFiles) {
    TDefsForm& f = Make();
    f.Defs_ColorSet_Combo->setCurrentIndex(3);
    f.Defs_Xmargin_Edit->setText("40");
    f.GraphSwitches[7]->setChecked(true);  // RSI
    f.SaveButClick();
    Flush();
    EXPECT_TRUE(form.isNull());  // closed and freed
    // Pins the length of the record on disk, so a field added or resized fails here.
    EXPECT_EQ(FileSize(folder.file("Defs2010.Dat")), 168);
    SettingsRecord onDisk{};
    ASSERT_TRUE(ReadSettingsFile(folder.file("Defs2010.Dat"), onDisk));
    // The unary plus gives the macro a plain value instead of a reference to the field, and
    // promotes a small integer so that a failure prints it as a number.
    EXPECT_EQ(+onDisk.ColorTheme, 3);
    EXPECT_EQ(+onDisk.XMargin, 40);
    EXPECT_EQ(+onDisk.AutoUpdateGroups12, 1);
    const auto lines = ReadTextLines(folder.file("DefsGraph.Dat"));
    ASSERT_TRUE(lines);
    // SetUp wrote only eight lines; the save writes the file anew with its full set, whatever was
    // there before.
    EXPECT_EQ(lines->size(), static_cast<std::size_t>(kDefsGraphLineCount));
    EXPECT_EQ((*lines)[15], "RSI=1");
    EXPECT_EQ(folder.read("browser.ini"), "firefox\r\n");
    // Nothing on this page was edited, so the folders and the colour must come back byte for byte,
    // with CR LF after each line.
    EXPECT_EQ(folder.read("ExportDir.ini"), "/a/\r\n/b/\r\n/c/\r\n/d/\r\n/e/\r\n255\r\n");
}

TEST_F(DefsFormTest, EdgeCasesOfTheSave) {
    // The edit runs on the open window, before the save. The check runs after the window is freed,
    // so it may look only at globals and files.
    const struct {
        const char* name;
        std::function<void(TDefsForm&)> edit;
        std::function<void()> check;
    } cases[] = {
        {"log switches logging on", [](TDefsForm& f) { f.TheProxyServer->setText("log"); },
         [] {
             // The word does two things: it turns logging on and is still stored as the host. The
             // next case shows that the capitals matter.
             EXPECT_EQ(LoggingOn, 1);
             EXPECT_EQ(Settings.ProxyHost.str(), "log");
         }},
        {"Log does not", [](TDefsForm& f) { f.TheProxyServer->setText("Log"); }, [] { EXPECT_EQ(LoggingOn, 0); }},
        {"no data-server box stores 2", [](TDefsForm& f) { f.CheckBoxDB0->setChecked(false); },
         [] { EXPECT_EQ(+Settings.UpdateServerMode, 2); }},
        {"the last ticked box wins", [](TDefsForm& f) { f.CheckBoxDB1->setChecked(true); },
         [] { EXPECT_EQ(+Settings.UpdateServerMode, 1); }},
        {"HttpComponent 0 shows and stores the second box",
         [](TDefsForm& f) {
             // Looked at before the save, while the window still shows what it loaded. The stored
             // 0 ticks Server1CB, and the save turns it into 1.
             EXPECT_TRUE(f.Server1CB->isChecked());
             EXPECT_FALSE(f.Server2CB->isChecked());
         },
         [] { EXPECT_EQ(+Settings.HttpComponent, 1); }},
        {"export folders",
         [](TDefsForm& f) {
             f.DefsExportDir_Edit[0]->clear();
             f.DefsExportDir_Edit[1]->setText("/home/user/out");
         },
         [] {
             // An empty folder becomes the data folder, and a missing final slash is added. The
             // edits count from 0 and ExportFolders from 1, so edit 0 is found in slot 1.
             EXPECT_EQ(ExportFolders[1], DataFolder);
             EXPECT_EQ(ExportFolders[2], "/home/user/out/");
             const auto lines = ReadTextLines(DataFolder + "ExportDir.ini");
             // Leaves only this lambda when it fails, which is enough to keep the lines below from
             // reading an empty result.
             ASSERT_TRUE(lines);
             EXPECT_EQ((*lines)[0], DataFolder);
             EXPECT_EQ((*lines)[1], "/home/user/out/");
         }},
        {"a square chart", [](TDefsForm& f) { f.Defs_GraphSize_Combo->setCurrentIndex(7); },
         [] {
             EXPECT_EQ(+Settings.ChartSizePreset, 7);
             EXPECT_EQ(+Settings.ChartHeight, +Settings.ChartWidth);
         }},
        {"empty margins take their widths",
         [](TDefsForm& f) {
             f.Defs_Xmargin_Edit->clear();
             f.Defs_Ymargin_Edit->clear();
         },
         [] {
             // An empty margin is no error, unlike 300 or -1: it is stored as 35 across and 15
             // down.
             EXPECT_EQ(+Settings.XMargin, 35);
             EXPECT_EQ(+Settings.YMargin, 15);
         }},
        {"inverted boxes",
         [](TDefsForm& f) {
             f.Defs_AutoAdapt_Cb->setChecked(false);
             f.Defs_KeepTimeRangeOnChangeDWM->setChecked(true);
             f.Defs_MainConfInday->setChecked(true);
             f.Defs_TextSize_Combo->setCurrentIndex(3);
         },
         [] {
             // The first two fields hold the opposite of their boxes: cleared gives 1 and ticked
             // gives 0. The third stores a tick as 10.0, and item 3 of the text sizes is 14, as
             // item 2 is 12.
             EXPECT_EQ(+Settings.NoAutoWidth, 1);
             EXPECT_EQ(+Settings.NoFixedTimeRanges, 0);
             EXPECT_EQ(+Settings.MainConfIntraday, 10.0);
             EXPECT_EQ(+Settings.FontSize, 14);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the globals set here start afresh. The files keep what the case before saved, so a
        // new case should set whatever it checks.
        Settings = DefaultSettings();
        Settings.Language = 'H';
        Settings.UpdateServerMode = 0;
        Settings.HttpComponent = 0;
        // The first case leaves logging on; without this line the "Log" case would fail for the
        // wrong reason.
        LoggingOn = 0;
        TDefsForm& f = Make();
        c.edit(f);
        f.SaveButClick();
        Flush();
        EXPECT_TRUE(form.isNull());
        c.check();
        SettingsRecord onDisk{};
        ASSERT_TRUE(ReadSettingsFile(folder.file("Defs2010.Dat"), onDisk));
        // Run for every case, so the record in memory and the one on disk are shown to agree on
        // the data server.
        EXPECT_EQ(+onDisk.UpdateServerMode, +Settings.UpdateServerMode);
    }
}

TEST_F(DefsFormTest, ABadNumberChangesNothing) {
    // A margin must be a whole number from 0 to 255, so 300 fails above the range and -1 below it;
    // the port fails because its text is no number.
    const struct {
        const char* name;
        std::function<void(TDefsForm&)> edit;
        const char* message;
    } cases[] = {
        {"margin 300", [](TDefsForm& f) { f.Defs_Xmargin_Edit->setText("300"); },
         "ערך השוליים חייב להיות מספר שלם בין 0 ל-255"},
        {"margin -1", [](TDefsForm& f) { f.Defs_Ymargin_Edit->setText("-1"); },
         "ערך השוליים חייב להיות מספר שלם בין 0 ל-255"},
        {"port abc", [](TDefsForm& f) { f.TheProxyPort->setText("abc"); }, "'abc' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsRecord before = Settings;
        const auto files = Files();
        TDefsForm& f = Make();
        // Three good edits go in beside the bad one. If the save stored anything before it had
        // checked every number, one of them would show in the record, the files or LoggingOn.
        f.Defs_ColorSet_Combo->setCurrentIndex(4);
        f.Defs_AlertsOnOff_Cb->setChecked(true);
        f.TheProxyServer->setText("log");
        c.edit(f);
        f.SaveButClick();
        Flush();
        ASSERT_FALSE(form.isNull());  // the window stays open
        // The script gathers messages over all the cases, so the newest one belongs to this save.
        EXPECT_EQ(script.messages().back(), c.message);
        EXPECT_EQ(std::memcmp(&before, &Settings, sizeof Settings), 0);
        EXPECT_EQ(Files(), files);
        EXPECT_EQ(LoggingOn, 0);
        // The refused save left the window open, and the next Make would lose track of it.
        delete form.data();
    }
}

TEST_F(DefsFormTest, ExclusiveBoxesAndTheSwatch) {
    TDefsForm& f = Make();
    f.CheckBoxDB1->setChecked(true);
    EXPECT_FALSE(f.CheckBoxDB0->isChecked());
    EXPECT_FALSE(f.CheckBoxDB2020->isChecked());
    // Unlike the pair of server boxes below, these three may all be clear, and the save then
    // stores 2.
    f.CheckBoxDB1->setChecked(false);  // clearing leaves all three clear
    EXPECT_FALSE(f.CheckBoxDB0->isChecked() || f.CheckBoxDB1->isChecked() || f.CheckBoxDB2020->isChecked());
    f.Server1CB->setChecked(true);
    EXPECT_FALSE(f.Server2CB->isChecked());
    // One of the two is always ticked: clearing either ticks the other.
    f.Server1CB->setChecked(false);
    EXPECT_TRUE(f.Server2CB->isChecked());
    // A colour chosen then cancelled: the grids keep it, the file does not.
    script.colors.push_back(TColor{0x00FF00});
    f.Defs_TableTextColorClick();
    EXPECT_EQ(TableTextColor, 0x00FF00);
    // Read after the colour was chosen, so the comparison below is about what the cancel does.
    const std::string file = folder.read("ExportDir.ini");
    f.CancelButClick();
    Flush();
    EXPECT_TRUE(form.isNull());
    // The choice takes effect at once and the cancel does not undo it, which is why the fixture
    // restores this global.
    EXPECT_EQ(TableTextColor, 0x00FF00);
    EXPECT_EQ(folder.read("ExportDir.ini"), file);
    // A click into a period edit empties it.
    TDefsForm& g = Make();
    g.PeriodEditClick(g.GraphValues[0]);
    EXPECT_TRUE(g.GraphValues[0]->text().isEmpty());
}

// Escape, wherever the focus is, is "ביטול": the window closes and what was typed
// or ticked reaches neither the record nor a file. Other keys leave it open.
TEST_F(DefsFormTest, EscapeIsCancel) {
    const auto press = [](QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        // Sent straight to the widget, whatever has the focus. Qt offers a key that a widget does
        // not accept to its parents in turn, up to the window.
        QApplication::sendEvent(w, &event);
    };
    const std::vector<std::string> files = Files();
    const SettingsRecord before = Settings;
    const struct {
        const char* name;
        std::function<QWidget*(TDefsForm&)> target;
    } cases[] = {
        {"the window", [](TDefsForm& f) -> QWidget* { return &f; }},
        {"a period edit", [](TDefsForm& f) -> QWidget* { return f.GraphValues[0]; }},
        {"a check box", [](TDefsForm& f) -> QWidget* { return f.AutoUpdateGroup1CB; }},
        {"a combo box", [](TDefsForm& f) -> QWidget* { return f.UserAgentCOmbo; }},
        {"the pages", [](TDefsForm& f) -> QWidget* { return f.PageControl1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDefsForm& f = Make();
        f.show();
        f.GraphValues[0]->setText("77");
        f.AutoUpdateGroup1CB->setChecked(!f.AutoUpdateGroup1CB->isChecked());
        // Escape with Alt held must do nothing. It comes first because the plain Escape below
        // frees the window.
        press(c.target(f), Qt::Key_Escape, Qt::AltModifier);
        Flush();
        ASSERT_FALSE(form.isNull());
        EXPECT_TRUE(f.isVisible());
        press(c.target(f), Qt::Key_Escape);
        Flush();
        EXPECT_TRUE(form.isNull());
        EXPECT_EQ(Files(), files);
        EXPECT_EQ(std::memcmp(&Settings, &before, sizeof before), 0);
    }
    // The cancel asks nothing, even with changes not yet saved.
    EXPECT_TRUE(script.messages().empty());
}

// Tab walks the controls of the page shown and the three buttons, and nothing the
// user cannot see.
TEST_F(DefsFormTest, TabWalksThePageShownAndTheButtons) {
    TDefsForm& f = Make();
    for (TDefsForm::Page page : {TDefsForm::Page::Graph, TDefsForm::Page::Update}) {
        f.SelectPage(page);
        ASSERT_TRUE(test::ActivateWindow(&f));
        f.PageControl1->setFocus();
        // The steps must be enough to pass the whole page and reach the buttons, or the search for
        // them below fails.
        const std::vector<QWidget*> walk = test::WalkFocus(150);
        for (QWidget* w : walk) {
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
            // A widget clipped out of sight still counts as visible in Qt, so its rectangle is
            // checked as well.
            EXPECT_FALSE(RectInWindow(w).isEmpty()) << w->objectName().toStdString();
        }
        for (QWidget* b : std::initializer_list<QWidget*>{f.SaveBut, f.InitChartsDefsBut, f.CancelBut})
            EXPECT_NE(std::find(walk.begin(), walk.end(), b), walk.end()) << b->objectName().toStdString();
    }
}

// Tab walks each page of the window as it is read, in either language of the
// program (its texts are Hebrew in both): from the page tabs down, each line from
// right to left, each group whole, then the three buttons; it reaches every control
// a click does (the swatch included) and stops only where the focus shows.
TEST_F(DefsFormTest, TabWalksEveryPageInReadingOrder) {
    for (const char language : {'H', 'E'}) {
        SCOPED_TRACE(language);
        Settings.Language = language;
        TDefsForm& f = Make();
        for (const TDefsForm::Page page :
             {TDefsForm::Page::Graph, TDefsForm::Page::Tools, TDefsForm::Page::Update, TDefsForm::Page::Export}) {
            SCOPED_TRACE(static_cast<int>(page));
            f.SelectPage(page);
            ASSERT_TRUE(test::ActivateWindow(&f));
            // The window shows where the focus is once the keyboard has moved it.
            f.PageControl1->tabBar()->setFocus();
            test::PressKey(Qt::Key_Tab);
            const test::TabWalk walk = test::WalkTabStops(f.PageControl1->tabBar());
            // The checks below need a complete round: with a walk cut short, the last three stops
            // would not be the end of the page.
            ASSERT_TRUE(walk.round) << "the walk does not come back round";
            for (const test::TabStop& stop : walk.stops)
                EXPECT_TRUE(stop.shows) << test::Describe(stop.widget) << " shows nothing";
            // Each break is reported as a failure of its own and the test goes on, so one run
            // shows them all.
            for (const std::string& b : test::ReadingOrderBreaks(&f, walk.stops, true)) ADD_FAILURE() << b;
            for (const std::string& m : test::ClickableControlsNotReached(&f, walk.stops))
                ADD_FAILURE() << m << " is not reached";
            // The buttons close the walk, from right to left.
            ASSERT_GE(walk.stops.size(), 3u);
            // Stepping back three is valid only because the line above has made sure of three
            // stops.
            const auto last = walk.stops.end() - 3;
            EXPECT_EQ(last[0].widget, f.SaveBut);
            EXPECT_EQ(last[1].widget, f.InitChartsDefsBut);
            EXPECT_EQ(last[2].widget, f.CancelBut);
        }
        delete form.data();
    }
}

// Return saves wherever the focus is but on another button, which takes the key.
TEST_F(DefsFormTest, SavedFromTheKeyboard) {
    struct Case {
        const char* name;
        std::function<QWidget*(TDefsForm&)> focus;
        Qt::Key key;
        // Whether the typed margin of 40 should be on disk at the end; otherwise the file must
        // still hold 35.
        bool saved;
    };
    const Case cases[] = {
        {"Return in an edit", [](TDefsForm& f) -> QWidget* { return f.Defs_Xmargin_Edit; }, Qt::Key_Return, true},
        {"Enter on a check box", [](TDefsForm& f) -> QWidget* { return f.AutoUpdateGroup3CB; }, Qt::Key_Enter, true},
        {"Return on a closed combo", [](TDefsForm& f) -> QWidget* { return f.UserAgentCOmbo; }, Qt::Key_Return,
         true},
        {"Space on Save", [](TDefsForm& f) -> QWidget* { return f.SaveBut; }, Qt::Key_Space, true},
        {"Return on Save", [](TDefsForm& f) -> QWidget* { return f.SaveBut; }, Qt::Key_Return, true},
        {"Return on Cancel", [](TDefsForm& f) -> QWidget* { return f.CancelBut; }, Qt::Key_Return, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case saved 40, so both the record and the file go back to 35; otherwise the
        // Cancel case would find 40 without any save.
        Settings.XMargin = 35;
        ASSERT_TRUE(WriteSettingsFile(folder.file("Defs2010.Dat"), Settings));
        TDefsForm& f = Make();
        QWidget* target = c.focus(f);
        // A control on a hidden page cannot take the focus, so its page is shown first. The
        // buttons lie on no page, and for them the page stays as it is.
        for (int page = 0; page < f.PageControl1->count(); ++page)
            if (f.PageControl1->widget(page)->isAncestorOf(target)) f.PageControl1->setCurrentIndex(page);
        ASSERT_TRUE(test::ActivateWindow(&f));
        f.Defs_Xmargin_Edit->setText("40");
        // Tab to it from the pages, as the user gets there.
        f.PageControl1->setFocus();
        for (int i = 0; i < 150 && QApplication::focusWidget() != target; ++i) test::PressKey(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), target);
        // Qt reports the Enter of the number pad as a key of its own with the keypad modifier, so
        // the case sends it that way.
        test::PressKey(c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        Flush();
        // Saved or cancelled, the window closes in each case; only the margin on disk tells the
        // two apart.
        EXPECT_TRUE(form.isNull());
        SettingsRecord onDisk{};
        ASSERT_TRUE(ReadSettingsFile(folder.file("Defs2010.Dat"), onDisk));
        EXPECT_EQ(+onDisk.XMargin, c.saved ? 40 : 35);
        delete form.data();
    }
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(DefsFormTest, ResetRemovesThePerChartSettingsFilesOnly) {
    // Together the two lists mark out the rule: the extension is ini in either case, alone or with
    // one digit after it. Two digits, as in ini10, or a letter, as in inix, keep the file, and
    // subfolders are not entered.
    const std::vector<std::string> removed = {"00001001.ini", "00001001.ini2", "1334_15.ini9", "OLD.INI"};
    const std::vector<std::string> kept = {"00001001.lin", "00001001.alr", "00001001.ini10", "x.inix", "Conf/a.ini"};
    for (const auto& name : removed) folder.write("NLINES/" + name, "x");
    for (const auto& name : kept) folder.write("NLINES/" + name, "x");
    TDefsForm& f = Make();
    f.InitChartsDefsButClick();  // No
    for (const auto& name : removed) EXPECT_TRUE(FileExists(folder.file("NLINES/" + name))) << name;
    // Queued before the click that asks. The click above had no answer waiting, which counted as
    // No and left the files alone.
    script.answerButton(MsgButton::Yes);
    f.InitChartsDefsButClick();
    for (const auto& name : removed) EXPECT_FALSE(FileExists(folder.file("NLINES/" + name))) << name;
    for (const auto& name : kept) EXPECT_TRUE(FileExists(folder.file("NLINES/" + name))) << name;
    EXPECT_EQ(script.messages().front(), "? האם לכוון הגדרות כל הגרפים לפי ההגדרות המופיעות במסך זה");
    EXPECT_EQ(script.messages().back(), "הגדרות כל הגרפים כוונו להגדרות המופיעות במסך זה");
}

TEST_F(DefsFormTest, MainWindowOpensTheChooserAndTheSettingsPages) {
    auto control = std::make_unique<TControlForm>();
    // The commands and the save reach the windows through these globals, so they must point to
    // live windows before the first click.
    ControlForm = control.get();
    TExpForm chooser;
    ExpForm = &chooser;
    // While a download is marked as busy the command does nothing; the same click opens the
    // chooser once the mark is cleared.
    MainDownloadBusy = 1;
    control->M_OpenGraphClick();
    EXPECT_FALSE(chooser.isVisible());
    MainDownloadBusy = 0;
    control->M_OpenGraphClick();
    EXPECT_TRUE(chooser.isVisible());

    control->M_Defs_GraphClick();
    ASSERT_FALSE(DefsForm.isNull());
    TDefsForm* first = DefsForm.data();
    EXPECT_EQ(first->PageControl1->currentWidget(), first->TabSheet1);
    EXPECT_EQ(first->y(), 80);
    control->M_Defs_ToolsClick();
    EXPECT_EQ(DefsForm.data(), first);  // the open window turns to the page
    EXPECT_EQ(first->PageControl1->currentWidget(), first->TabSheet2);
    control->M_Defs_UpdateClick();
    EXPECT_EQ(first->PageControl1->currentWidget(), first->UpdateSheet);
    control->M_Defs_RealTimeClick();
    EXPECT_EQ(first->PageControl1->currentWidget(), first->RTSheet);
    // The save sets the main window's alert boxes.
    first->Defs_AlertsSound_Cb->setChecked(true);
    first->SaveButClick();
    // Checked before Flush, because the save sets the box at once and does not wait for the window
    // to be freed.
    EXPECT_TRUE(control->Defs_AlertsSound_Cb->isChecked());
    Flush();
    EXPECT_TRUE(DefsForm.isNull());
    // With no window open, the command makes a new one that starts on the page asked for.
    control->M_Defs_UpdateClick();
    ASSERT_FALSE(DefsForm.isNull());
    EXPECT_EQ(DefsForm->PageControl1->currentWidget(), DefsForm->UpdateSheet);
    // TearDown deletes only the fixture's own window, so this one, held by the global, must be
    // deleted here.
    delete DefsForm.data();
    // Both globals point to objects that end with this test, and would dangle in the next one if
    // left set.
    ExpForm = nullptr;
    ControlForm = nullptr;
}

}  // namespace
}  // namespace kvt
