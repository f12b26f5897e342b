// The browse panel's commands that open charts and present the grid: the panel
// toggle, a row's double click by the chart mode (new window, existing window, the
// three analysis charts of "MWD", existing window with room for an oscillator),
// the automatic advance from row to row, and the price grid's colours and
// alignment.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <algorithm>
#include <climits>

#include "chart/chart_settings_file.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "database/typed_numbers.h"
#include "main/browse_rows.h"
#include "main/control_form.h"
#include "main/portfolio_alerts.h"
#include "main/screen_layouts.h"
#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/window_hint.h"
#include "workspace/browse_state.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

// The chart modes of PassingChartModeCombo.
constexpr int kNewWindowMode = 0;
constexpr int kExistingWindowMode = 1;
constexpr int kMwdMode = 2;
constexpr int kExistingWithOscillatorMode = 3;

constexpr int kMinPanelWidth = 100;

struct MwdChart {
    const char* Question;
    const char* Template;
};
constexpr MwdChart kMwdCharts[3] = {
    {"פתיחת הגרף היומי", kAnalysisTemplates[0].Name},
    {"פתיחת הגרף השבועי", kAnalysisTemplates[1].Name},
    {"פתיחת הגרף החודשי", kAnalysisTemplates[2].Name},
};

// A grid whose only row is the empty one of an empty group has no rows to open.
bool HasDataRows(const StringGrid& grid, int numberColumn) {
    return grid.RowCount() > 1 && !grid.Cells(numberColumn, 1).empty();
}

}  // namespace

void TControlForm::PassingModeButClick() {
    if (!PassingModePanel->isHidden()) {
        PassingModePanel->hide();
        PassingModeBut->SetDown(false);
        M_Windows_PassingMode->setChecked(false);
    } else {
        PassingModePanel->show();
        PassingModeBut->SetDown(true);
        M_Windows_PassingMode->setChecked(true);
        PassingComboBox->setCurrentIndex(-1);
        PassingComboBox->setEditText(QString::fromUtf8("בחר קבוצת ניירות"));
        const QList<int> sizes = Splitter->sizes();
        if (sizes.size() == 2 && sizes[0] == 0) Splitter->setSizes({kMinPanelWidth, std::max(0, sizes[1] - kMinPanelWidth)});
    }
    BrowseGridBusy = 0;
    BrowseGridEditing = 0;
    AlertsCheckBusy = 0;
    AlertsGridEditing = 0;
}

bool TControlForm::PrepareRowOpen(std::int32_t number) {
    const int mode = PassingChartModeCombo->currentIndex();
    if (mode == kMwdMode) {
        OpenMwdCharts(number);
        return false;
    }
    if (mode == kExistingWindowMode || mode == kExistingWithOscillatorMode) {
        ChartPlacementMode = 1;
        // The new chart takes the place of the last child, when that is a chart.
        QList<QMdiSubWindow*> children = MdiArea->subWindowList(QMdiArea::StackingOrder);
        if (!children.isEmpty() && !WindowHint(children.front()).empty()) children.front()->close();
    } else {
        ChartPlacementMode = 0;
    }
    return true;
}

void TControlForm::OpenMwdCharts(std::int32_t number) {
    M_Windows_CloseClick();
    // The charts are arranged together below; until then each opens in the cascade,
    // in sight however late its download ends (no layout's record stands behind
    // them to give a place).
    ChartPlacementMode = 0;
    Settings.OpenChartMode = 2;
    Settings.ChartSizePreset = 4;
    SkipTemplateOnce = 0;
    // Each round its own number: a chart of an earlier round joins no later one.
    const std::uint32_t round = ThreeChartsArranged.round + 1;
    ThreeChartsAsking = round;
    // A security the table lacks still gets the questions and opens nothing.
    for (const MwdChart& chart : kMwdCharts) {
        if (!AskYesNo(chart.Question)) continue;
        ChartTemplateName = chart.Template;
        if (number != 0) OpenChart(number, 0, 0);
    }
    ThreeChartsAsking = 0;
    const bool horizontal = AskYesNo("סידור הגרפים באופן אופקי על המסך");
    ArrangeCharts(horizontal);
    // A chart of the round still downloading is arranged with the others once built.
    ThreeChartsArranged = {round, horizontal};
    // Later charts keep the last template.
    Settings.OpenChartMode = 2;
}

void TControlForm::ArrangeCharts(bool horizontal) {
    if (horizontal)
        M_Windows_HorizonalClick();
    else
        M_Windows_VerticalClick();
}

void TControlForm::OOListDblClickCell(int ARow, int ACol) {
    (void)ACol;
    if (ARow < 1) return;
    // A row without a number stops here with the conversion message.
    const std::int32_t number = StrToInt(OOList->Cells(kBrowseNumber, ARow));
    const SecurityRecord security = FindSecurity("", 0, number, "", 0);
    if (!PrepareRowOpen(security.Number)) return;
    if (security.Number != 0) OpenChart(security.Number, 0, 0);
}

// ---- Auto-advance ----

void TControlForm::PassingPlayButClick() {
    if (PassignAutoChangeEdit->text().isEmpty()) PassignAutoChangeEdit->setText("10");
    const std::int32_t seconds = TypedInteger(PassignAutoChangeEdit->text().toStdString());
    // A timer of no seconds would open chart after chart without a pause.
    if (seconds < 1) {
        ShowMessage("יש להזין מספר שניות של 1 לפחות");
        return;
    }
    VelcartaPlus_Timer.setInterval(static_cast<int>(std::min<std::int64_t>(std::int64_t{seconds} * 1000, INT_MAX)));
    VelcartaPlus_Timer.start();
    PassingPlayBut->SetDown(true);
    PassingPauseBut->SetDown(false);
}

void TControlForm::PassingPauseButClick() {
    VelcartaPlus_Timer.stop();
    PassingPlayBut->SetDown(false);
    PassingPauseBut->SetDown(true);
}

void TControlForm::PassignAutoChangeEditClick() { PassignAutoChangeEdit->clear(); }

void TControlForm::VelcartaPlus_TimerTimer() {
    const bool alerts = BrowseCategory == "ALERTS";
    StringGrid* grid = alerts ? AlertsList : OOList;
    int& cursor = alerts ? AlertsCursor : BrowseCursor;
    const int numberColumn = alerts ? int{kAlertNumber} : int{kBrowseNumber};
    if (!HasDataRows(*grid, numberColumn) || cursor >= grid->RowCount()) return;
    // The timer waits while the chart opens (a download, a question), and
    // goes on unless the user paused meanwhile.
    VelcartaPlus_Timer.stop();
    struct Resume {
        TControlForm& form;
        ~Resume() {
            if (form.PassingPlayBut->Down()) form.VelcartaPlus_Timer.start();
        }
    } resume{*this};
    const int row = cursor;
    ++cursor;
    if (alerts)
        AlertsListDblClickCell(row, 0);
    else
        OOListDblClickCell(row, 0);
    grid->SetRow(row);
}

// ---- Look of the price grid ----

bool TControlForm::OOListGetAlignmentRight(int ARow, int ACol) {
    return BrowseCellRightAligned(ACol, OOList->Cells(ACol, ARow));
}

GridCellLook TControlForm::OOListGetCellColor(int ARow, int ACol) {
    if (ARow < 1) return {};
    return BrowseCellLook(OOList->RowTexts(ARow), ACol);
}

void TControlForm::AlertsListGetEditorType(int ACol, int, GridEditor& Editor, std::vector<std::string>& Items) {
    if (ACol != kAlertStatusCol) return;
    Editor = GridEditor::PickList;
    Items.assign(AlertStatusTexts().begin(), AlertStatusTexts().end());
}

}  // namespace kvt
