// The chart window's risk/reward calculator: stop and target of a planned long or
// short position, their distances from the entry and the ratio of reward to risk,
// typed, computed from the percentages or taken from the last bar and the swing
// analysis, and drawn on the chart as two levels.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "chart/calculator_rules.h"
#include "chart/chart_window_state.h"
#include "chart/graph_form.h"
#include "database/price_series.h"
#include "database/text_utils.h"
#include "database/typed_numbers.h"
#include "engine/stock_graph.h"
#include "engine/swing_trend.h"
#include "engine/tool_store.h"
#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"

namespace kvt {

namespace {

constexpr const char* kNoStopPercent = "יש להזין ערך באחוזים בשורת סטופ";
constexpr const char* kNoEntry = "יש להזין ערך בשורה הכניסה";
constexpr const char* kNoTargetPercent = "יש להזין ערך בשורת יעד";
constexpr const char* kEntryAbovePeak = "לא ניתן לקבוע יעד כאשר נקודת הכניסה גבוהה מהשיא הקודם";
constexpr const char* kEntryBelowTrough = "לא ניתן לקבוע יעד כאשר נקודת הכניסה נמוכה מהשפל הקודם";
constexpr const char* kNoStop = "לא ניתן לחשב סטופ";
// No swing yet: no peak or trough to aim at.
constexpr const char* kNoSwing = "לא ניתן לקבוע יעד - לא זוהתה תנועת מחיר";

std::string Text(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }
void Put(QLineEdit* edit, const std::string& text) { edit->setText(QString::fromStdString(text)); }
// A box's figure: empty counts 0; any other text is read as every typed figure is,
// and one that names no number stops the command with its message.
double Figure(const QLineEdit* edit) {
    const std::string text = Text(edit);
    return text.empty() ? 0 : TypedNumber(text);
}

}  // namespace

void TGraphForm::RR_ButClick() {
    RiskRewardPanel->setVisible(!RiskRewardPanel->isVisible());
    if (RiskRewardPanel->isVisible()) RiskRewardPanel->raise();
    RR_But->SetDown(RiskRewardPanel->isVisible());
}

void TGraphForm::RR_Close_ButClick() {
    RiskRewardPanel->hide();
    RR_But->SetDown(false);
}

void TGraphForm::RR_Long_ButClick() {
    RiskRewardSide = 1;
    RR_Long_But->SetDown(true);
    RR_Short_But->SetDown(false);
}

void TGraphForm::RR_Short_ButClick() {
    RiskRewardSide = 2;
    RR_Short_But->SetDown(true);
    RR_Long_But->SetDown(false);
}

void TGraphForm::RR_Stop_ButClick() {
    if (Text(RR_StopP_Edit).empty()) {
        ShowMessage(kNoStopPercent);
        return;
    }
    if (Text(RR_Enter_Edit).empty()) {
        ShowMessage(kNoEntry);
        return;
    }
    const double entry = Figure(RR_Enter_Edit);
    Put(RR_Stop_Edit, FormatNumber(EntryFormat(entry), StopFromPercent(RiskRewardSide, entry, Figure(RR_StopP_Edit))));
}

void TGraphForm::RR_Target_ButClick() {
    if (Text(RR_TargetP_Edit).empty()) {
        ShowMessage(kNoTargetPercent);
        return;
    }
    if (Text(RR_Enter_Edit).empty()) {
        ShowMessage(kNoEntry);
        return;
    }
    const double entry = Figure(RR_Enter_Edit);
    Put(RR_Target_Edit,
        FormatNumber(EntryFormat(entry), TargetFromPercent(RiskRewardSide, entry, Figure(RR_TargetP_Edit))));
}

void TGraphForm::RR_Calc1_ButClick() {
    // Empty prices come from their percentages.
    if (Text(RR_Stop_Edit).empty()) {
        if (Text(RR_StopP_Edit).empty()) {
            ShowMessage(kNoStopPercent);
            return;
        }
        RR_Stop_ButClick();
    }
    if (Text(RR_Target_Edit).empty()) {
        if (Text(RR_TargetP_Edit).empty()) {
            ShowMessage(kNoTargetPercent);
            return;
        }
        RR_Target_ButClick();
    }
    if (Text(RR_Enter_Edit).empty()) {
        ShowMessage(kNoEntry);
        return;
    }
    const RiskRewardOutcome out = CalculateRiskReward(RiskRewardSide, Figure(RR_Enter_Edit),
                                                      Figure(RR_Stop_Edit), Figure(RR_Target_Edit));
    if (out.Figures) {
        Put(RR_StopP_Edit, out.Figures->StopPercent);
        Put(RR_TargetP_Edit, out.Figures->TargetPercent);
        RR_Ratio_Label->setText(QString::fromStdString(out.Figures->Ratio));
    }
    if (!out.Message.empty()) ShowMessage(out.Message);
}

void TGraphForm::RR_Calc2_ButClick() {
    if (!Graph) return;
    const TStockGraph& g = *Graph;
    RR_Ratio_Label->clear();
    const double c = g.LastClose();
    const std::string format = EntryFormat(c);
    Put(RR_Enter_Edit, FormatNumber(format, c));
    if (c == 0) {
        ShowMessage(kNoEntry);
        return;
    }
    // The swing analysis over every bar, without target analysis.
    const auto series = std::make_unique<PriceSeries>();
    g.CopyToSeries(*series);
    SwingTrendResult swing;
    swing.TargetMode = 0;
    const std::uint8_t state = AnalyzeSwingTrend(*series, series->Count, swing);
    const bool longSide = RiskRewardSide != 2;
    // The stop one and a half times the last bar's reach beyond the close.
    const double stop = longSide ? c - 1.5 * (c - g.LastLow()) : c + 1.5 * (g.LastHigh() - c);
    Put(RR_Stop_Edit, FormatNumber("%.2f", stop));
    Put(RR_StopP_Edit, FormatNumber("%.2f", longSide ? 100 - stop / c * 100 : (stop - c) / c * 100) + "%");
    if (state == 0) {
        ShowMessage(kNoSwing);
        return;
    }
    double target = 0;
    if (longSide) {
        target = state == 1 ? swing.PrevPeakPrice : swing.PeakPrice;
        if (target < c) {
            ShowMessage(kEntryAbovePeak);
            return;
        }
    } else {
        target = state == 1 ? swing.TroughPrice : swing.PrevTroughPrice;
        if (target > c) {
            ShowMessage(kEntryBelowTrough);
            return;
        }
    }
    Put(RR_Target_Edit, FormatNumber(format, target));
    Put(RR_TargetP_Edit, FormatNumber(format, longSide ? (target - c) / c * 100 : (c - target) / c * 100) + "%");
    if (c == stop) {
        ShowMessage(kNoStop);
        return;
    }
    RR_Ratio_Label->setText(QString::fromStdString(FormatNumber("%.2f", (target - c) / (c - stop))));
}

void TGraphForm::RR_DrawLinesClick() {
    const bool longSide = RiskRewardSide != 2;
    const double stop = Figure(RR_Stop_Edit);
    const double target = Figure(RR_Target_Edit);
    const char period = PeriodLetterOfChart();
    const char slot = static_cast<char>(ConfigLetter);
    const std::pair<double, TColor> levels[] = {{stop, longSide ? clRed : clGreen}, {target, longSide ? clGreen : clRed}};
    for (const auto& [price, color] : levels) {
        // An empty box draws nothing.
        if (price == 0) continue;
        AppendTool(0, 0, color, 0, 0, price, price, 0, "", "", Security, 0, kToolLine, period, slot, 0);
    }
    ReDrawGraph();
}

}  // namespace kvt
