#pragma once
// The indicator painters of a chart: one routine per technical indicator, each
// computing its values from the bars of a painted series and drawing them onto
// the price image (overlays) or into one band of the oscillator image. The chart
// window calls them after TStockGraph::Paint, so that the visible range, the price
// scale and the x of every visible bar are current, and writes the values they
// return into its legends.
//
// Every routine takes the series and a PainterTarget: the two canvases, the band
// of the oscillator image it may draw in and where the values of an export go. Price-pane
// routines draw on Price only; band routines draw in Oscillator between PaneTop
// and PaneTop + PaneHeight; a few draw on both. The values come from the pure
// math of indicator_math.h; a routine only places and draws them, and puts back
// the settings' line width, ThickLineFlag and the pen styles it changed.
//
// GUI thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/tcolor.h"

namespace kvt {

class Canvas;
class TStockGraph;
struct IndicatorCsvValues;

struct PainterTarget {
    Canvas& Price;
    Canvas& Oscillator;
    int PaneTop = 0;             // top y of the band in the oscillator image
    int PaneHeight = 0;          // the band's height less the 5-pixel gap
    // When set, the values a value export writes are added here (indicator_frame.h);
    // the caller writes them.
    std::vector<IndicatorCsvValues>* Csv = nullptr;
};

// The running scale of a band routine that reports it (the window keeps it as its
// oscillator scale for the next paint).
struct BandScale {
    double Low = 0;
    double High = 0;
};

struct BandPair {
    double Upper = 0;
    double Lower = 0;
};

struct BollingerValues {
    double Upper = 0;
    double Middle = 0;
    double Lower = 0;
    double PercentB = 0;
    double Width = 0;  // band width x 100
};

struct IchimokuValues {
    double SpanB = 0;
    double SpanA = 0;
    double Base = 0;
    double Conversion = 0;
    double LastClose = 0;
};

struct AtrValues {
    double Value = 0;
    double TrueRange = 0;  // the reference value: the true range, or the ATR in percent mode
};

struct DmiValues {
    double Adx = 0;
    double PlusDi = 0;
    double MinusDi = 0;
    double AdxChange = 0;  // percent against the bar before
};

// The moving average on a moving average: its last value, the first average at
// the last visible position and the direction code (1 the second below the first,
// 2 above it, 0 within 0.05 %).
struct MaOnMaValues {
    double Second = 0;
    double First = 0;
    int Direction = 0;
};

// ---- price pane: moving averages ----
double DrawMovingAverage(TStockGraph& graph, const PainterTarget& target, int days, TColor color);
double DrawEma(TStockGraph& graph, const PainterTarget& target, int days, TColor color);
MaOnMaValues DrawMaOnMa(TStockGraph& graph, const PainterTarget& target, int firstDays, int secondDays);
void DrawLeadMa(TStockGraph& graph, const PainterTarget& target, int days, int lead);
void DrawHighLowMa(TStockGraph& graph, const PainterTarget& target, int days);
void DrawMaBands(TStockGraph& graph, const PainterTarget& target, int days);
void DrawMaEnvelope(TStockGraph& graph, const PainterTarget& target, int days, double percent);
double DrawVwap(TStockGraph& graph, const PainterTarget& target, TColor color);
double DrawVolumeMovingAverage(TStockGraph& graph, const PainterTarget& target, int days, TColor color);
// The band width found, as a fraction.
double DrawAutoEmaBands(TStockGraph& graph, const PainterTarget& target, int emaDays, int percent);

// ---- price pane: bands, channels, clouds ----
BandPair DrawAccelerationBands(TStockGraph& graph, const PainterTarget& target, int days, double factor);
BandPair DrawKeltnerChannels(TStockGraph& graph, const PainterTarget& target, int maDays, int atrDays, double multiple);
std::array<double, 4> DrawJbb(TStockGraph& graph, const PainterTarget& target, int days);
BandPair DrawPriceChannel(TStockGraph& graph, const PainterTarget& target, int days1, int days2);
IchimokuValues DrawIchimoku(TStockGraph& graph, const PainterTarget& target, int p1, int p2, int p3,
                            TColor laggingColor, std::uint8_t narrow);
// Lines on the price image and the gator histogram in the band.
void DrawAlligator(TStockGraph& graph, const PainterTarget& target, std::uint8_t histogram, std::uint8_t fractals,
                   int jawDays, int jawShift, int teethDays, int teethShift, int lipsDays, int lipsShift);
// The bands on the price image; with the oscillator flag also %B and the band
// width in the band.
BollingerValues DrawBollingerBands(TStockGraph& graph, const PainterTarget& target, int days, double deviations,
                                   std::uint8_t oscillator);

// ---- price pane: stops ----
double DrawPsar(TStockGraph& graph, const PainterTarget& target, TColor color, double step, double maximum);
double DrawVstop(TStockGraph& graph, const PainterTarget& target, int period, TColor color, double multiple);
void DrawSafeZoneStop(TStockGraph& graph, const PainterTarget& target, int days, int coefficient);
// The stop in force at the last bar, as text.
std::string DrawChandelierStop(TStockGraph& graph, const PainterTarget& target, int days, int atrs);

// ---- oscillator bands ----
double DrawRsi(TStockGraph& graph, const PainterTarget& target, int days, int maDays, std::uint8_t autoScale,
               BandScale& scale);
double DrawSmoothedRsi(TStockGraph& graph, const PainterTarget& target, int days, int maDays, std::uint8_t autoScale,
                       BandScale& scale);
void DrawObv(TStockGraph& graph, const PainterTarget& target);
// 1 when the MACD line ends at or above its signal. The MACD always scales itself;
// autoScale is the window's flag, passed on as it always was.
int DrawMacd(TStockGraph& graph, const PainterTarget& target, int shortDays, int longDays, int signalDays,
             std::uint8_t lines, std::uint8_t histogram, std::uint8_t autoScale);
double DrawRoc(TStockGraph& graph, const PainterTarget& target, int days, BandScale& scale);
double DrawStochastic(TStockGraph& graph, const PainterTarget& target, int days, int dDays, std::uint8_t slow,
                      BandScale& scale);
double DrawForceIndex(TStockGraph& graph, const PainterTarget& target, int days, std::uint8_t histogram);
void DrawVolumeAccumulation(TStockGraph& graph, const PainterTarget& target, int days);
double DrawAccumulationDistribution(TStockGraph& graph, const PainterTarget& target, int days);
double DrawMfi(TStockGraph& graph, const PainterTarget& target, int days);
double DrawCmf(TStockGraph& graph, const PainterTarget& target, int days);
double DrawWilliamsR(TStockGraph& graph, const PainterTarget& target, int days);
AtrValues DrawAtr(TStockGraph& graph, const PainterTarget& target, int days, std::uint8_t previousClose,
                  std::uint8_t percent);
double DrawObos(TStockGraph& graph, const PainterTarget& target, int days);
DmiValues DrawDmi(TStockGraph& graph, const PainterTarget& target, int days, BandScale& scale);
double DrawCci(TStockGraph& graph, const PainterTarget& target, int days);
// The average on the price image, the deviation in the band.
double DrawMaStdDev(TStockGraph& graph, const PainterTarget& target, int days, BandScale& scale);
double DrawUltimateOscillator(TStockGraph& graph, const PainterTarget& target, int t1, int t2, int t3);
int DrawDetrended(TStockGraph& graph, const PainterTarget& target, int days);
// kind 'O' awesome, 'C' accelerator.
void DrawAoAc(TStockGraph& graph, const PainterTarget& target, int p1, int p2, char kind);
// kind 1 bull power, 2 bear power.
void DrawElderRay(TStockGraph& graph, const PainterTarget& target, int days, int kind);
// The days-bar moving average of the Arms index of a breadth series (breadth.h)
// over the visible bars, with its 100 level; the last visible average (0 when the
// breadth file is missing).
double DrawArms(TStockGraph& graph, const PainterTarget& target, int days, std::int32_t breadthSeries);

}  // namespace kvt
