// Pictures of the palette beside a chart and of the alerts box, written only when
// KVT_SHOT_DIR names a folder for the screenshots; otherwise skipped.

#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>

#include "tests/chart/chart_mouse_fixture.h"
#include "chart/technical_tools_form.h"

namespace kvt::test {
namespace {

// Opens a chart window and the tools palette, switches on three indicators through the palette and
// checks that the chart's own parameters follow. It then saves both windows side by side as one
// picture, and the chart again once an alert has fired.
class ChartShots : public ChartMouseTest {};

// The 12 extra pixels are a gap that keeps the dark grey fill: widths 300 and 1000 give 1312, with
// the right picture starting at x = 312.
QImage SideBySide(const QImage& left, const QImage& right) {
    QImage out(left.width() + right.width() + 12, std::max(left.height(), right.height()), QImage::Format_RGB32);
    out.fill(Qt::darkGray);
    QPainter p(&out);
    p.drawImage(0, 0, left);
    p.drawImage(left.width() + 12, 0, right);
    return out;
}

TEST_F(ChartShots, PaletteBesideAChartAndTheAlertsBox) {
    const char* dir = std::getenv("KVT_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "KVT_SHOT_DIR not set";
    TGraphForm* f = Open(Share(), 1000, 700);
    ASSERT_TRUE(f->Graph);
    TTechnicalToolsForm palette;
    ChartHooks.ShowActiveChart = [f] { f->FormShow(); };
    ActiveChartId = f->Hint();
    // The periods a general settings file would give.
    f->ChartIndicators.RsiDays = 14;
    f->ChartIndicators.StocDays = 14;
    f->Init_Current_Params();
    palette.show();
    palette.ToggleBox(TTechnicalToolsForm::Box::RsiCB);
    palette.ToggleBox(TTechnicalToolsForm::Box::Macd_CB);
    palette.ToggleBox(TTechnicalToolsForm::Box::BolCb);
    Flush();
    EXPECT_EQ(f->ChartIndicators.Rsi, 1);
    EXPECT_EQ(f->ChartIndicators.Macd, 1);
    EXPECT_EQ(f->ChartIndicators.Bol, 1);
    ASSERT_TRUE(SideBySide(palette.grab().toImage(), f->grab().toImage()).save(QString(dir) + "/palette_beside_chart.png"));

    // A level equal to the last close is already reached, so the alert fires without a new price.
    f->Alerts.PriceLvl = f->Graph->LastClose();
    f->Alerts.PriceDir = 0;
    f->Check_InnerAlerts();
    Flush();
    ASSERT_FALSE(f->AlertsBox->isHidden());
    ASSERT_TRUE(f->grab().toImage().save(QString(dir) + "/alerts_box_fired.png"));
    // The lambda holds a plain pointer to this chart, so it must not stay in the shared hook
    // afterwards.
    ChartHooks.ShowActiveChart = nullptr;
}

}  // namespace
}  // namespace kvt::test
