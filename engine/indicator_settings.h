#pragma once
// The indicator settings of a chart: the technical-tools parameter block (the
// indicator switches and periods that the palette and the chart windows share)
// and a chart window's own set, which adds what only the chart window has. Plain
// values, no Qt; the chart window, its settings file, the drawing pass and the
// indicator table read and write them.
#include <cstdint>

#include "platform/sys/tcolor.h"

namespace kvt {

// Field order as the block is laid out: 52 switches, 43 periods, 6 doubles,
// 8 periods, 1 double, 15 periods. Switches are 0 off, 1 on; periods count bars.
struct TechToolsBlock {
    // ---- switches ----
    std::uint8_t Ma1 = 0;
    std::uint8_t Ma2 = 0;
    std::uint8_t Ma3 = 0;
    std::uint8_t Ema1 = 0;
    std::uint8_t Ema2 = 0;
    std::uint8_t Ema3 = 0;
    std::uint8_t Vwap = 0;
    std::uint8_t Rsi = 0;
    std::uint8_t RsiS = 0;
    std::uint8_t Roc = 0;
    std::uint8_t Obv = 0;
    std::uint8_t Stoc = 0;
    std::uint8_t StocS = 0;
    std::uint8_t Dmi = 0;
    std::uint8_t Elder = 0;
    std::uint8_t Acds = 0;
    std::uint8_t Macd = 0;
    std::uint8_t MacdHis = 0;
    std::uint8_t Bol = 0;
    std::uint8_t BolO = 0;
    std::uint8_t Ichimoku = 0;
    std::uint8_t Accel = 0;
    std::uint8_t Alligator = 0;
    std::uint8_t MaOnMa = 0;
    std::uint8_t LeadMa = 0;
    std::uint8_t MaStd = 0;
    std::uint8_t HighLowMa = 0;
    std::uint8_t MaBands = 0;
    std::uint8_t MaEnv = 0;
    std::uint8_t Keltner = 0;
    std::uint8_t PriceChannel = 0;
    std::uint8_t Force = 0;
    std::uint8_t Va = 0;
    std::uint8_t Mfi = 0;
    std::uint8_t Cmf = 0;
    std::uint8_t Wr = 0;
    std::uint8_t Atr = 0;
    std::uint8_t Obos = 0;
    std::uint8_t AtrIp = 0;    // ATR option: the true range includes the previous candle
    std::uint8_t AtrPerc = 0;  // ATR option: shown in percent of the price
    std::uint8_t Cci = 0;
    std::uint8_t Psar = 0;
    std::uint8_t Vstop = 0;
    std::uint8_t VolMa = 0;
    std::uint8_t Ultimate = 0;
    std::uint8_t Detrended = 0;
    std::uint8_t SafeZone = 0;
    std::uint8_t Chandelier = 0;
    std::uint8_t MaAutoBands = 0;
    std::uint8_t Ao = 0;
    std::uint8_t Ac = 0;
    std::uint8_t Jbb = 0;

    // ---- periods ----
    std::int32_t Ma1Days = 0;
    std::int32_t Ma2Days = 0;
    std::int32_t Ma3Days = 0;
    std::int32_t Ema1Days = 0;
    std::int32_t Ema2Days = 0;
    std::int32_t Ema3Days = 0;
    std::int32_t RsiDays = 0;
    std::int32_t RsiMaParam = 0;
    std::int32_t RocDays = 0;
    std::int32_t StocDays = 0;
    std::int32_t DmiDays = 0;
    std::int32_t ElderDays = 0;
    std::int32_t MacdShortDays = 0;
    std::int32_t MacdLongDays = 0;
    std::int32_t MacdMaDays = 0;
    std::int32_t CciDays = 0;
    std::int32_t BolDays = 0;
    std::int32_t IchimokuP1 = 0;
    std::int32_t IchimokuP2 = 0;
    std::int32_t IchimokuP3 = 0;
    std::int32_t AccelDays = 0;
    std::int32_t AlligatorP1A = 0;  // jaw: average period
    std::int32_t AlligatorP1B = 0;  // jaw: shift to the right
    std::int32_t AlligatorP2A = 0;  // teeth
    std::int32_t AlligatorP2B = 0;
    std::int32_t AlligatorP3A = 0;  // lips
    std::int32_t AlligatorP3B = 0;
    std::int32_t MaOnMaFirstDays = 0;
    std::int32_t MaOnMaSecondDays = 0;
    std::int32_t LeadMaDays = 0;
    std::int32_t LeadMaLead = 0;
    std::int32_t MaStdDays = 0;
    std::int32_t HighLowMaDays = 0;
    std::int32_t MaBandsDays = 0;
    std::int32_t MaEnvDays = 0;
    std::int32_t KeltnerMaDays = 0;
    std::int32_t KeltnerAtrDays = 0;
    std::int32_t PriceChannelDays1 = 0;
    std::int32_t PriceChannelDays2 = 0;
    std::int32_t MaAutoBandsEma = 0;
    // Carried between the chart and the palette; nothing draws with it and no file stores it.
    std::int32_t MaAutoBandsSpare = 0;
    std::int32_t MaAutoBandsPerc = 0;
    std::int32_t JbbMaDays = 0;

    // ---- doubles ----
    double BolDevi = 0;
    double AccelFactor = 0;
    double KeltnerAtr = 0;
    double MaEnvStiya = 0;
    double PsarInc = 0;
    double PsarMax = 0;

    // ---- periods ----
    std::int32_t ForceDays = 0;
    std::int32_t MfiDays = 0;
    std::int32_t CmfDays = 0;
    std::int32_t VaDays = 0;
    std::int32_t WrDays = 0;
    std::int32_t AtrDays = 0;
    std::int32_t ObosDays = 0;
    std::int32_t VstopPeriod = 0;

    double VstopMFactor = 0;

    std::int32_t VolMaDays = 0;
    std::int32_t UltimateT1 = 0;
    std::int32_t UltimateT2 = 0;
    std::int32_t UltimateT3 = 0;
    std::int32_t DetrendedMa = 0;
    std::int32_t AoP1 = 0;
    std::int32_t AoP2 = 0;
    std::int32_t AcP1 = 0;
    std::int32_t AcP2 = 0;
    std::int32_t SafeZoneDays = 0;
    std::int32_t SafeZoneNumOfDnPn = 0;
    std::int32_t AcdsDays = 0;
    std::int32_t ChandelierDays = 0;
    std::int32_t ChandelierNumOfAtr = 0;
    std::int32_t ForceType = 0;  // 1 line, 2 histogram

    bool operator==(const TechToolsBlock&) const = default;
};

// The window's own copy of every field of the parameter block, plus the values only
// the chart window has. Copying the TechToolsBlock part to and from TechToolsParams
// is how the window pushes and pulls the palette's values.
struct ChartIndicatorSet : TechToolsBlock {
    std::uint8_t Arms = 0;            // Arms index pane (breadth indices, daily charts)
    std::int32_t ArmsDays = 0;        // its moving-average period
    std::int32_t StocDDays = 0;       // stochastic %D period
    std::uint8_t IchimokuNarrow = 0;  // Ichimoku drawn with thin lines
    TColor IchimokuColor = clGray;    // colour of the Ichimoku lagging span
    std::int32_t DarvasPercentage = 0;
    std::int32_t DarvasCandles = 0;
    // Overlay switches.
    std::uint8_t JCS = 0;          // candlestick patterns
    std::uint8_t REZEF = 0;        // sequences
    std::uint8_t TREND = 0;        // extreme points
    std::uint8_t BUYSIGNALS = 0;
    std::uint8_t SELLSIGNALS = 0;
    std::uint8_t BUYSIGNALSCLOSE = 0;
    std::uint8_t SELLSIGNALSCLOSE = 0;
    std::uint8_t DARVAS = 0;
    std::uint8_t MINMAXAREAS = 0;  // support and resistance areas

    bool operator==(const ChartIndicatorSet&) const = default;
};

// The drawing pass's lower bound of an oscillator's period, applied in that
// oscillator's own pane (an indicator that is off keeps its period): ATR, OBOS and
// DMI periods below 2 become 2, a CCI period below 2 becomes 5.
struct PeriodFloor {
    std::int32_t below;
    std::int32_t raisedTo;
};
inline constexpr PeriodFloor kAtrPeriodFloor{2, 2};
inline constexpr PeriodFloor kObosPeriodFloor{2, 2};
inline constexpr PeriodFloor kDmiPeriodFloor{2, 2};
inline constexpr PeriodFloor kCciPeriodFloor{2, 5};

// Raises a period below its floor; true when it did.
inline bool RaisePeriod(std::int32_t& period, PeriodFloor floor) {
    if (period >= floor.below) return false;
    period = floor.raisedTo;
    return true;
}

}  // namespace kvt
