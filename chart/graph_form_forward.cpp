// Entry points of the chart window that its other parts fill in: the refresh and
// real-time timers, news, in-chart alerts, export, the overlay menus, the trend
// panel, resizing and the day cursor, the Fibonacci calculator, the line popup's
// alerts and portfolio entry, and lookups of the price database. Each does nothing
// yet, so that the build and the drawing pass can call them in their places. Also
// the trend power of the last visible bar.
#include "chart/graph_form.h"

#include "chart/chart_commands.h"
#include "chart/stk_report_form.h"
#include "platform/sys/number_format.h"
#include "database/event_lookups.h"
#include "engine/stock_graph.h"
#include "engine/tool_store.h"

namespace kvt {

// Refresh (periodic and real-time).
void TGraphForm::Load_IndayFile() {}
void TGraphForm::Update_LastBar() {}
void TGraphForm::UpdateGraphTimerTimer() {}
void TGraphForm::Rt2009TimerTimer() {}
void TGraphForm::DataNews_Show() {}
TDateTime TGraphForm::DataNews_Exists(TDateTime) { return 0; }

// In-chart alerts.
void TGraphForm::Check_InnerAlerts() {}
void TGraphForm::PUL_AlertUpClick() {}
void TGraphForm::PUL_AlertDownClick() {}

// Export.
void TGraphForm::ExportXlsButClick() {}

// Overlay and signal menus.
void TGraphForm::SupResLvls(int) {}
void TGraphForm::SuperVelcartaEvents() {}
void TGraphForm::CandleSticks_Search() {}

// Trend-strength panel.
void TGraphForm::Show_VelcartaTrend(const std::string&) {}

// Layout and day cursor.
void TGraphForm::FormResize() {}
void TGraphForm::ResizingTimerTimer() { ResizingTimer.stop(); }
void TGraphForm::Draw_The_Cursor(int, int, int) {}

// Fibonacci calculator.
void TGraphForm::FibCalcButClick() {}
void TGraphForm::LeftTopPanel_Init() {}
void TGraphForm::FibCloseButClick() {}

// Picture, clipboard, export and print.
void TGraphForm::Pu_SaveGifClick() {}
void TGraphForm::Pu_SaveClipboardClick() {}
void TGraphForm::Pu_ExportClick() {}
void TGraphForm::Pu_PrintClick() {}

// Watch lists and portfolios.
void TGraphForm::Pu_AddToWListClick() {}
void TGraphForm::Pu_AddToPortClick() {}
void TGraphForm::PUL_EnterPortfolioClick() {}

// Technical stock report: a new window for every request, freed when closed.
void TGraphForm::Show_Stock_Report() {
    auto* report = new TStkReportForm();
    StockReportArgs args;
    args.Number = Security.Number;
    args.Group = Security.Group;
    args.Subtype = Security.Subtype;
    std::int32_t sector = 0;
    args.SectorCode = TryStrToInt(Security.SectorCode.str(), sector) ? sector : 0;
    args.IndexCode = Security.IndexCode;
    args.ForeignSectorCode = Security.ForeignSectorCode;
    args.ClassByte = Security.Class;
    args.Title = ChartTitle;
    report->show();
    report->BuildReport(args);
}

// Stored drawing tools and the tool file.
void TGraphForm::Delete_Computed_Levels() {}
void TGraphForm::Append_BuySell_Mark(const BuySellMark& Mark) {
    // The mark stands on the whole day of the palette's date.
    const TDateTime day = DatePart(Mark.Date1);
    const char period = PeriodName.empty() ? 'D' : PeriodName[0];
    AppendTaggedTool(0, 0, Mark.Color, day, day, Mark.Price1, Mark.Price2, Security, Mark.Kind, period,
                     static_cast<char>(ConfigLetter), "");
}

// Overlay toggles.
void TGraphForm::RezefButClick() {}
void TGraphForm::PU_JCSClick() {}
void TGraphForm::PU_DarvasClick() {}
void TGraphForm::PU_TrendClick() {}

// Window layout.
void TGraphForm::Resizing_Graph() { FormResize(); }

// Lookups of the price database and the chart engine (the fund code answers "" until
// the scanner's fund table has its reader).
std::string TGraphForm::Fund_Short_Code() { return GetFundShortCode(Security.Number); }
std::int32_t TGraphForm::Arbitrage_Partner() { return FindArbitragePartner(Security.Number); }
void TGraphForm::Compute_Trend_Power() {
    if (!Graph) return;
    // Below bar 20 the score is 0 and the levels keep their values.
    TrendPower = Graph->ComputeTrendPower(0, PivotLevels);
}

}  // namespace kvt
