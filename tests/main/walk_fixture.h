#pragma once
// The walk through every command of a window: the main window over a demo data
// folder, with the demo server on loopback, in Hebrew ('H') or English ('E') mode.
// A window's table names each of its commands by its object name (menu items,
// toolbar and panel buttons, pop-up items all carry one) with what must hold after
// the command ran. The walk fires each command as the user would (QAction::trigger,
// QAbstractButton::click), with scripted dialogs (a question left unscripted is
// answered No / Cancel), and checks that the window stays, that no transfer ran on
// the GUI thread, and the row's own condition. A second check compares the table
// with the commands the window really has, so that no command escapes the walk.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "database/globals.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "main/startup.h"
#include "platform/sys/http_client.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/down_thrd.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot.h"
#include "tools/demo_server/demo_server.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/program_files/program_files.h"

namespace kvt::test {

// The tab bar's own scroll arrows carry names but are no command of a window.
inline const std::set<std::string> kTabScrollArrows = {"ScrollLeftButton", "ScrollRightButton"};

// One command of a window and what must hold after it ran. before (optional)
// scripts the dialogs or selects what the command works on; check (optional) holds
// the row's own conditions.
struct WalkCommand {
    std::string name;
    std::function<void()> before;
    std::function<void()> check;
};

// Records every transfer that starts on the thread that made the guard (the GUI
// thread in a walk): a window command must leave the network to a worker.
class GuiThreadTransfers {
public:
    GuiThreadTransfers() {
        guiThread() = std::this_thread::get_id();
        urls().clear();
        SetHttpTransferObserver(&Observe);
    }
    ~GuiThreadTransfers() { SetHttpTransferObserver(nullptr); }
    // The URLs fetched on the GUI thread since the last call.
    std::vector<std::string> take() {
        std::lock_guard lock(mutex());
        return std::exchange(urls(), {});
    }

private:
    static void Observe(const std::string& url) {
        if (std::this_thread::get_id() != guiThread()) return;
        std::lock_guard lock(mutex());
        urls().push_back(url);
    }
    static std::thread::id& guiThread() {
        static std::thread::id id;
        return id;
    }
    static std::vector<std::string>& urls() {
        static std::vector<std::string> list;
        return list;
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
};

// True when o belongs to window itself: not to a window of its own below it (a
// separate top-level window, a window in its MDI area, or one in a dock of it: the
// technical-tools palette has its own walk), pop-up menus aside.
inline bool OwnedByWindow(const QObject* o, const QWidget& window) {
    for (; o && o != &window; o = o->parent()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (!w) continue;
        if (qobject_cast<const QMdiSubWindow*>(w) || qobject_cast<const QDockWidget*>(w)) return false;
        if (w->isWindow() && !qobject_cast<const QMenu*>(w)) return false;
    }
    return o == &window;
}

// The commands a window offers: actions and buttons below it that carry an object
// name, leaving out the actions that only open a sub-menu and Qt's own parts
// (names starting "qt_").
inline std::vector<std::string> WindowCommandNames(const QWidget& window) {
    std::set<std::string> names;
    for (const QAction* a : window.findChildren<QAction*>()) {
        const std::string name = a->objectName().toStdString();
        if (name.empty() || name.starts_with("qt_") || a->isSeparator() || a->menu()) continue;
        if (!OwnedByWindow(a, window)) continue;
        names.insert(name);
    }
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        const std::string name = b->objectName().toStdString();
        if (name.empty() || name.starts_with("qt_")) continue;
        if (!OwnedByWindow(b, window)) continue;
        names.insert(name);
    }
    // The program's own flat buttons and click labels that run a handler (they carry
    // no meta-object of their own, so they are told apart by their C++ type).
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        const std::string name = w->objectName().toStdString();
        if (name.empty() || name.starts_with("qt_") || !OwnedByWindow(w, window)) continue;
        if (const auto* b = dynamic_cast<const TTransparentButton*>(w); b && b->OnClick) names.insert(name);
        if (const auto* l = dynamic_cast<const ClickLabel*>(w); l && (l->OnClick || l->OnDblClick)) names.insert(name);
    }
    return {names.begin(), names.end()};
}

// Fires the command named name below window, as a click of the user would; false
// when the window has no such command.
inline bool FireCommand(QWidget& window, const std::string& name) {
    const QString objectName = QString::fromStdString(name);
    for (QAction* a : window.findChildren<QAction*>(objectName)) {
        if (a->menu() || !OwnedByWindow(a, window)) continue;
        a->trigger();
        return true;
    }
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>(objectName)) {
        if (!OwnedByWindow(b, window)) continue;
        b->click();
        return true;
    }
    for (QWidget* w : window.findChildren<QWidget*>(objectName)) {
        if (!OwnedByWindow(w, window)) continue;
        if (auto* b = dynamic_cast<TTransparentButton*>(w); b && b->OnClick) {
            b->Click();
            return true;
        }
        // A label that answers a double click only is fired by that.
        if (auto* l = dynamic_cast<ClickLabel*>(w); l && (l->OnClick || l->OnDblClick)) {
            if (l->OnClick)
                l->OnClick();
            else
                l->OnDblClick();
            return true;
        }
    }
    return false;
}

// Expects the table to name exactly the window's commands (those listed in
// notCommands excepted: controls that carry a name but are no command).
inline void ExpectTableCoversWindow(const QWidget& window, const std::vector<WalkCommand>& table,
                                    const std::set<std::string>& notCommands = {}) {
    std::set<std::string> listed;
    for (const WalkCommand& c : table) listed.insert(c.name);
    std::vector<std::string> missing;
    for (const std::string& name : WindowCommandNames(window))
        if (!listed.count(name) && !notCommands.count(name)) missing.push_back(name);
    EXPECT_TRUE(missing.empty()) << "commands the walk leaves out: " << testing::PrintToString(missing);
}

// The main window over the demo folder, in the test's language.
class WalkFixture : public testing::TestWithParam<char> {
public:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempFolder>();
        fixtures::DemoOptions options;
        options.Securities = 300;
        options.Years = 1;
        options.Threads = 3;
        ASSERT_TRUE(fixtures::BuildDemoFolder(folder_->path(), options));
        ASSERT_TRUE(WriteProgramFiles(folder_->path()));
        server_ = std::make_unique<DemoServer>(folder_->path());
        ASSERT_GT(server_->Start(0), 0);
        // The data folder's own server files send every request to the demo server.
        folder_->write("Server.ini", server_->BaseUrl() + "\r\n");
        folder_->write("Server2020.ini", server_->BaseUrl() + "\r\n");
    }
    static void TearDownTestSuite() {
        server_.reset();
        folder_.reset();
    }

protected:
    void SetUp() override {
        ASSERT_TRUE(folder_);
        scope_ = std::make_unique<DataFolderScope>(folder_->path());
        SettingsRecord settings = DefaultSettings();
        settings.Language = LanguageLetter();
        ASSERT_TRUE(WriteSettingsFile(folder_->file("Defs2010.Dat"), settings));
        formerNow_ = CurrentDateTime.load();
        form = std::make_unique<TControlForm>();
        CurrentDateTime = fixtures::DemoLastDay() + 0.6;
        form->resize(1600, 1000);
        form->show();
        form->OpeningPanel->hide();
        QApplication::processEvents();
    }
    void TearDown() override {
        EXPECT_TRUE(DownThrd::WaitIdle(30000));
        form.reset();
        CurrentDateTime = formerNow_;
        scope_.reset();
    }

    // The test's language, 'H' or 'E': its parameter.
    virtual char LanguageLetter() const { return GetParam(); }
    bool English() const { return LanguageLetter() == 'E'; }
    const char* Language() const { return English() ? "english" : "hebrew"; }
    std::string DataFile(const std::string& relative) const { return folder_->file(relative); }
    DemoServer& Server() { return *server_; }

    // Fires every row's command below window in the table's order. Each row runs with
    // the dialogs it scripts; the window must survive it and no transfer may start
    // on the GUI thread.
    void Walk(QWidget& window, const std::vector<WalkCommand>& table) {
        QPointer<QWidget> alive(&window);
        for (const WalkCommand& row : table) {
            SCOPED_TRACE(row.name);
            ASSERT_TRUE(alive) << "the window closed before this command";
            if (row.before) row.before();
            EXPECT_TRUE(FireCommand(*alive, row.name)) << "no such command";
            QApplication::processEvents();
            EXPECT_TRUE(DownThrd::WaitIdle(30000));
            QApplication::processEvents();
            EXPECT_EQ(transfers_.take(), std::vector<std::string>{}) << "transfers on the GUI thread";
            if (row.check) row.check();
            script.calls.clear();
        }
    }

    DialogScript script;
    std::unique_ptr<TControlForm> form;

private:
    static inline std::unique_ptr<TempFolder> folder_;
    static inline std::unique_ptr<DemoServer> server_;
    std::unique_ptr<DataFolderScope> scope_;
    GuiThreadTransfers transfers_;
    TDateTime formerNow_ = 0;
};

// The same with the program's long-lived windows of start-up beside the main window
// (real-time window, update window, drawing palette, chart chooser, about box,
// waiting box and technical-tools palette), as the program starts them.
class WalkStartupFixture : public WalkFixture {
protected:
    void SetUp() override {
        WalkFixture::SetUp();
        if (HasFatalFailure()) return;
        form.reset();
        windows_ = std::make_unique<StartupWindows>(CreateStartupWindows());
        form.reset(windows_->control.release());
        // The new main window set the clock to the machine's; the walk's clock stands
        // on the demo's last day, whatever day the tests run.
        CurrentDateTime = fixtures::DemoLastDay() + 0.6;
        form->resize(1600, 1000);
        form->show();
        form->OpeningPanel->hide();
        QApplication::processEvents();
    }
    void TearDown() override {
        EXPECT_TRUE(DownThrd::WaitIdle(30000));
        // The windows go in the program's order: the main window last.
        if (windows_) windows_->control.reset(form.release());
        ForgetStartupWindows();
        windows_.reset();
        WalkFixture::TearDown();
    }
    // The long-lived windows (the main window is form).
    StartupWindows& Startup() { return *windows_; }

private:
    std::unique_ptr<StartupWindows> windows_;
};

inline std::string LanguageName(const testing::TestParamInfo<char>& info) {
    return info.param == 'E' ? "English" : "Hebrew";
}

}  // namespace kvt::test
