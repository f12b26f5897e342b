// The visible range of a chart window: the two date scroll bars and the command
// that shows a number of days up to now.
#include <QAction>
#include <QScrollBar>
#include <cmath>

#include "chart/graph_form.h"
#include "chart/graph_form_logic.h"
#include "database/globals.h"
#include "engine/stock_graph.h"

namespace kvt {

std::uint8_t TGraphForm::Get_FromDate_Position() const {
    return static_cast<std::uint8_t>(
        GetFromDatePosition(FirstDate, FromDate, UntilDate, ScrollMargin(IsIntraday == 1)));
}

std::uint8_t TGraphForm::Get_UntilDate_Position() const {
    return static_cast<std::uint8_t>(GetUntilDatePosition(EndDate, FromDate, UntilDate, ScrollMargin(IsIntraday == 1)));
}

void TGraphForm::PositionScrollBars() {
    const std::uint8_t guard = ScrollGuard;
    ScrollGuard = 1;
    FromDateScrollBar->setValue(Get_FromDate_Position());
    UntilDateScrollBar->setValue(Get_UntilDate_Position());
    ScrollGuard = guard;
}

void TGraphForm::FromDateScrollBarChange() {
    if (ScrollGuard || !Graph) return;
    ScrollGuard = 1;
    FromDate = FromDateAtPosition(FromDateScrollBar->value(), FirstDate, UntilDate, ScrollMargin(IsIntraday == 1));
    RangeChanged = 1;
    ReDrawGraph();
    UntilDateScrollBar->setValue(Get_UntilDate_Position());
    ScrollGuard = 0;
    TimeFrameLabel.clear();
}

void TGraphForm::UntilDateScrollBarChange() {
    if (ScrollGuard || !Graph) return;
    ScrollGuard = 1;
    UntilDate = UntilDateAtPosition(UntilDateScrollBar->value(), EndDate, FromDate, ScrollMargin(IsIntraday == 1));
    RangeChanged = 1;
    ReDrawGraph();
    FromDateScrollBar->setValue(Get_FromDate_Position());
    ScrollGuard = 0;
    TimeFrameLabel.clear();
    HeldEndDate = (IsIntraday == 1 && UntilDate < EndDate) ? 1 : 0;
}

void TGraphForm::ChangeGraphTime(int Days) {
    if (!Graph) return;
    const TDateTime now = CurrentDateTime.load();
    UntilDate = now;
    FromDate = now - Days;
    // One day shows today's bars when today has bars, else the last 24 hours.
    if (Days == 1 && std::floor(Graph->EndDate()) == std::floor(now)) FromDate = std::floor(now);
    RangeChanged = 1;
    ReDrawGraph();
    PositionScrollBars();
}

void TGraphForm::SyncTimePopUp() {
    const std::pair<QAction*, QAction*> twins[] = {{PU_Daily, TP_Daily},
                                                   {PU_Weekly, TP_Weekly},
                                                   {PU_Monthly, TP_Monthly},
                                                   {PU_Quaterly, TP_Quaterly},
                                                   {PU_Yearly, TP_Yearly}};
    for (const auto& [item, twin] : twins) {
        twin->setEnabled(item->isEnabled());
        twin->setChecked(item->isChecked());
    }
    const auto minutes = MinuteItems();
    for (std::size_t i = 0; i < minutes.size(); ++i) {
        TP_Minutes[i]->setEnabled(minutes[i]->isEnabled());
        TP_Minutes[i]->setChecked(minutes[i]->isChecked());
    }
}

}  // namespace kvt
