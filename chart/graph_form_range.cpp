// The visible range of a chart window: the two date scroll bars with their keys,
// the date pickers with their arrows, and the command that shows a number of days
// up to now.
#include <QAction>
#include <QDateEdit>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "chart/graph_form.h"
#include "chart/graph_form_logic.h"
#include "chart/view_rules.h"
#include "platform/ui/date_edit.h"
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
    // Minutes of the program's day that a fetch brought since it last moved stay in view.
    UntilDate = IsIntraday ? MinuteChartNow(now, Graph->EndDate()) : now;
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

// ---- the arrows beside the date pickers ----

namespace {

// Runs a range command under the scroll guard; nothing while another one runs.
template <class Fn>
void UnderScrollGuard(std::uint8_t& guard, Fn&& fn) {
    if (guard) return;
    guard = 1;
    fn();
    guard = 0;
}

}  // namespace

void TGraphForm::FromDatePickerLeftButClick() {
    if (!Graph) return;
    UnderScrollGuard(ScrollGuard, [this] {
        FromDate = KeepStartBeforeEnd(FromDate - PickerArrowStep(IsIntraday == 1), UntilDate);
        RangeChanged = 1;
        ReDrawGraph();
        UntilDateScrollBar->setValue(Get_UntilDate_Position());
    });
    TimeFrameLabel.clear();
}

void TGraphForm::FromDatePickerRightButClick() {
    if (!Graph) return;
    UnderScrollGuard(ScrollGuard, [this] {
        FromDate = KeepStartBeforeEnd(FromDate + PickerArrowStep(IsIntraday == 1), UntilDate);
        RangeChanged = 1;
        ReDrawGraph();
        UntilDateScrollBar->setValue(Get_UntilDate_Position());
    });
    TimeFrameLabel.clear();
}

void TGraphForm::UntilDatePickerLeftButClick() {
    if (!Graph) return;
    UnderScrollGuard(ScrollGuard, [this] {
        UntilDate = std::min(UntilDate - PickerArrowStep(IsIntraday == 1), Graph->LastBarDate());
        RangeChanged = 1;
        ReDrawGraph();
        FromDateScrollBar->setValue(Get_FromDate_Position());
    });
    TimeFrameLabel.clear();
    HeldEndDate = (IsIntraday == 1 && UntilDate < EndDate) ? 1 : 0;
}

void TGraphForm::UntilDatePickerRightButClick() {
    if (!Graph) return;
    UnderScrollGuard(ScrollGuard, [this] {
        UntilDate += PickerArrowStep(IsIntraday == 1);
        RangeChanged = 1;
        ReDrawGraph();
        FromDateScrollBar->setValue(Get_FromDate_Position());
    });
    TimeFrameLabel.clear();
    HeldEndDate = (IsIntraday == 1 && UntilDate < EndDate) ? 1 : 0;
}

// ---- dates typed or picked ----

void TGraphForm::FromDatePickerCloseUp() {
    if (!Graph || ScrollGuard) return;
    const TDateTime picked = FromQDate(FromDatePicker->date());
    if (std::floor(picked) == std::floor(CurrentDateTime.load())) {
        // Today is no start: the picker shows the start again.
        FromDatePicker->setDate(ToQDate(FromDate));
        return;
    }
    UnderScrollGuard(ScrollGuard, [&] {
        FromDate = KeepStartBeforeEnd(picked, UntilDate);
        RangeChanged = 1;
        ReDrawGraph();
        PositionScrollBars();
    });
    TimeFrameLabel.clear();
}

void TGraphForm::UntilDatePickerCloseUp() {
    if (!Graph || ScrollGuard) return;
    const TDateTime picked = FromQDate(UntilDatePicker->date());
    UnderScrollGuard(ScrollGuard, [&] {
        UntilDate = picked;
        FromDate = KeepStartBeforeEnd(FromDate, UntilDate);
        if (!(std::floor(UntilDate) > std::floor(FromDate))) UntilDate = FromDate + 1;
        if (IsIntraday) {
            FromDate = std::floor(FromDate);
            UntilDate = std::floor(UntilDate) + 1439.0 / 1440.0;
        }
        RangeChanged = 1;
        ReDrawGraph();
        PositionScrollBars();
    });
    TimeFrameLabel.clear();
}

// ---- the scroll bars' keys ----

void TGraphForm::UntilDateScrollBarKeyPress(char Key) {
    if (!Graph || (Key != '+' && Key != '-')) return;
    UntilDate = Key == '+' ? Graph->NextEndDate() : Graph->PrevEndDate();
    RangeChanged = 1;
    ReDrawGraph();
    PositionScrollBars();
}

void TGraphForm::FromDateScrollBarKeyPress(char Key) {
    if (!Graph || (Key != '+' && Key != '-')) return;
    const double step = StartScrollStep(IsIntraday == 1, IntradayMinutes);
    // Three steps must still fit between the two dates.
    if (3 * step > UntilDate - FromDate) return;
    if (Key == '+') {
        FromDate += step;
        RangeChanged = 1;
        ReDrawGraph();
        PositionScrollBars();
        return;
    }
    const bool atStart = IsIntraday ? !(FromDate > FirstDate) : !(std::floor(FromDate) > std::floor(FirstDate));
    if (atStart) return;
    // A day without a bar shows the bar after it: the start steps back until a bar
    // stands at it (at most 32 steps), probed on the visible range before the one
    // repaint.
    constexpr double kSameTime = 0.5 / 86400;
    TDateTime wanted = FromDate - step;
    for (int i = 1; i < 32; ++i) {
        Graph->SetVisibleRange(wanted, UntilDate);
        const TDateTime shown = Graph->FirstVisibleDate();
        if (IsIntraday ? std::fabs(shown - wanted) < kSameTime : std::floor(shown) == std::floor(wanted)) break;
        wanted -= step;
    }
    FromDate = wanted;
    RangeChanged = 1;
    ReDrawGraph();
    PositionScrollBars();
}

}  // namespace kvt
