// The chart command relay: the main window's menus and toolbars reach the active
// chart window only through a command code that the chart's show handler performs.
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "chart/chart_settings_file.h"
#include "chart/chart_window_hooks.h"
#include "chart/local_configurations.h"
#include "chart/tools_form.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/window_hint.h"

namespace kvt {

void TControlForm::Run_Special_Function(std::uint8_t code) {
    QList<QMdiSubWindow*> children = MdiArea->subWindowList(QMdiArea::StackingOrder);
    if (children.isEmpty()) return;
    // Child order: the active (topmost) window first.
    std::reverse(children.begin(), children.end());
    ChartCommandCode = code;
    // Only the first window carrying the active chart's identifier performs the
    // command, even when another chart of the same security is open.
    if (!ActiveChartId.empty()) {
        for (QMdiSubWindow* child : children) {
            if (WindowHint(child) != ActiveChartId) continue;
            if (DeliverChartCommand) DeliverChartCommand(child->widget());
            break;
        }
    }
    // A code that no window performed is not left for whichever chart runs its
    // show handler next; a busy chart keeps the code for itself.
    ChartCommandCode = 0;
}

// ---- Senders: one command each ----
void TControlForm::M_SaveGraphClick() { Run_Special_Function(1); }
void TControlForm::M_CopyGraphClick() { Run_Special_Function(2); }
void TControlForm::M_ExportGraphClick() { Run_Special_Function(3); }
void TControlForm::M_PrintGraphClick() { Run_Special_Function(4); }
void TControlForm::ToolButton8Click() { Run_Special_Function(4); }
void TControlForm::TB_AddPortClick() { Run_Special_Function(6); }
void TControlForm::TB_LvlsClick() { Run_Special_Function(9); }
void TControlForm::TB_RezefClick() { Run_Special_Function(12); }
void TControlForm::TB_CandlesClick() { Run_Special_Function(13); }
void TControlForm::Tb_DarvasClick() { Run_Special_Function(14); }
void TControlForm::Tb_TrendClick() { Run_Special_Function(15); }

// ---- Chart configuration: general settings, last state or a template ----

void TControlForm::GraphConfComboBoxClick() {
    ChartTemplateName.clear();
    SkipTemplateOnce = 0;
    int index = GraphConfComboBox->currentIndex();
    // The separator stands for the last state.
    if (index == 2) index = 1;
    if (index == 0) {
        Settings.OpenChartMode = 0;
    } else if (index == 1) {
        Settings.OpenChartMode = 1;
    } else if (index > 2) {
        const std::string name = GraphConfComboBox->itemText(index).toStdString();
        if (const Status valid = CheckTemplateName(name); !valid) {
            ShowMessage(valid.error());
            return;
        }
        Settings.OpenChartMode = 2;
        ChartTemplateName = name;
    }
    ShowOpenChartMode();
    Run_Special_Function(10);
}

void TControlForm::GraphLockButClick() {
    if (ChartTemplateName != kLockTemplateName) {
        // Lock: the active chart saves its look as the template every chart takes.
        Settings.OpenChartMode = 2;
        ChartTemplateName = kLockTemplateName;
        SkipTemplateOnce = 0;
        GraphLockBut->SetDown(true);
        GraphConfComboBox->setEnabled(false);
        Run_Special_Function(17);
        return;
    }
    // Release.
    ChartTemplateName.clear();
    SkipTemplateOnce = 0;
    Settings.OpenChartMode = 1;
    GraphLockBut->SetDown(false);
    ShowOpenChartMode();
    GraphConfComboBox->setEnabled(true);
    // A template already gone is no error.
    RemoveFile(ChartTemplateFileName(kLockTemplateName));
    Run_Special_Function(10);
}

void TControlForm::LocalGraphConfEditClick() { LocalGraphConfEdit->clear(); }

void TControlForm::TB_BuySelArrowClick() {
    // The palette chooses (or releases) its buy/sell tool; its OK button sends the
    // mark (command 11).
    if (!ToolsForm) return;
    ToolsForm->show();
    ToolsForm->raise();
    ToolsForm->BuySellOptClick();
}

}  // namespace kvt
