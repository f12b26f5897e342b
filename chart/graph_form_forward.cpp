// The technical stock report, the buy and sell marks of the annotation palette,
// the lookups of the price database and the trend power of the last visible bar.
#include "chart/graph_form.h"

#include "chart/chart_commands.h"
#include "chart/graph_form_hooks.h"
#include "chart/stk_report_form.h"
#include "platform/sys/number_format.h"
#include "database/event_lookups.h"
#include "engine/stock_graph.h"
#include "engine/tool_store.h"

namespace kvt {

// Technical stock report: a new window for every request, freed when closed. It
// belongs to the main window (to this chart's own window when it stands apart),
// which gives it its place.
void TGraphForm::Show_Stock_Report() {
    auto* report = new TStkReportForm(window());
    if (ChartHooks.PlaceOwnWindow) ChartHooks.PlaceOwnWindow(report);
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
    // The report takes the keyboard: a trader who opens it reads on with Page Down.
    report->activateWindow();
    report->BuildReport(args);
}

// A buy or sell mark of the annotation palette appended to the tool file.
void TGraphForm::Append_BuySell_Mark(const BuySellMark& Mark) {
    // The mark stands on the whole day of the palette's date.
    const TDateTime day = DatePart(Mark.Date1);
    const char period = PeriodName.empty() ? 'D' : PeriodName[0];
    AppendTaggedTool(0, 0, Mark.Color, day, day, Mark.Price1, Mark.Price2, Security, Mark.Kind, period,
                     static_cast<char>(ConfigLetter), "");
}

// Lookups of the price database and the chart engine.
std::string TGraphForm::Fund_Short_Code() { return GetFundShortCode(Security.Number); }
std::int32_t TGraphForm::Arbitrage_Partner() { return FindArbitragePartner(Security.Number); }
void TGraphForm::Compute_Trend_Power() {
    if (!Graph) return;
    // Below bar 20 the score is 0 and the levels keep their values.
    TrendPower = Graph->ComputeTrendPower(0, PivotLevels);
}

}  // namespace kvt
