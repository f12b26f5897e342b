// The main window's technical-analysis menu, which works the technical-tools
// palette's controls (the palette hands the indicator block to the active chart),
// the View menu's palette and right-toolbar items and the diagonal grid tool.
#include "chart/technical_tools_form.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "platform/ui/transparent_button.h"
#include "workspace/drawing_tool_state.h"

namespace kvt {
namespace {

using Box = TTechnicalToolsForm::Box;

void Toggle(Box box) {
    if (TechnicalToolsForm) TechnicalToolsForm->ToggleBox(box);
}

// Entry k of the palette's moving-average family list.
void PickFamily(int k) {
    if (TechnicalToolsForm) TechnicalToolsForm->PickToolsComboBox1(k);
}

// An entry of the palette's list of further oscillators.
void PickOscillator(const char* entry) {
    if (TechnicalToolsForm) TechnicalToolsForm->PickToolsComboBox2(entry);
}

}  // namespace

void TControlForm::M_Tools_Ma1Click() { Toggle(Box::Ma1CB); }
void TControlForm::M_Tools_Ma2Click() { Toggle(Box::Ma2CB); }
void TControlForm::M_Tools_Ma3Click() { Toggle(Box::Ma3CB); }
void TControlForm::M_Tools_EmaClick() { Toggle(Box::Ema1CB); }
void TControlForm::M_Tools_MaonMaClick() { PickFamily(0); }
void TControlForm::M_Tools_LeadMaClick() { PickFamily(1); }
void TControlForm::M_Tools_MaStdClick() { PickFamily(2); }
void TControlForm::M_Tools_HighLowMaClick() { PickFamily(3); }
void TControlForm::M_Tools_MaBandsClick() { PickFamily(4); }
void TControlForm::M_Tools_RsiClick() { Toggle(Box::RsiCB); }
void TControlForm::M_Tools_SRsiClick() { Toggle(Box::SRsiCb); }
void TControlForm::M_Tools_StocClick() { Toggle(Box::StochaCB); }
void TControlForm::M_Tools_SStocClick() { Toggle(Box::StochaSlowCB); }
void TControlForm::M_Tools_macdClick() { Toggle(Box::Macd_CB); }
void TControlForm::M_Tools_HMacdClick() { Toggle(Box::MacdHis_CB); }
void TControlForm::M_Tools_RocClick() { Toggle(Box::RocCB); }
void TControlForm::M_Tools_ObvClick() { Toggle(Box::ObvCb); }
// "מתנד FORCE" and "CCI" switch on what their captions name, from the second list.
void TControlForm::M_Tools_ForceClick() { PickOscillator(kToolsCombo2ForceIndex); }
void TControlForm::M_Tools_BolClick() { Toggle(Box::BolCb); }
void TControlForm::M_Tools_DmiClick() { Toggle(Box::DmiCB); }
void TControlForm::M_Tools_ElderClick() { Toggle(Box::ElderCB); }
void TControlForm::M_Tools_CCIClick() { PickOscillator(kToolsCombo2Cci); }

void TControlForm::M_Tools_ClearClick() {
    if (TechnicalToolsForm) TechnicalToolsForm->CleanButClick();
}

void TControlForm::M_View_TechToolBarClick() { TB_TechnicalToolsClick(); }

void TControlForm::N5Click() {
    // Nothing shows them again until the program ends.
    for (TTransparentButton* b :
         {TB_Rezef, TB_Rep, Tb_Trend, TB_Lvls, TB_Candles, Tb_Darvas, TB_Fibfan, TB_Cycles, TB_Gan, TB_Grid})
        b->hide();
}

void TControlForm::TB_GridClick() {
    // The pencil ends first.
    if (ToolCode == 32) M_Tools_Draw_PencilClick();
    if (ToolCode == 0) {
        ReleaseToolButtons();
        ShowStatusMessage(Settings.Language == 'H' ? "בחר נקודה ראשונה" : "Draw Grid: Select first edge");
        TB_Grid->SetDown(true);
        ToolCode = 1;
        ToolKind = ToolKindDiagonalGrid;
        ToolFinished = 0;
    } else if (ToolKind == ToolKindDiagonalGrid) {
        ToolFinished = 1;
        TB_Grid->SetDown(false);
        ToolCode = 0;
        ShowStatusMessage("");
    }
    // With another tool armed the click does nothing.
}

}  // namespace kvt
