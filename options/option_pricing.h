#pragma once
// Option pricing on plain numbers: the normal distribution, the Black-Scholes value
// of the index options and the Garman-Kohlhagen value of the dollar options, the
// greeks in the units the option chain shows, and the two bounded searches for the
// implied volatility and the implied underlying.
//
// Units: S (underlying) and K (strike) in the market's model units (the index
// market prices points x 100, the dollar market the rate x 10000, so that both come
// out in the option's price units); T in years; r, the foreign rate and sigma as
// fractions (0.05 = 5 %). No globals are read here.
#include <cstdint>

namespace kvt {

// The two option markets; any other value prices nothing.
inline constexpr std::uint8_t kIndexMarket = 1;
inline constexpr std::uint8_t kDollarMarket = 2;

// Strikes and underlying levels are points (index) or the rate x 1000 (dollar); the
// model works on them x 100 or x 10.
inline constexpr double MarketMultiplier(std::uint8_t market) { return market == kDollarMarket ? 10.0 : 100.0; }

// Which model and which second rate.
struct MarketModel {
    std::uint8_t Market = kIndexMarket;
    double ForeignRate = 0;  // fraction; the dollar market's rf
};

// Abramowitz and Stegun 26.2.17 (|error| < 7.5e-8).
double NormalCdf(double x);
double NormalDensity(double x);

struct BlackScholesResult {
    double Value = 0;
    double D1 = 0;
    double D2 = 0;
    // False when nothing was computed: K = 0, T <= 0, S <= 0, sigma <= 0 or a kind
    // other than 'C' and 'P' (D1 and D2 then are not meaningful).
    bool Computed = false;
};

// The model value of a call ('C') or put ('P'). A market other than the two gives
// value 0 with D1 and D2 computed.
BlackScholesResult BlackScholes(char kind, double S, double K, double T, double r, double sigma,
                                const MarketModel& model);

// Everything the chain shows of one option at one set of inputs.
struct OptionFigures {
    double Value = 0;
    double D1 = 0;
    double D2 = 0;
    double Delta = 0;     // x 100
    double Gamma = 0;     // x 10000
    double Theta = 0;     // per calendar day of the basis (250 or 365 a year)
    double Vega = 0;      // per volatility point (dV/dsigma / 100)
    double Rho = 0;       // per rate point (dV/dr / 100)
    double Leverage = 0;  // S / V x delta / 100; 0 when V is 0
    bool Computed = false;
};

// The value with its greeks. dayBasis is 250 or 365.
OptionFigures PriceOption(char kind, double S, double K, double T, double r, double sigma, int dayBasis,
                          const MarketModel& model);

// Results of the two searches. Evaluations counts the model values computed.
struct SearchResult {
    double Value = 0;
    int Evaluations = 0;
};

inline constexpr int kMaxSearchEvaluations = 1000;
// The volatility search never walks to a volatility this low or below.
inline constexpr double kMinSearchSigma = 0.0001;

// The volatility at which the model value meets the price, by steps of 0.01, 0.001
// and 0.0001 from startSigma; 0 when the value at startSigma already equals the
// price. Past 1000 evaluations, or when the next step would take sigma to
// kMinSearchSigma or below, the result reached so far is returned.
SearchResult ImpliedVolatility(char kind, double S, double K, double T, double r, double startSigma, double price,
                               const MarketModel& model);

// The underlying (in S units) at which the model value meets the price, by steps of
// 100, 10 and 1 from S; a search stops where the value becomes 0. Past 1000
// evaluations the result reached so far is returned.
SearchResult ImpliedUnderlying(char kind, double S, double K, double T, double r, double sigma, double price,
                               const MarketModel& model);

// The value at expiry of one option at a level (both in strike units), in price
// units: (level - strike) x multiplier for a call above its strike, (strike - level)
// x multiplier for a put below it, else 0 (also for another kind).
double ExpiryValue(char kind, double strike, double level, double multiplier);

// The synthetic forward and underlying of a put and the call of the same strike:
// growth g = (1 + rate / 36500) ^ days - 1; forward = strike - (1 + g) x (put - call)
// / multiplier; underlying = forward / (1 + g). ratePercent in percent.
struct SyntheticValues {
    double Forward = 0;
    double Underlying = 0;
};
double GrowthFactor(double ratePercent, int days);
SyntheticValues Synthetic(double strike, double putLast, double callLast, double ratePercent, int days,
                          double multiplier);

}  // namespace kvt
