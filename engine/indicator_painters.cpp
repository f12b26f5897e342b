// The indicator painters draw nothing yet; each family fills in its routines.
#include "engine/indicator_painters.h"

namespace kvt {

double DrawMovingAverage(TStockGraph&, const PainterTarget&, int, TColor) { return 0; }
double DrawEma(TStockGraph&, const PainterTarget&, int, TColor) { return 0; }
void DrawMaOnMa(TStockGraph&, const PainterTarget&, int, int) {}
void DrawLeadMa(TStockGraph&, const PainterTarget&, int, int) {}
void DrawHighLowMa(TStockGraph&, const PainterTarget&, int) {}
void DrawMaBands(TStockGraph&, const PainterTarget&, int) {}
void DrawMaEnvelope(TStockGraph&, const PainterTarget&, int, double) {}
double DrawVwap(TStockGraph&, const PainterTarget&, TColor) { return 0; }
double DrawVolumeMovingAverage(TStockGraph&, const PainterTarget&, int, TColor) { return 0; }
double DrawAutoEmaBands(TStockGraph&, const PainterTarget&, int, int) { return 0; }

BandPair DrawAccelerationBands(TStockGraph&, const PainterTarget&, int, double) { return {}; }
BandPair DrawKeltnerChannels(TStockGraph&, const PainterTarget&, int, int, double) { return {}; }
std::array<double, 4> DrawJbb(TStockGraph&, const PainterTarget&, int) { return {}; }
BandPair DrawPriceChannel(TStockGraph&, const PainterTarget&, int, int) { return {}; }
IchimokuValues DrawIchimoku(TStockGraph&, const PainterTarget&, int, int, int, TColor, std::uint8_t) { return {}; }
void DrawAlligator(TStockGraph&, const PainterTarget&, std::uint8_t, std::uint8_t, int, int, int, int, int, int) {}
BollingerValues DrawBollingerBands(TStockGraph&, const PainterTarget&, int, double, std::uint8_t) { return {}; }

double DrawPsar(TStockGraph&, const PainterTarget&, TColor, double, double) { return 0; }
double DrawVstop(TStockGraph&, const PainterTarget&, int, TColor, double) { return 0; }
void DrawSafeZoneStop(TStockGraph&, const PainterTarget&, int, int) {}
std::string DrawChandelierStop(TStockGraph&, const PainterTarget&, int, int) { return {}; }

double DrawRsi(TStockGraph&, const PainterTarget&, int, int, std::uint8_t, BandScale&) { return 0; }
double DrawSmoothedRsi(TStockGraph&, const PainterTarget&, int, int, std::uint8_t, BandScale&) { return 0; }
void DrawObv(TStockGraph&, const PainterTarget&) {}
int DrawMacd(TStockGraph&, const PainterTarget&, int, int, int, std::uint8_t, std::uint8_t, std::uint8_t) { return 0; }
double DrawRoc(TStockGraph&, const PainterTarget&, int, BandScale&) { return 0; }
double DrawStochastic(TStockGraph&, const PainterTarget&, int, int, std::uint8_t) { return 0; }
double DrawForceIndex(TStockGraph&, const PainterTarget&, int, std::uint8_t) { return 0; }
void DrawVolumeAccumulation(TStockGraph&, const PainterTarget&, int) {}
double DrawAccumulationDistribution(TStockGraph&, const PainterTarget&, int) { return 0; }
double DrawMfi(TStockGraph&, const PainterTarget&, int) { return 0; }
double DrawCmf(TStockGraph&, const PainterTarget&, int) { return 0; }
double DrawWilliamsR(TStockGraph&, const PainterTarget&, int) { return 0; }
AtrValues DrawAtr(TStockGraph&, const PainterTarget&, int, std::uint8_t, std::uint8_t) { return {}; }
double DrawObos(TStockGraph&, const PainterTarget&, int) { return 0; }
DmiValues DrawDmi(TStockGraph&, const PainterTarget&, int) { return {}; }
double DrawCci(TStockGraph&, const PainterTarget&, int) { return 0; }
double DrawMaStdDev(TStockGraph&, const PainterTarget&, int) { return 0; }
double DrawUltimateOscillator(TStockGraph&, const PainterTarget&, int, int, int) { return 0; }
int DrawDetrended(TStockGraph&, const PainterTarget&, int) { return 0; }
void DrawAoAc(TStockGraph&, const PainterTarget&, int, int, char) {}
void DrawElderRay(TStockGraph&, const PainterTarget&, int, int) {}
double DrawArms(TStockGraph&, const PainterTarget&, int, std::int32_t) { return 0; }

}  // namespace kvt
