#pragma once
// Indicator values at one bar of a PriceSeries, for the buy/sell overlays, the
// stock report and the chart window's alert check. Bars are the series' 1-based
// bar numbers. Each routine computes only under its guard and otherwise returns 0
// (or zeroed outputs); none keeps state or changes the series.
#include <cstdint>

#include "database/price_series.h"

namespace kvt {

struct BollingerResult {
    double Upper = 0;
    double Lower = 0;
};

struct MacdResult {
    double Macd = 0;
    double Signal = 0;
};

struct DmiResult {
    double PlusDI = 0;
    double MinusDI = 0;
    double Adx = 0;
};

// Mean of Close[Bar-N+1..Bar]; when N < Bar (N 0 gives 0).
double CalcSMA(const PriceSeries& series, std::int32_t bar, std::uint8_t n);
// RSI from the plain sums G and D of the N changes ending at Bar: RS = G / D when D
// is above 0.01, else G; when N < Bar and N < Count.
double CalcRSI(const PriceSeries& series, std::int32_t bar, std::int32_t n);
// The exponential average (2 / (N + 1)) of (close change) x volume from the first
// volume; when N <= Count.
double CalcForceIndex(const PriceSeries& series, std::int32_t bar, std::int32_t n);
// CCI over Bar-N+1..Bar rounded half to even; when 0 < N <= Bar.
std::int32_t CalcCCI(const PriceSeries& series, std::int32_t bar, std::int32_t n);
// Close[Count] / Close[Count-N] x 100; when N < Count (a zero close gives 0).
double CalcMomentum(const PriceSeries& series, std::uint8_t n);
// Bands K population deviations around the N-mean; when N < Bar and N + 1 < Count.
void CalcBollinger(const PriceSeries& series, std::int32_t bar, std::uint8_t n, double k, BollingerResult& result);
// MACD and signal at Bar, both averages seeded with Close[1]; when Long < Bar.
void CalcMACD(const PriceSeries& series, std::int32_t bar, std::int32_t shortN, std::int32_t longN,
              std::int32_t signalN, MacdResult& result);
// %K over N bars with closes in the range; when N < Bar.
double CalcStochasticK(const PriceSeries& series, std::int32_t bar, std::int32_t n);
// +DI, -DI and ADX from bar 2N on, and the ADX at Bar and Bar - 1 rounded to bytes;
// when 1 <= N and 2N < Bar.
void CalcDMI(const PriceSeries& series, std::int32_t bar, std::int32_t n, std::uint8_t& adxRounded,
             std::uint8_t& prevAdxRounded, DmiResult& result);

}  // namespace kvt
