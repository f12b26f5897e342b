// The walk through every command of a chart window: its pop-up menus (the chart
// menu, the time pop-up, the signals menu, the line pop-up), its buttons and
// panels (alerts, Fibonacci, risk/reward, trend strength), on a demo share in
// Hebrew and English; then the commands of an intraday chart.
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cmath>
#include <filesystem>

#include "chart/chart_commands.h"
#include "chart/chart_links.h"
#include "database/platform_ini.h"
#include "chart/graph_form.h"
#include "chart/pf_form.h"
#include "chart/stk_report_form.h"
#include "chart/technical_tools_form.h"
#include "database/watch_list.h"
#include "workspace/drawing_tool_state.h"
#include "workspace/main_window_state.h"
#include "engine/tool_store.h"
#include "main/startup.h"
#include "platform/sys/launch.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/real_time_form.h"
#include "scanner/super_kvt_form.h"
#include "tests/main/walk_windows.h"

namespace kvt::test {
namespace {

// A Tel Aviv share of the demo folder with a year of days.
constexpr std::int32_t kChartShare = 1334;

// Adds to the shared walk the two windows a chart's commands reach through global pointers: the
// technical tools palette and the real-time window. The fixture owns both; TechnicalToolsForm and
// RealTimeForm only point at them.
class WalkChartWindow : public WindowWalk {
protected:
    void SetUp() override {
        // The base goes first, because both windows below are built on its form.
        WindowWalk::SetUp();
        palette = std::make_unique<TTechnicalToolsForm>(form.get());
        TechnicalToolsForm = palette.get();
        form->DockTechnicalPalette(palette.get());
        realTime = std::make_unique<TRealTimeForm>(form.get());
        RealTimeForm = realTime.get();
    }
    void TearDown() override {
        // The charts close and their pending events run while the palette and the real-time window
        // still exist. Each global is then cleared before its window is destroyed, so code run by
        // the destruction meets a null pointer and not a dangling one. The base comes last, as it
        // set up the form that both windows were built on.
        form->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
        TechnicalToolsForm = nullptr;
        palette.reset();
        RealTimeForm = nullptr;
        realTime.reset();
        WindowWalk::TearDown();
    }

    // Opens the chart of a security (after its download) and returns it.
    TGraphForm* Open(std::int32_t number, std::int32_t minutes = 0) {
        // The number of child windows before the call is the mark to wait against: the chart has
        // come once the number differs.
        const auto before = form->mdiArea()->subWindowList().size();
        form->OpenChart(number, minutes, 0);
        // The window appears only after the download, so each round waits for the download thread
        // and then runs the events that may create the chart. After 100 rounds without a new
        // window the loop gives up, and the search below decides what is returned.
        for (int i = 0; i < 100 && form->mdiArea()->subWindowList().size() == before; ++i) {
            EXPECT_TRUE(DownThrd::WaitIdle(30000));
            QApplication::processEvents();
        }
        // In creation order the first match is the oldest chart of the security. The minutes are
        // not compared, so with a daily and an intraday chart of one security open, the one
        // created earlier is returned.
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList(QMdiArea::CreationOrder))
            if (auto* c = dynamic_cast<TGraphForm*>(child->widget()); c && c->Security.Number == number) return c;
        // Null means that no chart of this security is open; the caller has to check before using
        // the result.
        return nullptr;
    }
    // Searches the top-level widgets, since the report is a window of its own and not a child of
    // the MDI area. A hidden report does not count.
    static TStkReportForm* StockReport() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* r = dynamic_cast<TStkReportForm*>(w); r && r->isVisible()) return r;
        return nullptr;
    }
    // Returns the first child window holding a W, whatever security it shows, or null when there
    // is none.
    template <class W>
    W* Child() const {
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
            if (auto* w = dynamic_cast<W*>(child->widget())) return w;
        return nullptr;
    }
    bool Asked(const std::string& hebrew, const std::string& english) const {
        for (const DialogCall& c : script.calls)
            if (c.text == (English() ? english : hebrew)) return true;
        return false;
    }
    // Finds the menu item by its object name. An item that is not found reads as unchecked.
    static bool Checked(TGraphForm& chart, const char* item) {
        auto* a = chart.findChild<QAction*>(item);
        return a && a->isChecked();
    }

    // Puts one trend line into the chart's tool file and selects it as the line
    // pop-up would.
    void SelectLine(TGraphForm& chart) {
        // Period and slot together with the security pick the tool file. They must be formed just
        // as Tools forms them, or the checks would read another file than the one written here.
        const char period = PeriodLetter(chart);
        const char slot = static_cast<char>(chart.ConfigLetter);
        // The line rows call this again and again and then expect exactly one tool, so every call
        // has to begin with a fresh file.
        ASSERT_TRUE(CreateToolFile(chart.Security, period, slot));
        // The line is placed back from the chart's end date: it runs from 60 days before it at 100
        // to 10 days before it at 120, a rise of 20 over 50 days.
        const TDateTime last = chart.EndDate;
        ASSERT_TRUE(AppendTool(0, 0, MakeTColor(0, 0, 0), last - 60, last - 10, 100, 120, 0, "", "", chart.Security,
                               0, 0, period, slot, 0));
        // Tools are counted from 1 here, and the line just added is the first. Hit and
        // SelectedTool are both set and must speak of the same record, because no mouse click has
        // chosen the line.
        chart.Hit = ToolHit{1, 1};
        ASSERT_TRUE(ReadToolAt(1, chart.Security, period, slot, chart.SelectedTool));
    }
    // The first letter of the period's name, with an empty name standing for days: "WEEKS" gives
    // W, while "DAYS" and "" both give D and so share one tool file.
    static char PeriodLetter(const TGraphForm& chart) { return chart.PeriodName.empty() ? 'D' : chart.PeriodName[0]; }
    // Reads the file afresh at every call, so the checks see what a command stored and not what
    // the chart holds in memory.
    std::vector<ChartToolRecord> Tools(TGraphForm& chart) {
        return ReadToolFile(chart.Security, PeriodLetter(chart), static_cast<char>(chart.ConfigLetter));
    }

    // These own the windows. TearDown resets them by hand, because left to the fixture's
    // destructor they would go after the base's TearDown.
    std::unique_ptr<TTechnicalToolsForm> palette;
    std::unique_ptr<TRealTimeForm> realTime;
};

// One chart serves the whole table, so the rows build on each other and their order matters. A row
// that fails to change the chart can also upset the rows after it.
TEST_P(WalkChartWindow, EveryCommandOfADailyChart) {
    TGraphForm* opened0 = Open(kChartShare);
    ASSERT_NE(opened0, nullptr);
    QPointer<TGraphForm> chart(opened0);
    TGraphForm& c = *chart;
    // The date the program itself works with, read once, so that all the time ranges are measured
    // from the same moment.
    const TDateTime now = CurrentDateTime.load();
    // The language is part of the file name, which keeps the Hebrew and English runs from
    // overwriting each other's pictures.
    const auto shot = [this](QWidget& window, const std::string& what) {
        SaveWindowShot(window, (what + "-" + Language() + ".png").c_str());
    };
    // A chart the size a user works with, so that its panels have room.
    c.Frame()->setGeometry(QRect(QPoint(0, 0), form->mdiArea()->viewport()->size()));
    // The new geometry has to reach the widgets before the chart is laid out again for it.
    QApplication::processEvents();
    c.Resizing_Graph();
    shot(*form, "chart-window");
    // The menu is pictured without being popped up, so it is first given the size its items need.
    c.TheGraphPopUp->adjustSize();
    shot(*c.TheGraphPopUp, "chart-popup");
    // The submenus are separate widgets and do not appear in the picture of the main pop-up. Each
    // picture takes its menu's object name, so that they do not replace one another.
    for (QMenu* sub : {c.Pu_Special, c.Pu_More, c.Pu_FInance, c.Pu_Erases}) {
        sub->adjustSize();
        shot(*sub, "chart-popup-" + sub->objectName().toStdString());
    }
    c.LinesPopUp->adjustSize();
    shot(*c.LinesPopUp, "chart-line-popup");
    c.SignalsMenu->adjustSize();
    shot(*c.SignalsMenu, "chart-signals-menu");
    // Queues a Yes for the question the next command asks. It has to run as a row's first step,
    // before the command is fired.
    const auto yes = [this] { script.answerButton(MsgButton::Yes); };
    const auto near = [](double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; };
    // Commands of the line pop-up change or delete the line, so each row that needs one starts
    // with a new line, already selected.
    const auto line = [&] { SelectLine(c); };
    const auto lineText = [&](const char* style) {
        // The returned function runs during the walk, long after lineText has returned, so the
        // parameter style is copied into it. The chart is held by reference, which is sound
        // because it is a local of the test and outlasts the walk. The other helpers that return a
        // check follow the same pattern.
        return [&, style] {
            const auto tools = Tools(c);
            ASSERT_EQ(tools.size(), 1u);
            // The line's style is kept in the tool's text: "DASH", "DOT" or "THIN", and an empty
            // text for a regular line.
            EXPECT_EQ(tools[0].Text.str(), style);
        };
    };
    const auto lineColour = [&](TColor colour) {
        return [&, colour] {
            const auto tools = Tools(c);
            ASSERT_EQ(tools.size(), 1u);
            // The unary plus hands the macro a computed value instead of the record's field
            // itself.
            EXPECT_EQ(+tools[0].Color, colour);
        };
    };
    // A page about the security: its address ends with the security's number or symbol.
    const auto webPage = [this, &c](const char*) {
        return [this, &c] {
            ASSERT_FALSE(opened.empty()) << "no page opened";
            const std::string& url = opened.back();
            // Either the number or the symbol will do, as the pages differ in which of them they
            // are addressed by.
            const bool names = url.find(std::to_string(c.Security.Number)) != std::string::npos ||
                               url.find(c.Security.Symbol.str()) != std::string::npos;
            EXPECT_TRUE(names) << url;
            // The rows using this check have no first step that empties the list, so it is emptied
            // here; otherwise the next page row could pass on this address.
            opened.clear();
        };
    };
    const auto timeFrame = [&](double days) {
        // The range may miss the exact day by up to 5 days on either side. For PU_Month, which
        // expects 30, a chart starting 33 days back is off by 3 and passes, while one left at the
        // two-week range, 14 days back, is off by 16 and fails.
        return [&, days] { EXPECT_TRUE(near(c.FromDate, now - days, 5)) << c.FromDate << " " << now - days; };
    };
    const auto toggles = [&](std::uint8_t ChartSettings::*field, const char* item) {
        // Asks only that the stored setting and the tick in the menu agree after the command,
        // whichever way it was switched. The row therefore does not depend on the setting's
        // default.
        return [&, field, item] { EXPECT_EQ(c.*field != 0, Checked(c, item)) << item; };
    };
    const auto overlay = [&](std::uint8_t ChartIndicatorSet::*field, const char* item) {
        // The same agreement as in toggles, but for the fields of ChartIndicators, a member of the
        // chart, where toggles reads the settings from the chart itself.
        return [&, field, item] { EXPECT_EQ(c.ChartIndicators.*field != 0, Checked(c, item)) << item; };
    };

    // The drawing tools arm only while no other tool is armed.
    const auto disarm = [&] {
        // Both halves are reset, the shared drawing state and the main window's pressed buttons,
        // because armed checks both.
        ClearDrawingToolState();
        form->ReleaseToolButtons();
    };
    // The command is given in the chart, but the tool is armed for the whole program: the check
    // reads the shared ToolKind and the button on the main window. Pu_DrawLine, for instance, must
    // leave kind 3 and TB_RegLine pressed.
    const auto armed = [&](std::uint8_t kind, TTransparentButton* TControlForm::*button) {
        return [&, kind, button] {
            EXPECT_EQ(ToolKind, kind);
            EXPECT_TRUE((form.get()->*button)->Down());
        };
    };
    // Written by the first step of the CursorBut row and read by its check. It lives out here
    // because the two are separate functions and both hold it by reference.
    std::uint8_t cursorWas = 0;

    // A row is a command's name, a step to run before it and a check to run after it; an empty
    // step or check is left out. Rows rely on what earlier ones left: ConfDown gives '8' because
    // Pu_LineSet9 had set '9', and ConfUp then returns to '9'. A new row must therefore keep the
    // state its neighbours expect, and a command may stand twice, as PU_Day does, to be tried in
    // two states.
    const std::vector<WalkCommand> table = {
        // ---- the chart menu: time ranges ----
        // The last day is for intraday charts only.
        {"PU_Day", {}, [&] { EXPECT_FALSE(c.PU_Day->isEnabled()); }},
        {"PU_Week", {}, timeFrame(7)},
        {"PU_2Weeks", {}, timeFrame(14)},
        {"PU_Month", {}, timeFrame(30)},
        {"PU_3Months", {}, timeFrame(91)},
        {"PU_6Months", {}, timeFrame(182)},
        {"PU_2Years", {}, {}},
        {"PU_3Years", {}, {}},
        {"PU_5Years", {}, {}},
        {"PU_10Years", {}, {}},
        {"PU_MaxTime", {}, [&] { EXPECT_LE(c.FromDate, c.FirstDate + 1); }},
        {"PU_Year", {}, timeFrame(365)},
        // ---- chart type ----
        {"PU_Line", {}, [&] { EXPECT_EQ(c.GraphKind, "CLOSING"); }},
        {"PU_Candles", {}, [&] { EXPECT_EQ(c.GraphKind, "CANDLES"); }},
        {"PU_Candles4", {}, [&] { EXPECT_EQ(c.GraphKind, "CANDLES4"); }},
        {"PU_Bars", {}, [&] { EXPECT_EQ(c.GraphKind, "BARS"); }},
        {"PU_Pf", {}, [&] { EXPECT_NE(Child<TPFForm>(), nullptr) << "no Point & Figure window"; }},
        // ---- scale ----
        {"PU_LogScale", {}, [&] { EXPECT_EQ(c.ScaleMode, 2); }},
        {"PU_PercScale", {}, [&] { EXPECT_EQ(c.ScaleMode, 1); }},
        {"PU_RegScale", {}, [&] { EXPECT_EQ(c.ScaleMode, 0); }},
        {"Pu_RightScale", {}, [&] { EXPECT_EQ(c.ScaleSide, 2); }},
        {"Pu_LeftScale", {}, [&] { EXPECT_EQ(c.ScaleSide, 1); }},
        // ---- data type ----
        {"PU_Dollar", {}, [&] { EXPECT_EQ(c.RelativeMode, 1); }},
        {"PU_Inf", {}, [&] { EXPECT_EQ(c.RelativeMode, 2); }},
        // Yields are for bonds only: the item is hidden on a share and changes nothing.
        {"PU_Yields", {}, [&] {
             EXPECT_FALSE(c.PU_Yields->isVisible());
             // The 2 was left by the PU_Inf row just above, so this row has to stay right after
             // it.
             EXPECT_EQ(c.RelativeMode, 2);
             EXPECT_FALSE(c.PU_Yields->isChecked());
         }},
        {"PU_Teum_Code", {}, [&] { EXPECT_FALSE(script.calls.empty()) << "no security asked for"; }},
        {"PU_Nominal", {}, [&] { EXPECT_EQ(c.RelativeMode, 0); }},
        // The adjustment is offered for bonds, foreign shares and indices, not for a share.
        {"PU_DivSplit", {}, [&] { EXPECT_EQ(c.PU_DivSplit->isEnabled(), c.Security.Group == 2 || c.Security.Group == 3 || c.Security.Group == 5 || c.Security.Group == 9); }},
        {"PU_ShowDivSplit", {}, toggles(&ChartSettings::ShowDividends, "PU_ShowDivSplit")},
        // ---- interval ----
        {"PU_Weekly", {}, [&] { EXPECT_EQ(c.PeriodName, "WEEKS"); }},
        {"PU_Monthly", {}, [&] { EXPECT_EQ(c.PeriodName, "MONTHS"); }},
        {"PU_Quaterly", {}, [&] { EXPECT_EQ(c.PeriodName, "QUATERS"); }},
        {"PU_Yearly", {}, [&] { EXPECT_EQ(c.PeriodName, "YEARS"); }},
        {"PU_Daily", {}, [&] { EXPECT_TRUE(c.PeriodName == "DAYS" || c.PeriodName.empty()); }},
        {"TP_Weekly", {}, [&] { EXPECT_EQ(c.PeriodName, "WEEKS"); }},
        {"TP_Monthly", {}, [&] { EXPECT_EQ(c.PeriodName, "MONTHS"); }},
        {"TP_Quaterly", {}, [&] { EXPECT_EQ(c.PeriodName, "QUATERS"); }},
        {"TP_Yearly", {}, [&] { EXPECT_EQ(c.PeriodName, "YEARS"); }},
        {"TP_Daily", {}, [&] { EXPECT_TRUE(c.PeriodName == "DAYS" || c.PeriodName.empty()); }},
        {"DWMBut", {}, [&] { EXPECT_EQ(c.PeriodName, "MONTHS"); }},
        {"LBCBut", {}, [&] { EXPECT_EQ(c.GraphKind, "CLOSING"); }},
        // ---- local configurations ----
        {"Pu_LineSet2", {}, [&] { EXPECT_EQ(c.ConfigLetter, '2'); }},
        {"Pu_LineSet3", {}, [&] { EXPECT_EQ(c.ConfigLetter, '3'); }},
        {"Pu_LineSet4", {}, [&] { EXPECT_EQ(c.ConfigLetter, '4'); }},
        {"Pu_LineSet5", {}, [&] { EXPECT_EQ(c.ConfigLetter, '5'); }},
        {"Pu_LineSet6", {}, [&] { EXPECT_EQ(c.ConfigLetter, '6'); }},
        {"Pu_LineSet7", {}, [&] { EXPECT_EQ(c.ConfigLetter, '7'); }},
        {"Pu_LineSet8", {}, [&] { EXPECT_EQ(c.ConfigLetter, '8'); }},
        {"Pu_LineSet9", {}, [&] { EXPECT_EQ(c.ConfigLetter, '9'); }},
        {"ConfDown", {}, [&] { EXPECT_EQ(c.ConfigLetter, '8'); }},
        {"ConfUp", {}, [&] { EXPECT_EQ(c.ConfigLetter, '9'); }},
        {"Pu_LineSet1", {}, [&] { EXPECT_EQ(c.ConfigLetter, 0); }},
        // ---- others ----
        {"PU_Vols", {}, toggles(&ChartSettings::ShowVolumes, "PU_Vols")},
        {"PU_Grids", {}, toggles(&ChartSettings::GridLines, "PU_Grids")},
        {"Pu_AutoExport", {}, toggles(&ChartSettings::AutoExport, "Pu_AutoExport")},
        {"PU_Inday_CancelLastVolume", {}, toggles(&ChartSettings::CancelExtremeVolumes, "PU_Inday_CancelLastVolume")},
        {"PU_LineAutoExt", {}, {}},
        {"PU_BotPas", {}, [&] { EXPECT_EQ(c.BottomStrip->isHidden(), !Checked(c, "PU_BotPas")); }},
        {"Pu_SaveGif", [&] { script.answerText(DataFile("walk-chart")); }, [&] { EXPECT_TRUE(std::filesystem::exists(DataFile("walk-chart.GIF"))); }},
        {"Pu_SaveClipboard", {}, [&] { EXPECT_FALSE(QApplication::clipboard()->image().isNull()); }},
        {"CopyBut", {}, [&] { EXPECT_FALSE(QApplication::clipboard()->image().isNull()); }},
        {"Pu_Export", [&] { script.answerText(DataFile("walk-export.csv")); }, [&] { EXPECT_TRUE(std::filesystem::exists(DataFile("walk-export.csv"))); }},
        {"ExportXlsBut", {}, {}},
        {"Pu_Print", {}, [&] { EXPECT_FALSE(script.calls.empty()) << "no print dialog"; }},
        {"Pu_MakeDefaultINI", yes, {}},
        {"Pu_LoadAgain", {}, {}},
        // ---- drawing tools (they arm the tool of the main window's buttons) ----
        {"Pu_DrawLine", disarm, armed(3, &TControlForm::TB_RegLine)},
        {"Pu_VerLine", disarm, armed(5, &TControlForm::TB_VerLine)},
        {"Pu_HorLine", disarm, armed(4, &TControlForm::TB_HorLine)},
        {"Pu_PercLine", disarm, armed(40, &TControlForm::TB_Percent)},
        {"Pu_FibRol", disarm, [&] { EXPECT_TRUE(form->TB_FibBut->Down()); EXPECT_NE(FibRulerArmed, 0); }},
        // ---- special tools ----
        {"PU_VelcartaTrend", {}, [&] {
             // The panel is hidden exactly when the item is unticked. The VelcartaTrendImage row
             // further down expects it hidden again.
             EXPECT_EQ(c.TrendIndexPanel->isHidden(), !Checked(c, "PU_VelcartaTrend"));
             shot(c, "chart-trend-panel");
         }},
        {"KvtIndexBut", {}, {}},
        {"VelcartaTrendHelpImage", {}, [&] {
             ASSERT_FALSE(opened.empty());
             // The expected address is built from the configured site, so the row holds for
             // whatever site the settings name.
             EXPECT_EQ(opened.back(), TrendIndexHelpUrl(PlatformIni.FinanceNewsSiteUrl));
             // Emptied so that a later page row cannot take this address for its own.
             opened.clear();
         }},
        {"PivotDrawDelBut", {}, {}},
        {"VelcartaTrendImage", {}, [&] { EXPECT_TRUE(c.TrendIndexPanel->isHidden()); }},
        {"PU_JCS", {}, overlay(&ChartIndicatorSet::JCS, "PU_JCS")},
        {"PU_LVLS", {}, {}},
        {"PU_Rezef", {}, overlay(&ChartIndicatorSet::REZEF, "PU_Rezef")},
        {"RezefBut", {}, {}},
        {"PU_Trend", {}, overlay(&ChartIndicatorSet::TREND, "PU_Trend")},
        {"PU_Darvas", {}, overlay(&ChartIndicatorSet::DARVAS, "PU_Darvas")},
        {"PU_Beta", {}, [&] {
             // Comparing the whole list also fails on a second message. The text says that the
             // beta calculation has moved to the technical report screen, so a visible report is
             // expected as well.
             EXPECT_EQ(script.messages(), std::vector<std::string>{"חישוב הבטא הועבר למסך הדו\"ח הטכני"});
             EXPECT_NE(StockReport(), nullptr);
         }},
        {"PU_News", {}, [&] {
             // With the item unticked there is no news window to look for, and the row ends here.
             if (!c.PU_News->isChecked()) return;
             EXPECT_TRUE(RealTimeForm->isVisible());
             EXPECT_EQ(RealTimeForm->RealTimeWindowMode, kRealTimeNewsMode);
         }},
        {"Pu_Arms", {}, {}},
        {"PU_Sell4", {}, {}},
        {"Sell4But", {}, {}},
        {"PU_FibPanel", {}, [&] {
             // The panel follows the tick here, and FibCloseBut must leave it hidden. The
             // PU_ChangePanel row after that switches the same panel, so it starts from the closed
             // state.
             EXPECT_EQ(c.FibonacciPanel->isHidden(), !Checked(c, "PU_FibPanel"));
             shot(c, "chart-fibonacci-panel");
         }},
        {"FibCalcBut", {}, {}},
        {"FibPanelMoveRightBut", {}, {}},
        {"FibPanelMovelLeftBut", {}, {}},
        {"FibCloseBut", {}, [&] { EXPECT_TRUE(c.FibonacciPanel->isHidden()); }},
        {"PU_ChangePanel", {}, [&] { EXPECT_EQ(c.FibonacciPanel->isHidden(), !Checked(c, "PU_ChangePanel")); }},
        // ---- signals menu ----
        {"SignalsMenu_Jcs", {}, {}},
        {"SignalsMenu_Rezef", {}, {}},
        {"SignalsMenu_Buy", {}, overlay(&ChartIndicatorSet::BUYSIGNALS, "SignalsMenu_Buy")},
        {"SignalsMenu_Sell", {}, overlay(&ChartIndicatorSet::SELLSIGNALS, "SignalsMenu_Sell")},
        {"SignalsMenu_BuyClose", {}, overlay(&ChartIndicatorSet::BUYSIGNALSCLOSE, "SignalsMenu_BuyClose")},
        {"SignalsMenu_SellClose", {}, overlay(&ChartIndicatorSet::SELLSIGNALSCLOSE, "SignalsMenu_SellClose")},
        {"SignalsMenu_MinMaxAreas", {}, overlay(&ChartIndicatorSet::MINMAXAREAS, "SignalsMenu_MinMaxAreas")},
        // ---- range and view buttons ----
        {"FromDatePickerLeftBut", {}, {}},
        {"FromDatePickerRightBut", {}, {}},
        {"UntilDatePickerLeftBut", {}, {}},
        {"UntilDatePickerRightBut", {}, {}},
        {"MA1Plus", {}, {}},
        {"MA1Minus", {}, {}},
        {"Ma1CB", {}, {}},
        {"ToolsPlusBut", {}, {}},
        {"ToolsMinusBut", {}, {}},
        {"CursorBut", [&] { cursorWas = c.CursorOn; }, [&] { EXPECT_NE(c.CursorOn, cursorWas); EXPECT_EQ(c.CursorBut->Down(), c.CursorOn != 0); }},
        {"UpDown1Next", {}, {}},
        {"UpDown1Prev", {}, {}},
        {"OscilatorScrollerStatus_But", {}, {}},
        {"popUpBut", {}, {}},
        {"SaveTzuraBut", {}, {}},
        // ---- risk/reward ----
        {"RR_But", {}, [&] {
             // The panel opened here serves the RR rows that follow, until RR_Close_But hides it.
             EXPECT_FALSE(c.RiskRewardPanel->isHidden());
             shot(c, "chart-risk-reward");
         }},
        {"RR_Long_But", {}, {}},
        {"RR_Short_But", {}, {}},
        {"RR_Stop_But", {}, {}},
        {"RR_Target_But", {}, {}},
        {"RR_Calc1_But", {}, {}},
        {"RR_Calc2_But", {}, {}},
        {"RR_DrawLines", {}, {}},
        {"RR_Close_But", {}, [&] { EXPECT_TRUE(c.RiskRewardPanel->isHidden()); }},
        // ---- alerts ----
        {"PU_AlertsBox", {}, [&] {
             EXPECT_FALSE(c.AlertsBox->isHidden());
             shot(c, "chart-alerts-box");
         }},
        {"popUpAlerts", {}, {}},
        {"AlertsBox_Init", {}, {}},
        {"AlertsBox_But", {}, {}},
        {"AlertsDrawLineBut", {}, {}},
        {"AlertsGoToWeb", {}, {}},
        {"PU_AlertsWeb", {}, {}},
        {"AlertsBoxClose_But", {}, {}},
        // ---- the line pop-up on a stored trend line ----
        {"PUL_Slope", line, {}},
        {"PUL_DashLine", line, lineText("DASH")},
        {"PUL_DotLine", line, lineText("DOT")},
        {"PUL_ThinLine", line, lineText("THIN")},
        {"PUL_RegLine", line, lineText("")},
        {"PUL_Black", line, lineColour(MakeTColor(0, 0, 0))},
        {"PUL_Blue", line, {}},
        {"PUL_Red", line, lineColour(MakeTColor(255, 0, 0))},
        {"PUL_Green", line, lineColour(MakeTColor(0, 128, 0))},
        {"PUL_Gray", line, lineColour(MakeTColor(128, 128, 128))},
        {"PUL_Yellow", line, {}},
        {"PUL_White", line, {}},
        {"PUL_Other", line, {}},
        {"PUL_AutoExt", line, {}},
        {"PUL_LockLine", line, {}},
        {"PUL_Fib1", line, {}},
        {"PUL_Fib2", line, {}},
        {"PUL_Fib3", line, {}},
        {"PUL_Fib4", line, {}},
        {"PUL_FibData", line, {}},
        // The copy follows the mouse until the next click stores it.
        {"PUL_Paralel", line, [&] { EXPECT_NE(c.MoveMode, 0); }},
        {"PUL_EditText", line, {}},
        {"TextPanelSave", {}, {}},
        {"TextPanelClose", {}, {}},
        {"PUL_EnterLevel", line, {}},
        {"PUL_EnterLevels", line, {}},
        {"PUL_AlertUp", line, {}},
        {"PUL_AlertDown", line, {}},
        {"PUL_EnterPortfolio", line, {}},
        {"PUL_DelLine", line, [&] { EXPECT_TRUE(Tools(c).empty()); }},
        // ---- erasures ----
        {"PU_DelLines", [&] { line(); yes(); }, {}},
        {"PU_DelLevels", yes, {}},
        {"PU_DelVerticals", yes, {}},
        {"PU_DelTools", yes, {}},
        {"PU_DelGan", yes, {}},
        {"PU_DelFibo", yes, {}},
        {"PU_DelCycles", yes, {}},
        {"PU_DelLevelsLVL", {}, {}},
        {"PU_DelPerc", yes, {}},
        {"PU_DelText", yes, {}},
        {"PU_DelTextLabels", yes, {}},
        {"PU_DelArrows", yes, {}},
        {"PU_DelFibFan", yes, {}},
        {"PU_DelFibDays", yes, {}},
        {"Pu_DelAll", [&] { line(); yes(); }, [&] { EXPECT_TRUE(Tools(c).empty()); }},
        {"ClearAllBut", {}, {}},
        // ---- financial pages on the site ----
        {"Pu_FData", {}, webPage("")},
        {"Pu_StockTest", {}, webPage("")},
        {"StockTestBut", {}, webPage("")},
        {"Pu_Stat", {}, webPage("")},
        {"Pu_BrenvikNews", {}, webPage("")},
        {"Pu_Recom", {}, webPage("")},
        {"PU_Profile", {}, webPage("")},
        {"Pu_Owners", {}, webPage("")},
        {"Pu_Reports", {}, webPage("")},
        {"Pu_Hist", {}, webPage("")},
        {"Pu_Yahoo", {}, webPage("")},
        {"Pu_YahooFin", {}, webPage("")},
        {"Pu_FundGeneral", {}, {}},
        {"Pu_Brenvik", {}, webPage("")},
        // ---- lists and neighbouring windows ----
        {"Pu_AddToWList", {}, {}},
        {"Pu_AddToAlerts", {}, [&] {
             // No answer is queued for this row, so the first question is cancelled and no second
             // one may follow. The size is asserted because the next line reads the first call.
             ASSERT_EQ(script.calls.size(), 1u);  // cancelled at the upper level
             EXPECT_EQ(script.calls[0].kind, "InputQuery");
         }},
        {"Pu_AddToPort", {}, {}},
        {"Pu_Report", {}, [&] {
             // A window of its own that belongs to the main window: the window manager
             // minimises and restores it with the main window.
             TStkReportForm* report = StockReport();
             // Asserted and not merely expected, since the two checks below use the pointer.
             ASSERT_NE(report, nullptr) << "no stock report";
             EXPECT_TRUE(report->isWindow());
             EXPECT_EQ(report->parentWidget(), form.get());
         }},
        {"Pu_FundHoldings", {}, [&] { EXPECT_NE(Child<TPortfolioForm>(), nullptr) << "no portfolio window"; }},
        {"SuperKvtBut", {}, [&] { EXPECT_EQ(c.SuperKvtBut->Down(), ChartFromScanner != 0); }},
        // ---- intraday intervals (the demo share has intraday bars) ----
        {"PU_5Min", {}, [&] {
             // The daily chart becomes a minute chart once its day's file was asked for.
             c.IndayFetchTask.Finish();
             // The fetch has to be finished, and the events it leaves behind run, before the
             // interval is read; read any sooner, the chart could still be the daily one.
             QApplication::processEvents();
             EXPECT_EQ(c.IntradayMinutes, 5);
             shot(*form, "chart-intraday");
         }},
        {"PU_Day", {}, [&] {
             // The first row found this same item disabled on the daily chart. It is enabled now
             // because the PU_5Min row has turned the chart into an intraday one.
             EXPECT_TRUE(c.PU_Day->isEnabled());
             EXPECT_EQ(c.TimeFrameLabel, "1D");
         }},
        {"PU_1Min", {}, [&] { EXPECT_EQ(c.IntradayMinutes, 1); }},
        {"PU_10Min", {}, [&] { EXPECT_EQ(c.IntradayMinutes, 10); }},
        {"PU_15Min", {}, {}},
        {"PU_30Min", {}, {}},
        {"PU_60Min", {}, {}},
        {"PU_120Min", {}, {}},
        {"PU_240Min", {}, {}},
        {"PU_480Min", {}, {}},
        {"TP_1Min", {}, {}},
        {"TP_5Min", {}, {}},
        {"TP_10Min", {}, {}},
        {"TP_15Min", {}, {}},
        {"TP_30Min", {}, [&] { EXPECT_EQ(c.IntradayMinutes, 30); }},
        {"TP_60Min", {}, {}},
        {"TP_120Min", {}, {}},
        {"TP_240Min", {}, {}},
        {"TP_480Min", {}, {}},
        // ---- last: the window leaves the main window ----
        {"Pu_ChartOut", {}, [&] { EXPECT_TRUE(c.isWindow()); }},
    };
    // Compared before the walk starts, while the chart is still as it was opened and inside the
    // main window; the last row takes it out.
    ExpectTableCoversWindow(c, table);
    Walk(c, table);
}

// Runs the whole table twice, with 'H' for Hebrew and 'E' for English, each time on a new fixture,
// so nothing carries over from one language to the other.
INSTANTIATE_TEST_SUITE_P(Languages, WalkChartWindow, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
