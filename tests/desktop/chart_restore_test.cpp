// Charts with indicators of their own, one from its settings file, one set in its
// strip, one set by the palette, side by side or maximised in the main window's
// area. While the main window is minimised and brought back every way a user does
// it, and while the user goes from chart to chart (the open-charts box, Ctrl+Tab),
// opens a chart from the symbol box, visits a five-minute period and comes back,
// and closes the active chart: each chart keeps its own indicators, and each
// chart's settings file holds them when the charts close. The window system shows
// every chart again on a restore, and the area shows the next maximised chart before
// it activates it; none of those shows may hand the active chart's indicators to
// another.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_settings.h"
#include "chart/chart_settings_file.h"
#include "chart/graph_form.h"
#include "chart/chart_image_view.h"
#include "engine/chart_indicators.h"
#include "chart/technical_tools_form.h"
#include "database/default_chart_settings_file.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/event_hook.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/support/chart_settings_check.h"
#include "tools/fixtures/demo_names.h"
#include "workspace/main_window_state.h"

namespace kvt::test {
namespace {

// Counts the hides and shows the window system sends a chart.
class WindowSystemEvents : public QObject {
public:
    int hides = 0, shows = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->spontaneous() && event->type() == QEvent::Hide) ++hides;
        if (event->spontaneous() && event->type() == QEvent::Show) ++shows;
        return QObject::eventFilter(watched, event);
    }
};

class ChartRestore : public DesktopFixture {
protected:
    enum class Arrangement { SideBySide, Maximised };

    // Two charts, one with RSI from its file, one with MACD from the palette, while
    // the main window is minimised and restored every way.
    void KeepThroughMinimiseAndRestore(Arrangement arrangement);
    // Three charts of their own while the user goes from one to another, opens a
    // fourth, visits five minutes and closes the active one.
    void KeepThroughSwitches(Arrangement arrangement);
    // Maximises the first chart, as its button does; the charts opened next open
    // maximised.
    void MaximiseFirst(TGraphForm* chart) {
        chart->Frame()->showMaximized();
        ASSERT_TRUE(WaitFor([&] { return ChartsMaximized == 1 && !chart->ResizingTimer.isActive(); }));
        Settle();
    }
    // The chart in front of the area, the active one.
    TGraphForm* ActiveChart() const {
        QMdiSubWindow* sub = Main()->mdiArea()->activeSubWindow();
        return sub ? dynamic_cast<TGraphForm*>(sub->widget()) : nullptr;
    }

    // What the symbol box and the area hold, for a step of the symbol box that failed.
    std::string SymbolBoxState() const {
        QComboBox* box = Main()->SymbolCombo;
        const QWidget* focus = QApplication::focusWidget();
        std::string out = "box \"" + box->currentText().toStdString() + "\", edit \"" +
                          box->lineEdit()->text().toStdString() + "\", focus " +
                          (focus ? focus->metaObject()->className() + std::string(" ") + focus->objectName().toStdString()
                                 : std::string("none")) +
                          ", popup " + (QApplication::activePopupWidget() ? "shown" : "none") + ", charts:";
        for (QMdiSubWindow* sub : Main()->mdiArea()->subWindowList())
            if (auto* chart = dynamic_cast<TGraphForm*>(sub->widget()))
                out += " " + chart->Security.Symbol.str() + (chart->Building ? " building" : "") +
                       (chart->Graph ? "" : " no graph") + (sub == Main()->mdiArea()->activeSubWindow() ? " active" : "");
        return out;
    }

    // The chart window of a security the main window opens, once it is built.
    TGraphForm* OpenChartOf(std::int32_t number) {
        Main()->OpenChart(number, 0, 0);
        Settle();
        TGraphForm* found = nullptr;
        EXPECT_TRUE(WaitFor([&] {
            for (QWidget* w : Children())
                if (auto* chart = dynamic_cast<TGraphForm*>(w);
                    chart && chart->Security.Number == number && chart->Graph && chart->Building == 0)
                    found = chart;
            return found != nullptr;
        })) << "no chart of " << number;
        return found;
    }
};

void ChartRestore::KeepThroughMinimiseAndRestore(Arrangement arrangement) {
    ASSERT_TRUE(X().hasWindowManager());
    const auto shares = fixtures::demo::KnownTaShares();
    ASSERT_GE(shares.size(), 2u);
    const SecurityRecord fromFile = FindSecurity("", 0, shares[0].Number, "", 0);
    const SecurityRecord byPalette = FindSecurity("", 0, shares[1].Number, "", 0);
    // (The packed record's fields by value: a reference to one would be misaligned.)
    ASSERT_NE(std::int32_t{fromFile.Number}, 0);
    ASSERT_NE(std::int32_t{byPalette.Number}, 0);
    const std::string fileOfFirst = ChartSettingsFileName(fromFile, 0);
    const std::string fileOfSecond = ChartSettingsFileName(byPalette, 0);
    // Each chart reads its own settings file where it has one; the first has RSI in it.
    const std::uint8_t openMode = Settings.OpenChartMode;
    Settings.OpenChartMode = 1;
    MakeFolders(DataFolder + "NLINES/");
    ASSERT_TRUE(WriteTextLines(fileOfFirst, {"RSI=1", "RSI DAYS=14", "MACD=0"}));
    RemoveFile(fileOfSecond);

    QPointer<TGraphForm> first = OpenChartOf(fromFile.Number);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->ChartIndicators.Rsi, 1);
    ASSERT_EQ(first->ChartIndicators.Macd, 0);
    if (arrangement == Arrangement::Maximised) MaximiseFirst(first);
    QPointer<TGraphForm> second = OpenChartOf(byPalette.Number);
    ASSERT_TRUE(second);
    if (arrangement == Arrangement::SideBySide) {
        // Side by side, both in view, each laid out again for its tile.
        Main()->M_Windows_VerticalClick();
        ASSERT_TRUE(WaitFor([&] { return !first->ResizingTimer.isActive() && !second->ResizingTimer.isActive(); }));
    }
    // The palette's MACD box on the active chart, the second.
    Main()->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->Frame()));
    if (arrangement == Arrangement::Maximised) {
        ASSERT_TRUE(WaitFor([&] { return second->Frame()->isMaximized() && !second->ResizingTimer.isActive(); }));
        Settle();
    }
    if (TechPaletteShown != 1) Main()->TB_TechnicalToolsClick();
    ASSERT_TRUE(TechnicalToolsForm);
    ASSERT_EQ(ActiveChartId, second->Hint());
    ASSERT_EQ(second->ChartIndicators.Macd, 0);
    TechnicalToolsForm->ToggleBox(TTechnicalToolsForm::Box::Macd_CB);
    ASSERT_TRUE(WaitFor([&] { return second->ChartIndicators.Macd == 1; })) << "the palette did not reach the chart";
    ASSERT_EQ(second->ChartIndicators.Rsi, 0);
    ASSERT_EQ(first->ChartIndicators.Rsi, 1);
    ASSERT_EQ(first->ChartIndicators.Macd, 0);
    const ChartIndicatorSet firstBefore = first->ChartIndicators, secondBefore = second->ChartIndicators;

    WindowSystemEvents seen;
    first->installEventFilter(&seen);
    second->installEventFilter(&seen);
    for (const auto& way : kMinimiseAndRestoreWays) {
        SCOPED_TRACE(way.name);
        // Each way with the other chart in front: maximised, the area shows it in
        // place of the one before.
        TGraphForm* front = ActiveChart() == second ? first.data() : second.data();
        Main()->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(front->Frame()));
        ASSERT_TRUE(WaitFor([&] { return ActiveChart() == front && ActiveChartId == front->Hint(); }));
        if (arrangement == Arrangement::Maximised) {
            ASSERT_TRUE(WaitFor([&] { return front->Frame()->isMaximized(); }));
        }
        Settle();
        EXPECT_TRUE(first->ChartIndicators == firstBefore) << "activating a chart changed the first";
        EXPECT_TRUE(second->ChartIndicators == secondBefore) << "activating a chart changed the second";
        seen.hides = seen.shows = 0;
        const QRect frame = X().frameRect(Xid(Main()));
        MinimiseBy(way.minimise);
        ASSERT_TRUE(WaitFor([this] { return Iconic(Main()); })) << "the main window was not minimised\n"
                                                              << DesktopState();
        // The program has taken the minimise in: its charts are hidden.
        EXPECT_TRUE(WaitFor([&] { return seen.hides >= (arrangement == Arrangement::Maximised ? 1 : 2); }))
            << seen.hides << " hides of the window system";
        RestoreBy(way.restore);
        // Back where it was (the manager may slide it there from where it kept it).
        ASSERT_TRUE(WaitFor([&] { return Shown(Main()) && X().frameRect(Xid(Main())) == frame; }))
            << "the main window did not come back to " << DescribeRect(frame) << "\n" << DesktopState();
        // The charts in view are shown again by the window system, and the program
        // takes the restore in; while it answers, and once the desktop has done what
        // it asked meanwhile, no chart's indicators have changed.
        const int inView = arrangement == Arrangement::Maximised ? 1 : 2;
        bool changed = false;
        const auto look = [&] {
            changed = changed || !(first->ChartIndicators == firstBefore) || !(second->ChartIndicators == secondBefore);
        };
        EXPECT_TRUE(WaitFor([&] {
            look();
            return seen.shows >= inView;
        })) << seen.shows << " shows of the window system";
        EXPECT_TRUE(WaitFor([&] {
            look();
            return !Main()->isMinimized();
        })) << "the program never took the restore in";
        ASSERT_TRUE(CaughtUp()) << "the window manager does not answer";
        look();
        EXPECT_FALSE(changed) << "a chart's indicators changed";
        EXPECT_EQ(first->ChartIndicators.Rsi, 1);
        EXPECT_EQ(first->ChartIndicators.Macd, 0);
        EXPECT_EQ(second->ChartIndicators.Rsi, 0);
        EXPECT_EQ(second->ChartIndicators.Macd, 1);
        // The picture of the restored program, with KVT_SHOT_DIR set, for a look.
        SaveScreen(way.name);
    }
    first->removeEventFilter(&seen);
    second->removeEventFilter(&seen);

    // Closed, each chart's settings file holds what the chart showed before the
    // minimise.
    CloseChildren();
    ASSERT_TRUE(WaitFor([&] { return !first && !second; })) << "the charts did not close";
    ExpectSettingsFileHolds(fromFile, firstBefore);
    ExpectSettingsFileHolds(byPalette, secondBefore);
    RemoveFile(fileOfFirst);
    RemoveFile(fileOfSecond);
    Settings.OpenChartMode = openMode;
}

TEST_P(ChartRestore, EveryChartKeepsItsIndicatorsAndItsSettingsFile) {
    KeepThroughMinimiseAndRestore(Arrangement::SideBySide);
}

TEST_P(ChartRestore, MaximisedEveryChartKeepsItsIndicatorsAndItsSettingsFile) {
    KeepThroughMinimiseAndRestore(Arrangement::Maximised);
}

// Three charts: RSI and Bollinger bands from its file, the first average ticked in
// its strip, MACD ticked in the palette. The user goes from chart to chart by the
// open-charts box and by Ctrl+Tab, opens a fourth from the symbol box, visits five
// minutes on the active chart and comes back, and closes the active chart: each
// chart shows what it had, the palette shows the active chart's, and the files hold
// each chart's own.
void ChartRestore::KeepThroughSwitches(Arrangement arrangement) {
    ASSERT_TRUE(X().hasWindowManager());
    // Logged on: the log-on window is out of the way and the header's boxes take clicks.
    LogOn();
    const auto shares = fixtures::demo::KnownTaShares();
    ASSERT_GE(shares.size(), 4u);
    std::vector<SecurityRecord> securities;
    for (std::size_t i = 0; i < 4; ++i) {
        securities.push_back(FindSecurity("", 0, shares[i].Number, "", 0));
        ASSERT_NE(+securities.back().Number, 0);
        RemoveFile(ChartSettingsFileName(securities.back(), 0));
    }
    const std::uint8_t openMode = Settings.OpenChartMode;
    Settings.OpenChartMode = 1;
    MakeFolders(DataFolder + "NLINES/");
    // The first and the fourth have files; the strip's and the palette's charts
    // start from the general settings, with every one of these indicators off.
    ASSERT_TRUE(WriteTextLines(ChartSettingsFileName(securities[0], 0),
                               {"RSI=1", "RSI DAYS=14", "BOL=1", "MACD=0", "MA1=0"}));
    ASSERT_TRUE(WriteTextLines(ChartSettingsFileName(securities[3], 0),
                               {"RSI=1", "RSI DAYS=21", "MACD=1", "MA1=0", "BOL=0"}));
    // The general settings as an installation ships them: every indicator off.
    const std::string defs = DefsGraphFileName();
    const auto formerDefs = ReadTextLines(defs);
    DefsGraphControls shipped = ShippedGraphDefines();
    ASSERT_TRUE(WriteGraphDefines(defs, shipped));

    struct Kept {
        QPointer<TGraphForm> chart;
        SecurityRecord security;
        ChartIndicatorSet own;
    };
    std::vector<Kept> charts;
    const auto expectEachHasItsOwn = [&](const std::string& when) {
        SCOPED_TRACE(when);
        // Once the program has answered the step and the desktop has done what it
        // asked meanwhile, every chart shows its own.
        ASSERT_TRUE(CaughtUp()) << "the window manager does not answer";
        for (const Kept& k : charts) {
            if (!k.chart) continue;
            SCOPED_TRACE(k.security.Symbol.str());
            EXPECT_EQ(k.chart->ChartIndicators.Rsi, k.own.Rsi);
            EXPECT_EQ(k.chart->ChartIndicators.Bol, k.own.Bol);
            EXPECT_EQ(k.chart->ChartIndicators.Ma1, k.own.Ma1);
            EXPECT_EQ(k.chart->ChartIndicators.Macd, k.own.Macd);
        }
        TGraphForm* active = ActiveChart();
        ASSERT_TRUE(active);
        EXPECT_EQ(ActiveChartId, active->Hint());
        ChartIndicatorSet pulled = active->ChartIndicators;
        EXPECT_FALSE(PullTechToolsParams(TechToolsParams, pulled)) << "the palette holds another chart's indicators";
        if (arrangement == Arrangement::Maximised) {
            EXPECT_TRUE(active->Frame()->isMaximized());
        }
        SaveScreen(when);
    };

    QPointer<TGraphForm> fromFile = OpenChartOf(securities[0].Number);
    ASSERT_TRUE(fromFile);
    ASSERT_EQ(fromFile->ChartIndicators.Rsi, 1);
    ASSERT_EQ(fromFile->ChartIndicators.Bol, 1);
    if (arrangement == Arrangement::Maximised) MaximiseFirst(fromFile);
    QPointer<TGraphForm> byStrip = OpenChartOf(securities[1].Number);
    ASSERT_TRUE(byStrip);
    ASSERT_EQ(byStrip->ChartIndicators.Ma1, 0);
    byStrip->Ma1CB->click();
    ASSERT_TRUE(WaitFor([&] { return byStrip->ChartIndicators.Ma1 == 1; }));
    QPointer<TGraphForm> byPalette = OpenChartOf(securities[2].Number);
    ASSERT_TRUE(byPalette);
    if (arrangement == Arrangement::SideBySide) {
        Main()->M_Windows_VerticalClick();
        Settle();
    }
    Main()->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(byPalette->Frame()));
    Settle();
    if (TechPaletteShown != 1) Main()->TB_TechnicalToolsClick();
    ASSERT_TRUE(TechnicalToolsForm);
    ASSERT_EQ(byPalette->ChartIndicators.Macd, 0);
    TechnicalToolsForm->ToggleBox(TTechnicalToolsForm::Box::Macd_CB);
    ASSERT_TRUE(WaitFor([&] { return byPalette->ChartIndicators.Macd == 1; })) << "the palette did not reach the chart";
    Settle();
    for (TGraphForm* chart : {fromFile.data(), byStrip.data(), byPalette.data()})
        charts.push_back({chart, chart->Security, chart->ChartIndicators});
    ASSERT_EQ(charts[0].own.Macd, 0);
    ASSERT_EQ(charts[1].own.Rsi, 0);
    ASSERT_EQ(charts[1].own.Macd, 0);
    ASSERT_EQ(charts[2].own.Rsi, 0);
    ASSERT_EQ(charts[2].own.Ma1, 0);
    expectEachHasItsOwn("three charts");

    // The open-charts box: a click into it, F4 opens its list, a click on the
    // chart's entry.
    QComboBox* box = Main()->OpenGraphsComboBox;
    for (TGraphForm* chart : {fromFile.data(), byStrip.data()}) {
        const int entry = box->findText(QString::fromStdString(chart->Hint()));
        ASSERT_GE(entry, 0);
        X().click(OnScreen(box->lineEdit()).center());
        ASSERT_TRUE(WaitFor([&] { return box->lineEdit()->hasFocus(); })) << "the open-charts box took no keyboard";
        X().key("F4");
        ASSERT_TRUE(WaitFor([&] { return box->view()->isVisible() && Shown(box->view()); }))
            << "the open-charts list did not open";
        WaitForRest();
        const QRect item = box->view()->visualRect(box->model()->index(entry, 0));
        X().click(OnScreen(box->view()->viewport(), item).center());
        ASSERT_TRUE(WaitFor([&] { return ActiveChart() == chart; })) << "the box did not bring the chart";
        Settle();
        expectEachHasItsOwn("open-charts box: " + chart->Security.Symbol.str());
    }

    // Ctrl+Tab, with the keyboard in the active chart.
    for (int press = 0; press < 2; ++press) {
        TGraphForm* before = ActiveChart();
        ASSERT_TRUE(before);
        X().click(OnScreen(before->GraphImage).center());
        ASSERT_TRUE(WaitFor([&] {
            const QWidget* focus = QApplication::focusWidget();
            return focus && (focus == before || before->isAncestorOf(focus));
        })) << "the click left the keyboard out of the chart: " << SymbolBoxState();
        X().key("Tab", {"Control_L"});
        ASSERT_TRUE(WaitFor([&] { return ActiveChart() && ActiveChart() != before; })) << "Ctrl+Tab went nowhere";
        Settle();
        expectEachHasItsOwn("Ctrl+Tab to " + ActiveChart()->Security.Symbol.str());
    }

    // The symbol box: the symbol typed, Return.
    // The area's activations, the main window's, and the keyboard's moves and their
    // reasons from here on, for the message of a failed step (each move names the
    // chart that holds the control).
    auto history = std::make_shared<std::string>();
    QObject::connect(Main()->mdiArea(), &QMdiArea::subWindowActivated, Main(), [history](QMdiSubWindow* sub) {
        auto* c = sub ? dynamic_cast<TGraphForm*>(sub->widget()) : nullptr;
        *history += " act:" + (c ? c->Security.Symbol.str() : std::string("none"));
    });
    QObject::connect(qApp, &QApplication::focusChanged, Main(), [history](QWidget*, QWidget* now) {
        std::string where;
        for (QWidget* w = now; w && where.empty(); w = w->parentWidget())
            if (auto* c = dynamic_cast<TGraphForm*>(w)) where = "@" + c->Security.Symbol.str();
        *history += " focus:" + (now ? now->objectName().toStdString() + where : std::string("none"));
    });
    auto* windowEvents = new EventHook(Main(), [history](QEvent* e) {
        if (e->type() == QEvent::WindowActivate) *history += " win:act";
        if (e->type() == QEvent::WindowDeactivate) *history += " win:deact";
        return false;
    });
    Main()->installEventFilter(windowEvents);
    auto* focusReasons = new EventHook(Main(), [history](QEvent* e) {
        if (e->type() == QEvent::FocusIn)
            *history += " reason:" + std::to_string(static_cast<int>(static_cast<QFocusEvent*>(e)->reason()));
        return false;
    });
    qApp->installEventFilter(focusReasons);
    QLineEdit* symbol = Main()->SymbolCombo->lineEdit();
    X().click(OnScreen(symbol).center());
    ASSERT_TRUE(WaitFor([&] { return symbol->hasFocus(); })) << "the symbol box took no keyboard";
    X().type(securities[3].Symbol.str());
    X().key("Return");
    QPointer<TGraphForm> fourth;
    ASSERT_TRUE(WaitFor([&] {
        TGraphForm* active = ActiveChart();
        if (active && active->Security.Number == securities[3].Number && active->Graph && !active->Building)
            fourth = active;
        return fourth != nullptr;
    })) << "the symbol box opened no chart: " << SymbolBoxState() << " history" << *history;
    Settle();
    // Its own file's indicators.
    EXPECT_EQ(fourth->ChartIndicators.Rsi, 1);
    EXPECT_EQ(fourth->ChartIndicators.RsiDays, 21);
    EXPECT_EQ(fourth->ChartIndicators.Macd, 1);
    EXPECT_EQ(fourth->ChartIndicators.Ma1, 0);
    EXPECT_EQ(fourth->ChartIndicators.Bol, 0);
    charts.push_back({fourth, fourth->Security, fourth->ChartIndicators});
    expectEachHasItsOwn("opened from the symbol box");

    // Five minutes on the chart from the file, and back to daily.
    Main()->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(fromFile->Frame()));
    Settle();
    fromFile->PU_5Min->trigger();
    ASSERT_TRUE(WaitFor([&] { return fromFile->IsIntraday == 1 && fromFile->Graph && !fromFile->Building; }));
    Settle();
    fromFile->PU_Daily->trigger();
    ASSERT_TRUE(WaitFor([&] { return fromFile->IsIntraday == 0 && fromFile->Graph && !fromFile->Building; }));
    Settle();
    expectEachHasItsOwn("back from five minutes");

    // The active chart closed, as its close button does.
    QPointer<TGraphForm> closing = ActiveChart();
    ASSERT_TRUE(closing);
    closing->Frame()->close();
    ASSERT_TRUE(WaitFor([&] { return !closing; })) << "the chart did not close";
    Settle();
    expectEachHasItsOwn("the active chart closed");

    CloseChildren();
    for (const Kept& k : charts) {
        SCOPED_TRACE(k.security.Symbol.str());
        ExpectSettingsFileHolds(k.security, k.own);
        RemoveFile(ChartSettingsFileName(k.security, 0));
    }
    if (formerDefs)
        ASSERT_TRUE(WriteTextLines(defs, *formerDefs));
    else
        RemoveFile(defs);
    Settings.OpenChartMode = openMode;
}

TEST_P(ChartRestore, EveryChartKeepsItsOwnFromChartToChart) { KeepThroughSwitches(Arrangement::SideBySide); }

TEST_P(ChartRestore, MaximisedEveryChartKeepsItsOwnFromChartToChart) { KeepThroughSwitches(Arrangement::Maximised); }

INSTANTIATE_TEST_SUITE_P(Languages, ChartRestore, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
