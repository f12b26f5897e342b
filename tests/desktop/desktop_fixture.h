#pragma once
// The workstation as Kvt5 starts it, on the demo as `make run` makes it, on the
// real desktop of the test program: the long-lived windows of start-up (main
// window, log-on window, palette, ...) created by the program's own start-up, in
// the test's language ('H' Hebrew, 'E' English), with the demo server on a free
// port of 127.0.0.1. Questions and messages are the real boxes the user sees.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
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
#include "portfolio/down_thrd.h"
#include "portfolio/portfolio_tr.h"
#include "tests/desktop/desktop.h"
#include "tests/support/demo_run.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"
#include "update/update_form.h"
#include "update/update_worker.h"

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
        Pause(300);
    }

    void TearDown() override {
        // A box left open by a failed step would hold the next test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isModal() && w->isVisible()) w->close();
        if (UpdateForm) {
            EXPECT_TRUE(UpdateForm->WaitForUpdate(60000));
        }
        EXPECT_TRUE(DownThrd::WaitIdle(30000));
        EXPECT_TRUE(PortfolioTr::WaitIdle(30000));
        QApplication::processEvents();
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

    // The downloads a command started are done, their completions have run and the
    // waiting box they showed has gone.
    static void Settle() {
        EXPECT_TRUE(DownThrd::WaitIdle(30000));
        EXPECT_TRUE(PortfolioTr::WaitIdle(30000));
        EXPECT_TRUE(WaitFor([] { return !WaitingForm || !WaitingForm->isVisible(); }, 30000));
        Pause(300);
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

    // The X window of a top-level widget (its own, or that of the window it is in).
    static XWindowId Xid(const QWidget* w) { return w ? static_cast<XWindowId>(w->window()->winId()) : 0; }
    // The desktop shows the window: mapped, not iconified.
    static bool Shown(const QWidget* w) {
        if (!w || !w->window()->testAttribute(Qt::WA_WState_Created)) return false;
        const XWindowId id = Xid(w);
        return X().viewable(id) && !X().iconic(id);
    }
    static bool Iconic(const QWidget* w) {
        return w && w->window()->testAttribute(Qt::WA_WState_Created) && X().iconic(Xid(w));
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
    // null) that the screen shows as the widget itself draws them: 1 when nothing
    // lies over it, less for what another window or a widget above it covers.
    static double ShownShare(QWidget* w, QRect local = {}) {
        if (local.isNull()) local = w->rect();
        const QImage own = w->grab(local).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage screen = X().grab(OnScreen(w, local));
        if (own.isNull() || screen.size() != own.size()) return 0;
        long same = 0;
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x)
                if ((own.pixel(x, y) & 0xFFFFFF) == (screen.pixel(x, y) & 0xFFFFFF)) ++same;
        const long all = static_cast<long>(own.width()) * own.height();
        return all ? static_cast<double>(same) / static_cast<double>(all) : 0;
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
