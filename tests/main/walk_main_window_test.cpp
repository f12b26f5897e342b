// The walk through every command of the main window: its menus, both toolbars, the
// header's buttons and labels, the opening panel's links, the browse panel and its
// pop-up, the ticker with its pop-ups, the Gann, Forex, Yahoo and split-screen
// pop-ups, the chat and option-copy panels. Rows that open another window check
// that the window opened; that window's own commands have walks of their own.
#include "tests/main/walk_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <type_traits>

#include "chart/chart_window_hooks.h"
#include "chart/graph_form.h"
#include "chart/pf_form.h"
#include "chart/technical_tools_form.h"
#include "chart/tools_form.h"
#include "comparison/comperator_form.h"
#include "database/color_themes.h"
#include "database/screen_layout_file.h"
#include "main/about_box.h"
#include "main/defs_form.h"
#include "main/exp_form.h"
#include "main/mdi_children.h"
#include "main/web_links.h"
#include "options/maof_sys.h"
#include "platform/sys/launch.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/real_time_form.h"
#include "scanner/super_kvt_form.h"
#include "update/update_form.h"
#include "workspace/browse_state.h"
#include "workspace/drawing_tool_state.h"
#include "workspace/main_window_state.h"

namespace kvt::test {
namespace {

// An index whose intraday files the demo folder holds (the TA-35).
constexpr std::int32_t kIntradayIndex = 1334;

// Adds to the start-up fixture the hooks that keep commands inside the test and make them
// observable: detached starts and program terminations are recorded instead of run, while chart
// commands are recorded and then passed on. The row builders below (Url, Relay, OpensChart and the
// others) return WalkCommand values whose before step clears or remembers some state and whose
// check compares against it. Those closures hold this fixture or its widgets and run long after
// the builder has returned, so the builders capture their arguments by value.
class WalkMainWindow : public WalkStartupFixture {
protected:
    void SetUp() override {
        WalkStartupFixture::SetUp();
        // The last argument is recorded as what was opened, so argv must not be empty. Returning
        // true reports a successful start to the command, although no process is started.
        StartDetachedOverride = [this](const std::vector<std::string>& argv, const std::string&) {
            opened.push_back(argv.back());
            return true;
        };
        // Counts the request and lets the test process live on; the Help_Update_Item rows read the
        // counter.
        TerminateApplicationOverride = [this] { ++terminated; };
        delivered.clear();
        // The hook set at start-up is kept and called from the new one, so a chart still carries
        // out the command. The code is recorded before the call is passed on, so what the chart
        // then does to ChartCommandCode cannot change the record. With no former hook the answer
        // is false.
        formerDeliver_ = DeliverChartCommand;
        DeliverChartCommand = [this](QWidget* chart) {
            delivered.push_back(ChartCommandCode);
            return formerDeliver_ ? formerDeliver_(chart) : false;
        };
    }
    // The three hooks capture this fixture and are globals, so they are taken out before the base
    // destroys the windows; a command sent during that teardown would otherwise reach into a
    // fixture that is going away.
    void TearDown() override {
        DeliverChartCommand = formerDeliver_;
        StartDetachedOverride = nullptr;
        TerminateApplicationOverride = nullptr;
        // Menus a row left open are hidden while form still exists: the base teardown hands the
        // main window over and destroys it.
        for (QMenu* menu : form->findChildren<QMenu*>()) menu->hide();
        WalkStartupFixture::TearDown();
    }

    // Collects the inner widgets of type T from the MDI frames, in the order of subWindowList,
    // which by default is the order of creation. The result is a snapshot and the pointers are not
    // owned, so callers ask again after a command that may open or close windows.
    template <class T>
    std::vector<T*> Windows() const {
        std::vector<T*> out;
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
            if (auto* w = dynamic_cast<T*>(child->widget())) out.push_back(w);
        return out;
    }
    int Charts() const { return static_cast<int>(Windows<TGraphForm>().size()); }
    std::string Status() const { return form->MessageLabel->text().toStdString(); }
    // An empty list gives an empty string, so a check that compares the address fails cleanly
    // instead of calling back() on nothing. LastMessage does the same for the dialogs' messages.
    std::string LastUrl() const { return opened.empty() ? std::string() : opened.back(); }
    std::string LastMessage() const {
        const auto all = script.messages();
        return all.empty() ? std::string() : all.back();
    }
    bool Asked(const std::string& kind) const {
        return std::any_of(script.calls.begin(), script.calls.end(),
                           [&](const DialogCall& c) { return c.kind == kind; });
    }
    // A row whose command opens a page of the program's sites.
    WalkCommand Url(const std::string& name, const std::string& ending) {
        // The list is emptied first, so an address from an earlier row cannot satisfy this one.
        // The test is on both ends of the address: with the ending "software.shtml", an address
        // passes when it starts with "http", which covers https too, and ends in that page,
        // whatever site lies between.
        return {name, [this] { opened.clear(); },
                [this, ending] {
                    ASSERT_FALSE(opened.empty()) << "no page opened";
                    EXPECT_TRUE(LastUrl().starts_with("http")) << LastUrl();
                    EXPECT_TRUE(LastUrl().ends_with(ending)) << LastUrl();
                }};
    }
    // A row whose command hands a chart command to the active chart.
    WalkCommand Relay(const std::string& name, std::uint8_t code) {
        // The whole list is compared, not just its last entry. For code 4 the record must be {4}:
        // an empty list means the command did not reach the hook, and {4, 4} means it was
        // delivered twice.
        return {name, [this] { delivered.clear(); },
                [this, code] { EXPECT_EQ(delivered, std::vector<std::uint8_t>{code}); }};
    }
    // A row whose command opens a chart window (a new one, or the one already open).
    WalkCommand OpensChart(const std::string& name, std::function<void()> before = {}) {
        // The before step and the check are separate function objects that are copied into the
        // table, so the count lives on the heap and both share it.
        auto count = std::make_shared<int>(0);
        return {name,
                [this, count, before] {
                    *count = Charts();
                    // A chart that is already open may be brought up without a new window, in
                    // which case the count stays the same. An id that was empty before the command
                    // and is filled afterwards counts as success as well.
                    ActiveChartId.clear();
                    if (before) before();
                },
                [this, count] {
                    // The window may come up after the command has returned, so events are pumped
                    // and the download worker is given up to a second per round. The loop ends as
                    // soon as the count or the id changes, and after 50 rounds at the latest, so a
                    // chart that fails to open becomes a failed check and not a hang.
                    for (int i = 0; i < 50 && Charts() == *count && ActiveChartId.empty(); ++i) {
                        QApplication::processEvents();
                        DownThrd::WaitIdle(1000);
                    }
                    EXPECT_TRUE(Charts() > *count || !ActiveChartId.empty())
                        << "no chart opened; messages " << testing::PrintToString(script.messages());
                }};
    }
    // A row that toggles a View item and the bar it shows.
    WalkCommand ViewToggle(const std::string& name, QAction* item, QWidget* bar, bool shownAfter) {
        // isHidden reads the bar's own state. isVisible would also be false when a parent is
        // hidden, and would then blame the toggle for something it did not do.
        return {name, nullptr, [item, bar, shownAfter] {
                    EXPECT_EQ(item->isChecked(), shownAfter);
                    EXPECT_EQ(!bar->isHidden(), shownAfter);
                }};
    }
    // A line tool: the menu item arms it and presses its button, the button disarms it.
    void LineTool(std::vector<WalkCommand>& table, const std::string& item, TTransparentButton* button,
                  std::uint8_t code, std::uint8_t kind) {
        // Pushes two rows that belong together in this order. The tools are released first so that
        // the menu item arms from a clean state; the second row then relies on the button still
        // being down.
        table.push_back({item, [this] { form->ReleaseToolButtons(); }, [=, this] {
                             EXPECT_TRUE(button->Down());
                             EXPECT_EQ(ToolCode, code);
                             EXPECT_EQ(ToolKind, kind);
                             EXPECT_FALSE(Status().empty());
                         }});
        // The row takes its command name from the button's object name, so FireCommand finds the
        // same toolbar button that the first row saw pressed. That click must bring ToolCode back
        // to 0 and set ToolFinished to 1.
        table.push_back({button->objectName().toStdString(), nullptr, [=] {
                             EXPECT_FALSE(button->Down());
                             EXPECT_EQ(ToolCode, 0);
                             EXPECT_EQ(ToolFinished, 1);
                         }});
    }
    // An analysis tool armed by the menu (and by its pop-up twin).
    WalkCommand Analysis(const std::string& name, std::uint8_t tool, int inputs) {
        // The number of input boxes is counted from the dialogs of this row, because Walk empties
        // the record after each row. Gan4, for instance, must ask exactly 2 questions and Gan8
        // none. The state only has to differ from 0.
        return {name, [this] { form->ReleaseToolButtons(); }, [this, tool, inputs] {
                    EXPECT_EQ(AnalysisTool, tool);
                    EXPECT_NE(AnalysisToolState, 0);
                    EXPECT_EQ(std::count_if(script.calls.begin(), script.calls.end(),
                                            [](const DialogCall& c) { return c.kind == "InputBox"; }),
                              inputs);
                    EXPECT_FALSE(Status().empty());
                }};
    }
    // Runs the application's event loop with "יציאה" fired in it and answered Yes:
    // true when the accepted close ended the loop. A loop that runs on is ended by a
    // guard instead, which counts as a failure.
    bool QuitEndsTheLoop() {
        script.answerButton(MsgButton::Yes);
        bool fired = false;
        // The exit command is queued and runs once exec() has started, because a quit requested
        // before the loop runs has no effect on it. The answer Yes was scripted beforehand, since
        // the question comes up inside the loop.
        QTimer::singleShot(0, form.get(), [this, &fired] { fired = FireCommand(*form, "ExitVelcarta"); });
        QTimer guard;
        guard.setSingleShot(true);
        // The exit code tells the two endings apart: the guard leaves with 1 after ten seconds,
        // while an ordinary quit leaves with 0. The return value below requires 0.
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(10000);
        const int rc = QApplication::exec();
        EXPECT_TRUE(fired);
        EXPECT_TRUE(Asked("MessageDlg"));
        // Emptied so that a later call of this method cannot take this run's question for its own
        // when it looks for a MessageDlg.
        script.calls.clear();
        return fired && rc == 0 && !form->isVisible();
    }

    // A technical-analysis item switches its box of the palette.
    using PaletteSwitch = QCheckBox* TTechnicalToolsForm::*;
    // The pointer to member is applied to the palette when the row runs, not when the table is
    // built. The check asks for a change from the remembered state, so the row holds whether the
    // box starts on or off.
    WalkCommand PaletteBox(const std::string& name, PaletteSwitch box) {
        auto before = std::make_shared<bool>(false);
        return {name, [before, box] { *before = (TechnicalToolsForm->*box)->isChecked(); },
                [before, box] { EXPECT_NE((TechnicalToolsForm->*box)->isChecked(), *before); }};
    }

    // The last argument of each detached start, in the order of the calls. Rows that test it clear
    // it in their before step.
    std::vector<std::string> opened;
    std::vector<std::uint8_t> delivered;
    // Not reset between rows, so the checks on it depend on the table's order: Help_Update_Item
    // answered No must come before the same command answered Yes.
    int terminated = 0;

private:
    // The chart command hook found at set-up: the recording hook forwards to it and TearDown puts
    // it back.
    std::function<bool(QWidget*)> formerDeliver_;
};

// Builds one long table, checks that it covers the window, then walks it in order on a single main
// window. Many rows lean on earlier ones: a chart is opened before the commands that need one,
// tools are armed by one row and released by the next, and bars are hidden and shown again. When a
// row is moved or added, the state its neighbours expect has to be kept.
TEST_P(WalkMainWindow, EveryCommandDoesItsWork) {
    TControlForm& f = *form;
    // The rows for the technical-analysis menu dereference this global, both when they run and
    // when they compare, so the test stops here if start-up made no palette.
    ASSERT_TRUE(TechnicalToolsForm);
    std::vector<WalkCommand> table;
    auto add = [&](WalkCommand row) { table.push_back(std::move(row)); };

    // ---- The ticker: pages, labels and the intraday pop-up ----
    for (int page : {1, 2, 3, 4, 0}) {
        // Page 0 comes last, so its click has to switch back from page 4, and the label rows that
        // follow work on page 0. The loop asks for exactly one pressed button: with page 3,
        // PasBut[3] is down and the other four are up.
        add({"Pas" + std::to_string(page) + "But", nullptr, [&f, page] {
                 EXPECT_EQ(TickerPage, page);
                 for (int i = 0; i < 5; ++i) EXPECT_EQ(f.PasBut[static_cast<size_t>(i)]->Down(), i == page);
             }});
    }
    for (int i = 0; i < 6; ++i) {
        const std::string n = std::to_string(i);
        add(OpensChart("IndexPriceLabel" + n));
        add(OpensChart("IndexNameLabel" + n));
        // FireCommand runs the click and sends no mouse event of its own, so the press handler,
        // which takes the label's number, is called by hand before it.
        add(OpensChart("IndexChangeLabel" + n, [&f, i] { f.IndexLabelMouseDown(i, 1); }));
    }
    for (const char* item : {"Ta25Inday1", "Ta25Inday5", "Ta25InDay10", "Ta25InDay15", "Ta25InDay30", "Ta25InDay45",
                             "Ta25InDay60", "Ta25InDay120", "Ta25Day"})
        add(OpensChart(item, [&f] { f.TickerSecurity = kIntradayIndex; }));

    // ---- Forex pop-up: each pair opens its chart ----
    add({"ForexModeBut", nullptr, [&f] {
             // The pop-up is closed again as part of the check, so that it does not stay open over
             // the rows that follow. The Gann and quote-site pop-ups are treated the same way.
             EXPECT_TRUE(f.ForexPopUp->isVisible());
             f.ForexPopUp->hide();
         }});
    for (const char* pair : {"EURUSD1", "GBPUSD1", "AUDUSD1", "NZDUSD1", "USDCAD1", "USDJPY1", "USDCHF1", "USDZAR1",
                             "EURJPY1", "EURCHF1", "EURGBP1", "EURAUD1", "EURCAD1", "EURNZD1", "GBPJPY1", "CHFJPY1",
                             "AUDJPY1", "CADJPY1", "NZDJPY1", "GBPCHF1", "GBPAUD1", "AUDCAD1", "AUDNZD1", "USDISL1",
                             "EURISL1"})
        add({pair, [] { ActiveChartId.clear(); }, nullptr});

    // A chart to work on for the chart commands below.
    add(OpensChart("IndexPriceLabel0"));

    // ---- Commands handed to the active chart ----
    add(Relay("M_SaveGraph", 1));
    add(Relay("M_CopyGraph", 2));
    add(Relay("M_ExportGraph", 3));
    add(Relay("M_PrintGraph", 4));
    // A toolbar button must deliver the same code as its menu twin: 4 for both print commands, and
    // 8 for M_Tools_Report and TB_Rep below.
    add(Relay("TB_Print", 4));
    add(Relay("TB_AddPort", 6));
    add(Relay("M_Tools_Report", 8));
    add(Relay("TB_Rep", 8));
    add(Relay("TB_Lvls", 9));
    add(Relay("TB_Rezef", 12));
    add(Relay("TB_Candles", 13));
    add(Relay("Tb_Darvas", 14));
    add(Relay("Tb_Trend", 15));
    // The button is a toggle and is fired by two rows in succession. Here it locks: the
    // configuration box is disabled, the mode becomes 2 and the chart gets code 17.
    add({"GraphLockBut", [this] { delivered.clear(); }, [&f, this] {
             EXPECT_TRUE(f.GraphLockBut->Down());
             EXPECT_FALSE(f.GraphConfComboBox->isEnabled());
             // The unary plus hands EXPECT_EQ a promoted copy of the setting, which is compared
             // and printed as a plain number.
             EXPECT_EQ(+Settings.OpenChartMode, 2);
             EXPECT_EQ(delivered, std::vector<std::uint8_t>{17});
         }});
    // Relies on the row above having left the button down. The second press undoes it: the box is
    // enabled again, the mode returns to 1 and the code delivered is 10 instead of 17.
    add({"GraphLockBut", [this] { delivered.clear(); }, [&f, this] {
             EXPECT_FALSE(f.GraphLockBut->Down());
             EXPECT_TRUE(f.GraphConfComboBox->isEnabled());
             EXPECT_EQ(+Settings.OpenChartMode, 1);
             EXPECT_EQ(delivered, std::vector<std::uint8_t>{10});
         }});
    add({"TB_BuySelArrow", nullptr, [] { EXPECT_TRUE(ToolsForm->isVisible()); }});
    // Hidden beforehand, because the row above leaves this window open; without that, the check
    // would pass even if the command did nothing.
    add({"M_Tools_Draw_TextBox", [] { ToolsForm->hide(); }, [] { EXPECT_TRUE(ToolsForm->isVisible()); }});
    add({"TB_Anzliaz", [] { ToolsForm->hide(); }, [] {
             EXPECT_TRUE(ToolsForm->isVisible());
             ToolsForm->hide();
         }});

    // ---- Colour themes ----
    const std::pair<const char*, int> themes[] = {
        {"BackGround_Gray", 1}, {"BackGround_Yellow", 2}, {"BackGround_Black", 3}, {"BackGround_White", 0}};
    // Theme 0 is last in the array, so the rest of the walk runs on the white background. A change
    // of theme must also reach the active chart, once, as code 16.
    for (const auto& [name, theme] : themes)
        add({name, [this] { delivered.clear(); }, [this, theme = theme] {
                 EXPECT_EQ(+Settings.ColorTheme, theme);
                 EXPECT_EQ(delivered, std::vector<std::uint8_t>{16});
             }});

    // ---- Technical-analysis menu: the palette's boxes ----
    using T = TTechnicalToolsForm;
    const std::pair<const char*, PaletteSwitch> boxes[] = {
        {"M_Tools_Rsi", &T::RsiCB},          {"M_Tools_SRsi", &T::SRsiCb},     {"M_Tools_Stoc", &T::StochaCB},
        {"M_Tools_SStoc", &T::StochaSlowCB}, {"M_Tools_macd", &T::Macd_CB},    {"M_Tools_HMacd", &T::MacdHis_CB},
        {"M_Tools_Roc", &T::RocCB},          {"M_Tools_Obv", &T::ObvCb},       {"M_Tools_Bol", &T::BolCb},
        {"M_Tools_Dmi", &T::DmiCB},          {"M_Tools_Elder", &T::ElderCB}};
    // Eleven menu items, each tied to one palette box. Two entries of the array that got swapped
    // would show up here, since the row watches its own box and no other.
    for (const auto& [name, box] : boxes) add(PaletteBox(name, box));
    const std::pair<const char*, size_t> averages[] = {
        {"M_Tools_Ma1", 0}, {"M_Tools_Ma2", 1}, {"M_Tools_Ma3", 2}, {"M_Tools_Ema", 3}};
    for (const auto& [name, k] : averages) {
        // The averages sit in the array MaBoxes. A pointer to member cannot name an element of an
        // array, so PaletteBox does not fit and the same before-and-after comparison is written
        // out with an index.
        auto before = std::make_shared<bool>(false);
        add({name, [before, k = k] { *before = TechnicalToolsForm->MaBoxes[k]->isChecked(); },
             [before, k = k] { EXPECT_NE(TechnicalToolsForm->MaBoxes[k]->isChecked(), *before); }});
    }
    const std::pair<const char*, int> families[] = {{"M_Tools_MaonMa", 0},
                                                    {"M_Tools_LeadMa", 1},
                                                    {"M_Tools_MaStd", 2},
                                                    {"M_Tools_HighLowMa", 3},
                                                    {"M_Tools_MaBands", 4}};
    // These five commands choose an entry of the first tools list by its position, 0 to 4, so
    // reordering that list breaks the rows. The two commands after them are compared by the
    // entry's text instead.
    for (const auto& [name, index] : families)
        add({name, nullptr,
             [index = index] { EXPECT_EQ(TechnicalToolsForm->ToolsComboBox1->currentIndex(), index); }});
    add({"M_Tools_Force", nullptr, [] {
             EXPECT_EQ(TechnicalToolsForm->ToolsComboBox2->currentText().toStdString(), kToolsCombo2ForceIndex);
         }});
    add({"M_Tools_CCI", nullptr, [] {
             EXPECT_EQ(TechnicalToolsForm->ToolsComboBox2->currentText().toStdString(), kToolsCombo2Cci);
         }});
    // Comes after the rows that switched boxes, and takes four of them as a sample. They must be
    // off whatever state those rows left them in.
    add({"M_Tools_Clear", nullptr, [] {
             const TTechnicalToolsForm& p = *TechnicalToolsForm;
             for (const QCheckBox* b : {p.MaBoxes[0], p.RsiCB, p.Macd_CB, p.BolCb}) EXPECT_FALSE(b->isChecked());
         }});
    // The starting state of the palette is not assumed. The check asks that the shown flag, the
    // toolbar button and the View item agree after the click; the View item's row below asks the
    // same from the other side.
    add({"TB_TechnicalTools", nullptr, [&f] {
             EXPECT_EQ(TechPaletteShown == 1, f.TB_TechnicalTools->Down());
             EXPECT_EQ(f.M_View_TechToolBar->isChecked(), f.TB_TechnicalTools->Down());
         }});
    add({"M_View_TechToolBar", nullptr, [&f] {
             EXPECT_EQ(TechPaletteShown == 1, f.TB_TechnicalTools->Down());
             EXPECT_EQ(f.M_View_TechToolBar->isChecked(), f.TB_TechnicalTools->Down());
         }});

    // ---- Drawing tools ----
    LineTool(table, "M_Tools_Draw_RegLine", f.TB_RegLine, 1, 3);
    // Code and kind are both needed to tell the tools apart: the horizontal and vertical lines
    // share code 2 and differ in kind, 4 against 5, while the regression line and the percent tool
    // share code 1 with kinds 3 and 40.
    LineTool(table, "M_Tools_Draw_HoriLine", f.TB_HorLine, 2, 4);
    LineTool(table, "M_Tools_Draw_VertLine", f.TB_VerLine, 2, 5);
    LineTool(table, "M_Tools_Draw_Percent", f.TB_Percent, 1, 40);
    // Written out and not made by LineTool, because the pencil is recognised by its code 32 alone
    // and no kind is compared.
    add({"M_Tools_Draw_Pencil", [&f] { f.ReleaseToolButtons(); }, [&f] {
             EXPECT_TRUE(f.TB_Pencil->Down());
             EXPECT_EQ(ToolCode, 32);
         }});
    add({"TB_Pencil", nullptr, [&f] {
             EXPECT_FALSE(f.TB_Pencil->Down());
             EXPECT_EQ(ToolCode, 0);
         }});
    add({"M_Tools_Draw_TextLabel", [this] { script.answerText("Top"); }, [] {
             EXPECT_EQ(TextLabelText, "Top");
             EXPECT_EQ(ToolCode, 2);
             EXPECT_EQ(ToolKind, 6);
         }});
    // The row above left ToolCode at 2, so the tools are released first. This time no text is
    // scripted, the question counts as cancelled, and the code must read 0.
    add({"TB_TextLabel", [&f] { f.ReleaseToolButtons(); }, [this] {
             EXPECT_TRUE(Asked("InputQuery"));  // cancelled: nothing armed
             EXPECT_EQ(ToolCode, 0);
         }});
    // The ruler is armed through a flag of its own and not through ToolCode, which is why these
    // two rows watch FibRulerArmed. The fan and the cycles below go through AnalysisTool, and the
    // cross and the zoom have their own flags again.
    add({"M_Tools_Draw_FibBut", [&f] { f.ReleaseToolButtons(); }, [&f] {
             EXPECT_TRUE(f.TB_FibBut->Down());
             EXPECT_NE(FibRulerArmed, 0);
         }});
    add({"TB_FibBut", nullptr, [&f] {
             EXPECT_FALSE(f.TB_FibBut->Down());
             EXPECT_EQ(FibRulerArmed, 0);
         }});
    add({"M_Tools_Draw_FibFan", [&f] { f.ReleaseToolButtons(); }, [&f] {
             EXPECT_TRUE(f.TB_Fibfan->Down());
             EXPECT_EQ(AnalysisTool, 3);
         }});
    add({"TB_Fibfan", nullptr, [&f] { EXPECT_FALSE(f.TB_Fibfan->Down()); }});
    add({"M_Tools_Draw_Cycles", [&f] { f.ReleaseToolButtons(); }, [&f] {
             EXPECT_TRUE(f.TB_Cycles->Down());
             EXPECT_EQ(AnalysisTool, 4);
         }});
    add({"TB_Cycles", nullptr, [&f] { EXPECT_FALSE(f.TB_Cycles->Down()); }});
    add({"M_Tools_Draw_Cross", [&f] { f.ReleaseToolButtons(); }, [&f] {
             EXPECT_TRUE(f.TB_Cross->Down());
             EXPECT_EQ(CrossArmed, 1);
         }});
    add({"TB_Cross", nullptr, [&f] { EXPECT_FALSE(f.TB_Cross->Down()); }});
    add({"M_Tools_Draw_Zoom", [&f] { f.ReleaseToolButtons(); }, [&f] {
             EXPECT_TRUE(f.TB_Zoom->Down());
             EXPECT_EQ(ZoomArmed, 1);
         }});
    add({"TB_Zoom", nullptr, [&f] { EXPECT_FALSE(f.TB_Zoom->Down()); }});
    add({"TB_Grid", [&f] { f.ReleaseToolButtons(); }, [&f] {
             EXPECT_TRUE(f.TB_Grid->Down());
             EXPECT_EQ(ToolKind, ToolKindDiagonalGrid);
         }});
    // Here the toolbar arms and the pop-up item disarms, the reverse of the line tools. The row
    // needs TB_Grid to be down from the row before it.
    add({"Gan13", nullptr, [&f] {
             EXPECT_FALSE(f.TB_Grid->Down());
             EXPECT_EQ(ToolCode, 0);
         }});
    // The two colour rows use mirrored values, (10, 20, 30) and (30, 20, 10), so the second cannot
    // pass on the colour that the first one left.
    add({"M_Tools_Draw_Color", [this] { script.colors.push_back(MakeTColor(10, 20, 30)); },
         [] { EXPECT_EQ(DrawingColor, MakeTColor(10, 20, 30)); }});
    add({"TB_Colors", [this] { script.colors.push_back(MakeTColor(30, 20, 10)); },
         [] { EXPECT_EQ(DrawingColor, MakeTColor(30, 20, 10)); }});

    // ---- Gann tools, on the menu and on the toolbar's pop-up ----
    add({"TB_Gan", nullptr, [&f] {
             EXPECT_TRUE(f.Gan_PopUp->isVisible());
             f.Gan_PopUp->hide();
         }});
    // Pairs a menu item with its twin on the pop-up; both must arm the same tool after the same
    // number of questions. The tool numbers run on without a gap from 5 to 11 although G3 is not
    // in the list, so G2 is 6 and G4 is 7.
    const struct {
        const char* item;
        const char* popup;
        std::uint8_t tool;
        int inputs;
    } gann[] = {{"M_Tools_Gan_G1", "Gan1", 5, 1}, {"M_Tools_Gan_G2", "Gan2", 6, 1},  {"M_Tools_Gan_G4", "Gan4", 7, 2},
                {"M_Tools_Gan_G5", "Gan5", 8, 2}, {"M_Tools_Gan_G6", "Gan6", 9, 1},  {"M_Tools_Gan_G7", "Gan7", 10, 1},
                {"M_Tools_Gan_G8", "Gan8", 11, 0}};
    for (const auto& g : gann) {
        add(Analysis(g.item, g.tool, g.inputs));
        add(Analysis(g.popup, g.tool, g.inputs));
    }
    // The two calculators answer with their dates in two messages each.
    for (const char* calculator : {"M_Tools_Gan_G9", "Gan9", "M_Tools_Gan_G10", "Gan10"})
        add({calculator, [this] { script.answerText("01/01/2024"); }, [this] {
                 // The count is asserted before shown[0] is read. One scripted date has to lead to
                 // both messages, and the Hebrew phrase is expected in the English run as well,
                 // since the row does not look at the language.
                 const auto shown = script.messages();
                 ASSERT_EQ(shown.size(), 2u);
                 EXPECT_NE(shown[0].find(" בחישוב ימים קאלנדריים"), std::string::npos) << shown[0];
             }});
    add(Analysis("Gan11", 12, 0));
    add(Analysis("Gan12", 13, 0));
    for (const char* spiral : {"M_Tools_Gan_G3", "Gan3"})
        add({spiral, [&f] { f.GanPanel->hide(); }, [&f] { EXPECT_TRUE(f.GanPanel->isVisible()); }});
    // The panel was opened by the spiral rows just above. The three fields are filled in before
    // the button is fired, and the panel has to stay open afterwards so that GanHideBut has
    // something to close.
    add({"GanSpiraleBut", [&f] {
             f.GanSquareSizeEdit->setText("9");
             f.GanStepEdit->setText("2");
             f.GanStartEdit->setText("50");
         },
         [&f] { EXPECT_TRUE(f.GanPanel->isVisible()); }});
    add({"GanHideBut", nullptr, [&f] { EXPECT_FALSE(f.GanPanel->isVisible()); }});
    add({"Gan_release", nullptr, nullptr});
    table.pop_back();
    add({"M_Tools_Clear", [&f] { f.ReleaseToolButtons(); }, nullptr});

    // ---- View menu ----
    add(ViewToggle("M_View_MainToolBar", f.M_View_MainToolBar, f.TopToolBar, false));
    // The second row of a pair shows the bar again, so later rows and the last picture find it in
    // place. The pairs assume that the bars are shown when the walk begins.
    add(ViewToggle("M_View_MainToolBar", f.M_View_MainToolBar, f.TopToolBar, true));
    add(ViewToggle("M_View_SubToolBar", f.M_View_SubToolBar, f.HeaderPanel, false));
    add(ViewToggle("M_View_SubToolBar", f.M_View_SubToolBar, f.HeaderPanel, true));
    add(ViewToggle("M_View_DrawToolBar", f.M_View_DrawToolBar, f.ToolBar4, false));
    add(ViewToggle("M_View_DrawToolBar", f.M_View_DrawToolBar, f.ToolBar4, true));
    add(ViewToggle("M_View_PasMadadim", f.M_View_PasMadadim, f.FooterPanel, false));
    add(ViewToggle("M_View_PasMadadim", f.M_View_PasMadadim, f.FooterPanel, true));
    // The item starts unchecked: the first firing checks it, the second clears it.
    add({"ShowToolBar", nullptr, [&f] { EXPECT_TRUE(f.ShowToolBar->isChecked()); }});
    add({"ShowToolBar", nullptr, [&f] { EXPECT_FALSE(f.ShowToolBar->isChecked()); }});

    // ---- Split screens and window arrangement ----
    // A split screen opens its first chart and asks before each further one (the user
    // waits for the former chart's data, which the scripted answers do not): the
    // charts open and the questions name the others.
    for (const char* split : {"FourCharts1", "FourCharts2", "FourCharts3", "FourCharts4"})
        add({split, [this] { script.buttons.assign(12, MsgButton::Yes); }, [this] {
                 EXPECT_GE(Charts(), 2);
                 EXPECT_FALSE(script.messages().empty());
                 for (const std::string& asked : script.messages())
                     EXPECT_TRUE(asked.starts_with("במידת הצורך המתן/י לפתיחת הגרף הקודם")) << asked;
                 // Twelve answers are scripted, which may be more than the split asks for. Walk
                 // clears the recorded calls but not the unused answers, and a left-over Yes would
                 // answer a question of a later row.
                 script.buttons.clear();
             }});
    // Shared by the seven arrangement commands. The charts come from the split-screen rows above;
    // asking for at least one keeps the loop from passing on an empty area.
    auto arranged = [this] {
        for (QMdiSubWindow* w : form->mdiArea()->subWindowList()) EXPECT_FALSE(w->isHidden());
        EXPECT_GE(Charts(), 1);
    };
    for (const char* arrangement : {"M_Windows_Cascade", "TB_Windows_Cascade", "M_Windows_Prisa", "Prisa",
                                    "M_Windows_Prisa4", "M_Windows_Horizonal", "M_Windows_Vertical"})
        add({arrangement, nullptr, arranged});
    add({"ScreensCreateBut", [this] { script.answerText(std::nullopt); }, [this] { EXPECT_TRUE(Asked("SaveFile")); }});
    add({"M_Windows_Close", nullptr, [this] { EXPECT_EQ(Charts(), 0); }});
    // The row above closed the charts, so one is opened again to give the toolbar's twin something
    // to close.
    add(OpensChart("IndexPriceLabel0"));
    add({"TB_Windows_Close", nullptr, [this] { EXPECT_EQ(Charts(), 0); }});

    // ---- The other windows ----
    add({"M_OpenGraph", [] { ExpForm->hide(); }, [] { EXPECT_TRUE(ExpForm->isVisible()); }});
    add({"TB_Graph", [] { ExpForm->hide(); }, [] {
             EXPECT_TRUE(ExpForm->isVisible());
             ExpForm->hide();
         }});
    add({"M_File_Update", nullptr, [] {
             EXPECT_TRUE(UpdateForm->isVisible());
             EXPECT_EQ(UpdateWindowShown, 1);
             // Hidden again so that TB_Update in the next row has to show the window itself.
             UpdateForm->hide();
         }});
    add({"TB_Update", nullptr, [] {
             EXPECT_TRUE(UpdateForm->isVisible());
             UpdateForm->hide();
         }});
    // Each command is tied to its page through a pointer to member, which is resolved only when
    // the row runs. DefsForm may still be null while the table is being built, and the check
    // asserts it before use.
    const std::pair<const char*, QWidget* TDefsForm::*> settingsPages[] = {{"M_Defs_Tools", &TDefsForm::TabSheet2},
                                                                           {"M_Defs_Graph", &TDefsForm::TabSheet1},
                                                                           {"M_Defs_Update", &TDefsForm::UpdateSheet},
                                                                           {"M_Defs_RealTime", &TDefsForm::RTSheet}};
    for (const auto& [name, page] : settingsPages)
        add({name, nullptr, [page = page] {
                 ASSERT_TRUE(DefsForm);
                 EXPECT_TRUE(DefsForm->isVisible());
                 EXPECT_EQ(DefsForm->PageControl1->currentWidget(), DefsForm->*page);
             }});
    add({"Help_About_Item", [] { if (DefsForm) DefsForm->close(); }, [] {
             ASSERT_TRUE(AboutBox);
             EXPECT_TRUE(AboutBox->isVisible());
             AboutBox->hide();
         }});
    // Three ways to the same window, fired one after the other without closing it. The button must
    // be down after each, so a repeated request may not toggle it off.
    for (const char* name : {"RealTimePopUp", "Label5", "M_View_RealTimeForm"})
        add({name, nullptr, [&f] {
                 EXPECT_TRUE(f.RealTimePopUp->Down());
                 EXPECT_TRUE(RealTimeForm->isVisible());
             }});
    for (const char* name : {"NewsPopup", "Label6"})
        add({name, nullptr, [&f] {
                 EXPECT_TRUE(f.NewsPopup->Down());
                 EXPECT_TRUE(RealTimeForm->isVisible());
             }});
    add({"CalcPopUp", nullptr, [&f] {
             EXPECT_TRUE(f.CalcPopUp->Down());
             EXPECT_TRUE(RealTimeForm->isVisible());
             // The last of the commands that show this window closes it. The events are processed
             // at once, so that what the close sets off is finished before the next row starts.
             RealTimeForm->close();
             QApplication::processEvents();
         }});
    add({"PF_Graph", nullptr, [this] { EXPECT_EQ(Windows<TPFForm>().size(), 1u); }});
    // The window is not closed between the three commands, so the count of 1 shows that the second
    // and third find the existing window instead of making another.
    for (const char* name : {"M_More_Maof", "TB_Maof", "Label9"})
        add({name, nullptr, [this] {
                 EXPECT_EQ(Windows<TMaofSys>().size(), 1u);
                 EXPECT_EQ(OptionsWindowOpen, 1);
             }});
    const std::pair<const char*, int> comparison[] = {{"M_More_Relative", 0}, {"TB_Abs", 0}, {"Label10", 0},
                                                      {"M_More_Returns", 1},  {"M_More_Funds", 2}};
    for (const auto& [name, page] : comparison)
        add({name, nullptr, [this, page = page] {
                 // Asserted because front() follows, which is undefined on an empty list. The page
                 // number proves that a command turned the window already open to its own page: 0
                 // for the chart, 1 for the returns, 2 for the funds.
                 ASSERT_EQ(Windows<TComperatorForm>().size(), 1u);
                 EXPECT_EQ(ComparisonWindowOpen, 1);
                 EXPECT_EQ(Windows<TComperatorForm>().front()->PageControl1->currentIndex(), page);
             }});
    const std::pair<const char*, int> portfolio[] = {
        {"M_More_Wlist", 0}, {"Pu_Portfolio", 0}, {"TB_Wlist", 0}, {"M_More_Arbi", 1}, {"Label8", 1}};
    for (const auto& [name, page] : portfolio)
        add({name, nullptr, [this] {
                 EXPECT_EQ(Windows<TPortfolioForm>().size(), 1u);
                 EXPECT_EQ(PortfolioWindowOpen, 1);
             }});
    // One count serves all twelve rows, since a row stores it in its before step and reads it in
    // its check before the next row begins. In contrast to the windows above, each of these
    // commands must add a window.
    auto scanners = std::make_shared<size_t>(0);
    for (const char* name : {"M_More_SuperKvt", "Pu_Sorek", "TB_SuperVelcarta", "M_More_SuperKvtInday", "Pu_SorekInd",
                             "TB_ShortEventsBut", "OpenScn1", "OpenScn2", "OpenScn3", "OpenScn4", "OpenScn5",
                             "OpenScn6"})
        add({name, [this, scanners] { *scanners = Windows<TSuperKvtForm>().size(); },
             [this, scanners] { EXPECT_EQ(Windows<TSuperKvtForm>().size(), *scanners + 1); }});

    // ---- Opening panel ----
    add({"M_FastView", nullptr, [&f] { EXPECT_TRUE(f.OpeningPanel->isVisible()); }});
    add({"CloseOpeningMsgBut", nullptr, [&f] { EXPECT_FALSE(f.OpeningPanel->isVisible()); }});
    add({"TB_Lists", nullptr, [&f] { EXPECT_TRUE(f.OpeningPanel->isVisible()); }});
    add({"FastViewLabel", [&f] { f.OpeningPanel->hide(); }, [&f] { EXPECT_TRUE(f.OpeningPanel->isVisible()); }});
    add({"OpeningPanelCheckBox", nullptr,
         [&f] { EXPECT_EQ(+Settings.OpeningMessage, f.OpeningPanelCheckBox->isChecked() ? 1 : 0); }});
    add({"MsgLabelBut", [this] { opened.clear(); }, [this] { EXPECT_FALSE(opened.empty()); }});
    add({"MessageLabel", [this] { opened.clear(); }, [this] { EXPECT_FALSE(opened.empty()); }});
    add({"facebookBut", [this] { opened.clear(); }, [this] { EXPECT_FALSE(opened.empty()); }});
    add(Url("Image1", "/"));
    add(Url("Label14", "chart.shtml"));
    add(Url("Label21", "Velcarta_Expert.shtml"));
    add(Url("Label13", "Velcarta_Contact.shtml"));

    // ---- Help menu ----
    add(Url("Help_WhatsNew5", "docs/Velcarta5.pdf"));
    add(Url("Help_guide", "docs/Velcarta_Guide.pdf"));
    add(Url("N3", "docs/Velcarta_Guide.pdf"));
    add(Url("Help_HowToMake", "docs/Velcarta_How.pdf"));
    add(Url("Help_Pdf_Item", "docs/Velcarta_Guide.pdf"));
    add(Url("Help_Faq", "software.shtml"));
    add(Url("Help_Movies_Item", "software.shtml"));
    add(Url("YouTube1", "software.shtml"));
    add(Url("Help_Ta1_Item", "articles.shtml"));
    add(Url("Help_Ta2_Item", "/"));
    add(Url("Help_Ta3_Item", "Velcarta_life.shtml"));
    add(Url("Help_Rezef_Item", "download/technical_analysis_l13.shtml"));
    add(Url("Help_Course_Item", "Courses.shtml?brenvikW="));
    add(Url("N4", "Velcarta_Contact.shtml"));
    add(Url("Help_Change_pass", "Velcarta_User.shtml"));
    add(Url("TB_MachineOnline", "chart.shtml"));
    add({"Help_forum", [this] { opened.clear(); }, [this] { EXPECT_EQ(opened.size(), 1u); }});
    add({"Help_Forum_Item", [this] { opened.clear(); }, [this] { EXPECT_EQ(opened.size(), 1u); }});
    // Answered No: nothing opens and the program goes on.
    add({"Help_RemoteControl", [this] { opened.clear(); }, [this] {
             EXPECT_TRUE(opened.empty());
             EXPECT_TRUE(Asked("MessageDlg"));
         }});
    // Fired without a scripted answer, which the dialogs take as No. The counter is still 0 at
    // this point because the row answered Yes comes later.
    add({"Help_Update_Item", [this] { opened.clear(); }, [this] {
             EXPECT_TRUE(opened.empty());
             EXPECT_EQ(terminated, 0);
         }});
    add({"Help_RemoteControl", [this] {
             opened.clear();
             script.answerButton(MsgButton::Yes);
         },
         [this] { EXPECT_EQ(opened.size(), 1u); }});
    add({"Help_Update_Item", [this] {
             opened.clear();
             script.answerButton(MsgButton::Yes);
         },
         [this] {
             EXPECT_EQ(opened.size(), 1u);
             EXPECT_EQ(LastMessage(), kVersionUpdateMessage);
             EXPECT_EQ(terminated, 1);
         }});

    // ---- Browse panel, its buttons and pop-up ----
    // The panel button and its Windows-menu twin show and hide the panel in turn.
    auto panelShown = std::make_shared<bool>(false);
    // Fired four times, the button and the menu item in turn. Each firing is compared with the
    // state just before it, so the starting state does not matter, and after an even number of
    // flips the panel is back where it began.
    for (const char* name : {"PassingModeBut", "M_Windows_PassingMode", "PassingModeBut", "M_Windows_PassingMode"})
        add({name, [&f, panelShown] { *panelShown = !f.PassingModePanel->isHidden(); }, [&f, panelShown] {
                 EXPECT_NE(!f.PassingModePanel->isHidden(), *panelShown);
                 EXPECT_EQ(!f.PassingModePanel->isHidden(), f.PassingModeBut->Down());
                 EXPECT_EQ(f.M_Windows_PassingMode->isChecked(), f.PassingModeBut->Down());
             }});
    // Each category button fills the group list of its category (the demo folder has
    // no funds by index and no ETF sectors: those two lists stay empty).
    const struct {
        const char* button;
        const char* category;
        bool groups;
    } categories[] = {{"PassingPanelBut1", "GENERAL", true},    {"PassingPanelBut2", "ISRSTOCKS", true},
                      {"PassingPanelBut3", "ISRBONDS", true},   {"PassingPanelBut4", "ISRFUNDS", true},
                      {"PassingPanelBut41", "ISRFUNDSMDD", false}, {"PassingPanelBut6", "USSTOCKS", true},
                      {"PassingPanelBut7", "USETFS", false},    {"PassingPanelBut8", "FOREX", true},
                      {"PassingPanelBut9", "PORTFOLIOS", true}, {"PassingPanelBut10", "ALERTS", true}};
    for (const auto& c : categories)
        add({c.button, nullptr, [&f, c] {
                 EXPECT_EQ(BrowseCategory, c.category);
                 // Found as a plain QWidget and then cast, because the program's flat buttons have
                 // no meta-object of their own and findChild could not tell them by type.
                 const auto* button = dynamic_cast<TTransparentButton*>(f.findChild<QWidget*>(c.button));
                 ASSERT_TRUE(button);
                 EXPECT_TRUE(button->Down());
                 if (c.groups) {
                     EXPECT_GT(f.PassingComboBox->count(), 0);
                 }
                 // Closes the group list if the command dropped it down; on a closed list the call
                 // changes nothing.
                 f.PassingComboBox->hidePopup();
             }});
    // The loop above ended on the alerts category, so the general one is chosen again. More than
    // one row means that a row 1 exists, which the pop-up rows below need when they click cell (1,
    // 1).
    add({"PassingPanelBut1", nullptr, [&f] { EXPECT_GT(f.OOList->RowCount(), 1); }});
    add({"PassingIncBut", nullptr, nullptr});
    add({"PassingDecBut", nullptr, nullptr});
    add({"PassingHLOBut", nullptr, nullptr});
    add({"PassingPlayBut", nullptr, [&f] { EXPECT_TRUE(f.VelcartaPlus_Timer.isActive()); }});
    // Besides testing the button, this stops the timer that the row above started, so it does not
    // keep firing during the rest of the walk.
    add({"PassingPauseBut", nullptr, [&f] { EXPECT_FALSE(f.VelcartaPlus_Timer.isActive()); }});
    add({"OptionsPanelShowBut", nullptr, [&f] { EXPECT_TRUE(f.OptionsPanel->isVisible()); }});
    add({"OptionsPanelBut", [&f] { f.OptionsPanelRangeCombo->setEditText("x"); },
         [this] { EXPECT_FALSE(script.messages().empty()); }});
    add({"OptionsPanelCloseBut", nullptr, [&f] { EXPECT_FALSE(f.OptionsPanel->isVisible()); }});
    for (int i = 1; i <= 8; ++i)
        add({"LeftPopUp_Menu" + std::to_string(i),
             [&f] { f.OOListClickCell(1, 1); }, nullptr});
    add({"PassingAlertsBut", nullptr, nullptr});
    add({"Check_Alerts_But1", nullptr, nullptr});
    add({"Clear_Alerts_But", nullptr, nullptr});
    add({"PortfolioShowAllFilterBut", nullptr, nullptr});
    add({"Send_Alerts_But", [this] { opened.clear(); }, nullptr});
    add({"Web_Alerts_But", [this] { opened.clear(); }, [this] { EXPECT_FALSE(opened.empty()); }});
    add({"AlertsImageOff", nullptr, nullptr});
    add({"AlertsImageOn", nullptr, nullptr});
    // The box and the stored setting are compared with each other and not with a fixed value, so
    // the row holds from either starting state.
    add({"Defs_AlertsOnOff_Cb", nullptr,
         [&f] { EXPECT_EQ(+Settings.AlertPopup, f.Defs_AlertsOnOff_Cb->isChecked() ? 1 : 0); }});
    add({"Defs_AlertsSound_Cb", nullptr,
         [&f] { EXPECT_EQ(+Settings.AlertBeep, f.Defs_AlertsSound_Cb->isChecked() ? 1 : 0); }});
    add({"AlertsWithSoundCB", nullptr, [&f] { EXPECT_EQ(f.AlertsWithSoundCB->isChecked(), Settings.AlertBeep != 0); }});
    // Fired a second time so that both directions are tested and the sound setting ends as it was
    // before the pair.
    add({"AlertsWithSoundCB", nullptr, [&f] { EXPECT_EQ(f.AlertsWithSoundCB->isChecked(), Settings.AlertBeep != 0); }});
    add({"PassingModeClose", [&f] { f.PassingModePanel->show(); },
         [&f] { EXPECT_FALSE(f.PassingModePanel->isVisible()); }});
    add({"N5", nullptr, [&f] {
             // isHidden reports a button's own state, so the ten tools must have been hidden
             // themselves and not merely sit on a hidden bar. The rows that use these buttons come
             // earlier in the table.
             for (TTransparentButton* b : {f.TB_Rezef, f.TB_Rep, f.Tb_Trend, f.TB_Lvls, f.TB_Candles, f.Tb_Darvas,
                                           f.TB_Fibfan, f.TB_Cycles, f.TB_Gan, f.TB_Grid})
                 EXPECT_TRUE(b->isHidden());
         }});

    // ---- Chat and the auto-update label ----
    add({"ChatBut", nullptr, [&f] { EXPECT_TRUE(f.Qv_ChatPanel->isVisible()); }});
    add({"Qvchat_Send_But", nullptr, [this] { EXPECT_FALSE(script.calls.empty()); }});
    add({"QvChatAutoPopUp", nullptr, nullptr});
    add({"Qvchat_Close_But", nullptr, [&f] { EXPECT_FALSE(f.Qv_ChatPanel->isVisible()); }});
    // Switching on needs no scripted answer. Switching off in the next row asks first, and without
    // the Yes the question would count as No and leave the flag at 1.
    add({"AutoUpdateLabel", nullptr, [] { EXPECT_EQ(AutoUpdateOn, 1); }});
    add({"AutoUpdateLabel", [this] { script.answerButton(MsgButton::Yes); }, [] { EXPECT_EQ(AutoUpdateOn, 0); }});

    // ---- Import and the quote-site pop-up ----
    add({"YahooBut", nullptr, [&f] {
             EXPECT_TRUE(f.YahooPopUp->isVisible());
             f.YahooPopUp->hide();
         }});
    add({"YahooP1", [this] { opened.clear(); script.answerText("MSFT"); },
         [this] { EXPECT_TRUE(LastUrl().ends_with("get_yahoo_symbol.shtml?p_id=MSFT")) << LastUrl(); }});
    add({"YahooP2", nullptr, [this] { EXPECT_TRUE(Asked("OpenFile")); }});
    add({"SoundOnOff", [&f] { f.YahooButMouseDown(); }, [&f] { EXPECT_FALSE(f.SoundOnOff->isVisible()); }});
    add({"M_File_Import", nullptr, [this] {
             EXPECT_FALSE(script.messages().empty());
             EXPECT_TRUE(Asked("OpenFile"));
         }});

    // ---- Leaving: answered No, the program stays ----
    add({"ExitVelcarta", nullptr, [&f, this] {
             EXPECT_TRUE(f.isVisible());
             EXPECT_TRUE(Asked("MessageDlg"));
         }});

    // Done before the walk, while the window is as start-up made it. It is an expectation and not
    // an assertion, so a command left out of the table is reported and the walk still runs.
    ExpectTableCoversWindow(f, table);
    SaveWindowShot(f, English() ? "main-window-english.png" : "main-window-hebrew.png");
    Walk(f, table);
    // The communication check's window of its own: its two buttons and its close box.
    const std::vector<WalkCommand> check = {
        {"ComCheckLoadBut", nullptr, nullptr},
        {"ComCheckCopyBut", nullptr, nullptr},
        {"ComCheckPanelBut", nullptr, [&f] { EXPECT_FALSE(f.ComCheckPanel->isVisible()); }}};
    // OwnedByWindow stops at a top-level widget, so the main window's table neither reports these
    // buttons nor can FireCommand reach them from there. The panel is therefore passed as the
    // window. Its close button stands last in the table.
    ExpectTableCoversWindow(*f.ComCheckPanel, check);
    Walk(*f.ComCheckPanel, check);
    // After the walk: the opening panel shown, the browse panel closed, the chat and
    // the option-copy panels gone.
    SaveWindowShot(f, English() ? "main-window-walked-english.png" : "main-window-walked-hebrew.png");
    // From where the walk ends, with its windows open, the user can still quit.
    EXPECT_TRUE(QuitEndsTheLoop());
}

// Two chart windows of their own sizes cascade a title bar apart, each keeping its
// size, and a layout saved afterwards records those sizes.
TEST_P(WalkMainWindow, CascadedChartsKeepTheirSizes) {
    TControlForm& f = *form;
    for (const std::int32_t number : {kIntradayIndex, 1333}) {
        const int before = Charts();
        f.OpenChart(number, 0, 0);
        // The chart may open after OpenChart has returned, so the loop pumps events and waits for
        // the worker, for 50 rounds at most. The count is taken anew for each number, so the
        // second chart is measured against the first.
        for (int i = 0; i < 50 && Charts() == before; ++i) {
            QApplication::processEvents();
            DownThrd::WaitIdle(1000);
        }
        ASSERT_EQ(Charts(), before + 1) << number;
    }
    std::vector<QMdiSubWindow*> frames;
    // The chart form lies inside its MDI frame. Sizes and positions are taken on the frame,
    // because that is what the cascade moves.
    for (TGraphForm* chart : Windows<TGraphForm>()) frames.push_back(qobject_cast<QMdiSubWindow*>(chart->parentWidget()));
    ASSERT_EQ(frames.size(), 2u);
    // Sizes of their own, well inside the area (which cuts a window to what it shows).
    const QSize area = f.mdiArea()->viewport()->size();
    // The multiplication comes first because 7 / 10 is 0 in whole numbers. An area of 1000 by 800
    // gives frames of 700 by 560 and 600 by 400: different from each other, so a cascade that made
    // them equal would be noticed.
    const std::vector<QSize> sizes = {QSize(area.width() * 7 / 10, area.height() * 7 / 10),
                                      QSize(area.width() * 6 / 10, area.height() * 5 / 10)};
    for (size_t i = 0; i < frames.size(); ++i) frames[i]->resize(sizes[i]);
    ASSERT_TRUE(FireCommand(f, "M_Windows_Cascade"));
    QApplication::processEvents();
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i]->size(), sizes[i]) << i;
    EXPECT_NE(frames[0]->pos(), frames[1]->pos());
    SaveWindowShot(f, English() ? "two-cascaded-charts-english.png" : "two-cascaded-charts-hebrew.png");
    f.SaveScreenLayout(DataFile("cascaded-layout"));
    const std::vector<ScreenConfigRecord> saved = ReadScreenLayoutFile(DataFile("cascaded-layout"));
    ASSERT_EQ(saved.size(), 2u);
    // The order of the records in the file is not assumed: a record passes when it matches either
    // of the two sizes.
    for (const ScreenConfigRecord& r : saved)
        EXPECT_TRUE(QSize(r.Width, r.Height) == sizes[0] || QSize(r.Width, r.Height) == sizes[1])
            << r.Width << " x " << r.Height;
    f.mdiArea()->closeAllSubWindows();
    QApplication::processEvents();
}

// Every window-opening command brings its window to the front and makes it the
// active one: a window already open behind another, and a new one.
TEST_P(WalkMainWindow, OpenersBringTheirWindowToTheFront) {
    TControlForm& f = *form;
    // The first entry of the ordered list is taken as the frontmost window. value(0) gives null
    // for an empty list, where an index would be out of range.
    auto front = [&f] { return ChildrenInOrder(f.mdiArea()).value(0); };
    auto frameOf = [](QWidget* w) { return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr; };
    // The argument serves as a type tag and is not dereferenced, so a null pointer is enough. The
    // returned function lists the windows anew at each call, and can therefore tell the old window
    // from a second one.
    auto one = [this](auto* sample) {
        using T = std::remove_pointer_t<decltype(sample)>;
        return [this]() -> QWidget* {
            const auto all = Windows<T>();
            return all.empty() ? nullptr : all.front();
        };
    };
    // The windows that exist once: opened, covered by a new Point & Figure window,
    // then asked for again.
    const struct {
        const char* command;
        std::function<QWidget*()> window;
    } single[] = {
        {"TB_Wlist", one(static_cast<TPortfolioForm*>(nullptr))},
        {"M_More_Arbi", one(static_cast<TPortfolioForm*>(nullptr))},
        {"TB_Abs", one(static_cast<TComperatorForm*>(nullptr))},
        {"M_More_Returns", one(static_cast<TComperatorForm*>(nullptr))},
        {"TB_Maof", one(static_cast<TMaofSys*>(nullptr))},
        {"Label9", one(static_cast<TMaofSys*>(nullptr))},
    };
    for (const auto& c : single) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(FireCommand(f, c.command));
        QMdiSubWindow* window = frameOf(c.window());
        ASSERT_TRUE(window);
        ASSERT_TRUE(FireCommand(f, "PF_Graph"));
        // Asserted because the rest proves nothing if the window was still in front: the second
        // firing would then have nothing to change.
        ASSERT_NE(front(), window) << "not covered";
        ASSERT_TRUE(FireCommand(f, c.command));
        // The same frame must come back, which rules out a new window opened in place of the old
        // one. The two lines below check the stacking order and the active window separately,
        // since one can change without the other.
        EXPECT_EQ(frameOf(c.window()), window) << "a second window";
        EXPECT_EQ(front(), window);
        EXPECT_EQ(f.mdiArea()->currentSubWindow(), window);
    }
    // The commands that make a new window each time: the new one is in front.
    for (const char* command : {"TB_SuperVelcarta", "M_More_SuperKvtInday", "Pu_SorekInd", "TB_ShortEventsBut",
                                "PF_Graph"}) {
        SCOPED_TRACE(command);
        // The frames present beforehand are remembered, and the one not among them afterwards is
        // the new one. The windows from the first part may stay open, because they are in the
        // remembered list.
        const QList<QMdiSubWindow*> before = f.mdiArea()->subWindowList();
        ASSERT_TRUE(FireCommand(f, command));
        QMdiSubWindow* added = nullptr;
        for (QMdiSubWindow* w : f.mdiArea()->subWindowList())
            if (!before.contains(w)) added = w;
        ASSERT_TRUE(added);
        EXPECT_EQ(front(), added);
        EXPECT_EQ(f.mdiArea()->currentSubWindow(), added);
    }
    // The windows of their own: shown, covered by the drawing palette, asked for again.
    const struct {
        const char* command;
        std::function<QWidget*()> window;
    } own[] = {
        {"TB_Graph", [] { return static_cast<QWidget*>(ExpForm); }},
        {"TB_Update", [] { return static_cast<QWidget*>(UpdateForm); }},
        {"RealTimePopUp", [] { return static_cast<QWidget*>(RealTimeForm); }},
        {"NewsPopup", [] { return static_cast<QWidget*>(RealTimeForm); }},
        {"CalcPopUp", [] { return static_cast<QWidget*>(RealTimeForm); }},
        {"Help_About_Item", [] { return static_cast<QWidget*>(AboutBox); }},
        {"M_Defs_Graph", [] { return static_cast<QWidget*>(DefsForm); }},
    };
    for (const auto& c : own) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(FireCommand(f, c.command));
        // Activation is settled through the event loop, so activeWindow() is read only after the
        // events have been processed, here and after the two steps below.
        QApplication::processEvents();
        ASSERT_TRUE(c.window());
        ToolsForm->show();
        ToolsForm->activateWindow();
        QApplication::processEvents();
        // Without this the last check could pass on a window that had stayed active all along.
        ASSERT_EQ(QApplication::activeWindow(), ToolsForm) << "not covered";
        ASSERT_TRUE(FireCommand(f, c.command));
        QApplication::processEvents();
        EXPECT_TRUE(c.window()->isVisible());
        EXPECT_EQ(QApplication::activeWindow(), c.window());
    }
    ToolsForm->hide();
    // DefsForm is created on demand, so it is tested before use. The windows are closed here
    // because the globals they belong to are shared with the tests that follow.
    if (DefsForm) DefsForm->close();
    f.mdiArea()->closeAllSubWindows();
    QApplication::processEvents();
}

// An accepted close of the main window ends the program's loop whatever else is on
// screen: the update window of start-up, the update window opened from the tool bar
// and closed with its X (closing only hides it), the technical-tools palette, and
// the palette closed too.
TEST_P(WalkMainWindow, QuittingEndsTheLoopInEveryState) {
    const struct {
        const char* state;
        // Brings the windows into the named state before the quit. An ASSERT inside it returns
        // from this function alone, so the loop below has to look for the failure itself.
        std::function<void()> arrange;
    } states[] = {
        {"update window shown at start-up", [] { ASSERT_TRUE(UpdateForm->isVisible()); }},
        {"update window opened and closed with its X",
         [this] {
             UpdateForm->hide();
             ASSERT_TRUE(FireCommand(*form, "TB_Update"));
             ASSERT_TRUE(UpdateForm->isVisible());
             UpdateForm->close();
             ASSERT_FALSE(UpdateForm->isVisible());
         }},
        {"technical-tools palette shown",
         [] {
             UpdateForm->close();
             TechnicalToolsForm->show();
         }},
        {"palette closed too",
         [] {
             UpdateForm->close();
             TechnicalToolsForm->close();
         }},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.state);
        // An accepted close in the former state left the main window hidden, so it is shown again
        // before the next state is arranged.
        form->show();
        s.arrange();
        // Ends the test when arranging failed; quitting from a state that was not reached would
        // say nothing about the one named in the trace.
        if (HasFatalFailure()) return;
        EXPECT_TRUE(QuitEndsTheLoop());
        // Every top-level window is gone from the screen.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        // The next state starts where the program starts.
        UpdateForm->show();
    }
}

// Runs the four tests above once per letter, eight runs in all; LanguageName turns 'H' and 'E'
// into the readable ends of their names.
INSTANTIATE_TEST_SUITE_P(Languages, WalkMainWindow, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
