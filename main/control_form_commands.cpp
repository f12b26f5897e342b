// The main window's commands whose behaviour belongs to other parts of the program,
// and the resets of their shared state at creation. Where a command's body lives in
// a file of its own, a comment here names the file.
#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

#include "chart/tools_form.h"
#include "database/color_themes.h"
#include "engine/chart_flags.h"
#include "database/dates.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/open_charts.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "database/typed_numbers.h"
#include "main/control_form.h"
#include "main/exp_form.h"
#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/window_place.h"
#include "workspace/drawing_tool_state.h"
#include "portfolio/down_thrd.h"
#include "portfolio/real_time_form.h"
#include "update/server_download.h"
#include "update/update_form.h"
#include "update/update_state.h"

namespace kvt {

// ---- Open-chart, open-URL and download hubs ----
// OpenChart, CreateChartWindow and OpenInBrowser: main/open_chart_hub.cpp.
// Sets the proxy of the main window's HTTP client.
void TControlForm::DefineProxy(const std::string& host, std::int32_t port) { MainWindowHttp().DefineProxy(host, port); }

// ---- Auto-update scheduler: main/auto_update.cpp ----

// ---- Indices ticker bar: main/ticker_bar.cpp; left browse panel: main/browse_panel.cpp
// and main/browse_menu.cpp; portfolio alerts: main/alerts_panel.cpp ----

// ---- Chart command relay: main/chart_command_relay.cpp ----

// ---- Screen layouts and window arrangement: main/window_commands.cpp; the
// open-charts box: main/open_charts_box.cpp ----

// ---- Window-opening commands ----
// The portfolio window on a page (Open_Wlist_Form): main/portfolio_window.cpp.
void TControlForm::M_More_WlistClick() { Open_Wlist_Form(1); }
void TControlForm::M_More_ArbiClick() { Open_Wlist_Form(4); }
// The scanner commands: main/scanner_window_link.cpp.
// The comparison window on its relative-analysis, returns or funds page:
// main/comparison_window_link.cpp.
// The six saved scans of the opening panel: main/saved_scan_links.cpp.
// A new Point & Figure window: main/pf_window_wiring.cpp.
// The chart chooser and the settings window: main/control_form_settings_commands.cpp.
// The update window and the database check: main/update_window_link.cpp.
// The real-time window on its quotes, news or calculator page.
void TControlForm::RealTimePopUpClick() {
    RealTimePopUp->SetDown(true);
    if (RealTimeForm) RealTimeForm->OpenInMode(kRealTimeQuoteMode);
}
void TControlForm::M_View_RealTimeFormClick() { RealTimePopUpClick(); }
void TControlForm::NewsPopupClick() {
    NewsPopup->SetDown(true);
    DownloadMode = 'N';
    if (RealTimeForm) RealTimeForm->OpenInMode(kRealTimeNewsMode);
}
void TControlForm::Label6Click() {
    NewsPopupClick();
    if (RealTimeForm) RealTimeForm->AllNewsButClick();
}
void TControlForm::RealTimeFormClosed() {
    for (TTransparentButton* b : {RealTimePopUp, NewsPopup, CalcPopUp}) b->SetDown(false);
    if (auto* item = findChild<QAction*>("M_View_RealTimeForm")) item->setChecked(false);
}
namespace {

QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

}  // namespace

// The windows of their own that the main window places: their keeper puts each at
// its show where the rule here says, again once the window manager has framed it,
// and keeps it in the rule's room while it settles (platform/ui/window_place.h).

void TControlForm::PlaceRealTimeWindow() {
    if (!RealTimeForm) return;
    ScrollContents(RealTimeForm);
    // Its frame at the MDI area's top right: the menus and the toolbars above stay
    // free. Kept on the screen.
    PlaceOwnWindow(RealTimeForm, [viewport = QPointer<QWidget>(MdiArea->viewport())](const QSize& size) {
        QRect frame(QPoint(0, 0), size);
        if (viewport) {
            const QRect area = OnScreen(viewport);
            frame.moveTopRight(QPoint(area.right(), area.top()));
        }
        return OwnWindowPlace{frame, QRect()};
    });
}

void TControlForm::PlaceInArea(QWidget* window) {
    if (!window) return;
    // A window that was never given a size takes the one its contents ask for, before
    // they move into the scrolling page.
    if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    ScrollContents(window);
    // At the area's top left, and kept in the area while it settles: the frame the
    // manager gives it may differ from the one reckoned at its show, and be told late.
    PlaceOwnWindow(window, [viewport = QPointer<QWidget>(MdiArea->viewport())](const QSize& size) {
        const QRect area = viewport ? OnScreen(viewport) : QRect();
        return OwnWindowPlace{QRect(area.topLeft(), size), area};
    });
}

QRect TControlForm::WorkArea() const {
    return OnScreen(Splitter ? static_cast<const QWidget*>(Splitter) : MdiArea->viewport());
}

void TControlForm::PlaceChartChooser() {
    if (!ExpForm) return;
    // Centred on the work area, inside it (clear of the menu and the bars) where it
    // is large enough, in every case inside the screen.
    PlaceOwnWindow(ExpForm, [this](const QSize& size) {
        QRect frame(QPoint(0, 0), size);
        const QRect area = WorkArea();
        frame.moveCenter(area.center());
        return OwnWindowPlace{FitInside(frame, area), QRect()};
    });
}

void TControlForm::CalcPopUpClick() {
    CalcPopUp->SetDown(true);
    if (RealTimeForm) RealTimeForm->OpenInMode(kRealTimeCalculatorMode);
}

// ---- Indicator, view and toolbar commands: main/indicator_commands.cpp ----

// ---- Quick-open commands: main/quick_open.cpp ----

// ---- Left browse panel commands: main/browse_commands.cpp ----

// ---- Gann spiral panel: main/gann_spiral_panel.cpp ----

// ---- Chat panel: main/chat_panel.cpp; opening message panel: main/opening_message.cpp;
// help and web commands: main/help_commands.cpp; option settings copy panel:
// main/options_panel.cpp ----

// ---- Alert switches: main/alert_sound.cpp; the quote-site pop-up and the CSV import:
// main/price_import_commands.cpp ----

// ---- Drawing-tool commands (arm or disarm the current tool) ----
// The commands only arm the program-wide current tool, show its prompt and press its
// button; the chart windows place the tool on the next clicks and disarm it. A
// second click on the same command disarms it; ToolFinished then makes the chart
// under the next mouse move cancel what was pending.

namespace {

bool EnglishTexts() { return Settings.Language != 'H'; }

std::string Say(const char* hebrew, const char* english) { return EnglishTexts() ? english : hebrew; }

// A line tool of the Drawing menu and the toolbar.
struct LineTool {
    std::uint8_t Code;  // ToolCode when armed
    std::uint8_t Kind;  // ToolKind when armed
    TTransparentButton* TControlForm::*Button;
    const char* PromptHebrew;
    const char* PromptEnglish;
    bool EndsPencil;         // a line tool replaces the pencil in one click
    bool RestoresDefaultText;
};

constexpr LineTool kRegularLine{1, 3, &TControlForm::TB_RegLine, "בחר נקודת התחלה לקו",
                                "Draw Line: Select first edge", true, true};
constexpr LineTool kVerticalLine{2, 4, &TControlForm::TB_HorLine, "בחר נקודה לציור קו אנכי",
                                 "Vertical Line: Click to draw line", true, false};
constexpr LineTool kHorizontalLine{2, 5, &TControlForm::TB_VerLine, "בחר נקודה לציור קו אופקי",
                                   "Horizontal Line: Click to draw line", true, false};
constexpr LineTool kPercentRuler{1, 40, &TControlForm::TB_Percent, "בחר נקודה ראשונה למד האחוזים",
                                 "Draw Line: Select first point", false, true};

void ToggleLineTool(TControlForm& form, const LineTool& tool) {
    if (tool.EndsPencil && ToolCode == 32) form.M_Tools_Draw_PencilClick();
    TTransparentButton* button = form.*tool.Button;
    if (ToolCode == 0) {
        form.ReleaseToolButtons();
        form.ShowStatusMessage(Say(tool.PromptHebrew, tool.PromptEnglish));
        button->SetDown(true);
        ToolCode = tool.Code;
        ToolKind = tool.Kind;
        ToolFinished = 0;
    } else if (ToolCode == tool.Code && ToolKind == tool.Kind) {
        ToolFinished = 1;
        button->SetDown(false);
        ToolCode = 0;
        if (tool.RestoresDefaultText) form.ShowStatusMessage("");
    }
    // With another tool armed the command does nothing.
}

// The Gann scale typed for an item: price points per time unit for the angles, its
// inverse (time units per price point) for the boxes.
enum class GannScale { None, Inverted, AsTyped };

struct GannItem {
    const char* TitleHebrew;
    const char* TitleEnglish;
    GannScale Scale;
    bool AsksMode;  // the squares of the low and of the high ask chronological or trading days
    std::uint8_t State;
    std::uint8_t Tool;
    const char* PromptHebrew;
    const char* PromptEnglish;
};

constexpr GannItem kSymmetricSquare{"ריבוע גאן סימטרי", "Sysymmetrical Gan Square", GannScale::Inverted, false, 1, 5,
                                    "בחר נקודה ראשונה לריבוע גאן", "Select the first point"};
constexpr GannItem kEightByEight{"ריבוע שמונה על שמונה", "8x8 Gan Square", GannScale::Inverted, false, 2, 6,
                                 "בחר נקודה ראשונה לריבוע גאן", "Select the first point"};
constexpr GannItem kLowSquare{"ריבוע גאן של הנמוך", "Gan Low Square", GannScale::Inverted, true, 2, 7,
                              "בחר נקודת שפל", "Select bottom point"};
constexpr GannItem kHighSquare{"ריבוע גאן של הגבוה", "Gan High Square", GannScale::Inverted, true, 2, 8,
                               "בחר נקודת שיא", "Select top point"};
constexpr GannItem kDescentAngles{"תרשים זוויות - ירידה", "Descent Gan Angles", GannScale::AsTyped, false, 2, 9,
                                  "בחר נקודת שיא", "Select Top point"};
constexpr GannItem kInclineAngles{"תרשים זוויות - עלייה", "Incline Gan Angles", GannScale::AsTyped, false, 2, 10,
                                  "בחר נקודת שפל", "Select Bottom point"};
constexpr GannItem kTimeIntervals{"", "", GannScale::None, false, 2, 11, "בחר נקודת התחלה", "Select start point"};
constexpr GannItem kFibTradingDays{"", "", GannScale::None, false, 2, 12, "בחר נקודת שיא/שפל לתחילת החישוב",
                                   "Select start point"};
constexpr GannItem kFibCalendarDays{"", "", GannScale::None, false, 2, 13, "בחר נקודת שיא/שפל לתחילת החישוב",
                                    "Select start point"};

void ArmGannItem(TControlForm& form, const GannItem& item) {
    if (AnalysisToolState != 0) return;
    // A mode that does not convert stops the command with the conversion message;
    // the steps before it stay done, the tool is not armed.
    const std::string title = Say(item.TitleHebrew, item.TitleEnglish);
    if (item.Scale != GannScale::None) {
        const double value = TypedNumber(InputBox(
            title, Say("הגדר/י מספר נקודות ליחידת זמן", "Define number of points per Trade Unit"), "1"));
        GannPointsPerUnit = item.Scale == GannScale::AsTyped ? value : value != 0 ? 1 / value : 0;
    }
    if (item.AsksMode) {
        // Only the two squares exist: any other number is asked again.
        for (;;) {
            const std::int32_t mode = TypedInteger(InputBox(
                title, Say("1 - ריבוע ימי מסחר - 2 ,ריבוע כרונולוגי", "1 - chronological; 2 - trading days"),
                "2"));
            if (mode == 1 || mode == 2) {
                GannBoxMode = static_cast<std::uint8_t>(mode);
                break;
            }
        }
    }
    form.ShowStatusMessage(Say(item.PromptHebrew, item.PromptEnglish));
    AnalysisToolState = item.State;
    AnalysisTool = item.Tool;
    ToolFinished = 0;
}

// The Fibonacci fan and the cycles meter: the second click on the armed one disarms
// it; another armed analysis tool makes the command wait.
void ToggleTwoPointAnalysisTool(TControlForm& form, std::uint8_t tool, TTransparentButton* button,
                                const char* promptHebrew, const char* promptEnglish, bool releasesOthers) {
    if (AnalysisToolState != 0) {
        if (AnalysisTool == tool) {
            ToolFinished = 1;
            button->SetDown(false);
        }
        return;
    }
    if (releasesOthers) form.ReleaseToolButtons();
    form.ShowStatusMessage(Say(promptHebrew, promptEnglish));
    button->SetDown(true);
    AnalysisToolState = 1;
    AnalysisTool = tool;
    ToolFinished = 0;
}

std::string DateText(TDateTime value) {
    TDate date;
    date.SetDateTime(value);
    return date.GetDisplayText();
}

}  // namespace

void TControlForm::ReleaseToolButtons() {
    for (TTransparentButton* b : {TB_HorLine, TB_VerLine, TB_RegLine, TB_Percent, TB_FibBut, TB_Grid, TB_Pencil, TB_Zoom})
        b->SetDown(false);
    ZoomArmed = 0;
    ToolCode = 0;
    AnalysisToolState = 0;
    FibRulerArmed = 0;
}

void TControlForm::M_Tools_Draw_RegLineClick() { ToggleLineTool(*this, kRegularLine); }
void TControlForm::M_Tools_Draw_HoriLineClick() { ToggleLineTool(*this, kVerticalLine); }
void TControlForm::M_Tools_Draw_VertLineClick() { ToggleLineTool(*this, kHorizontalLine); }
void TControlForm::M_Tools_Draw_PercentClick() { ToggleLineTool(*this, kPercentRuler); }

void TControlForm::M_Tools_Draw_PencilClick() {
    if (PencilState != 0) {
        ToolFinished = 1;
        Run_Special_Function(7);
        TB_Pencil->SetDown(false);
        PencilState = 0;
        ToolCode = 0;
        ShowStatusMessage("");
        return;
    }
    ReleaseToolButtons();
    ShowStatusMessage(Say("לתחילת ציור יש ללחוץ על הגרף", "Free Drawing: Click to start"));
    TB_Pencil->SetDown(true);
    ToolCode = 32;
    PencilState = 31;
    ToolFinished = 0;
}

void TControlForm::M_Tools_Draw_TextLabelClick() {
    if (ToolCode != 0) return;
    TextLabelText.clear();
    std::string text;
    if (!InputQuery(Say("הדפסת טקסט", "Text Label"),
                    Say("הקש/ י טקסט להדפסה עד 10 תווים", "Enter text - Maximum 10 Characters"), text) ||
        text.empty())
        return;
    // Mixed Hebrew and Latin runs are put in drawing order (the chart draws left to right).
    if (CharacterCount(text) > 1 && !text.starts_with("(")) SwapLanguageRuns(text);
    TextLabelText = text;
    ShowStatusMessage(Say("בחר/י מיקום הטקסט על המסך", "Position text on screen"));
    ToolCode = 2;
    ToolKind = 6;
}

// Shows the annotation palette, which keeps its own tool state.
void TControlForm::M_Tools_Draw_TextBoxClick() {
    if (!ToolsForm) return;
    ToolsForm->show();
    ToolsForm->raise();
}

void TControlForm::M_Tools_Draw_FibButClick() {
    if (FibRulerArmed != 0) {
        FibRulerArmed = 0;
        ToolFinished = 1;
        TB_FibBut->SetDown(false);
        return;
    }
    ReleaseToolButtons();
    ShowStatusMessage(Say("בחר נקודה ראשונה לסרגל פיבונאצי", "Fibonacci Ruler: Select starting point"));
    TB_FibBut->SetDown(true);
    AnalysisToolState = 1;
    AnalysisTool = 2;
    FibRulerArmed = 1;
    FibRulerOrigin = 1;
    ToolFinished = 0;
}

void TControlForm::M_Tools_Draw_FibFanClick() {
    ToggleTwoPointAnalysisTool(*this, 3, TB_Fibfan, "בחר נקודה ראשונה למניפת פיבונאצי",
                               "Fibonacci Fan: Select starting point", true);
}

// The cycles meter arms beside the other tools.
void TControlForm::M_Tools_Draw_CyclesClick() {
    ToggleTwoPointAnalysisTool(*this, 4, TB_Cycles, "בחר נקודה ראשונה לתחילת מדידת המחזוריות",
                               "Cycles Meter: Select starting point", false);
}

void TControlForm::M_Tools_Draw_CrossClick() {
    if (AnalysisToolState != 0 || CrossArmed != 0) {
        if (CrossArmed == 1) {
            ToolFinished = 1;
            TB_Cross->SetDown(false);
            Run_Special_Function(7);
        }
        return;
    }
    TB_Cross->SetDown(true);
    CrossArmed = 1;
    ToolFinished = 0;
}

void TControlForm::M_Tools_Draw_ZoomClick() {
    if (ZoomArmed != 0) {
        if (ZoomArmed == 1) {
            ToolFinished = 1;
            Run_Special_Function(7);
            TB_Zoom->SetDown(false);
        }
        return;
    }
    ReleaseToolButtons();
    ShowStatusMessage(Say("עכבר מקש שמאל - התקרבות לגרף, עכבר מקש ימין - התרחקות מן הגרף",
                          "Left click - Zoom in, Right click - Zoom out"));
    TB_Zoom->SetDown(true);
    ZoomArmed = 1;
    ToolFinished = 0;
}

void TControlForm::TB_ColorsClick() {
    if (const std::optional<TColor> color = ColorDialog(DrawingColor)) DrawingColor = *color;
}

// The technical stock report of the active chart.
void TControlForm::M_Tools_ReportClick() { Run_Special_Function(8); }

void TControlForm::TB_TechnicalToolsClick() {
    TechPaletteShown = TechPaletteShown ? 0 : 1;
    SetTechPaletteVisible(TechPaletteShown == 1);
}

void TControlForm::TB_GanClick() {
    const int top = TB_Gan->mapTo(this, QPoint(0, 0)).y();
    Gan_PopUp->popup(mapToGlobal(QPoint(width() - 50, top)));
}

void TControlForm::M_Tools_Gan_G1Click() { ArmGannItem(*this, kSymmetricSquare); }
void TControlForm::M_Tools_Gan_G2Click() { ArmGannItem(*this, kEightByEight); }

void TControlForm::M_Tools_Gan_G3Click() {
    GanPanel->show();
    GanPanel->setEnabled(true);
    GanPanel->raise();
    DrawGannSpiral(100, 1, 13);
}

void TControlForm::M_Tools_Gan_G4Click() { ArmGannItem(*this, kLowSquare); }
void TControlForm::M_Tools_Gan_G5Click() { ArmGannItem(*this, kHighSquare); }
void TControlForm::M_Tools_Gan_G6Click() { ArmGannItem(*this, kDescentAngles); }
void TControlForm::M_Tools_Gan_G7Click() { ArmGannItem(*this, kInclineAngles); }
void TControlForm::M_Tools_Gan_G8Click() { ArmGannItem(*this, kTimeIntervals); }
void TControlForm::Gan11Click() { ArmGannItem(*this, kFibTradingDays); }
void TControlForm::Gan12Click() { ArmGannItem(*this, kFibCalendarDays); }

// The future-day calculator (Hebrew in both modes): a base date and a number of days,
// as calendar days and as trading days (1.4 calendar days each, holidays aside).
void TControlForm::M_Tools_Gan_G9Click() {
    const std::string title = "חישוב יום עתידי";
    const TDateTime base =
        StrToDate(InputBox(title, "הזן/י תאריך בסיס", DateText(DatePart(CurrentDateTime.load()))));
    const std::int32_t days = TypedInteger(InputBox(title, "הזן/י מספר ימים", "45"));
    ShowMessage(DateText(base + days) + " בחישוב ימים קאלנדריים יהיה התאריך ");
    ShowMessage(DateText(base + static_cast<double>(SafeRound(days * 1.4))) +
                " בהערכת ימי מסחר (ללא חגים) יהיה התאריך  ");
}

// The future-interval calculator: the days from a base date to a future one, in
// calendar days and in trading days (0.714 of them).
void TControlForm::M_Tools_Gan_G10Click() {
    const std::string title = "חישוב מרווח עתידי";
    const std::string today = DateText(DatePart(CurrentDateTime.load()));
    const TDateTime base = StrToDate(InputBox(title, "הזן/י תאריך בסיס", today));
    const TDateTime future = StrToDate(InputBox(title, "הזן/י תאריך עתידי", today));
    const double days = future - base;
    ShowMessage(IntToStr(SafeTrunc(days)) + " בחישוב ימים קאלנדריים המרווח בימים הוא ");
    ShowMessage(IntToStr(SafeTrunc(days * 0.714)) + " על פי הערכת ימי מסחר המרווח בימים הוא ");
}

// ---- Shared state of neighbouring parts that the creation resets ----
// The download thread's job letter and the busy flags of chart transfers. A flag
// whose job still runs stays set, so no second job starts beside it. The Point &
// Figure request travels inside each job and needs no reset.
void TControlForm::ClearDownloadThreadState() {
    DownloadMode = 0;
    if (DownThrd::RunningJob(DownFamily::Chart) == 0) {
        ChartDownloadBusy = 0;
        MainDownloadBusy = 0;
    }
}
// The status texts of the data update.
void TControlForm::ClearUpdateStatusTexts() { UpdateStatusText.set(std::string()); }
// The chart engine's display flags.
void TControlForm::ClearEngineDisplayFlags() {
    ComparisonBuilding = 0;
    ComparisonPainting = 0;
    ScanResultsView = 0;
    SiteStamp = 0;
}
// The open intraday charts registry.
void TControlForm::ClearOpenChartsList() { EmptyOpenChartsList(); }

}  // namespace kvt
