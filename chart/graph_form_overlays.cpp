// The chart window's overlay and signal menus: computed support and resistance
// levels, candlestick patterns, sequences and extremes, Darvas boxes, the four
// buy/sell signal overlays and the support/resistance areas, news, dividends, the
// Arms index, the sell-timing mark, the quick indicator controls of the bottom
// strip, and the marks that show why the scanner picked the security.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <cmath>

#include "chart/chart_commands.h"
#include "chart/chart_image_view.h"
#include "chart/chart_window_state.h"
#include "chart/graph_form.h"
#include "chart/graph_form_hooks.h"
#include "chart/overlay_rules.h"
#include "engine/candle_marks.h"
#include "chart/tech_tools_params.h"
#include "database/color_themes.h"
#include "database/event_lookups.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "database/typed_numbers.h"
#include "engine/canvas_primitives.h"
#include "engine/overlay_painters.h"
#include "engine/stock_graph.h"
#include "engine/support_resistance.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "workspace/annotation_state.h"
#include "workspace/main_window_state.h"
#include "workspace/scanner_chart_presets.h"

namespace kvt {

namespace {

// Draws the computed overlays of a chart on its price image and answers the menus, buttons and
// strip controls that switch them. A menu switch flips a flag in ChartIndicators and asks for a
// redraw, and DrawChartOverlays reads those flags to decide what to paint. The bottom strip takes
// another path: its handlers edit TechToolsParams, a shared working copy of the chart's indicator
// block, and then call Update_Technical_Toold. SuperVelcartaEvents stands apart from the flags: it
// marks the scanner's reason straight on the image and, for two intraday event codes, goes on to
// the support and resistance levels.
constexpr const char* kLevelsFile = "LvlTmp.dat";
constexpr const char* kFont = "Arial";

// The line width of the settings for a few marks, restored afterwards.
class LineWidthScope {
public:
    // The old width is saved before the body overwrites the global setting. Scopes may nest, as
    // they unwind in reverse order and each puts back the width it found.
    explicit LineWidthScope(std::uint8_t width) : saved_(Settings.LineWidth) { Settings.LineWidth = width; }
    ~LineWidthScope() { Settings.LineWidth = saved_; }
    // A copy would write the saved width back a second time, at the end of its own life.
    LineWidthScope(const LineWidthScope&) = delete;
    LineWidthScope& operator=(const LineWidthScope&) = delete;

private:
    std::uint8_t saved_;
};

void Text(Canvas& c, int x, int y, int size, TColor color, const std::string& text) {
    // The brush stays clear after the call, so a later filled shape on the same canvas must set
    // its own style.
    c.Brush.SetStyle(BrushStyle::Clear);
    DrawTextAt(c, x, y, size, color, text, kFont);
}

// An arrow under (up) or over (down) a point: its shaft and two head lines.
void Arrow(Canvas& c, int x, int y, bool up, int shaftFrom, int shaftTo, int head, TColor color) {
    // The sign mirrors all offsets about y. With y = 100 and offsets 5, 40 and 18, an up arrow has
    // its tip at 105, its shaft end at 140 and its head ends at 118; a down arrow has them at 95,
    // 60 and 82.
    const int s = up ? 1 : -1;
    DrawLine(c, x, y + s * shaftFrom, x, y + s * shaftTo, color);
    DrawLine(c, x, y + s * shaftFrom, x + 4, y + s * head, color);
    DrawLine(c, x, y + s * shaftFrom, x - 4, y + s * head, color);
}

}  // namespace

// ---- the overlays of the drawing pass and of every redraw ----

void TGraphForm::DrawChartOverlays(Canvas& price, bool WithCandles) {
    // Paints in a fixed order, so a later overlay lies over an earlier one. Each painter runs
    // under its own name in Failures. WithCandles set to false leaves out the candle marks even
    // when JCS is on.
    if (!Graph) return;
    TStockGraph& g = *Graph;
    const ChartIndicatorSet& ci = ChartIndicators;
    // The overlays belong to the bars: cut at the price pane, their labels among the chart's.
    const PaneScope pane(price, g.Labels, g.PricePlot(price.Width()));
    if (WithCandles && ci.JCS) Failures.Run("CandleSticks_Search", [&] { DrawCandleMarks(price); });
    if (ci.REZEF || ci.TREND) {
        // One call serves both flags, so either of them is enough to refresh the sequence values.
        // DropMovingObject builds the legend text from CurrentSequenceValue.
        const SequenceState s = Failures.Run("DrawSequences", [&] { return DrawSequences(g, price, ci.REZEF, ci.TREND); });
        CurrentSequenceValue = s.Level;
        CurrentSequenceResult = s.Result;
        SequenceBytes = {s.Code, s.Strength};
    } else {
        // Only the strength byte is cleared when both overlays are off; the code byte, the level
        // and the result keep their last values.
        SequenceBytes[1] = 0;
    }
    if (ci.DARVAS)
        Failures.Run("DrawDarvasBoxes", [&] { DrawDarvasBoxes(g, price, ci.DarvasPercentage, ci.DarvasCandles); });
    if (ci.MINMAXAREAS) Failures.Run("DrawMinMaxAreas", [&] { DrawMinMaxAreas(g, price, 5); });
    if (ci.BUYSIGNALS) Failures.Run("DrawBuySignals", [&] { DrawBuySignals(g, price, 1, 1, 247, 'D'); });
    // The two painters are shared crosswise: closing a buy is drawn by the sell painter with 'D',
    // and closing a sell by the buy painter with 'U'. The two zero arguments set the closing
    // variants apart from the opening ones.
    if (ci.BUYSIGNALSCLOSE) Failures.Run("DrawSellSignals", [&] { DrawSellSignals(g, price, 0, 0, 241, 'D'); });
    if (ci.SELLSIGNALS) Failures.Run("DrawSellSignals", [&] { DrawSellSignals(g, price, 1, 1, 238, 'U'); });
    if (ci.SELLSIGNALSCLOSE) Failures.Run("DrawBuySignals", [&] { DrawBuySignals(g, price, 0, 0, 241, 'U'); });
}

void TGraphForm::CandleSticks_Search() {
    if (!Graph) return;
    {
        // The inner block ends the canvas's life before the widget is told to repaint. The labels
        // are written after the marks so that they lie over them.
        Canvas price(PriceImage());
        DrawCandleMarks(price);
        WriteLabelsOnTop(price, Graph->Labels);
    }
    GraphImage->update();
}

std::vector<CandleMark> TGraphForm::PlacedCandleMarks(Canvas& price) const {
    // The kvt:: prefix is needed: inside the class the bare name finds this method, which hides
    // the free function. Graph is dereferenced unchecked, so the caller must make sure that a
    // chart exists.
    return kvt::PlacedCandleMarks(*Graph, price, FromDate, UntilDate);
}

// Same name hiding and same precondition as PlacedCandleMarks; both callers here test Graph first.
void TGraphForm::DrawCandleMarks(Canvas& price) { kvt::DrawCandleMarks(*Graph, price, FromDate, UntilDate); }

// ---- support and resistance levels ----

void TGraphForm::PU_LVLSClick() { SupResLvls(0); }

// Intraday charts get their levels from the graph itself, and Mode plays no part there. Other
// charts go through a file in the data folder: it has to be computed before it is loaded, and Mode
// 1 is passed to the load as a flag. The cursor is drawn last, over the refreshed tools.
void TGraphForm::SupResLvls(int Mode) {
    if (!Graph) return;
    const char period = PeriodLetterOfChart();
    const char slot = static_cast<char>(ConfigLetter);
    if (IsIntraday) {
        Graph->AddAutoLevels(period, slot);
    } else {
        const std::string file = DataFolder + kLevelsFile;
        ComputeSupportResistance(Security.Number, Security.Group, file);
        Graph->LoadSupportResistance(file, period, slot, Mode == 1 ? 1 : 0);
    }
    Redraw_Stored_Tools();
    if (CursorOn) Draw_The_Cursor(0, -1, -1);
}

// ---- switches ----

void TGraphForm::PU_JCSClick() {
    ChartIndicators.JCS = ChartIndicators.JCS ? 0 : 1;
    // Only switching on forces the chart kind and scale; switching off leaves the chart on
    // candles.
    if (ChartIndicators.JCS) {
        // Patterns read on candles of the regular scale.
        GraphKind = "CANDLES";
        ScaleMode = 0;
    }
    ReDrawGraph();
}

void TGraphForm::PU_RezefClick() {
    ChartIndicators.REZEF = ChartIndicators.REZEF ? 0 : 1;
    ReDrawGraph();
}

void TGraphForm::RezefButClick() { PU_RezefClick(); }

void TGraphForm::PU_TrendClick() {
    ChartIndicators.TREND = ChartIndicators.TREND ? 0 : 1;
    ReDrawGraph();
}

void TGraphForm::SignalsMenu_BuyClick() {
    ChartIndicators.BUYSIGNALS = ChartIndicators.BUYSIGNALS ? 0 : 1;
    ReDrawGraph();
}

void TGraphForm::SignalsMenu_SellClick() {
    ChartIndicators.SELLSIGNALS = ChartIndicators.SELLSIGNALS ? 0 : 1;
    ReDrawGraph();
}

void TGraphForm::SignalsMenu_BuyCloseClick() {
    ChartIndicators.BUYSIGNALSCLOSE = ChartIndicators.BUYSIGNALSCLOSE ? 0 : 1;
    ReDrawGraph();
}

// This flag reaches DrawBuySignals, not DrawSellSignals; see DrawChartOverlays.
void TGraphForm::SignalsMenu_SellCloseClick() {
    ChartIndicators.SELLSIGNALSCLOSE = ChartIndicators.SELLSIGNALSCLOSE ? 0 : 1;
    ReDrawGraph();
}

void TGraphForm::SignalsMenu_MinMaxAreasClick() {
    ChartIndicators.MINMAXAREAS = ChartIndicators.MINMAXAREAS ? 0 : 1;
    ReDrawGraph();
}

// The menu opens with its corner at the button's top left. popup() returns at once, without
// waiting for a choice.
void TGraphForm::SignalsButClick() { SignalsMenu->popup(SignalsBut->mapToGlobal(QPoint(0, 0))); }

void TGraphForm::PU_DarvasClick() {
    ChartIndicatorSet& ci = ChartIndicators;
    if (ci.DARVAS) {
        // The percentage and the candle count survive switching off and are offered as defaults
        // the next time.
        ci.DARVAS = 0;
    } else {
        // Unset or negative settings are repaired before they are shown as defaults: a candle
        // count of 0 becomes 3, the prompt offers 3, and an answer that cannot be read leaves it
        // at 3. Both questions are asked in turn, and the overlay is on whatever the answers.
        if (ci.DarvasPercentage < 1) ci.DarvasPercentage = 0;
        if (ci.DarvasCandles < 1) ci.DarvasCandles = 3;
        ci.DARVAS = 1;
        // An answer that names no whole number keeps the setting, and says so.
        const auto ask = [](const char* caption, const char* prompt, std::int32_t setting,
                            std::optional<std::int32_t> (*read)(const std::string&)) {
            const std::string typed = InputBox(caption, prompt, IntToStr(setting));
            const std::optional<std::int32_t> value = read(typed);
            if (!value) ShowMessage(NotANumberKeptText(typed));
            return value.value_or(setting);
        };
        ci.DarvasPercentage =
            ask("הגדרת טווח מקסימלי לדשדוש", "הזן/י טווח רצוי באחוזים", ci.DarvasPercentage, DarvasPercentOf);
        ci.DarvasCandles = ask("הגדרת טווח הדשדוש", "הזן/י מספר נרות מינימלי לדשדוש", ci.DarvasCandles, DarvasCandlesOf);
    }
    PU_Darvas->setChecked(ci.DARVAS != 0);
    ChartCommandCode = 0;
    ReDrawGraph();
}

void TGraphForm::PU_NewsClick() {
    NewsShown = NewsShown ? 0 : 1;
    PU_News->setChecked(NewsShown != 0);
    if (!NewsShown) {
        // Switching off needs a redraw to wipe the markers, while switching on paints nothing here
        // and only starts the request.
        ReDrawGraph();
        return;
    }
    // The markers are drawn when the real-time window has the news (the real-time tick).
    if (ChartHooks.RequestRealTimeNews) ChartHooks.RequestRealTimeNews(Security);
    NewsRequested = 1;
    Rt2009Timer.start();
}

void TGraphForm::PU_DivSplitClick() {
    DividendAdjusted = DividendAdjusted ? 0 : 1;
    PU_DivSplit->setChecked(DividendAdjusted != 0);
    if (!DividendAdjusted) PU_ShowDivSplit->setChecked(false);
    // The adjustment goes through CreateGraph, not the plain redraw that the overlay switches use.
    // Turning it off also clears the check of the dividend display.
    CreateGraph(1);
}

void TGraphForm::PU_ShowDivSplitClick() {
    // The state is read from the menu item rather than flipped, so the item must already carry its
    // new check when this runs.
    if (Graph) Graph->SetShowDividends(PU_ShowDivSplit->isChecked() ? 1 : 0);
    ReDrawGraph();
}

void TGraphForm::PU_BetaClick() {
    // No beta is computed here. The message sends the user to the technical report screen, and the
    // command code is set before the update that follows it.
    PU_Beta->setChecked(false);
    ShowMessage("חישוב הבטא הועבר למסך הדו\"ח הטכני");
    ChartCommandCode = kCmdStockReport;
    Update_Technical_Toold();
}

void TGraphForm::Pu_ArmsClick() {
    ChartIndicatorSet& ci = ChartIndicators;
    if (ci.Arms) {
        ci.Arms = 0;
        // The menu item itself is hidden while the index is off and shown again once it is on.
        Pu_Arms->setVisible(false);
    } else {
        std::string answer = IntToStr(ci.ArmsDays);
        if (!InputQuery("Arms Index", "הקש מספר ימים לחישוב ממוצע נע על המתנד", answer)) {
            // A refused or invalid answer must undo the check, or the item would show the index as
            // on while the flag is still 0.
            Pu_Arms->setChecked(false);
            return;
        }
        // The days are taken before the switch: a text that is no whole number, or
        // below 1, leaves the Arms index off and its days as they were.
        const std::int32_t days = StrToIntDef(answer, 0);
        // StrToIntDef turns unreadable text into 0, so this one test catches both cases: "abc" and
        // "0" are turned away, "5" is taken.
        if (days < 1) {
            Pu_Arms->setChecked(false);
            return;
        }
        ci.ArmsDays = days;
        ci.Arms = 1;
        Pu_Arms->setVisible(true);
    }
    Pu_Arms->setChecked(ci.Arms != 0);
    Failures.Run("DrawTechToolsAndGraph", [this] { ReDrawGraph(); });
}

void TGraphForm::Sell4ButClick() {
    // Only arms the placing. BeginAnnotationMove later translates this annotation kind through
    // MarkKindOfAnnotation and disarms it, so the 10 here is not a tool record kind.
    AnnotationKind = 10;
    AnnotationArmed = 1;
}

// ---- quick indicator controls of the bottom strip ----

namespace {

// The block of the chart the strip belongs to.
TechToolsBlock& OwnBlock(const ChartIndicatorSet& indicators) {
    // Overwrites the shared block with this chart's values and returns the shared block, not the
    // chart's own. Edits made through the reference leave ChartIndicators untouched, and a second
    // call discards them, so a handler calls this once and then Update_Technical_Toold.
    TechToolsParams = static_cast<const TechToolsBlock&>(indicators);
    return TechToolsParams;
}

}  // namespace

void TGraphForm::Ma1CBClick() {
    OwnBlock(ChartIndicators).Ma1 = Ma1CB->isChecked() ? 1 : 0;
    Update_Technical_Toold();
}

void TGraphForm::MA1PlusClick() {
    OwnBlock(ChartIndicators).Ma1Days += 1;
    Update_Technical_Toold();
}

void TGraphForm::MA1MinusClick() {
    TechToolsBlock& b = OwnBlock(ChartIndicators);
    // The average stops at 2 days: 3 goes to 2, and 2 stays. There is no upper limit on the plus
    // side.
    if (b.Ma1Days > 2) b.Ma1Days -= 1;
    Update_Technical_Toold();
}

void TGraphForm::ToolsComboBoxChange() {
    const std::string item = ToolsComboBox->currentText().toStdString();
    if (item == "Clear") {
        PU_DelToolsClick();
        return;
    }
    TechToolsBlock& b = OwnBlock(ChartIndicators);
    // Bol is added to whatever is already on, while the tools in the table below go through
    // Init_Cbs first.
    if (item == "Bol") {
        b.Bol = 1;
    } else {
        struct Choice {
            const char* item;
            std::uint8_t TechToolsBlock::*on;
        };
        static constexpr Choice kAlone[] = {{"Dmi", &TechToolsBlock::Dmi},    {"Macd", &TechToolsBlock::Macd},
                                            {"Roc", &TechToolsBlock::Roc},    {"Rsi", &TechToolsBlock::Rsi},
                                            {"S.Rsi", &TechToolsBlock::RsiS}, {"Stoc", &TechToolsBlock::Stoc},
                                            {"S.Stoc", &TechToolsBlock::StocS}};
        const Choice* chosen = nullptr;
        for (const Choice& c : kAlone)
            if (item == c.item) chosen = &c;
        // Text that matches no entry leaves before the update, so the chart stays as it is.
        if (!chosen) return;
        // Must come before the flag is set, so that the reset cannot undo the new choice.
        Init_Cbs(b);
        b.*(chosen->on) = 1;
    }
    Update_Technical_Toold();
}

namespace {

// The period of the oscillators the strip's arrows change, by step +1 or -1.
void StepOscillatorPeriod(TechToolsBlock& b, int step) {
    // The floor only stops a decrease; it does not raise a value that is already below it.
    const auto change = [step](std::int32_t& period, std::int32_t floor) {
        if (step > 0)
            ++period;
        else if (period > floor)
            --period;
    };
    // Stochastic and slow stochastic share the %K period; each one that is on steps it.
    if (b.Stoc) change(b.StocDays, 1);
    // With both stochastics on, one click moves the period by two: 14 goes to 16, and on the way
    // down 2 goes to 1 and then stays. Rsi and RsiS share RsiDays in the same way.
    if (b.StocS) change(b.StocDays, 1);
    if (b.Rsi) change(b.RsiDays, 1);
    if (b.RsiS) change(b.RsiDays, 1);
    if (b.Roc) change(b.RocDays, 1);
    // Dmi and Bol have a floor of 0, so their period can go from 1 to 0, while the others stop at
    // 1.
    if (b.Dmi) change(b.DmiDays, 0);
    if (b.Bol) change(b.BolDays, 0);
}

}  // namespace

void TGraphForm::ToolsPlusButClick() {
    StepOscillatorPeriod(OwnBlock(ChartIndicators), 1);
    Update_Technical_Toold();
}

void TGraphForm::ToolsMinusButClick() {
    StepOscillatorPeriod(OwnBlock(ChartIndicators), -1);
    Update_Technical_Toold();
}

// ---- why the scanner picked the security ----

void TGraphForm::SuperVelcartaEvents() {
    // Tries its sources in order: a buy or sell marker wins and returns, then a chart that is not
    // intraday looks for a stored event, and an intraday chart uses the event code with its
    // values.
    if (!Graph) return;
    TStockGraph& g = *Graph;
    // The row this chart was opened from, whichever row the scanner opened since.
    const ScannerChartPresetsRecord& scan = OpenTerms.ScannerPresets;
    {
        Canvas c(PriceImage());
        // The arrow of a buy or sell signal.
        if (scan.MarkerLetter == 'U' || scan.MarkerLetter == 'D') {
            // Date and price fall back separately: a date of 0 means the last bar, and a price of
            // 0 means the last low for a buy or the last high for a sell.
            const TDateTime date = scan.MarkerDate == 0 ? g.LastBarDate() : scan.MarkerDate;
            const int x = g.DateToX(date);
            const LineWidthScope width(2);
            if (scan.MarkerLetter == 'U') {
                const int y = g.PriceToY(scan.MarkerPrice != 0 ? scan.MarkerPrice : g.LastLow());
                Arrow(c, x, y, true, 5, 40, 18, clGreen);
                // The candidate wording is longer, so it starts 25 pixels left of the arrow
                // instead of 10. With y = 200 the shaft ends at 240 and the text sits at 243.
                if (scan.EventCode == 75)
                    Text(c, x - 25, y + 43, 7, clGreen, "מועמד לקנייה");
                else
                    Text(c, x - 10, y + 43, 7, clGreen, "קנייה");
            } else {
                const int y = g.PriceToY(scan.MarkerPrice != 0 ? scan.MarkerPrice : g.LastHigh());
                Arrow(c, x, y, false, 5, 40, 18, clRed);
                if (scan.EventCode == 175)
                    Text(c, x - 25, y - 53, 7, clRed, "מועמד למכירה");
                else
                    Text(c, x - 10, y - 53, 7, clRed, "מכירה");
            }
            GraphImage->update();
            return;
        }
        // The security's event of the server's event file on a daily chart.
        if (!IsIntraday) {
            if (const auto e = ScannerMarkEvent(GetSecurityEvents(Security.Number), FromDate, UntilDate)) {
                const std::uint8_t code = e->EventCode;
                const char direction = e->Direction;
                const int x1 = g.DateToX(std::int32_t{e->StartDay}) - 2, x2 = g.DateToX(std::int32_t{e->EndDay}) + 2;
                const int y1 = g.PriceToY(double{e->Price1}), y2 = g.PriceToY(double{e->Price2});
                if (code == 78 || code == 178) {
                    const TColor color = code == 78 ? clGreen : clRed;
                    const int s = code == 78 ? 1 : -1;
                    // The offsets give two double lines with a gap between them: from y1 = 100,
                    // code 78 draws at 100, 101, 104 and 105, and code 178 at 100, 99, 96 and 95.
                    // Each end keeps its own price, so the band may slope.
                    for (const int d : {0, 1, 4, 5}) DrawLine(c, x1, y1 + s * d, x2, y2 + s * d, color);
                    GraphImage->update();
                    return;
                }
                // The two prices may come in either order. Screen y grows downwards, so the
                // smaller value is the upper edge.
                const int top = std::min(y1, y2), bottom = std::max(y1, y2);
                const TColor color = direction == 'U' ? clGreen : clRed;
                DrawingColor = color;
                // Each edge is thickened outwards: a range from 100 to 140 gets lines at 99, 100,
                // 140 and 141. A direction other than 'U' is treated as a sell.
                for (const int y : {top, top - 1, bottom, bottom + 1}) DrawLine(c, x1, y, x2, y, color);
                if (direction == 'U')
                    Text(c, x2 - 60, top - 15, 7, color, "Buy Signal ->");
                else
                    Text(c, x2 - 60, bottom + 3, 7, color, "Sell Signal ->");
            }
        } else if (scan.EventCode > 0) {
            // The intraday scanner's event.
            const double half = SafeRound(g.BarSpacing / 2);
            // The span is widened by half a bar on each side to cover the first and last bars in
            // full. With a spacing of 8, bars at 100 and 180 give lines from 96 to 184.
            const int x1 = g.DateToX(scan.EventValues[1]) - static_cast<int>(half);
            const int x2 = g.DateToX(scan.EventValues[2]) + static_cast<int>(half);
            const int yA = g.PriceToY(scan.EventValues[3]), yB = g.PriceToY(scan.EventValues[4]);
            const LineWidthScope width(1);
            const auto lines = [&](TColor color, std::initializer_list<int> ys) {
                for (const int y : ys) DrawLine(c, x1, y, x2, y, color);
            };
            const auto label = [&](int y, const char* text) { Text(c, x1 + 2, y, 8, clBlack, text); };
            // Codes without a case draw no lines here; some of them get an arrow below or levels
            // after this block. With yB = 150, code 204 draws at 149, 148 and 147 and puts its
            // label at 151.
            switch (scan.EventCode) {
                case 82:
                case 83:
                    lines(clGreen, {yB + 1, yB + 2, yB + 3});
                    label(yB + 4, scan.EventCode == 82 ? "רצף יורד" : "רצף יורד + פריצה מעלה");
                    break;
                case 204:
                case 211:
                    lines(clGreen, {yB - 1, yB - 2, yB - 3});
                    label(yB + 1, "תחתית/דשדוש ופריצה מעלה");
                    break;
                case 182:
                case 183:
                    lines(clRed, {yB - 3, yB - 2, yB - 1});
                    label(yB + 1, scan.EventCode == 182 ? "רצף עולה" : "רצף עולה + שבירה מטה");
                    break;
                case 205:
                case 212:
                    lines(clRed, {yA - 3, yA - 2, yA - 1});
                    label(yA + 5, "תקרה/דשדוש ושבירה מטה");
                    break;
                case 219:
                    // Both bounds are marked, each with a gray line next to the level and a green
                    // one a pixel further from it.
                    lines(clGray, {yB - 1});
                    lines(clGreen, {yB - 2});
                    lines(clGray, {yA + 1});
                    lines(clGreen, {yA + 2});
                    label(yB + 1, "דשדוש ללא פריצה");
                    break;
                default: break;
            }
            const int x = g.DateToX(scan.EventValues[2]);
            // Nested inside the width of 1 above; it is undone first, and then the user's own
            // width returns.
            const LineWidthScope arrows(2);
            // The arrow points at the bar itself, without the half-bar widening, and an x of 0
            // means that no arrow is drawn.
            if ((scan.EventCode == 77 || scan.EventCode == 94) && x != 0) {
                const int y = g.PriceToY(scan.EventValues[3]);
                Arrow(c, x, y, true, 6, 41, 19, clGreen);
                Text(c, x - 25, y + 44, 7, clGreen, "איתות קנייה");
            } else if ((scan.EventCode == 177 || scan.EventCode == 194) && x != 0) {
                const int y = g.PriceToY(scan.EventValues[4]);
                Arrow(c, x, y, false, 6, 41, 19, clRed);
                Text(c, x - 25, y - 54, 7, clRed, "איתות מכירה");
            }
        }
    }
    // The crossed levels join the marks of a support or resistance event.
    if (IsIntraday && (scan.EventCode == 76 || scan.EventCode == 176)) SupResLvls(1);
    // The marker arrows and the sloping bands return earlier, so they do not reach this status
    // reset.
    if (ChartHooks.ShowStatusMessage) ChartHooks.ShowStatusMessage("");
    GraphImage->update();
}

}  // namespace kvt
