// The chart window's erasure menu: groups of drawn objects removed from the
// chart's tool file, the indicators switched off, and the general erasure that
// also returns the view to its plain state. Each asks first, but the computed
// levels' item. A tool file that cannot be rewritten keeps its drawings: the
// redraw shows them and Graph.log says why.

#include <QAction>
#include <QGroupBox>

#include "chart/graph_form.h"
#include "chart/chart_commands.h"
#include "engine/chart_flags.h"
#include "engine/chart_indicators.h"
#include "database/logs.h"
#include "engine/tool_store.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "workspace/drawing_tool_state.h"
#include "workspace/main_window_state.h"

namespace kvt {

// ---- the items ----

void TGraphForm::PU_DelToolsClick() {
    if (MessageDlg(English() ? "Do you want to delete technical tools ? " : "?האם למחוק את הכלים הטכניים",
                   MsgDlgType::Confirmation, {MsgButton::Yes, MsgButton::No}) != MsgButton::Yes)
        return;
    TurnSwitchesOff(ChartIndicators, kToolsErasure);
    PU_Beta->setChecked(false);
    Init_Current_Params();
    ReDrawGraph();
    ToolCode = 0;
    ToolKind = 0;
    PencilState = 0;
}

void TGraphForm::PU_DelGanClick() { EraseCategory("? האם למחוק כלי גאן", "Do you want to delete Gan tools ? ", 2); }

void TGraphForm::PU_DelFibDaysClick() {
    EraseCategory("? האם למחוק שרטוט ימי פיבונאצי", "Do you want to delete Fib Days ? ", 6);
}

void TGraphForm::PU_DelFiboClick() {
    if (MessageDlg(English() ? "Do you want to delete Fib tools ? " : "? האם למחוק כלי פיבונאצי",
                   MsgDlgType::Confirmation, {MsgButton::Yes, MsgButton::No}) != MsgButton::Yes)
        return;
    LogIfFailed("Deleting the tools",
                DeleteToolsByCategory(Security, PeriodLetterOfChart(), static_cast<char>(ConfigLetter), 1),
                WriteGraphLog);
    ReDrawGraph();
    ToolCode = 0;
    ToolKind = 0;
    FibCloseButClick();
}

void TGraphForm::PU_DelCyclesClick() {
    EraseCategory("? האם למחוק את מד המחזוריות", "Do you want to delete Cycles tools ? ", 9);
}

void TGraphForm::PU_DelPercClick() {
    EraseCategory("?האם למחוק סרגלי אחוזים", "Do you want to delete Percentage lines ? ", 3);
}

void TGraphForm::PU_DelLevelsLVLClick() {
    Delete_Computed_Levels();
    ReDrawGraph();
}

void TGraphForm::Delete_Computed_Levels() {
    if (const Status deleted =
            DeleteLevelsOrLines(Security, PeriodLetterOfChart(), static_cast<char>(ConfigLetter), Choice::SrLevels);
        !deleted)
        WriteGraphLog("Levels not deleted: " + deleted.error());
}

void TGraphForm::PU_DelLevelsClick() {
    if (MessageDlg(English() ? "Do you want to delete Support\\Resistance levels ? " : "?האם למחוק רמות תמיכה והתנגדות",
                   MsgDlgType::Confirmation, {MsgButton::Yes, MsgButton::No}) != MsgButton::Yes)
        return;
    LogIfFailed(
        "Deleting the levels",
        DeleteLevelsOrLines(Security, PeriodLetterOfChart(), static_cast<char>(ConfigLetter), Choice::AllLevels),
        WriteGraphLog);
    ReDrawGraph();
    ToolCode = 0;
    ToolKind = 0;
    PivotDrawDelBut->SetDown(false);
    PivotDrawDelBut->SetCaption(QStringLiteral("הצג"));
}

void TGraphForm::PU_DelVerticalsClick() {
    if (MessageDlg(English() ? "Do you want to delete vertical lines ? " : "?האם למחוק קווים מאונכים",
                   MsgDlgType::Confirmation, {MsgButton::Yes, MsgButton::No}) != MsgButton::Yes)
        return;
    LogIfFailed("Deleting the vertical lines",
                DeleteVerticalLines(Security, PeriodLetterOfChart(), static_cast<char>(ConfigLetter)), WriteGraphLog);
    ReDrawGraph();
    ToolCode = 0;
    ToolKind = 0;
}

void TGraphForm::PU_DelLinesClick() {
    if (MessageDlg(English() ? "Do you want to delete lines and labels ? " : "?האם למחוק קווים וטקסטים רגילים",
                   MsgDlgType::Confirmation, {MsgButton::Yes, MsgButton::No}) != MsgButton::Yes)
        return;
    LogIfFailed("Deleting the lines",
                DeleteLevelsOrLines(Security, PeriodLetterOfChart(), static_cast<char>(ConfigLetter), Choice::Lines),
                WriteGraphLog);
    ReDrawGraph();
    ToolCode = 0;
    ToolKind = 0;
}

void TGraphForm::Pu_DelAllClick() {
    if (MessageDlg(English() ? "Do you want to delete lines and tools ? " : "?האם למחוק את הקווים והכלים הטכניים",
                   MsgDlgType::Confirmation, {MsgButton::Yes, MsgButton::No}) != MsgButton::Yes)
        return;
    // Every indicator and overlay off.
    TurnSwitchesOff(ChartIndicators, kGeneralErasure);
    PU_Beta->setChecked(false);
    NewsShown = 0;
    ChartFromScanner = 0;
    ScanResultsView = 0;
    // Every kind of drawn object out of the tool file.
    const SecurityRecord s = Security;
    const char period = PeriodLetterOfChart();
    const char slot = static_cast<char>(ConfigLetter);
    LogIfFailed("Deleting the lines", DeleteLevelsOrLines(s, period, slot, Choice::Lines), WriteGraphLog);
    LogIfFailed("Deleting the levels", DeleteLevelsOrLines(s, period, slot, Choice::AllLevels), WriteGraphLog);
    for (const int category : {1, 2, 7})
        LogIfFailed("Deleting the tools", DeleteToolsByCategory(s, period, slot, category), WriteGraphLog);
    // The plain view: regular scale, nominal prices, the whole width, the
    // automatic volume scale, no future area. A chart of related prices or with a
    // future area is built again so that it shows them.
    const bool rebuild = RelativeMode != 0 || WidthRatio != 1.0;
    Security = NominalRecord(Security, RelativeMode);
    ScaleMode = 0;
    RelativeMode = 0;
    WidthRatio = 1.0;
    AutoVolumeScale = 1;
    FutureArea = 0;
    Init_Current_Params();
    if (rebuild)
        CreateGraph(1);
    else
        ReDrawGraph();
    ToolCode = 0;
    ToolKind = 0;
    PencilState = 0;
    FibonacciPanel->hide();
    PU_FibPanel->setChecked(false);
    PU_ChangePanel->setChecked(false);
}

}  // namespace kvt
