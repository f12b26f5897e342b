#pragma once
// The workstation as Kvt5 starts it, on the demo as `make run` makes it, on the
// real desktop of the test program: the long-lived windows of start-up (main
// window, log-on window, palette, ...) created by the program's own start-up, in
// the test's language ('H' Hebrew, 'E' English), with the demo server on a free
// port of 127.0.0.1. Questions and messages are the real boxes the user sees.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "chart/graph_form.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "database/ui_hooks.h"
#include "main/control_form.h"
#include "main/startup.h"
#include "main/waiting_form.h"
#include "platform/sys/date_time.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_place.h"
#include "portfolio/down_thrd.h"
#include "portfolio/portfolio_tr.h"
#include "tests/desktop/desktop.h"
#include "tests/support/demo_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workers_done.h"
#include "tools/fixtures/demo_folder.h"
#include "update/update_form.h"
#include "update/update_worker.h"
#include "workspace/main_window_state.h"

namespace kvt::test {

class DesktopFixture : public testing::TestWithParam<char> {
public:
    // The evening of the demo's last day, after every market has closed: the log-on
    // finds every file it asks for.
    static TDateTime Clock() { return fixtures::DemoLastDay() + EncodeTime(23, 30, 0); }

    static void SetUpTestSuite() {
        demo_ = std::make_unique<DemoRun>();
        const std::string failed = demo_->Start(KVT_DEMO_DATA_BINARY, Clock, {"--securities", "400", "--years", "2"});
        ASSERT_EQ(failed, "");
    }
    static void TearDownTestSuite() { demo_.reset(); }

protected:
    void SetUp() override {
        ASSERT_TRUE(demo_ && demo_->started());
        ASSERT_TRUE(X().ok());
        SetClock(Clock);
        scope_ = std::make_unique<DataFolderScope>(demo_->data());
        SettingsRecord settings = DefaultSettings();
        // The demo's own settings where it has them (a first run has none).
        ReadSettingsFile(demo_->data() + "Defs2010.Dat", settings);
        settings.Language = static_cast<char>(GetParam());
        ASSERT_TRUE(WriteSettingsFile(demo_->data() + "Defs2010.Dat", settings));
        // As the program's main block: logging on, messages from workers queued to
        // the GUI thread.
        LoggingOn = 1;
        ShowMessageHook = ShowMessageFromAnyThread;
        windows_ = std::make_unique<StartupWindows>(CreateStartupWindows());
        ASSERT_TRUE(UpdateForm);
        UpdateForm->WorkerTiming = UpdateTiming::NoPauses();
        // The program is up once the desktop shows its main window and the windows
        // that start-up shows.
        ASSERT_TRUE(WaitFor([this] { return Shown(Main()); })) << "the main window never showed";
        if (Settings.UpdateServerMode != 0) {
            ASSERT_TRUE(WaitFor([] { return Shown(UpdateForm); }));
        }
        WaitForRest();
    }

    void TearDown() override {
        // A box left open by a failed step would hold the next test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isModal() && w->isVisible()) w->close();
        ExpectWorkersDone(60000);
        ForgetStartupWindows();
        windows_.reset();
        for (int round = 0; round < 2; ++round) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ShowMessageHook = nullptr;
        scope_.reset();
        SetClock(nullptr);
        X().movePointer({0, 0});
    }

public:
    bool Hebrew() const { return GetParam() == 'H'; }
    TControlForm* Main() const { return windows_ ? windows_->control.get() : nullptr; }
    StartupWindows& Startup() { return *windows_; }
    static DemoRun& Demo() { return *demo_; }

    // The downloads a command started are done, their completions have run, the
    // waiting box they showed has gone, and the desktop has come to rest.
    static void Settle() {
        EXPECT_TRUE(DownThrd::WaitIdle(30000));
        EXPECT_TRUE(PortfolioTr::WaitIdle(30000));
        EXPECT_TRUE(WaitFor([] { return !WaitingForm || !WaitingForm->isVisible(); }, 30000));
        WaitForRest();
    }

    // What the desktop and the program hold of the windows: the manager's stacking,
    // each window's frame, map state and iconic state, the active window, and the
    // place and exposure of each top-level widget the program shows.
    static std::string WindowsNow() {
        std::string out;
        for (XWindowId w : X().stacking()) {
            const QRect f = X().frameRect(w);
            out += std::to_string(w) + (X().viewable(w) ? "v" : "-") + (X().iconic(w) ? "i" : "-") + DescribeRect(f) +
                   ";";
        }
        out += "a" + std::to_string(X().activeWindow()) + ";";
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            const QWindow* handle = w->windowHandle();
            out += DescribeRect(w->geometry()) + (handle && handle->isExposed() ? "e" : "-") + ";";
        }
        return out;
    }
    // Runs the program's events until the windows have stayed as they are for a
    // while and across a round trip with the desktop (the window manager has framed,
    // placed and stacked what the last step showed, and the program has answered),
    // at most ms; false when they never came to rest.
    static bool WaitForRest(int ms = 10000) { return WaitForSteady(WindowsNow, ms); }
    // Runs the program's events until what state describes has stayed the same for
    // a while, at most ms; false when it kept changing. The while is a few looks of
    // the loop: a program still at work changes something between two of them; and
    // a round trip with the desktop at its end, since a window manager that has not
    // run meanwhile has not yet done what it was asked.
    static bool WaitForSteady(const std::function<std::string()>& state, int ms = 10000) {
        constexpr auto kRest = std::chrono::milliseconds(100);
        std::string last = state();
        auto since = std::chrono::steady_clock::now();
        return WaitFor(
            [&] {
                std::string now = state();
                if (now == last && std::chrono::steady_clock::now() - since >= kRest) {
                    if (!CaughtUp()) return false;
                    now = state();
                }
                if (now != last) {
                    last = std::move(now);
                    since = std::chrono::steady_clock::now();
                    return false;
                }
                return std::chrono::steady_clock::now() - since >= kRest;
            },
            ms);
    }
    // The program has placed a window of its own and the desktop shows it there: the
    // window shows, its keeper has let it settle (it places the window at its show,
    // again once the window manager has framed it, and keeps it in its room while it
    // settles), and a round trip with the desktop moves nothing. What a test judges
    // of a window's place, it judges then; false when that did not come within ms.
    static bool WaitUntilPlaced(const QWidget* w, int ms = kBusyMachineMs) {
        const QWidget* window = w->window();
        return WaitFor(
            [window] {
                if (!Shown(window) || WindowSettling(window)) return false;
                const QRect frame = X().frameRect(Xid(window)), asked = window->geometry();
                return CaughtUp() && !WindowSettling(window) && X().frameRect(Xid(window)) == frame &&
                       window->geometry() == asked;
            },
            ms);
    }

    // The user minimises the main window: by the window manager's own button on its
    // title bar, or by the request a task bar sends.
    enum class Minimise { FrameButton, IconifyRequest };
    void MinimiseBy(Minimise how) const {
        const XWindowId main = Xid(Main());
        if (how == Minimise::IconifyRequest) {
            X().iconify(main);
            return;
        }
        // openbox's default theme puts the minimise button third from the right of
        // the title bar.
        const QRect frame = X().frameRect(main);
        const QRect client = X().clientRect(main);
        X().click(QPoint(frame.right() - 42, frame.top() + (client.top() - frame.top()) / 2));
    }
    // The user brings it back: the task bar's activation, Alt+Tab, or a plain map.
    enum class Restore { TaskBar, AltTab, Map };
    void RestoreBy(Restore how) const {
        const XWindowId main = Xid(Main());
        switch (how) {
            case Restore::TaskBar: X().activate(main); break;
            case Restore::AltTab: X().key("Tab", {"Alt_L"}); break;
            case Restore::Map: X().map(main); break;
        }
    }
    // Every way of minimising with every way of bringing the program back.
    struct MinimiseAndRestore {
        const char* name;
        Minimise minimise;
        Restore restore;
    };
    static constexpr MinimiseAndRestore kMinimiseAndRestoreWays[] = {
        {"iconify request, task bar", Minimise::IconifyRequest, Restore::TaskBar},
        {"iconify request, Alt+Tab", Minimise::IconifyRequest, Restore::AltTab},
        {"iconify request, map", Minimise::IconifyRequest, Restore::Map},
        {"minimise button, task bar", Minimise::FrameButton, Restore::TaskBar},
        {"minimise button, Alt+Tab", Minimise::FrameButton, Restore::AltTab},
        {"minimise button, map", Minimise::FrameButton, Restore::Map},
    };
    // Shown in a frame of the window manager's: what the user sees of a window once
    // it has opened.
    static bool Framed(const QWidget* w) {
        if (!Shown(w)) return false;
        const XWindowId id = Xid(w);
        return X().frameRect(id) != X().clientRect(id);
    }

    // A chart window on screen in the main window's area, the newest first.
    TGraphForm* VisibleChart() const {
        for (QWidget* w : Children())
            if (auto* chart = dynamic_cast<TGraphForm*>(w); chart && chart->isVisible()) return chart;
        return nullptr;
    }
    // The windows in the main window's area, the active first (the program's
    // windows carry no meta-object of their own: they are told apart by their type).
    std::vector<QWidget*> Children() const {
        std::vector<QWidget*> out;
        for (QMdiSubWindow* sub : Main()->mdiArea()->subWindowList(QMdiArea::StackingOrder))
            if (sub->widget()) out.insert(out.begin(), sub->widget());
        return out;
    }

    // The X window of a top-level widget (its own, or that of the window it is in):
    // its platform window's, which follows a window whose flags changed (the
    // widget's own id may still name the window it had before).
    static XWindowId Xid(const QWidget* w) {
        if (!w) return 0;
        const QWindow* handle = w->window()->windowHandle();
        return handle ? static_cast<XWindowId>(handle->winId()) : 0;
    }
    // The desktop shows the window: mapped, not iconified.
    static bool Shown(const QWidget* w) {
        const XWindowId id = Xid(w);
        if (!id) return false;
        return X().viewable(id) && !X().iconic(id);
    }
    static bool Iconic(const QWidget* w) {
        const XWindowId id = Xid(w);
        return id && X().iconic(id);
    }
    // What the desktop shows, bottom to top, for a failure's message.
    static std::string DesktopState() {
        std::string out = "desktop, bottom to top:";
        for (XWindowId w : X().stacking()) {
            const QRect f = X().frameRect(w);
            out += "\n  " + std::to_string(w) + " \"" + X().name(w) + "\"" + (X().viewable(w) ? " viewable" : "") +
                   (X().iconic(w) ? " iconic" : "") + " frame " + std::to_string(f.x()) + "," + std::to_string(f.y()) +
                   " " + std::to_string(f.width()) + "x" + std::to_string(f.height());
            for (const std::string& state : X().netStates(w)) out += " " + state.substr(state.rfind('_') + 1);
        }
        out += "\n  active " + std::to_string(X().activeWindow());
        return out;
    }
    // A widget's rectangle on the screen.
    static QRect OnScreen(const QWidget* w, QRect local = {}) {
        if (local.isNull()) local = w->rect();
        return QRect(w->mapToGlobal(local.topLeft()), local.size());
    }

    // The share of the pixels of a widget's rectangle (its whole when local is
    // null) that the screen shows as the widget's window draws them: 1 when nothing
    // lies over it, less for what another window or a panel above it covers. The
    // window is the frame it lives in: its window in the main window's area, or its
    // window of its own (what its siblings inside it draw over it is its own).
    static double ShownShare(QWidget* w, QRect local = {}) {
        if (local.isNull()) local = w->rect();
        QWidget* frame = w->window();
        for (QWidget* p = w; p && p != frame; p = p->parentWidget())
            if (qobject_cast<QMdiSubWindow*>(p)) {
                frame = p;
                break;
            }
        const QRect inFrame(w->mapTo(frame, local.topLeft()), local.size());
        const QImage own = frame->grab(inFrame).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage screen = X().grab(OnScreen(w, local));
        if (own.isNull() || screen.size() != own.size()) return 0;
        // A shade apart is the same pixel: a gradient drawn for the screen may round
        // a step otherwise than the same gradient drawn into an image.
        auto alike = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) <= 4 && std::abs(qGreen(a) - qGreen(b)) <= 4 &&
                   std::abs(qBlue(a) - qBlue(b)) <= 4;
        };
        long same = 0;
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x)
                if (alike(own.pixel(x, y), screen.pixel(x, y))) ++same;
        const long all = static_cast<long>(own.width()) * own.height();
        return all ? static_cast<double>(same) / static_cast<double>(all) : 0;
    }

    // The share of w's rectangle local (its whole when null) that shows as w draws
    // it must come to at least least (a window just opened or uncovered is painted,
    // and the screen updated, some time after the step that showed it: on a busy
    // machine seconds after); else a failure naming what, with the desktop's state
    // and, with KVT_SHOT_DIR set, the screen's picture.
    void ExpectUncovered(const std::string& what, QWidget* w, QRect local = {}, double least = 0.99) {
        QPointer<QWidget> watched(w);
        double share = 0;
        const bool shows = WaitFor([&] {
            if (!watched || !watched->isVisible()) return false;
            share = ShownShare(watched, local);
            return share >= least;
        });
        if (shows) return;
        if (!watched || !watched->isVisible()) {
            ADD_FAILURE() << what << ": not shown";
            return;
        }
        ADD_FAILURE() << what << ": only " << static_cast<int>(share * 100) << "% of it shows ("
                      << DescribeRect(OnScreen(watched, local)) << ")\n"
                      << DesktopState();
        SaveScreen(what);
    }
    // The screen's picture in KVT_SHOT_DIR, named after the test and what.
    void SaveScreen(const std::string& what) const {
        const QByteArray folder = qgetenv("KVT_SHOT_DIR");
        if (folder.isEmpty()) return;
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        static int shot = 0;
        QString name = QString::fromStdString(std::string(info->name()) + "-" + std::to_string(++shot) + "-" + what);
        name.replace(QRegularExpression("[^A-Za-z0-9_-]+"), "_");
        X().grab(QRect(QPoint(0, 0), X().screenSize())).save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
    }
    static std::string DescribeRect(const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    }

    // The technical-tools palette shown and floating (with a title strip of its own,
    // in no frame of the desktop's), where the program knows the desktop shows it:
    // what a drag by its title or a click on its controls needs.
    void FloatPalette() {
        QDockWidget* dock = Main()->TechnicalToolsDock;
        if (TechPaletteShown != 1) Main()->TB_TechnicalToolsClick();
        dock->setFloating(true);
        const auto known = [dock] {
            return dock->isFloating() && Shown(dock) && X().clientRect(Xid(dock)).topLeft() == dock->geometry().topLeft();
        };
        // The window manager may place a palette floated again without telling the
        // program (no event comes that would): where it does, the program is told the
        // place the desktop shows, which moves nothing the user sees.
        if (!WaitFor(known, 10000) && dock->isFloating() && Shown(dock)) dock->move(X().clientRect(Xid(dock)).topLeft());
        ASSERT_TRUE(WaitFor(known, 60000))
            << "the floating palette is not where the program knows it: " << DescribeRect(X().clientRect(Xid(dock)))
            << " on the desktop, " << DescribeRect(dock->geometry()) << " in the program\n"
            << DesktopState();
    }

    // The user logs on with the full update, as the log-on window offers first,
    // and the update ends.
    void LogOn() {
        ASSERT_TRUE(UpdateForm && UpdateForm->isVisible());
        UpdateForm->UnameEdit->setText("demo");
        UpdateForm->UpassEdit->setText("demo");
        UpdateForm->OnlineBut->click();
        ASSERT_TRUE(WaitFor([] { return UpdateRunning == 0 && !UpdateForm->isVisible(); }, 60000))
            << "the log-on did not end";
        Settle();
    }
    // Closes every window of the main window's area.
    void CloseChildren() {
        Main()->mdiArea()->closeAllSubWindows();
        Settle();
    }

private:
    static inline std::unique_ptr<DemoRun> demo_;
    std::unique_ptr<DataFolderScope> scope_;
    std::unique_ptr<StartupWindows> windows_;
};

inline std::string LanguageName(const testing::TestParamInfo<char>& info) {
    return info.param == 'E' ? "English" : "Hebrew";
}

}  // namespace kvt::test
