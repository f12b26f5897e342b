// The drawing pass (every enabled overlay, oscillator pane and stored tool over a
// freshly painted price chart), the redraw without reload, the oscillator-pane
// layout, the push of the window's indicators into the parameter block and the
// menu and button state.
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "chart/chart_image_view.h"
#include "chart/chart_presets.h"
#include "chart/chart_window_state.h"
#include "chart/graph_form.h"
#include "chart/graph_form_hooks.h"
#include "chart/graph_form_logic.h"
#include "chart/pane_layout.h"
#include "chart/tech_tools_params.h"
#include "database/color_themes.h"
#include "workspace/drawing_tool_state.h"
#include "database/globals.h"
#include "workspace/main_window_state.h"
#include "database/settings_record.h"
#include "engine/canvas_primitives.h"
#include "engine/chart_flags.h"
#include "engine/indicator_painters.h"
#include "engine/overlay_painters.h"
#include "engine/stock_graph.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"
#include "platform/ui/transparent_button.h"

namespace kvt {

namespace {

constexpr const char* kLegendFont = "Arial";

std::string I(std::int64_t value) { return IntToStr(value); }
std::string F(const char* spec, double value) { return FormatNumber(spec, value); }

QDate ToQDate(TDateTime date) { return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(date))); }

}  // namespace

void TGraphForm::WriteLegend(Canvas& canvas, int x, int y, TColor color, const std::string& text, bool oscillator,
                             int size) {
    canvas.Brush.SetStyle(BrushStyle::Clear);
    DrawTextAt(canvas, x, y, size, color, text, kLegendFont);
    LastLegends.push_back({x, y, text, oscillator});
}

// ---- the drawing pass ----

void TGraphForm::DrawTechToolsAndGraph() {
    if (!Graph) return;
    TStockGraph& g = *Graph;
    ChartIndicatorSet& ci = ChartIndicators;
    LastLegends.clear();
    const double lastClose = g.LastClose();
    const auto num = [lastClose](double value) { return FormatLegendValue(value, lastClose); };
    const int fontSize = LegendFontSize(Settings.FontSize);
    const TColor first = LineColors[1];
    PriceLegendRow row(g.PlotLeft, Settings.FontSize);
    const int d = row.D();
    int paneTop = 0;
    BandScale oscScale{OsciMin, OsciMax};

    Canvas price(PriceImage());
    const auto legend = [&](const std::string& text, TColor color, int step) {
        WriteLegend(price, row.X(), row.Y(), color, text, false, fontSize);
        row.Advance(step);
    };

    {
        // Oscillator image of the previous pass: the price overlays do not draw on it.
        Canvas unused(OscillatorImage());
        const PainterTarget target{price, unused, 0, 0, CsvExport};

        if (GannNetPending) Failures.Run("DrawGanNet", [&] { DrawGanNet(GannNetPoint.x, GannNetPoint.y, &price); });

        // The three moving averages and the three EMAs, each in its own line colour.
        const struct {
            std::uint8_t on;
            const char* label;
            std::int32_t days;
            std::size_t color;
            bool ema;
        } averages[] = {{ci.Ma1, "MA ", ci.Ma1Days, 1, false},    {ci.Ma2, "MA ", ci.Ma2Days, 2, false},
                        {ci.Ma3, "MA ", ci.Ma3Days, 3, false},    {ci.Ema1, "EMA1 ", ci.Ema1Days, 4, true},
                        {ci.Ema2, "EMA2 ", ci.Ema2Days, 5, true}, {ci.Ema3, "EMA3 ", ci.Ema3Days, 6, true}};
        for (const auto& a : averages) {
            if (!a.on) continue;
            const TColor color = LineColors[a.color];
            const double value = Failures.Run("DrawEma", [&] {
                return a.ema ? DrawEma(g, target, a.days, color) : DrawMovingAverage(g, target, a.days, color);
            });
            legend(a.label + I(a.days) + " : " + num(value), color, a.ema ? d + 20 : d);
        }
        if (ci.MaOnMa) {
            Failures.Run("DrawMaOnMa", [&] { DrawMaOnMa(g, target, ci.MaOnMaFirstDays, ci.MaOnMaSecondDays); });
            legend("MA " + I(ci.MaOnMaFirstDays), clGreen, 45);
            legend("MA on MA " + I(ci.MaOnMaSecondDays), clRed, 70);
        }
        if (ci.LeadMa) {
            Failures.Run("DrawLeadMa", [&] { DrawLeadMa(g, target, ci.LeadMaDays, ci.LeadMaLead); });
            legend("L.MA " + I(ci.LeadMaLead) + "/" + I(ci.LeadMaDays), first, static_cast<int>(SafeRound(d / 2.0)));
        }
        if (ci.HighLowMa) Failures.Run("DrawHighLowMa", [&] { DrawHighLowMa(g, target, ci.HighLowMaDays); });
        if (ci.MaBands) Failures.Run("DrawMaBands", [&] { DrawMaBands(g, target, ci.MaBandsDays); });
        if (ci.MaEnv) {
            Failures.Run("DrawMaEnvelope", [&] { DrawMaEnvelope(g, target, ci.MaEnvDays, ci.MaEnvStiya); });
            legend("EMA Bands " + I(ci.MaEnvDays) + " / " + I(SafeRound(ci.MaEnvStiya)) + "%", LineColors[4], d + 20);
        }
        if (ci.Vwap)
            legend("VWAP  : " + num(Failures.Run("DrawVwap", [&] { return DrawVwap(g, target, ChartColors[6]); })),
                   ChartColors[9], d + 20);
    }

    // ---- pane layout ----
    const std::uint8_t count = Init_CB_Tools();
    Prepare_Oscilator_Form(count);
    paneTop = 0;

    Canvas osc(OscillatorImage());
    const auto target = [&]() { return PainterTarget{price, osc, paneTop, PaneHeight - 5, CsvExport}; };
    const auto oscLegend = [&](const std::string& text, TColor color) {
        WriteLegend(osc, g.PlotLeft + 3, paneTop, color, text, true, fontSize);
    };
    // The next pane starts below two gray separator lines.
    const auto nextPane = [&] {
        paneTop += PaneHeight + 1;
        const int w = OscillatorImage().width();
        DrawLine(osc, 0, paneTop - 1, w, paneTop - 1, clGray);
        DrawLine(osc, 0, paneTop - 2, w, paneTop - 2, clGray);
    };

    // ---- overlays drawn after the layout ----
    if (ci.Ichimoku) {
        const IchimokuValues v = Failures.Run("DrawIchimoku", [&] {
            return DrawIchimoku(g, target(), ci.IchimokuP1, ci.IchimokuP2, ci.IchimokuP3, ci.IchimokuColor,
                                ci.IchimokuNarrow);
        });
        const int x = row.X(), y = row.Y(), size = Settings.FontSize - 5;
        WriteLegend(price, x, y, first, "ICHIMOKU: L.SpanA(" + num(v.SpanA) + ") " + "L.SpanB(" + num(v.SpanB) + ") ",
                    false, size);
        WriteLegend(price, x, y + 15, first, "Conversion(" + num(v.Conversion) + ") " + "Base(" + num(v.Base) + ") ",
                    false, size);
        row.Advance(5 * d);
    }
    if (ci.Alligator) {
        Failures.Run("DrawAlligator", [&] {
            DrawAlligator(g, target(), 1, 1, ci.AlligatorP1A, ci.AlligatorP1B, ci.AlligatorP2A, ci.AlligatorP2B,
                          ci.AlligatorP3A, ci.AlligatorP3B);
        });
        WriteLegend(osc, g.PlotLeft + 3, paneTop + 1, first,
                    "GATOR (" + I(ci.AlligatorP1A) + "," + I(ci.AlligatorP1B) + ")(" + I(ci.AlligatorP2A) + "," +
                        I(ci.AlligatorP2B) + ")(" + I(ci.AlligatorP3A) + "," + I(ci.AlligatorP3B) + ")",
                    true, fontSize);
        row.Advance(2 * d);
        nextPane();
    }
    if (ci.Accel) {
        const BandPair v = Failures.Run(
            "DrawAccelerationBands", [&] { return DrawAccelerationBands(g, target(), ci.AccelDays, ci.AccelFactor); });
        WriteLegend(price, row.X(), 1, first, "Accel. U-D: " + num(v.Upper) + " - " + F("%f", v.Lower), false,
                    fontSize);
        row.Advance(2 * d);
    }
    if (ci.Keltner) {
        const BandPair v = Failures.Run("DrawKeltnerChannels", [&] {
            return DrawKeltnerChannels(g, target(), ci.KeltnerMaDays, ci.KeltnerAtrDays, ci.KeltnerAtr);
        });
        legend("Keltner Channels " + I(ci.KeltnerMaDays) + "\\" + FloatToStr(ci.KeltnerAtr) + "\\" +
                   I(ci.KeltnerAtrDays) + ": " + F("%f", v.Upper) + " - " + F("%f", v.Lower),
               Settings.ColorTheme == 3 ? clGray : clBlue, 3 * d);
    }
    if (ci.Jbb) {
        const auto v = Failures.Run("DrawJbb", [&] { return DrawJbb(g, target(), ci.JbbMaDays); });
        legend("JBB: " + I(ci.JbbMaDays) + ": " + F("%f", v[0]) + "-" + F("%f", v[1]) + "-" + F("%f", v[2]) + "-" +
                   F("%f", v[3]),
               clGreen, 3 * d);
    }
    if (ci.PriceChannel) {
        const BandPair v = Failures.Run("DrawPriceChannel", [&] {
            return DrawPriceChannel(g, target(), ci.PriceChannelDays1, ci.PriceChannelDays2);
        });
        legend("P.Chan " + I(ci.PriceChannelDays1) + "/" + I(ci.PriceChannelDays2) + " U-D: " + F("%f", v.Upper) +
                   " - " + F("%f", v.Lower),
               first, 3 * d);
    }
    if (ci.Psar) {
        const double v = Failures.Run("DrawPsar", [&] { return DrawPsar(g, target(), clRed, ci.PsarInc, ci.PsarMax); });
        legend("PSAR " + FloatToStr(ci.PsarInc) + "/" + FloatToStr(ci.PsarMax) + ":" + F("%f", v), clRed, d + 50);
    }
    if (ci.Vstop) {
        const double v =
            Failures.Run("DrawVstop", [&] { return DrawVstop(g, target(), ci.VstopPeriod, clRed, ci.VstopMFactor); });
        legend("VSTOP " + I(ci.VstopPeriod) + "/" + FloatToStr(ci.VstopMFactor) + " : " + F("%f", v), first, d);
    }
    if (ci.VolMa) {
        const double v = Failures.Run("DrawVolumeMovingAverage",
                                      [&] { return DrawVolumeMovingAverage(g, target(), ci.VolMaDays, DrawingColor); });
        WriteLegend(price, g.PlotLeft + 3, static_cast<int>(SafeRound(0.8 * PriceImage().height())), DrawingColor,
                    "Vol Ma. " + I(ci.VolMaDays) + " : " + F("%f", v), false, fontSize);
    }
    if (ci.SafeZone) {
        Failures.Run("DrawSafeZoneStop", [&] { DrawSafeZoneStop(g, target(), ci.SafeZoneDays, ci.SafeZoneNumOfDnPn); });
        legend("SafeZone Stop " + I(ci.SafeZoneDays), DrawingColor, d);
    }
    if (ci.Chandelier) {
        const std::string v = Failures.Run("DrawChandelierStop", [&] {
            return DrawChandelierStop(g, target(), ci.ChandelierDays, ci.ChandelierNumOfAtr);
        });
        legend("Chandelier Stop " + I(ci.ChandelierDays) + "," + I(ci.ChandelierNumOfAtr) + "=" + v, DrawingColor, d);
    }
    if (ci.MaAutoBands) {
        const double w = Failures.Run(
            "DrawAutoEmaBands", [&] { return DrawAutoEmaBands(g, target(), ci.MaAutoBandsEma, ci.MaAutoBandsPerc); });
        legend("Auto.EMA Bands " + I(ci.MaAutoBandsEma) + "/" + I(ci.MaAutoBandsPerc) + "%" + " -> " +
                   F("%f", w * 100) + "%",
               LineColors[4], d + 20);
    }

    // ---- oscillator panes ----
    if (ci.Rsi) {
        const double v =
            Failures.Run("DrawRsi", [&] { return DrawRsi(g, target(), ci.RsiDays, ci.RsiMaParam, 1, oscScale); });
        oscLegend("RSI " + I(ci.RsiDays) + "/" + I(ci.RsiMaParam) + " = " + F("%.1f", v), first);
        nextPane();
    }
    if (ci.RsiS) {
        const double v = Failures.Run(
            "DrawSmoothedRsi", [&] { return DrawSmoothedRsi(g, target(), ci.RsiDays, ci.RsiMaParam, 1, oscScale); });
        oscLegend("Sm.RSI " + I(ci.RsiDays) + "/" + I(ci.RsiMaParam) + " = " + F("%.1f", v), first);
        nextPane();
    }
    if (ci.Obv) {
        Failures.Run("DrawObv", [&] { DrawObv(g, target()); });
        oscLegend("OBV", ChartColors[9]);
        nextPane();
    }
    if (ci.Macd || ci.MacdHis) {
        Failures.Run("DrawMacd", [&] {
            return DrawMacd(g, target(), ci.MacdShortDays, ci.MacdLongDays, ci.MacdMaDays, ci.Macd, ci.MacdHis, 1);
        });
        oscLegend("MACD " + I(ci.MacdShortDays) + "/" + I(ci.MacdLongDays), first);
        nextPane();
    }
    if (ci.Roc) {
        const double v = Failures.Run("DrawRoc", [&] { return DrawRoc(g, target(), ci.RocDays, oscScale); });
        oscLegend("ROC " + I(ci.RocDays) + " = " + F("%.1f", v), first);
        nextPane();
    }
    if (ci.Stoc) {
        const double v = Failures.Run(
            "DrawStochastic", [&] { return DrawStochastic(g, target(), ci.StocDays, ci.StocDDays, 0, oscScale); });
        oscLegend("Stoc. " + I(ci.StocDays) + "/" + I(ci.StocDDays) + " = " + F("%.1f", v), first);
        nextPane();
    }
    if (ci.StocS) {
        const double v = Failures.Run(
            "DrawStochastic slow", [&] { return DrawStochastic(g, target(), ci.StocDays, ci.StocDDays, 1, oscScale); });
        oscLegend("Slow Stoc. " + I(ci.StocDays) + "/" + I(ci.StocDDays) + " = " + F("%.1f", v), first);
        nextPane();
    }
    if (ci.Force) {
        Failures.Run("DrawForceIndex",
                     [&] { return DrawForceIndex(g, target(), ci.ForceDays, ci.ForceType == 2 ? 1 : 0); });
        oscLegend("Force " + I(ci.ForceDays), first);
        nextPane();
    }
    if (ci.Va) {
        Failures.Run("DrawVolumeAccumulation", [&] { DrawVolumeAccumulation(g, target(), ci.VaDays); });
        oscLegend("V.A. " + I(ci.VaDays), first);
        nextPane();
    }
    if (ci.Acds) {
        const double v = Failures.Run("DrawAccumulationDistribution",
                                      [&] { return DrawAccumulationDistribution(g, target(), ci.AcdsDays); });
        oscLegend("Accumulation Distribution (" + I(ci.AcdsDays) + ")= " + F("%.2f", v), first);
        nextPane();
    }
    if (ci.Mfi) {
        const double v = Failures.Run("DrawMfi", [&] { return DrawMfi(g, target(), ci.MfiDays); });
        oscLegend("MFI " + I(ci.MfiDays) + " = " + F("%.1f", v), first);
        nextPane();
    }
    if (ci.Cmf) {
        const double v = Failures.Run("DrawCmf", [&] { return DrawCmf(g, target(), ci.CmfDays); });
        oscLegend("CMF " + I(ci.CmfDays) + " = " + F("%.3f", v), first);
        nextPane();
    }
    if (ci.Wr) {
        const double v = Failures.Run("DrawWilliamsR", [&] { return DrawWilliamsR(g, target(), ci.WrDays); });
        oscLegend("W%R " + I(ci.WrDays) + " = " + F("%.1f", v), first);
        nextPane();
    }
    if (ci.Atr) {
        RaisePeriod(ci.AtrDays, kAtrPeriodFloor);
        const AtrValues v =
            Failures.Run("DrawAtr", [&] { return DrawAtr(g, target(), ci.AtrDays, ci.AtrIp, ci.AtrPerc); });
        oscLegend(
            ci.AtrPerc
                ? "ATRP " + I(ci.AtrDays) + " = " + F("%.2f", v.Value) + "% / (Atr=" + F("%.2f", v.TrueRange) + ")"
                : "ATR " + I(ci.AtrDays) + " = " + F("%.2f", v.Value) + "% / (Tr=" + F("%.2f", v.TrueRange) + ")",
            first);
        nextPane();
    }
    if (ci.Obos) {
        RaisePeriod(ci.ObosDays, kObosPeriodFloor);
        const double v = Failures.Run("DrawObos", [&] { return DrawObos(g, target(), ci.ObosDays); });
        oscLegend("OBOS " + I(ci.ObosDays) + " = " + F("%.2f", v), first);
        nextPane();
    }
    if (ci.Dmi) {
        RaisePeriod(ci.DmiDays, kDmiPeriodFloor);
        const DmiValues v = Failures.Run("DrawDmi", [&] { return DrawDmi(g, target(), ci.DmiDays, oscScale); });
        oscLegend("Dmi " + I(ci.DmiDays) + "; ADX = " + F("%.1f", v.Adx) + "; +Di = " + F("%.1f", v.PlusDi) +
                      "; -Di = " + F("%.1f", v.MinusDi),
                  first);
        nextPane();
    }
    if (ci.Cci) {
        RaisePeriod(ci.CciDays, kCciPeriodFloor);
        const double v = Failures.Run("DrawCci", [&] { return DrawCci(g, target(), ci.CciDays); });
        oscLegend("CCI " + I(ci.CciDays) + " = " + F("%.1f", v), first);
        nextPane();
    }
    if (ci.MaStd) {
        Failures.Run("DrawMaStdDev", [&] { return DrawMaStdDev(g, target(), ci.MaStdDays, oscScale); });
        nextPane();
    }
    if (ci.Ultimate) {
        Failures.Run("DrawUltimateOscillator",
                     [&] { return DrawUltimateOscillator(g, target(), ci.UltimateT1, ci.UltimateT2, ci.UltimateT3); });
        oscLegend("Ultimate " + I(ci.UltimateT1) + "\\" + I(ci.UltimateT2) + "\\" + I(ci.UltimateT3), first);
        nextPane();
    }
    if (ci.Detrended) {
        const int v = Failures.Run("DrawDetrended", [&] { return DrawDetrended(g, target(), ci.DetrendedMa); });
        oscLegend("Detrended " + I(ci.DetrendedMa) + " = " + I(v), first);
        nextPane();
    }
    if (ci.Ao) {
        Failures.Run("DrawAoAc AO", [&] { DrawAoAc(g, target(), ci.AoP1, ci.AoP2, 'O'); });
        oscLegend("(AO) " + I(ci.AoP1) + "," + I(ci.AoP2), first);
        nextPane();
    }
    if (ci.Ac) {
        Failures.Run("DrawAoAc AC", [&] { DrawAoAc(g, target(), ci.AcP1, ci.AcP2, 'C'); });
        oscLegend("(AC) " + I(ci.AcP1) + "," + I(ci.AcP2), first);
        nextPane();
    }
    if (ci.Arms) {
        const std::int32_t series = ArmsBreadthSeries(Security.Number);
        const double v =
            series == 0 ? 0 : Failures.Run("DrawArms", [&] { return DrawArms(g, target(), ci.ArmsDays, series); });
        oscLegend("Arms MA " + I(ci.ArmsDays) + " = " + F("%.1f", v), first);
        nextPane();
    }
    if (ci.Bol) {
        SetPenStyle(price, 2);
        Failures.Run("DrawMovingAverage", [&] { return DrawMovingAverage(g, target(), ci.BolDays, clGray); });
        SetPenStyle(price, 0);
        BollingerValues v = Failures.Run(
            "DrawBollingerBands", [&] { return DrawBollingerBands(g, target(), ci.BolDays, ci.BolDevi, ci.BolO); });
        if (Settings.DoubleBollinger)
            Failures.Run("DrawBollingerBands",
                         [&] { return DrawBollingerBands(g, target(), ci.BolDays, ci.BolDevi * 1.5, ci.BolO); });
        legend("Bol U-M-D: " + num(v.Upper) + " - " + num(v.Middle) + " - " + num(v.Lower), first, 0);
        if (ci.BolO) {
            oscLegend("%B = " + F("%.2f", v.PercentB), first);
            WriteLegend(osc, g.PlotLeft + 3, paneTop + PaneHeight / 2, first, "BW = " + F("%.2f", v.Width), true,
                        fontSize);
            nextPane();
        }
    }
    if (ci.Elder) {
        const int half = PaneHeight / 2 - 2;
        Failures.Run("DrawElderRay", [&] {
            DrawElderRay(g, PainterTarget{price, osc, paneTop, half, CsvExport}, ci.ElderDays, 1);
        });
        Failures.Run("DrawElderRay", [&] {
            DrawElderRay(g, PainterTarget{price, osc, paneTop + PaneHeight / 2, half, CsvExport}, ci.ElderDays, 2);
        });
        nextPane();
    }
    OsciMin = oscScale.Low;
    OsciMax = oscScale.High;

    // ---- patterns, sequences, boxes and signals ----
    DrawChartOverlays(price, true);
    if (ci.REZEF || ci.TREND) {
        const bool rising = CurrentSequenceResult == 1;
        CurrentRezefValue_Label->setStyleSheet(rising ? "color: green" : "color: red");
        RezefGroupBox3->setTitle(rising ? QStringLiteral("רצף עולה") : QStringLiteral("רצף יורד"));
        CurrentRezefValue_Label->setText(QString::fromStdString(num(CurrentSequenceValue)));
        RezefGroupBox3->show();
    } else {
        RezefGroupBox3->hide();
    }

    CopyPixels(PriceImage(), CleanImage);
    CleanImageCreated = 1;

    // ---- stored drawing tools ----
    FibGridPrices = {};
    const StoredToolsRequest tools = MakeStoredToolsRequest();
    FibGridPrices = Failures.Run("DrawStoredTools", [&] { return DrawStoredTools(g, price, osc, tools); });

    if (NewsShown) Failures.Run("DataNews_Show", [&] { DataNews_Show(); });
    // The cursor's mark is drawn after the clean copy is taken, so that moving the
    // cursor leaves no mark behind.
    if (CursorOn) Failures.Run("Draw_The_Cursor", [&] { DrawCursorMark(price, -1, -1); });

    PerformanceLabel->setText(QString::fromStdString(F("%f", g.VisibleChangePercent()) + "%"));
    Init_Current_Params();
    Set_Buttons();

    if (ChartReMaximize) {
        ChartReMaximize = 0;
        Frame()->showMaximized();
    }
    if (CrossArmed && !ZoomArmed) {
        PrepareMovingArea(0, 0, PriceImage().width(), PriceImage().height());
        PrepareMovingArea_Oscilator(0, 0, OscillatorImage().width(), OscillatorImage().height());
    }
    if (FibGridPrices[0] != 0 && FibGridPrices[1] != 0 && FibCalcRefresh) {
        FibCalcRefresh = 0;
        FibPanelMode = 'F';
        const auto cell = [this](int row, const std::string& text) {
            auto* item = FiboGrid->item(row, 0);
            if (!item) FiboGrid->setItem(row, 0, item = new QTableWidgetItem);
            item->setText(QString::fromStdString(text));
        };
        cell(0, F("%f", FibGridPrices[0]));
        cell(1, F("%f", FibGridPrices[1]));
        if (FibGridPrices[2] != 0) cell(10, F("%f", FibGridPrices[2]));
        cell(3, "");
        cell(9, "");
        CalculateFibPanel(false);
    }
    if (!CursorOn) Show_VelcartaTrend(g.DateObject(g.LastVisible()).GetDisplayText(IsIntraday == 1));

    // ---- the two alert price levels ----
    const std::pair<double, std::int32_t> levels[] = {{Alerts.PriceLvl, Alerts.PriceDir},
                                                      {Alerts.PriceLvl2, Alerts.PriceDir2}};
    for (const auto& [level, direction] : levels) {
        if (level == 0) continue;
        const TColor color = direction == 1 ? clRed : clGreen;
        const int y = g.PriceToY(level);
        DrawLine(price, g.PlotLeft, y, g.PlotRight, y, color);
        price.Brush.SetStyle(BrushStyle::Clear);
        DrawTextAt(price, g.PlotLeft + 2, y + 1, fontSize, color, FloatToStr(level), kLegendFont);
    }

    GraphImage->update();
    OsciImage->update();
}

// ---- the redraw ----

void TGraphForm::ReDrawGraph() {
    if (!Graph) return;
    // The pixels kept under a preview belong to the picture being replaced.
    PriceSaved.NoRestore = 1;
    OscSaved.NoRestore = 1;
    TStockGraph& g = *Graph;
    const TDateTime now = CurrentDateTime.load();
    if (RangeChanged) {
        if (IsIntraday && Settings.NoFixedTimeRanges == 0) {
            if (const int days = IntradayRedrawDays(IntradayMinutes)) FromDate = now - days;
            if (IntradayMinutes == 1 && std::floor(g.EndDate()) == std::floor(now)) FromDate = std::floor(now);
        }
        g.SetVisibleRange(FromDate, UntilDate);
    }

    GraphDisplay display;
    display.PeriodName = PeriodName;
    display.GridLines = GridLines;
    display.FromDate = FromDate;
    display.UntilDate = UntilDate;
    display.ScaleMode = static_cast<std::uint8_t>(ScaleMode);
    display.GraphKind = GraphKind;
    display.ShowVolumes = ShowVolumes;
    display.ElderBars = ChartIndicators.Elder;
    display.GridCount = Settings.GridCount;
    display.CancelExtremeVolumes = CancelExtremeVolumes;
    g.SetDisplay(display);

    {
        Canvas canvas(PriceImage());
        FillBackground(canvas, 0, 0, PriceImage().width(), PriceImage().height());
        if (ScaleMinMargin != 0) g.SetScaleMin(ScaleMinMargin);
        if (ScaleMaxMargin != 0) g.SetScaleMax(ScaleMaxMargin);
        if (AutoVolumeScale == 0) g.SetMaxVolume(FixedMaxVolume);
        g.Paint(canvas, 1, ScaleMinMargin, ScaleMaxMargin, AutoVolumeScale);
    }

    FromDate = g.FirstVisibleDate();
    UntilDate = g.LastVisibleDate();
    RightEdgeDate = g.XToDate(PriceImage().width() - 1);
    RightBoundDate = RightEdgeDate;
    if (IsIntraday) {
        RightEdgeDate += 100;
        RightBoundDate = UntilDate;
    }

    if (RangeChanged) {
        FromDatePicker->setDate(ToQDate(FromDate));
        UntilDatePicker->setDate(ToQDate(UntilDate));
        RangeChanged = 0;
    }

    SetCaption(true);
    const bool symbolName = Security.Group == 3 || Security.Group == 9;
    Name_Label->setText(QString::fromStdString(symbolName ? Security.Symbol.str() : Security.Name.str()));

    // The drawing pass takes the clean copy itself, once its indicators and overlays
    // are on the picture.
    DrawTechToolsAndGraph();

    if (ChartFromScanner) SuperVelcartaEvents();
}

// ---- the oscillator-pane layout ----

std::uint8_t TGraphForm::Init_CB_Tools() {
    if (FirstSizing) {
        FirstSizing = 0;
        First_Init_Oscilator_Image();
    }
    BuildFinished = 0;
    PU_Beta->setChecked(false);

    const int count = CountOscillatorPanes(ChartIndicators);
    QWidget* frame = Frame();
    if (frame->isMaximized() && count != RememberedPaneCount) {
        frame->showNormal();
        ChartReMaximize = 1;
        RememberedPaneCount = count;
    } else {
        ChartReMaximize = 0;
    }

    const PaneLayout layout = LayOutPanes(count, PaneHeight, BaseHeight, OscPanelHeight, OscillatorScrolling == 1);
    oscAreaHeight_ = layout.ImageVisible ? layout.PanelHeight : 0;
    OscilPanel->setVerticalScrollBarPolicy(layout.Scrolling ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const int imageHeight = layout.ImageVisible ? layout.ImageHeight : std::max(1, OscillatorImage().height());
    OsciImage->resize(PriceImage().width(), imageHeight);
    OsciImage->NewPicture(PriceImage().width(), imageHeight);
    SetWindowHeight(layout.WindowHeight);
    ArrangeControls();

    BuildFinished = 1;
    laidOutHeight_ = WindowHeight();
    return static_cast<std::uint8_t>(std::clamp(count, 0, 255));
}

void TGraphForm::Prepare_Oscilator_Form(std::uint8_t Count) {
    if (Count == 0) return;
    Canvas canvas(OscillatorImage());
    FillBackground(canvas, 0, 0, OscillatorImage().width(), OscillatorImage().height());
    const int x = Graph ? Graph->PlotLeft : 0;
    DrawLine(canvas, x, 1, x, OscillatorAxisBottom(Count, WindowHeight(), Settings.OscillatorSize), clBlack);
}

void TGraphForm::First_Init_Oscilator_Image() {
    OsciImage->resize(PriceImage().width(), 4 * PaneHeight);
    OsciImage->NewPicture(PriceImage().width(), 4 * PaneHeight);
    Prepare_Oscilator_Form(4);
}

// ---- the window's indicators into the parameter block ----

void TGraphForm::Init_Current_Params() {
    if (Hint() != ActiveChartId) return;
    // The zero Ichimoku and Alligator periods get their defaults in the window too.
    ApplyPushDefaults(ChartIndicators);
    TechToolsParams = static_cast<const TechToolsBlock&>(ChartIndicators);
    TechToolsPaletteView view;
    Init_Params(TechToolsParams, view, ChartHooks.ShowTechPaletteValues);
}

// ---- menus and buttons from the window state ----

void TGraphForm::Set_Buttons() {
    const ChartIndicatorSet& c = ChartIndicators;
    const bool english = English();
    if (!IsIntraday) {
        for (QAction* item : MinuteItems()) item->setChecked(false);
        PU_Daily->setChecked(PeriodName == "DAYS" || PeriodName.empty());
        PU_Weekly->setChecked(PeriodName == "WEEKS");
        PU_Monthly->setChecked(PeriodName == "MONTHS");
        PU_Quaterly->setChecked(PeriodName == "QUATERS");
        PU_Yearly->setChecked(PeriodName == "YEARS");
        DWMBut->SetCaption(QString::fromStdString(DwmCaption(PeriodName, english)));
    }
    PU_Vols->setChecked(ShowVolumes != 0);
    PU_Grids->setChecked(GridLines != 0);
    Pu_AutoExport->setChecked(AutoExport != 0);
    PU_Inday_CancelLastVolume->setChecked(CancelExtremeVolumes != 0);

    if (GraphKind == "CANDLES4") {
        for (QAction* item : {PU_Bars, PU_Line, PU_Candles, PU_Pf, PU_Candles4}) item->setChecked(false);
    } else {
        PU_Bars->setChecked(GraphKind == "BARS" || GraphKind.empty());
        PU_Line->setChecked(GraphKind == "CLOSING");
        PU_Candles->setChecked(GraphKind == "CANDLES");
        PU_Pf->setChecked(false);
    }
    LBCBut->SetCaption(QString::fromStdString(LbcCaption(GraphKind, english)));

    PU_RegScale->setChecked(ScaleMode == 0);
    PU_LogScale->setChecked(ScaleMode == 2);
    PU_PercScale->setChecked(ScaleMode == 1);
    CursorBut->SetDown(CursorOn != 0);
    UpDown1->setEnabled(CursorOn != 0);
    Pu_LeftScale->setChecked(ScaleSide == 1);
    Pu_RightScale->setChecked(ScaleSide == 2);

    if (RelativeMode == 3) {
        PU_Yields->setChecked(true);
        for (QAction* item : {PU_Nominal, PU_Dollar, PU_Inf}) item->setChecked(false);
    } else {
        PU_Nominal->setChecked(RelativeMode == 0);
        PU_Dollar->setChecked(RelativeMode == 1);
        PU_Inf->setChecked(RelativeMode == 2);
        PU_Teum_Code->setChecked(RelativeMode > 3);
        PU_Yields->setChecked(false);
        PU_Teum_Code->setText(RelativeMode > 3 ? QString::fromStdString("מתואם לנייר " + IntToStr(RelativeMode))
                                               : QStringLiteral("מתואם לנייר ספציפי"));
    }

    PU_JCS->setChecked(c.JCS != 0);
    SignalsMenu_Jcs->setChecked(c.JCS != 0);
    PU_News->setChecked(NewsShown != 0);
    PU_Rezef->setChecked(c.REZEF != 0);
    SignalsMenu_Rezef->setChecked(c.REZEF != 0);
    RezefBut->SetDown(c.REZEF != 0);
    PU_Trend->setChecked(c.TREND != 0);
    if (ChartHooks.SetTrendButtonDown) ChartHooks.SetTrendButtonDown(c.TREND != 0);
    SignalsMenu_MinMaxAreas->setChecked(c.MINMAXAREAS != 0);
    PU_Darvas->setChecked(c.DARVAS != 0);
    if (ChartHooks.SetDarvasButtonDown) ChartHooks.SetDarvasButtonDown(c.DARVAS != 0);
    SignalsMenu_Buy->setChecked(c.BUYSIGNALS != 0);
    SignalsMenu_BuyClose->setChecked(c.BUYSIGNALSCLOSE != 0);
    SignalsMenu_Sell->setChecked(c.SELLSIGNALS != 0);
    SignalsMenu_SellClose->setChecked(c.SELLSIGNALSCLOSE != 0);
    SignalsBut->SetDown(c.BUYSIGNALS || c.BUYSIGNALSCLOSE || c.SELLSIGNALS || c.SELLSIGNALSCLOSE);
    Ma1CB->setChecked(c.Ma1 != 0);
    MA1Plus->setEnabled(c.Ma1 != 0);
    MA1Minus->setEnabled(c.Ma1 != 0);
    const bool periodTools = c.Rsi || c.Bol || c.Dmi || c.Roc || c.RsiS || c.Stoc || c.StocS;
    ToolsMinusBut->setEnabled(periodTools);
    ToolsPlusBut->setEnabled(periodTools);
    SyncTimePopUp();
}

}  // namespace kvt
