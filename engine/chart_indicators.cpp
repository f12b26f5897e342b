/*
 * Keeps the table of a chart's indicators and the lookups and bulk edits that walk it. A row joins
 * switches, parameters with text keys and defaults, the pane it takes, its drawing stage and a
 * function that paints through ChartPass. Small builders put marks on switches and parameters, and
 * the functions at the end read those marks to decide what an erasure, a palette copy or a reset
 * does to a field. The table and the overlay list are built once and stay constant, while the
 * values live in the set or block the caller passes. Within a stage, row order is drawing order.
 */
#include "engine/chart_indicators.h"

#include <cstdint>
#include <string>
#include <type_traits>

#include "database/color_themes.h"
#include "engine/canvas_primitives.h"
#include "engine/chart_drawing.h"
#include "engine/indicator_painters.h"
#include "engine/stock_graph.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"

namespace kvt {

namespace {

using S = ChartIndicatorSet;
using Pane = IndicatorPane;
using Stage = DrawStage;

std::string I(std::int64_t value) { return IntToStr(value); }
std::string F(const char* spec, double value) { return FormatNumber(spec, value); }

// On makes a switch that by itself puts its row on the chart. Option makes one that only changes
// how a drawn row comes out, so Drawn() passes over it. MACD has two of the first kind, BOL has
// one of each.
IndicatorSwitch On(const char* key, std::uint8_t S::*field) { return {key, field, true}; }
IndicatorSwitch Option(const char* key, std::uint8_t S::*field) { return {key, field, false}; }
// The type of the member pointer picks the overload, so a table entry never has to name it. The
// default is held as a double either way, and ResetPaletteParameters casts it back to the field's
// own type.
IndicatorParameter P(const char* name, const char* key, std::int32_t S::*field, double value) {
    return {name, key, field, value};
}
IndicatorParameter P(const char* name, const char* key, double S::*field, double value) {
    return {name, key, field, value};
}
// A parameter, or an option, that the general defaults file sets (DefaultsFileSets).
IndicatorParameter PF(const char* name, const char* key, std::int32_t S::*field, double value) {
    // Only the mark differs from P. DefaultsFileSets reads it and skips the parameters that lack
    // it.
    IndicatorParameter p = P(name, key, field, value);
    p.FromDefaultsFile = true;
    return p;
}
IndicatorParameter PF(const char* name, const char* key, double S::*field, double value) {
    IndicatorParameter p = P(name, key, field, value);
    p.FromDefaultsFile = true;
    return p;
}
// The fourth value is the defaults file mark, which DefaultsFileSets honours for a switch whether
// or not its row is drawn.
IndicatorSwitch OptionF(const char* key, std::uint8_t S::*field) { return {key, field, false, true}; }
IndicatorSwitch KeptOption(const char* key, std::uint8_t S::*field) {
    // TurnPaletteSwitchesOff leaves a switch with this mark as it is. The two ATR options carry
    // it.
    IndicatorSwitch s = Option(key, field);
    s.KeptByPaletteReset = true;
    return s;
}

// Marks for the occasions that turn a switch off (SwitchOff) other than both
// erasures.
IndicatorSwitch OffInGeneralSettings(IndicatorSwitch s) {
    // The marks take the switch by value and return the changed copy, so they nest around On or
    // Option inside the table. This one adds a bit and keeps those already there.
    s.SwitchedOffBy |= kGeneralSettings;
    return s;
}
IndicatorSwitch KeptByToolsErasure(IndicatorSwitch s) {
    // Clears one bit and keeps the rest, so KeptByToolsErasure around OffInGeneralSettings still
    // leaves the general settings bit set. The complement is computed as an int, hence the cast
    // back to 8 bits.
    s.SwitchedOffBy &= static_cast<std::uint8_t>(~kToolsErasure);
    return s;
}
IndicatorSwitch NeverSwitchedOff(IndicatorSwitch s) {
    // With no bit left, the test in TurnSwitchesOff fails on every occasion. A mark that adds a
    // bit must therefore not be wrapped around this one.
    s.SwitchedOffBy = 0;
    return s;
}

// Marks for how the palette treats a parameter (PaletteTake, PaletteReset).
IndicatorParameter TakenAlways(IndicatorParameter p) {
    // The value follows the palette even while the row is off there: a PSAR step edited with PSAR
    // switched off still reaches the window.
    p.Take = PaletteTake::Always;
    return p;
}
IndicatorParameter TakenWhileOnOrSwitched(IndicatorParameter p) {
    // Also lets the value through on the pull that turns the row off. The plain rule, which wants
    // the row to be on in the palette, would hold it back then.
    p.Take = PaletteTake::WhileOnOrSwitched;
    return p;
}
IndicatorParameter ResetTo(double value, IndicatorParameter p) {
    // Take and Reset are separate members, so TakenAlways and ResetTo can nest in either order.
    // The value given here may differ from the default: the VOL MA days default to 13 but reset to
    // 14.
    p.Reset = PaletteReset::ToValue;
    p.ResetValue = value;
    return p;
}
IndicatorParameter KeptOnReset(IndicatorParameter p) {
    // ResetPaletteParameters skips such a parameter, so its current value survives the reset.
    // DefaultOf still reports the default from the table.
    p.Reset = PaletteReset::Kept;
    return p;
}

// A simple or exponential average of the close in line colour `color`.
void Average(ChartPass& p, const char* label, std::int32_t days, std::size_t color, bool ema) {
    // Each of the six averages passes its own slot, 1 to 3 for the simple ones and 4 to 6 for the
    // exponential ones. Slot 1 is also the colour of ChartPass::First(), so MA1 shares it with the
    // legends written in that colour.
    const TColor c = LineColors[color];
    const double value = p.Run("DrawEma", [&] {
        return ema ? DrawEma(p.Graph, p.Target(), days, c) : DrawMovingAverage(p.Graph, p.Target(), days, c);
    });
    // If the painter failed, Run gave 0 and the legend is still written with it, so the places of
    // the later legends do not shift. The exponential labels are two characters longer and move
    // the row 20 further.
    p.Legend(label + I(days) + " : " + p.Num(value), c, ema ? p.D() + 20 : p.D());
}

// The order of the rows is the order of the panes from top to bottom, so a row put in the middle
// pushes the later panes down. The draw functions capture nothing; they get the pass and the
// caller's own set, which they may change. A row that paints in a band has to end with NextPane(),
// otherwise the next row paints over it.
std::vector<ChartIndicator> MakeTable() {
    return {
        // ---- price lines drawn before the panes are laid out ----
        {"MA1", {On("MA1", &S::Ma1)}, {PF("days", "MA1 DAYS", &S::Ma1Days, 5)}, Pane::Price, Stage::BeforePaneLayout,
         "SMA", [](ChartPass& p, S& ci) { Average(p, "MA ", ci.Ma1Days, 1, false); }},
        {"MA2", {On("MA2", &S::Ma2)}, {PF("days", "MA2 DAYS", &S::Ma2Days, 13)}, Pane::Price, Stage::BeforePaneLayout,
         "SMA", [](ChartPass& p, S& ci) { Average(p, "MA ", ci.Ma2Days, 2, false); }},
        {"MA3", {On("MA3", &S::Ma3)}, {PF("days", "MA3 DAYS", &S::Ma3Days, 26)}, Pane::Price, Stage::BeforePaneLayout,
         "SMA", [](ChartPass& p, S& ci) { Average(p, "MA ", ci.Ma3Days, 3, false); }},
        {"EMA1", {On("EMA1", &S::Ema1)}, {PF("days", "EMA1 DAYS", &S::Ema1Days, 5)}, Pane::Price,
         Stage::BeforePaneLayout, "EMA", [](ChartPass& p, S& ci) { Average(p, "EMA1 ", ci.Ema1Days, 4, true); }},
        {"EMA2", {On("EMA2", &S::Ema2)}, {PF("days", "EMA2 DAYS", &S::Ema2Days, 13)}, Pane::Price,
         Stage::BeforePaneLayout, "EMA", [](ChartPass& p, S& ci) { Average(p, "EMA2 ", ci.Ema2Days, 5, true); }},
        {"EMA3", {On("EMA3", &S::Ema3)}, {PF("days", "EMA3 DAYS", &S::Ema3Days, 50)}, Pane::Price,
         Stage::BeforePaneLayout, "EMA", [](ChartPass& p, S& ci) { Average(p, "EMA3 ", ci.Ema3Days, 6, true); }},
        {"MAONMA",
         {OffInGeneralSettings(On("MAONMA", &S::MaOnMa))},
         {P("first days", "MA MAONMA 1ST DAYS", &S::MaOnMaFirstDays, 13),
          P("second days", "MA MAONMA 2ND DAYS", &S::MaOnMaSecondDays, 5)},
         Pane::Price, Stage::BeforePaneLayout, "MaOnMa",
         [](ChartPass& p, S& ci) {
             // The painter returns nothing, so the legends can show only the day counts. Their
             // fixed steps of 45 and 70 move the row by 115, whatever D() is.
             p.Run("DrawMaOnMa", [&] { DrawMaOnMa(p.Graph, p.Target(), ci.MaOnMaFirstDays, ci.MaOnMaSecondDays); });
             p.Legend("MA " + I(ci.MaOnMaFirstDays), clGreen, 45);
             p.Legend("MA on MA " + I(ci.MaOnMaSecondDays), clRed, 70);
         }},
        {"LEAD MA",
         {On("LEAD MA", &S::LeadMa)},
         {P("days", "MA LEAD DAYS", &S::LeadMaDays, 13), P("lead", "MA LEAD DAYS To LEAD", &S::LeadMaLead, 13)},
         Pane::Price, Stage::BeforePaneLayout, "LeadMA",
         [](ChartPass& p, S& ci) {
             p.Run("DrawLeadMa", [&] { DrawLeadMa(p.Graph, p.Target(), ci.LeadMaDays, ci.LeadMaLead); });
             // With a lead of 5 and 20 days the text reads "L.MA 5/20": the lead comes first,
             // while the painter takes the days first. The step is half of D(), divided by 2.0 so
             // that SafeRound and not integer division settles an odd D().
             p.Legend("L.MA " + I(ci.LeadMaLead) + "/" + I(ci.LeadMaDays), p.First(),
                      static_cast<int>(SafeRound(p.D() / 2.0)));
         }},
        {"HIGH LOW MA",
         {OffInGeneralSettings(On("HIGH LOW MA", &S::HighLowMa))},
         {P("days", "HIGH LOW MA DAYS", &S::HighLowMaDays, 13)},
         Pane::Price, Stage::BeforePaneLayout, "HighLowMA",
         [](ChartPass& p, S& ci) {
             // No legend and no step: the price row stays where the previous indicator left it.
             p.Run("DrawHighLowMa", [&] { DrawHighLowMa(p.Graph, p.Target(), ci.HighLowMaDays); });
         }},
        {"MA BANDS",
         {OffInGeneralSettings(On("MA BANDS", &S::MaBands))},
         {P("days", "MA BANDS DAYS", &S::MaBandsDays, 13)}, Pane::Price,
         Stage::BeforePaneLayout, "MaBands",
         [](ChartPass& p, S& ci) { p.Run("DrawMaBands", [&] { DrawMaBands(p.Graph, p.Target(), ci.MaBandsDays); }); }},
        {"MA ENV",
         {OffInGeneralSettings(On("MA ENV", &S::MaEnv))},
         {TakenWhileOnOrSwitched(P("days", "MA ENV DAYS", &S::MaEnvDays, 13)),
          TakenWhileOnOrSwitched(P("percent", "MA ENV STIYA", &S::MaEnvStiya, 5))},
         Pane::Price, Stage::BeforePaneLayout, "MaEnvelope",
         [](ChartPass& p, S& ci) {
             p.Run("DrawMaEnvelope", [&] { DrawMaEnvelope(p.Graph, p.Target(), ci.MaEnvDays, ci.MaEnvStiya); });
             // Only the text rounds the percentage. A setting of 2.4 is labelled 2%, while the
             // painter above got the full 2.4.
             p.Legend("EMA Bands " + I(ci.MaEnvDays) + " / " + I(SafeRound(ci.MaEnvStiya)) + "%", LineColors[4],
                      p.D() + 20);
         }},
        {"VWAP", {OffInGeneralSettings(On("VWAP", &S::Vwap))}, {}, Pane::Price, Stage::BeforePaneLayout, "VWAP",
         [](ChartPass& p, S&) {
             // The painter runs while the text of the legend is being built, so the line is on the
             // canvas before the label is placed.
             p.Legend("VWAP  : " + p.Num(p.Run("DrawVwap", [&] { return DrawVwap(p.Graph, p.Target(), ChartColors[6]); })),
                      ChartColors[9], p.D() + 20);
         }},

        // ---- price bands, channels and stops ----
        {"ICHIMOKU",
         {OffInGeneralSettings(On("ICHIMOKU", &S::Ichimoku)),
          OffInGeneralSettings(OptionF("ICHIMOKUNARROW", &S::IchimokuNarrow))},
         {P("p1", "ICHIMOKU P1", &S::IchimokuP1, 9), P("p2", "ICHIMOKU P2", &S::IchimokuP2, 26),
          P("p3", "ICHIMOKU P3", &S::IchimokuP3, 52)},
         Pane::Price, Stage::AfterPaneLayout, "Ichimoku",
         [](ChartPass& p, S& ci) {
             const IchimokuValues v = p.Run("DrawIchimoku", [&] {
                 // IchimokuColor is passed on from the set but is neither a switch nor a parameter
                 // of this row, so the functions that walk the table do not copy, reset or find
                 // it.
                 return DrawIchimoku(p.Graph, p.Target(), ci.IchimokuP1, ci.IchimokuP2, ci.IchimokuP3, ci.IchimokuColor,
                                     ci.IchimokuNarrow);
             });
             // Two legends share one place of the row, the second 15 below the first. They go
             // through LegendAt, which does not move the row. Their size is the request's font
             // size less 5, not FontSize().
             const int x = p.Row().X(), y = p.Row().Y(), size = p.Request.FontSize - 5;
             p.LegendAt(p.Price, x, y, p.First(),
                        "ICHIMOKU: L.SpanA(" + p.Num(v.SpanA) + ") " + "L.SpanB(" + p.Num(v.SpanB) + ") ", false, size);
             p.LegendAt(p.Price, x, y + 15, p.First(),
                        "Conversion(" + p.Num(v.Conversion) + ") " + "Base(" + p.Num(v.Base) + ") ", false, size);
             // Makes up for both LegendAt calls with one wide step. Without it the next price
             // legend would start at the same x.
             p.Row().Advance(5 * p.D());
         }},
        {"ALLIGATOR",
         {OffInGeneralSettings(On("ALLIGATOR", &S::Alligator))},
         {P("jaw days", "ALLIGATOR P1A", &S::AlligatorP1A, 13), P("jaw shift", "ALLIGATOR P1B", &S::AlligatorP1B, 8),
          P("teeth days", "ALLIGATOR P2A", &S::AlligatorP2A, 8),
          P("teeth shift", "ALLIGATOR P2B", &S::AlligatorP2B, 5),
          P("lips days", "ALLIGATOR P3A", &S::AlligatorP3A, 5), P("lips shift", "ALLIGATOR P3B", &S::AlligatorP3B, 3)},
         Pane::PriceAndBand, Stage::AfterPaneLayout, "Gator",
         [](ChartPass& p, S& ci) {
             p.Run("DrawAlligator", [&] {
                 DrawAlligator(p.Graph, p.Target(), 1, 1, ci.AlligatorP1A, ci.AlligatorP1B, ci.AlligatorP2A,
                               ci.AlligatorP2B, ci.AlligatorP3A, ci.AlligatorP3B);
             });
             // Placed one pixel below the top of the band, where OscLegend would write right at
             // the top.
             p.LegendAt(p.Oscillator(), p.Graph.PlotLeft + 3, p.PaneTop() + 1, p.First(),
                        "GATOR (" + I(ci.AlligatorP1A) + "," + I(ci.AlligatorP1B) + ")(" + I(ci.AlligatorP2A) + "," +
                            I(ci.AlligatorP2B) + ")(" + I(ci.AlligatorP3A) + "," + I(ci.AlligatorP3B) + ")",
                        true, p.FontSize());
             // The price row moves on as well, although this row wrote its legend on the
             // oscillator canvas.
             p.Row().Advance(2 * p.D());
             // The row is PriceAndBand, so TakesPane reports a pane for it whenever it is drawn,
             // and the band has to be closed here to keep the later panes in step.
             p.NextPane();
         }},
        {"ACCEL",
         {On("ACCEL", &S::Accel)},
         {P("days", "ACCELERATION P1", &S::AccelDays, 20), P("factor", "ACCELERATION FACTOR", &S::AccelFactor, 0.001)},
         Pane::Price, Stage::AfterPaneLayout, "AccelerationBands",
         [](ChartPass& p, S& ci) {
             const BandPair v = p.Run("DrawAccelerationBands", [&] {
                 return DrawAccelerationBands(p.Graph, p.Target(), ci.AccelDays, ci.AccelFactor);
             });
             // Takes x from the row but a fixed y of 1, whatever Y() the row has reached. LegendAt
             // leaves the row alone, so the step follows by hand.
             p.LegendAt(p.Price, p.Row().X(), 1, p.First(), "Accel. U-D: " + p.Num(v.Upper) + " - " + F("%f", v.Lower),
                        false, p.FontSize());
             p.Row().Advance(2 * p.D());
         }},
        {"KELTNER",
         {OffInGeneralSettings(On("KELTNER", &S::Keltner))},
         {P("average days", "KELTNER MA DAYS", &S::KeltnerMaDays, 20),
          P("range days", "KELTNER ATR DAYS", &S::KeltnerAtrDays, 10),
          P("multiple", "KELTNER ATR", &S::KeltnerAtr, 1.5)},
         Pane::Price, Stage::AfterPaneLayout, "Keltner",
         [](ChartPass& p, S& ci) {
             const BandPair v = p.Run("DrawKeltnerChannels", [&] {
                 return DrawKeltnerChannels(p.Graph, p.Target(), ci.KeltnerMaDays, ci.KeltnerAtrDays, ci.KeltnerAtr);
             });
             // The multiple stands between the two day counts, unlike in the parameter list: with
             // the defaults the text starts with 20, then 1.5, then 10. Colour theme 3 gets gray
             // in place of blue.
             p.Legend("Keltner Channels " + I(ci.KeltnerMaDays) + "\\" + FloatToStr(ci.KeltnerAtr) + "\\" +
                          I(ci.KeltnerAtrDays) + ": " + F("%f", v.Upper) + " - " + F("%f", v.Lower),
                      p.Request.ColorTheme == 3 ? clGray : clBlue, 3 * p.D());
         }},
        {"JBB", {OffInGeneralSettings(On("JBB", &S::Jbb))}, {P("days", "JBB MA DAYS", &S::JbbMaDays, 13)}, Pane::Price,
         Stage::AfterPaneLayout, "JBB",
         [](ChartPass& p, S& ci) {
             const auto v = p.Run("DrawJbb", [&] { return DrawJbb(p.Graph, p.Target(), ci.JbbMaDays); });
             p.Legend("JBB: " + I(ci.JbbMaDays) + ": " + F("%f", v[0]) + "-" + F("%f", v[1]) + "-" + F("%f", v[2]) +
                          "-" + F("%f", v[3]),
                      clGreen, 3 * p.D());
         }},
        {"PRICECHANNEL",
         {OffInGeneralSettings(On("PRICECHANNEL", &S::PriceChannel))},
         {P("upper days", "PRICECHANNEL DAYS1", &S::PriceChannelDays1, 20),
          P("lower days", "PRICECHANNEL DAYS2", &S::PriceChannelDays2, 20)},
         Pane::Price, Stage::AfterPaneLayout, "PriceChannel",
         [](ChartPass& p, S& ci) {
             const BandPair v = p.Run("DrawPriceChannel", [&] {
                 return DrawPriceChannel(p.Graph, p.Target(), ci.PriceChannelDays1, ci.PriceChannelDays2);
             });
             // The two sides can look back over different numbers of days, so the label gives
             // both, upper first.
             p.Legend("P.Chan " + I(ci.PriceChannelDays1) + "/" + I(ci.PriceChannelDays2) + " U-D: " +
                          F("%f", v.Upper) + " - " + F("%f", v.Lower),
                      p.First(), 3 * p.D());
         }},
        {"PSAR",
         {On("PSAR", &S::Psar)},
         {TakenAlways(PF("step", "PSAR INC", &S::PsarInc, 0.02)), TakenAlways(PF("maximum", "PSAR MAX", &S::PsarMax, 0.2))},
         Pane::Price, Stage::AfterPaneLayout, "PSAR",
         [](ChartPass& p, S& ci) {
             const double v =
                 p.Run("DrawPsar", [&] { return DrawPsar(p.Graph, p.Target(), clRed, ci.PsarInc, ci.PsarMax); });
             p.Legend("PSAR " + FloatToStr(ci.PsarInc) + "/" + FloatToStr(ci.PsarMax) + ":" + F("%f", v), clRed,
                      p.D() + 50);
         }},
        {"VSTOP",
         {On("VSTOP", &S::Vstop)},
         {TakenAlways(PF("period", "VSTOP PERIOD", &S::VstopPeriod, 20)),
          TakenAlways(PF("multiple", "VSTOP MFACTOR", &S::VstopMFactor, 2))},
         Pane::Price, Stage::AfterPaneLayout, "VSTOP",
         [](ChartPass& p, S& ci) {
             const double v = p.Run("DrawVstop", [&] {
                 return DrawVstop(p.Graph, p.Target(), ci.VstopPeriod, clRed, ci.VstopMFactor);
             });
             p.Legend("VSTOP " + I(ci.VstopPeriod) + "/" + FloatToStr(ci.VstopMFactor) + " : " + F("%f", v),
                      p.First(), p.D());
         }},
        {"VOL MA",
         {OffInGeneralSettings(On("VOL MA", &S::VolMa))},
         {TakenAlways(ResetTo(14, P("days", "VOLMA MA DAYS", &S::VolMaDays, 13)))}, Pane::Price,
         Stage::AfterPaneLayout, "VolumeSMA",
         [](ChartPass& p, S& ci) {
             // The average of the volumes belongs to their band.
             const PaneScope band(p.Price, p.Graph.Labels, p.Graph.VolumePlot(p.Price.Width()));
             // The scope object above lives until this function returns, so the painter and the
             // legend after it both work inside the volume band. Moving either out of this
             // function would put it back under the price pane's scope.
             const double v = p.Run("DrawVolumeMovingAverage", [&] {
                 return DrawVolumeMovingAverage(p.Graph, p.Target(), ci.VolMaDays, DrawingColor);
             });
             // Stands 80 percent down the image, at 480 on a canvas 600 high, and at the left edge
             // of the plot. It does not use the price row, so nothing is advanced.
             p.LegendAt(p.Price, p.Graph.PlotLeft + 3, static_cast<int>(SafeRound(0.8 * p.Price.Height())),
                        DrawingColor, "Vol Ma. " + I(ci.VolMaDays) + " : " + F("%f", v), false, p.FontSize());
         }},
        {"SAFEZONE",
         {OffInGeneralSettings(On("SAFEZONE", &S::SafeZone))},
         {TakenAlways(ResetTo(20, P("days", "SAFEZONE DAYS", &S::SafeZoneDays, 10))),
          TakenAlways(P("coefficient", "SAFEZONE NUMOFDNPN", &S::SafeZoneNumOfDnPn, 2))},
         Pane::Price, Stage::AfterPaneLayout, "SafeZone",
         [](ChartPass& p, S& ci) {
             p.Run("DrawSafeZoneStop",
                   [&] { DrawSafeZoneStop(p.Graph, p.Target(), ci.SafeZoneDays, ci.SafeZoneNumOfDnPn); });
             p.Legend("SafeZone Stop " + I(ci.SafeZoneDays), DrawingColor, p.D());
         }},
        {"CHANDELIER",
         {OffInGeneralSettings(On("CHANDELIER", &S::Chandelier))},
         {TakenAlways(ResetTo(20, P("days", "CHANDELIER DAYS", &S::ChandelierDays, 10))),
          TakenAlways(P("atrs", "CHANDELIER NUMOFATR", &S::ChandelierNumOfAtr, 3))},
         Pane::Price, Stage::AfterPaneLayout, "Chandelier",
         [](ChartPass& p, S& ci) {
             const std::string v = p.Run("DrawChandelierStop", [&] {
                 return DrawChandelierStop(p.Graph, p.Target(), ci.ChandelierDays, ci.ChandelierNumOfAtr);
             });
             // The painter returns its result as text, already formatted. After a failure that
             // text is empty and the legend ends with the equals sign.
             p.Legend("Chandelier Stop " + I(ci.ChandelierDays) + "," + I(ci.ChandelierNumOfAtr) + "=" + v,
                      DrawingColor, p.D());
         }},
        {"MA AUTO BANDS",
         {KeptByToolsErasure(OffInGeneralSettings(On("MA AUTO BANDS", &S::MaAutoBands)))},
         {TakenWhileOnOrSwitched(KeptOnReset(P("ema days", "MA AUTO BANDS EMA", &S::MaAutoBandsEma, 13))),
          TakenWhileOnOrSwitched(KeptOnReset(P("spare", nullptr, &S::MaAutoBandsSpare, 50))),
          TakenWhileOnOrSwitched(KeptOnReset(P("percent", "MA AUTO BANDS PERC", &S::MaAutoBandsPerc, 90)))},
         Pane::Price, Stage::AfterPaneLayout, "AutoEmaBands",
         [](ChartPass& p, S& ci) {
             const double w = p.Run("DrawAutoEmaBands", [&] {
                 // The spare parameter reaches neither the painter nor the legend. It has no key
                 // either, which is why the key lookups test for null before they compare.
                 return DrawAutoEmaBands(p.Graph, p.Target(), ci.MaAutoBandsEma, ci.MaAutoBandsPerc);
             });
             // The painter returns a fraction, so 0.05 is shown as 5 percent.
             p.Legend("Auto.EMA Bands " + I(ci.MaAutoBandsEma) + "/" + I(ci.MaAutoBandsPerc) + "%" + " -> " +
                          F("%f", w * 100) + "%",
                      LineColors[4], p.D() + 20);
         }},

        // ---- oscillator panes ----
        {"RSI",
         {On("RSI", &S::Rsi)},
         {PF("days", "RSI DAYS", &S::RsiDays, 13), PF("average days", "RSI MAPARAM", &S::RsiMaParam, 5)},
         Pane::Band, Stage::AfterPaneLayout, "RSI",
         [](ChartPass& p, S& ci) {
             // Scale() is the one object in the result, seeded from the request. What this painter
             // leaves in it is what the next painter that takes a scale receives, and what the
             // caller gets back for the next paint. Changing the order of such rows can therefore
             // change their scaling.
             const double v = p.Run("DrawRsi", [&] {
                 return DrawRsi(p.Graph, p.Target(), ci.RsiDays, ci.RsiMaParam, 1, p.Scale());
             });
             p.OscLegend("RSI " + I(ci.RsiDays) + "/" + I(ci.RsiMaParam) + " = " + F("%.1f", v), p.First());
             // Has to come last: Target() and OscLegend() both read the current pane top, so
             // anything drawn after this call lands in the next band.
             p.NextPane();
         }},
        {"RSI S",
         {On("RSI S", &S::RsiS)},
         {P("days", "RSI DAYS", &S::RsiDays, 13), P("average days", "RSI MAPARAM", &S::RsiMaParam, 5)},
         Pane::Band, Stage::AfterPaneLayout, "SmoothedRSI",
         [](ChartPass& p, S& ci) {
             // Reads the same two fields as the RSI row. With both rows on there are two panes
             // with one pair of settings, and a change to the days moves both.
             const double v = p.Run("DrawSmoothedRsi", [&] {
                 return DrawSmoothedRsi(p.Graph, p.Target(), ci.RsiDays, ci.RsiMaParam, 1, p.Scale());
             });
             p.OscLegend("Sm.RSI " + I(ci.RsiDays) + "/" + I(ci.RsiMaParam) + " = " + F("%.1f", v), p.First());
             p.NextPane();
         }},
        {"OBV", {OffInGeneralSettings(On("OBV", &S::Obv))}, {}, Pane::Band, Stage::AfterPaneLayout, "OBV",
         [](ChartPass& p, S&) {
             p.Run("DrawObv", [&] { DrawObv(p.Graph, p.Target()); });
             p.OscLegend("OBV", ChartColors[9]);
             p.NextPane();
         }},
        {"MACD",
         {On("MACD", &S::Macd), On("MACD HIS", &S::MacdHis)},
         {PF("short days", "MACD SHORT DAYS", &S::MacdShortDays, 8),
          PF("long days", "MACD LONG DAYS", &S::MacdLongDays, 17),
          PF("signal days", "MACD MA DAYS", &S::MacdMaDays, 9)},
         Pane::Band, Stage::AfterPaneLayout, "MACD",
         [](ChartPass& p, S& ci) {
             // Either of the two switches brings the row onto the chart, so the painter gets both
             // flags to know what to draw. It returns a value that is dropped here, and the legend
             // names only the short and long days, "MACD 8/17" with the defaults.
             p.Run("DrawMacd", [&] {
                 return DrawMacd(p.Graph, p.Target(), ci.MacdShortDays, ci.MacdLongDays, ci.MacdMaDays, ci.Macd,
                                 ci.MacdHis, 1);
             });
             p.OscLegend("MACD " + I(ci.MacdShortDays) + "/" + I(ci.MacdLongDays), p.First());
             p.NextPane();
         }},
        {"ROC", {On("ROC", &S::Roc)}, {PF("days", "ROC DAYS", &S::RocDays, 13)}, Pane::Band, Stage::AfterPaneLayout,
         "ROC",
         [](ChartPass& p, S& ci) {
             const double v = p.Run("DrawRoc", [&] { return DrawRoc(p.Graph, p.Target(), ci.RocDays, p.Scale()); });
             p.OscLegend("ROC " + I(ci.RocDays) + " = " + F("%.1f", v), p.First());
             p.NextPane();
         }},
        {"STOC",
         {On("STOC", &S::Stoc)},
         {PF("days", "STOC DAYS", &S::StocDays, 13), PF("d days", "STOC D DAYS", &S::StocDDays, 3)},
         Pane::Band, Stage::AfterPaneLayout, "Stochastic",
         [](ChartPass& p, S& ci) {
             const double v = p.Run("DrawStochastic", [&] {
                 return DrawStochastic(p.Graph, p.Target(), ci.StocDays, ci.StocDDays, 0, p.Scale());
             });
             p.OscLegend("Stoc. " + I(ci.StocDays) + "/" + I(ci.StocDDays) + " = " + F("%.1f", v), p.First());
             p.NextPane();
         }},
        {"STOC S",
         {On("STOC S", &S::StocS)},
         {PF("days", "STOC DAYS", &S::StocDays, 13), PF("d days", "STOC D DAYS", &S::StocDDays, 3)},
         Pane::Band, Stage::AfterPaneLayout, "Stochastic",
         [](ChartPass& p, S& ci) {
             // Shares the painter and the fields of the STOC row and differs in the flag 1 in
             // place of 0. The source text differs too, so a failure can be told from one of the
             // STOC row.
             const double v = p.Run("DrawStochastic slow", [&] {
                 return DrawStochastic(p.Graph, p.Target(), ci.StocDays, ci.StocDDays, 1, p.Scale());
             });
             p.OscLegend("Slow Stoc. " + I(ci.StocDays) + "/" + I(ci.StocDDays) + " = " + F("%.1f", v), p.First());
             p.NextPane();
         }},
        {"FORCE",
         {On("FORCE", &S::Force)},
         {ResetTo(14, PF("days", "FORCE DAYS", &S::ForceDays, 5)), KeptOnReset(PF("type", "FORCE TYPE", &S::ForceType, 0))},
         Pane::Band, Stage::AfterPaneLayout, "ForceIndex",
         [](ChartPass& p, S& ci) {
             // Only type 2 selects 1 for the painter. Type 0, the default, and any other value
             // select 0.
             p.Run("DrawForceIndex",
                   [&] { return DrawForceIndex(p.Graph, p.Target(), ci.ForceDays, ci.ForceType == 2 ? 1 : 0); });
             p.OscLegend("Force " + I(ci.ForceDays), p.First());
             p.NextPane();
         }},
        {"VA",
         {OffInGeneralSettings(On("VA", &S::Va))},
         {ResetTo(14, P("days", "VA DAYS", &S::VaDays, 13))}, Pane::Band, Stage::AfterPaneLayout,
         "VolumeAccumulation",
         [](ChartPass& p, S& ci) {
             p.Run("DrawVolumeAccumulation", [&] { DrawVolumeAccumulation(p.Graph, p.Target(), ci.VaDays); });
             p.OscLegend("V.A. " + I(ci.VaDays), p.First());
             p.NextPane();
         }},
        {"ACDS", {OffInGeneralSettings(On("ACDS", &S::Acds))}, {P("days", "ACDS DAYS", &S::AcdsDays, 5)}, Pane::Band,
         Stage::AfterPaneLayout, "AccumulationDistribution",
         [](ChartPass& p, S& ci) {
             const double v = p.Run("DrawAccumulationDistribution",
                                    [&] { return DrawAccumulationDistribution(p.Graph, p.Target(), ci.AcdsDays); });
             p.OscLegend("Accumulation Distribution (" + I(ci.AcdsDays) + ")= " + F("%.2f", v), p.First());
             p.NextPane();
         }},
        {"MFI",
         {OffInGeneralSettings(On("MFI", &S::Mfi))},
         {P("days", "MFI DAYS", &S::MfiDays, 14)}, Pane::Band, Stage::AfterPaneLayout,
         "MFI",
         [](ChartPass& p, S& ci) {
             const double v = p.Run("DrawMfi", [&] { return DrawMfi(p.Graph, p.Target(), ci.MfiDays); });
             p.OscLegend("MFI " + I(ci.MfiDays) + " = " + F("%.1f", v), p.First());
             p.NextPane();
         }},
        {"CMF",
         {OffInGeneralSettings(On("CMF", &S::Cmf))},
         {P("days", "CMF DAYS", &S::CmfDays, 20)}, Pane::Band, Stage::AfterPaneLayout,
         "CMF",
         [](ChartPass& p, S& ci) {
             const double v = p.Run("DrawCmf", [&] { return DrawCmf(p.Graph, p.Target(), ci.CmfDays); });
             p.OscLegend("CMF " + I(ci.CmfDays) + " = " + F("%.3f", v), p.First());
             p.NextPane();
         }},
        {"WR",
         {OffInGeneralSettings(On("WR", &S::Wr))},
         {KeptOnReset(P("days", "WR DAYS", &S::WrDays, 14))}, Pane::Band, Stage::AfterPaneLayout,
         "WilliamsR",
         [](ChartPass& p, S& ci) {
             const double v = p.Run("DrawWilliamsR", [&] { return DrawWilliamsR(p.Graph, p.Target(), ci.WrDays); });
             p.OscLegend("W%R " + I(ci.WrDays) + " = " + F("%.1f", v), p.First());
             p.NextPane();
         }},
        {"ATR",
         {OffInGeneralSettings(On("ATR", &S::Atr)),
          NeverSwitchedOff(KeptOption("ATRIP", &S::AtrIp)), NeverSwitchedOff(KeptOption("ATRPERC", &S::AtrPerc))},
         {KeptOnReset(P("days", "ATR DAYS", &S::AtrDays, 20))},
         Pane::Band, Stage::AfterPaneLayout, "ATR",
         [](ChartPass& p, S& ci) {
             // Has to run before the painter and the legend, so that both work with the raised
             // period. The change is made in the caller's set and is still there after the pass.
             RaisePeriod(ci.AtrDays, kAtrPeriodFloor);
             const AtrValues v =
                 p.Run("DrawAtr", [&] { return DrawAtr(p.Graph, p.Target(), ci.AtrDays, ci.AtrIp, ci.AtrPerc); });
             // AtrPerc picks the whole text, with the label ATRP or ATR. Both forms show Value
             // first and TrueRange in the brackets. AtrIp goes to the painter only and leaves no
             // trace in the legend.
             p.OscLegend(ci.AtrPerc ? "ATRP " + I(ci.AtrDays) + " = " + F("%.2f", v.Value) +
                                          "% / (Atr=" + F("%.2f", v.TrueRange) + ")"
                                    : "ATR " + I(ci.AtrDays) + " = " + F("%.2f", v.Value) + "% / (Tr=" +
                                          F("%.2f", v.TrueRange) + ")",
                         p.First());
             p.NextPane();
         }},
        {"OBOS",
         {OffInGeneralSettings(On("OBOS", &S::Obos))},
         {KeptOnReset(P("days", "OBOS DAYS", &S::ObosDays, 14))}, Pane::Band,
         Stage::AfterPaneLayout, "OBOS",
         [](ChartPass& p, S& ci) {
             RaisePeriod(ci.ObosDays, kObosPeriodFloor);
             const double v = p.Run("DrawObos", [&] { return DrawObos(p.Graph, p.Target(), ci.ObosDays); });
             p.OscLegend("OBOS " + I(ci.ObosDays) + " = " + F("%.2f", v), p.First());
             p.NextPane();
         }},
        {"DMI", {On("DMI", &S::Dmi)}, {PF("days", "DMI DAYS", &S::DmiDays, 14)}, Pane::Band, Stage::AfterPaneLayout,
         "DMI",
         [](ChartPass& p, S& ci) {
             RaisePeriod(ci.DmiDays, kDmiPeriodFloor);
             // One call yields the three values of the single legend below; if it fails, all three
             // come from the value-initialised result.
             const DmiValues v =
                 p.Run("DrawDmi", [&] { return DrawDmi(p.Graph, p.Target(), ci.DmiDays, p.Scale()); });
             p.OscLegend("Dmi " + I(ci.DmiDays) + "; ADX = " + F("%.1f", v.Adx) + "; +Di = " + F("%.1f", v.PlusDi) +
                             "; -Di = " + F("%.1f", v.MinusDi),
                         p.First());
             p.NextPane();
         }},
        {"CCI", {On("CCI", &S::Cci)}, {KeptOnReset(PF("days", "CCI DAYS", &S::CciDays, 20))}, Pane::Band, Stage::AfterPaneLayout,
         "CCI",
         [](ChartPass& p, S& ci) {
             RaisePeriod(ci.CciDays, kCciPeriodFloor);
             const double v = p.Run("DrawCci", [&] { return DrawCci(p.Graph, p.Target(), ci.CciDays); });
             p.OscLegend("CCI " + I(ci.CciDays) + " = " + F("%.1f", v), p.First());
             p.NextPane();
         }},
        {"MA STD", {On("MA STD", &S::MaStd)}, {P("days", "MA STD DAYS", &S::MaStdDays, 13)}, Pane::PriceAndBand,
         Stage::AfterPaneLayout, "MaStdDev",
         [](ChartPass& p, S& ci) {
             // The pane is used without a legend being written here, and the painter's return
             // value is dropped. NextPane() is still needed, since the row takes a band.
             p.Run("DrawMaStdDev", [&] { return DrawMaStdDev(p.Graph, p.Target(), ci.MaStdDays, p.Scale()); });
             p.NextPane();
         }},
        {"ULTIMATE",
         {OffInGeneralSettings(On("ULTIMATE", &S::Ultimate))},
         {TakenAlways(P("t1", "ULTIMATE T1", &S::UltimateT1, 7)), TakenAlways(P("t2", "ULTIMATE T2", &S::UltimateT2, 14)),
          TakenAlways(P("t3", "ULTIMATE T3", &S::UltimateT3, 28))},
         Pane::Band, Stage::AfterPaneLayout, "Ultimate",
         [](ChartPass& p, S& ci) {
             p.Run("DrawUltimateOscillator", [&] {
                 return DrawUltimateOscillator(p.Graph, p.Target(), ci.UltimateT1, ci.UltimateT2, ci.UltimateT3);
             });
             p.OscLegend("Ultimate " + I(ci.UltimateT1) + "\\" + I(ci.UltimateT2) + "\\" + I(ci.UltimateT3),
                         p.First());
             p.NextPane();
         }},
        {"DETRENDED",
         {OffInGeneralSettings(On("DETRENDED", &S::Detrended))},
         {TakenAlways(P("days", "DETRENDED MA", &S::DetrendedMa, 14))}, Pane::Band,
         Stage::AfterPaneLayout, "Detrended",
         [](ChartPass& p, S& ci) {
             const int v = p.Run("DrawDetrended", [&] { return DrawDetrended(p.Graph, p.Target(), ci.DetrendedMa); });
             p.OscLegend("Detrended " + I(ci.DetrendedMa) + " = " + I(v), p.First());
             p.NextPane();
         }},
        {"AO",
         {OffInGeneralSettings(On("AO", &S::Ao))},
         {TakenAlways(P("p1", "AO P1", &S::AoP1, 5)), TakenAlways(P("p2", "AO P2", &S::AoP2, 34))}, Pane::Band,
         Stage::AfterPaneLayout, "AoAc",
         [](ChartPass& p, S& ci) {
             // AO and AC use one painter and tell it which of the two to draw by the letter, 'O'
             // here and 'C' in the next row. Each row has its own pair of periods.
             p.Run("DrawAoAc AO", [&] { DrawAoAc(p.Graph, p.Target(), ci.AoP1, ci.AoP2, 'O'); });
             p.OscLegend("(AO) " + I(ci.AoP1) + "," + I(ci.AoP2), p.First());
             p.NextPane();
         }},
        {"AC",
         {OffInGeneralSettings(On("AC", &S::Ac))},
         {TakenAlways(P("p1", "AC P1", &S::AcP1, 5)), TakenAlways(P("p2", "AC P2", &S::AcP2, 34))}, Pane::Band,
         Stage::AfterPaneLayout, "AoAc",
         [](ChartPass& p, S& ci) {
             p.Run("DrawAoAc AC", [&] { DrawAoAc(p.Graph, p.Target(), ci.AcP1, ci.AcP2, 'C'); });
             p.OscLegend("(AC) " + I(ci.AcP1) + "," + I(ci.AcP2), p.First());
             p.NextPane();
         }},
        {"ARMS",
         {KeptByToolsErasure(OffInGeneralSettings(On("ARMS", &S::Arms)))},
         {P("days", "ARMS DAYS", &S::ArmsDays, 4)}, Pane::Band,
         Stage::AfterPaneLayout, "",
         [](ChartPass& p, S& ci) {
             const std::int32_t series = p.Request.ArmsSeries;
             // Without a breadth series the painter is not run and the value is 0, but the legend
             // and the pane step still follow. TakesPane looks only at the switch, so skipping the
             // step would leave the panes after this one too high.
             const double v = series == 0 ? 0 : p.Run("DrawArms", [&] {
                 return DrawArms(p.Graph, p.Target(), ci.ArmsDays, series);
             });
             p.OscLegend("Arms MA " + I(ci.ArmsDays) + " = " + F("%.1f", v), p.First());
             p.NextPane();
         }},
        {"BOL",
         {OffInGeneralSettings(On("BOL", &S::Bol)), OffInGeneralSettings(Option("BOL_O", &S::BolO))},
         {PF("days", "BOLINGER DAYS", &S::BolDays, 20), PF("deviations", "BOLINGER DEVI", &S::BolDevi, 2)},
         Pane::PriceAndOptionalBand, Stage::AfterPaneLayout, "Bollinger",
         [](ChartPass& p, S& ci) {
             // The pen style is changed for the middle line only. Run catches a throwing painter,
             // so the line that sets the style back to 0 is reached even after a failure and the
             // bands do not inherit style 2.
             SetPenStyle(p.Price, 2);
             p.Run("DrawMovingAverage", [&] { return DrawMovingAverage(p.Graph, p.Target(), ci.BolDays, clGray); });
             SetPenStyle(p.Price, 0);
             // The legends below show the values of this call. The second, wider band never
             // replaces them.
             BollingerValues v = p.Run("DrawBollingerBands", [&] {
                 return DrawBollingerBands(p.Graph, p.Target(), ci.BolDays, ci.BolDevi, ci.BolO);
             });
             if (p.Request.DoubleBollinger)
                 p.Run("DrawBollingerBands", [&] {
                     // With the default deviation of 2 this band lies at 3. Its result is dropped,
                     // and BolO is handed on as in the first call.
                     return DrawBollingerBands(p.Graph, p.Target(), ci.BolDays, ci.BolDevi * 1.5, ci.BolO);
                 });
             // A step of 0 leaves the row in place. That costs nothing while no later row writes
             // in the price row; one added after this would start at the same x and depend on the
             // search for a free place lower down.
             p.Legend("Bol U-M-D: " + p.Num(v.Upper) + " - " + p.Num(v.Middle) + " - " + p.Num(v.Lower), p.First(),
                      0);
             // The band belongs to the row only with this option on. The condition has to agree
             // with the PriceAndOptionalBand case in TakesPane, or the panes drawn and the panes
             // reported would differ.
             if (ci.BolO) {
                 p.OscLegend("%B = " + F("%.2f", v.PercentB), p.First());
                 // Half a pane below the %B legend: 40 lower in a pane 80 high.
                 p.LegendAt(p.Oscillator(), p.Graph.PlotLeft + 3, p.PaneTop() + p.Request.PaneHeight / 2, p.First(),
                            "BW = " + F("%.2f", v.Width), true, p.FontSize());
                 p.NextPane();
             }
         }},
        {"ELDER", {On("ELDER", &S::Elder)}, {PF("days", "ELDER DAYS", &S::ElderDays, 13)}, Pane::Band,
         Stage::AfterPaneLayout, "ElderRay",
         [](ChartPass& p, S& ci) {
             const int paneHeight = p.Request.PaneHeight;
             // Two painters share one pane. With a height of 80 each gets 38: the first band
             // covers 0 to 37, the second starts at 40, and two pixels stay free below each.
             const int half = paneHeight / 2 - 2;
             p.Run("DrawElderRay",
                   [&] { DrawElderRay(p.Graph, p.TargetAt(p.PaneTop(), half), ci.ElderDays, 1); });
             // Runs even if the first half failed, because each call has its own Run. Both halves
             // note a failure under the same source.
             p.Run("DrawElderRay", [&] {
                 DrawElderRay(p.Graph, p.TargetAt(p.PaneTop() + paneHeight / 2, half), ci.ElderDays, 2);
             });
             // One step for the two halves, since together they make up a single pane.
             p.NextPane();
         }},
    };
}

}  // namespace

// A row is drawn when at least one of its drawing switches is not 0. Options do not count: with
// BOL off and BOL_O on the answer is false. A row whose switches are all options would never be
// drawn.
bool ChartIndicator::Drawn(const ChartIndicatorSet& set) const {
    for (const IndicatorSwitch& s : Switches)
        if (s.Draws && set.*(s.Field) != 0) return true;
    return false;
}

// Looks up the short name within the row, such as "days", not the text key. The name has to match
// exactly; null means the row has no such parameter. The pointer leads into the constant table and
// stays valid.
const IndicatorParameter* ChartIndicator::Param(std::string_view name) const {
    for (const IndicatorParameter& p : Params)
        if (name == p.Name) return &p;
    return nullptr;
}

// Tells whether drawing the row uses up a band, and has to agree with the NextPane() calls of the
// draw functions. A price row or one that is off takes none, and the Band and PriceAndBand kinds
// take one whenever they are drawn.
bool ChartIndicator::TakesPane(const ChartIndicatorSet& set) const {
    if (Pane == IndicatorPane::Price || !Drawn(set)) return false;
    if (Pane != IndicatorPane::PriceAndOptionalBand) return true;
    // What is left is the optional band, which needs every option of the row to be on. BOL has
    // one, so with BOL and BOL_O on the answer is true, and with BOL alone it is false.
    for (const IndicatorSwitch& s : Switches)
        if (!s.Draws && set.*(s.Field) == 0) return false;
    return true;
}

std::span<const ChartIndicator> ChartIndicatorTable() {
    // Built on the first call and then shared by all callers. The spans and pointers handed out
    // lead into this vector, so it must stay const and never be rebuilt.
    static const std::vector<ChartIndicator> table = MakeTable();
    return table;
}

// Switches of the same kind as those in the table but without a row, so the walks over
// ChartIndicatorTable() alone do not see them: neither FieldOfKey nor the palette functions know
// them. TurnSwitchesOff visits them in a loop of its own.
std::span<const IndicatorSwitch> ChartOverlaySwitches() {
    // The overlays are no technical tools: the tools erasure leaves them.
    const auto overlay = [](const char* key, std::uint8_t S::*field) { return KeptByToolsErasure(On(key, field)); };
    static const std::vector<IndicatorSwitch> overlays = {
        overlay("JCS", &S::JCS),
        overlay("REZEF", &S::REZEF),
        overlay("TREND", &S::TREND),
        overlay("BUYSIGNALS", &S::BUYSIGNALS),
        overlay("SELLSIGNALS", &S::SELLSIGNALS),
        overlay("BUYSIGNALSCLOSE", &S::BUYSIGNALSCLOSE),
        overlay("SELLSIGNALSCLOSE", &S::SELLSIGNALSCLOSE),
        OffInGeneralSettings(overlay("DARVAS", &S::DARVAS)),
        OffInGeneralSettings(overlay("MINMAXAREAS", &S::MINMAXAREAS)),
    };
    return overlays;
}

// Clears the switches whose mask shares a bit with the occasion and leaves the parameters as they
// are. On kToolsErasure, for example, ARMS, MA AUTO BANDS and the overlays stay on because their
// bit was removed, and the two ATR options stay on every occasion because their mask is 0.
void TurnSwitchesOff(ChartIndicatorSet& set, SwitchOff occasion) {
    const auto turnOff = [&](const IndicatorSwitch& s) {
        if (s.SwitchedOffBy & occasion) set.*(s.Field) = 0;
    };
    for (const ChartIndicator& row : ChartIndicatorTable())
        for (const IndicatorSwitch& s : row.Switches) turnOff(s);
    for (const IndicatorSwitch& s : ChartOverlaySwitches()) turnOff(s);
}

// The name has to match in full, spaces included: "RSI" and "RSI S" are two rows. Callers have to
// be ready for null.
const ChartIndicator* FindChartIndicator(std::string_view name) {
    for (const ChartIndicator& row : ChartIndicatorTable())
        if (name == row.Name) return &row;
    return nullptr;
}

// Compares member pointers, not names or keys, so the caller needs no text. Where two rows list
// one field, such as RsiDays in RSI and RSI S, the first row answers; their defaults have to be
// kept equal. A field that no row lists gives 0, which cannot be told from a real default of 0.
double DefaultOf(const ParameterField& field) {
    for (const ChartIndicator& row : ChartIndicatorTable())
        for (const IndicatorParameter& p : row.Params)
            if (p.Field == field) return p.Default;
    return 0;
}

// Turns a text key into the field it stands for, be it a switch or a parameter. Keys shared by two
// rows, such as "STOC DAYS", lead to the same field in both, so the first hit is enough. An
// unknown key gives a default-constructed result.
IndicatorField FieldOfKey(std::string_view key) {
    for (const ChartIndicator& row : ChartIndicatorTable()) {
        for (const IndicatorSwitch& s : row.Switches)
            if (key == s.Key) return s.Field;
        // The key is tested first because a parameter may have none, and comparing a string_view
        // with a null pointer is undefined. The visit rewraps the pointer, since a parameter's
        // variant is a different type from the returned one.
        for (const IndicatorParameter& p : row.Params)
            if (p.Key && key == p.Key) return std::visit([](auto field) { return IndicatorField(field); }, p.Field);
    }
    return {};
}

// A marked switch counts at once, but a marked parameter counts only while its row is not drawn.
// "MA1 DAYS" gives true with MA1 off and false with MA1 on, so the value of an average on the
// chart is left alone.
bool DefaultsFileSets(std::string_view key, const ChartIndicatorSet& set) {
    for (const ChartIndicator& row : ChartIndicatorTable()) {
        for (const IndicatorSwitch& s : row.Switches)
            if (s.FromDefaultsFile && key == s.Key) return true;
        for (const IndicatorParameter& p : row.Params) {
            if (!p.FromDefaultsFile || !p.Key || key != p.Key) continue;
            // A drawn row does not end the search, because a later row may list the same key, as
            // STOC and STOC S do.
            if (!row.Drawn(set)) return true;
        }
    }
    return false;
}

namespace {

// Where the block's own fields end inside a class derived from it. Not its size: a
// derived class's first fields may lie in the block's tail padding (clang lays out
// ChartIndicatorSet so, gcc does not), and those are the chart window's own.
std::uintptr_t BlockFieldsEnd() {
    // A char needs no alignment, so the compiler places it at the first byte it allows a derived
    // class to use. If the block's fields end at byte 201 of 208, that is 201 where the padding is
    // reused and 208 where it is not.
    struct Derived : TechToolsBlock {
        char first;
    };
    static const Derived probe{};
    // The cast to the base gives the address of the block inside the probe, so the difference is
    // an offset within the block itself.
    return reinterpret_cast<std::uintptr_t>(&probe.first) -
           reinterpret_cast<std::uintptr_t>(static_cast<const TechToolsBlock*>(&probe));
}

// The palette's field for a field of the indicator set; null for the fields only a
// chart window has.
template <class T>
T TechToolsBlock::*PaletteField(T ChartIndicatorSet::*field) {
    // Only addresses within the probe are used, never its values. Being static, it is constructed
    // once for each field type and not on each call.
    static const ChartIndicatorSet probe{};
    const auto base = reinterpret_cast<std::uintptr_t>(static_cast<const TechToolsBlock*>(&probe));
    const auto at = reinterpret_cast<std::uintptr_t>(&(probe.*field));
    // The end is exclusive: a field that starts exactly there is already the derived class's own.
    // Callers have to test the result for null before they use it.
    if (at < base || at >= base + BlockFieldsEnd()) return nullptr;
    // Turning a member pointer of the derived class into one of the base is defined only if the
    // base holds that member, so the range test has to come first.
    return static_cast<T TechToolsBlock::*>(field);
}

// Copies one field when it differs; true when it did.
template <class T>
bool TakeField(const TechToolsBlock& from, TechToolsBlock& to, T TechToolsBlock::*field) {
    // Accepts a null field as nothing to do, which lets callers pass the result of PaletteField
    // straight in. Equal values count as no change, so pulling twice from the same palette reports
    // false the second time.
    if (!field || to.*field == from.*field) return false;
    to.*field = from.*field;
    return true;
}

}  // namespace

// Brings the palette's switches and, by each parameter's own rule, its values into the window, row
// by row. True means that at least one field of the window now has another value. Fields that lie
// outside the shared block are passed over.
bool PullTechToolsParams(const TechToolsBlock& palette, TechToolsBlock& window) {
    bool changed = false;
    for (const ChartIndicator& row : ChartIndicatorTable()) {
        // Whether the palette shows the row, and whether it turns it on or off,
        // before its switches are taken.
        bool on = false, switched = false;
        // This loop has to finish before the next one copies anything: once the switches are
        // taken, palette and window agree and switched could never become true. Options are left
        // out, so flipping one does not count as switching the row.
        for (const IndicatorSwitch& s : row.Switches) {
            const auto field = PaletteField(s.Field);
            if (!s.Draws || !field) continue;
            on = on || palette.*field != 0;
            switched = switched || palette.*field != window.*field;
        }
        // Switches are copied without conditions, options included, even while the row is off. The
        // |= does not short-circuit, so a change found earlier does not stop the later copies.
        for (const IndicatorSwitch& s : row.Switches) changed |= TakeField(palette, window, PaletteField(s.Field));
        for (const IndicatorParameter& p : row.Params) {
            // With MA1 off in the palette its days stay behind, while the VOL MA days come over
            // regardless. The MA ENV days come over if the row is on in the palette or this pull
            // turns it off; on the next pull with the row still off they stay behind again.
            const bool take = on || p.Take == PaletteTake::Always || (p.Take == PaletteTake::WhileOnOrSwitched && switched);
            if (take) changed |= std::visit([&](auto f) { return TakeField(palette, window, PaletteField(f)); }, p.Field);
        }
    }
    return changed;
}

// Clears the palette's drawing switches and options alike, apart from those marked by KeptOption.
// It does not look at SwitchedOffBy, which only TurnSwitchesOff reads, and it leaves the
// parameters to ResetPaletteParameters.
void TurnPaletteSwitchesOff(TechToolsBlock& block) {
    for (const ChartIndicator& row : ChartIndicatorTable())
        for (const IndicatorSwitch& s : row.Switches)
            if (const auto field = PaletteField(s.Field); field && !s.KeptByPaletteReset) block.*field = 0;
}

// Puts the palette's parameters back without touching a switch. A field listed by two rows is
// written twice, so the reset values of such rows have to agree.
void ResetPaletteParameters(TechToolsBlock& block) {
    for (const ChartIndicator& row : ChartIndicatorTable())
        for (const IndicatorParameter& p : row.Params) {
            if (p.Reset == PaletteReset::Kept) continue;
            // The FORCE days go to 14 although their default is 5, the RSI days go back to their
            // default of 13, and the WR days were skipped above and keep what they had.
            const double value = p.Reset == PaletteReset::ToValue ? p.ResetValue : p.Default;
            std::visit(
                [&](auto f) {
                    using T = std::remove_reference_t<decltype(block.*PaletteField(f))>;
                    // The null test skips parameters outside the palette's block. The use of the
                    // pointer in the type alias above is not evaluated, so a null does no harm
                    // there. The cast drops any fraction when the field is an integer.
                    if (const auto field = PaletteField(f)) block.*field = static_cast<T>(value);
                },
                p.Field);
        }
}

}  // namespace kvt
