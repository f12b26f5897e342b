// The chart window's trend-strength and pivot panel: the trend-power score of the
// last visible bar (or of the cursor's bar) in a coloured box, its date and the
// five pivot levels, which the panel's button draws on the chart as dotted levels
// and removes again.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <algorithm>

#include "chart/calculator_rules.h"
#include "chart/chart_links.h"
#include "chart/chart_image_view.h"
#include "chart/graph_form.h"
#include "chart/graph_form_hooks.h"
#include "database/logs.h"
#include "database/platform_ini.h"
#include "engine/stock_graph.h"
#include "engine/tool_store.h"
#include "platform/sys/number_format.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/transparent_button.h"

namespace kvt {

namespace {

// A series shorter than this has no score.
constexpr std::int32_t kTrendPowerBars = 21;

}  // namespace

void TGraphForm::Show_VelcartaTrend(const std::string& DateText, double Score, const std::array<double, 5>& Pivots) {
    const bool shown = PU_VelcartaTrend->isChecked();
    TrendIndexPanel->setVisible(shown);
    if (shown) TrendIndexPanel->raise();
    KvtIndexBut->SetDown(shown);
    VelcartaTrendDateLabel->setText(QString::fromStdString(DateText));
    if (Graph && Graph->BarCount() < kTrendPowerBars) {
        VelcartaTrendUpLabel->setText(QStringLiteral("לא"));
        return;
    }
    const int score = static_cast<int>(SafeRound(Score));
    VelcartaTrendUpLabel->setText(QString::fromStdString(IntToStr(score) + "%"));
    const std::string format = PivotFormat(Pivots[0]);
    const auto put = [&format](QLabel* label, const char* name, double value) {
        label->setText(QString::fromStdString(name + FormatNumber(format, value)));
    };
    put(PivotR2_Label, "R2: ", Pivots[2]);
    put(PivotR1_Label, "R1: ", Pivots[1]);
    put(PivotS2_Label, "S2: ", Pivots[4]);
    put(PivotS1_Label, "S1: ", Pivots[3]);
    put(Pivot_Label, "P: ", Pivots[0]);
    // The panel grows with the level texts and keeps its foot on the price image's.
    TrendIndexPanel->adjustSize();
    TrendIndexPanel->move(TrendIndexPanel->x(), std::max(0, GraphImage->height() - TrendIndexPanel->height()));
    const ScoreColors colors = TrendScoreColors(score);
    VelcartaTrendUpLabel->setStyleSheet(QString("background-color: %1; color: %2")
                                            .arg(ToQColor(colors.Box).name(), ToQColor(colors.Text).name()));
}

void TGraphForm::PU_VelcartaTrendClick() {
    const bool shown = PU_VelcartaTrend->isChecked();
    TrendIndexPanel->setVisible(shown);
    KvtIndexBut->SetDown(shown);
    if (shown && Graph) Show_VelcartaTrend(Graph->DateObject(Graph->LastVisible()).GetDisplayText(IsIntraday == 1));
}

void TGraphForm::KvtIndexButClick() {
    PU_VelcartaTrend->setChecked(!PU_VelcartaTrend->isChecked());
    PU_VelcartaTrendClick();
}

void TGraphForm::VelcartaTrendImageClick() {
    PU_VelcartaTrend->setChecked(false);
    TrendIndexPanel->hide();
    KvtIndexBut->SetDown(false);
}

void TGraphForm::VelcartaTrendHelpImageClick() {
    if (ChartHooks.OpenInBrowser) ChartHooks.OpenInBrowser(TrendIndexHelpUrl(PlatformIni.FinanceNewsSiteUrl));
}

void TGraphForm::PivotDrawDelButClick() {
    const char period = PeriodLetterOfChart();
    const char slot = static_cast<char>(ConfigLetter);
    if (PivotDrawDelBut->Down()) {
        PivotDrawDelBut->SetCaption(QStringLiteral("הצג"));
        PivotDrawDelBut->SetDown(false);
        LogIfFailed("Deleting the pivot levels", DeleteLevelsOrLines(Security, period, slot, Choice::PivotLevels),
                    WriteGraphLog);
    } else {
        PivotDrawDelBut->SetDown(true);
        PivotDrawDelBut->SetCaption(QStringLiteral("מחק"));
        const std::pair<QLabel*, TColor> levels[] = {{PivotR2_Label, clGreen}, {PivotR1_Label, clGreen},
                                                     {Pivot_Label, clBlack},   {PivotS1_Label, clRed},
                                                     {PivotS2_Label, clRed}};
        for (const auto& [label, color] : levels) {
            const QString text = label->text();
            const int colon = text.indexOf(':');
            double price = 0;
            if (colon < 0 || !TryStrToFloat(text.mid(colon + 1).trimmed().toStdString(), price)) continue;
            // Both level kinds 1: the pivot levels, which this button alone removes.
            AppendTool(1, 1, color, 0, 0, price, price, 0, "", "DOT", Security, 0, kToolLine, period, slot, 0);
        }
    }
    ReDrawGraph();
}

}  // namespace kvt
