// The technical stock report, an entry point that does nothing yet, so that the
// menus can call it in its place. Also the lookups of the price database and
// the trend power of the last visible bar.
#include "chart/graph_form.h"

#include "chart/chart_commands.h"
#include "database/event_lookups.h"
#include "engine/stock_graph.h"
#include "engine/tool_store.h"

namespace kvt {

// Technical stock report.
void TGraphForm::Show_Stock_Report() {}

// A buy or sell mark of the annotation palette appended to the tool file.
void TGraphForm::Append_BuySell_Mark(const BuySellMark& Mark) {
    // The mark stands on the whole day of the palette's date.
    const TDateTime day = DatePart(Mark.Date1);
    const char period = PeriodName.empty() ? 'D' : PeriodName[0];
    AppendTaggedTool(0, 0, Mark.Color, day, day, Mark.Price1, Mark.Price2, Security, Mark.Kind, period,
                     static_cast<char>(ConfigLetter), "");
}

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
