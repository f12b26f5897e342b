/*
 * Prices European options with the Black-Scholes formula and inverts it by stepwise search.
 * PriceOption adds the sensitivities to the value from BlackScholes, while ImpliedVolatility and
 * ImpliedUnderlying call it repeatedly through Evaluator, which caps the number of trials. The
 * expiry, growth and synthetic functions at the end are closed formulas that do not use the model.
 */
#include "options/option_pricing.h"

#include <cmath>

namespace kvt {
namespace {

// The published constants of formula 26.2.17.
constexpr double kP = 0.2316419;
constexpr double kB1 = 0.319381530;
constexpr double kB2 = -0.356563782;
constexpr double kB3 = 1.781477937;
constexpr double kB4 = -1.821255978;
constexpr double kB5 = 1.330274429;

bool IsCall(char kind) { return kind == 'C'; }
bool IsPut(char kind) { return kind == 'P'; }

// Counts the model values of one search and stops it past the cap.
class Evaluator {
public:
    Evaluator(char kind, double T, double r, const MarketModel& model) : kind_(kind), T_(T), r_(r), model_(model) {}

    // False once more than kMaxSearchEvaluations values were asked for.
    bool operator()(double S, double K, double sigma, double& value) {
        // The count rises before the test, so the refused call is counted as well and value keeps
        // its previous content; count() takes that extra one off again.
        if (++count_ > kMaxSearchEvaluations) return false;
        value = BlackScholes(kind_, S, K, T_, r_, sigma, model_).Value;
        return true;
    }
    int count() const { return count_ > kMaxSearchEvaluations ? kMaxSearchEvaluations : count_; }

private:
    char kind_;
    double T_, r_;
    MarketModel model_;
    int count_ = 0;
};

}  // namespace

double NormalDensity(double x) { return std::pow(2.718281828, -x * x / 2.0) / std::sqrt(6.283185308); }

double NormalCdf(double x) {
    // The polynomial holds for arguments from 0 up, so it is evaluated at |x| and mirrored for
    // negative x by N(x) = 1 - N(-x).
    const double a = std::fabs(x);
    const double t = 1.0 / (1.0 + kP * a);
    const double poly = t * (kB1 + t * (kB2 + t * (kB3 + t * (kB4 + t * kB5))));
    const double n = 1.0 - NormalDensity(a) * poly;
    return x < 0 ? 1.0 - n : n;
}

BlackScholesResult BlackScholes(char kind, double S, double K, double T, double r, double sigma,
                                const MarketModel& model) {
    // Returned as it is, with Computed unset, when the inputs cannot be priced. The negated
    // comparisons below also turn away NaN, which a test such as T <= 0 would let through.
    BlackScholesResult out;
    // A volatility of 0 or below has no distribution to price by: valued as an
    // option without time.
    if (K == 0 || !(T > 0) || !(S > 0) || !(sigma > 0)) return out;
    if (!IsCall(kind) && !IsPut(kind)) return out;
    const double rf = model.ForeignRate;
    // The drift of the underlying: holding dollars earns the foreign rate, so that rate is
    // deducted from r.
    const double b = model.Market == kDollarMarket ? r - rf : r;
    const double sqrtT = std::sqrt(T);
    out.D1 = (T * (sigma * sigma / 2.0 + b) + std::log(S / K)) / (sigma * sqrtT);
    out.D2 = out.D1 - sigma * sqrtT;
    out.Computed = true;
    const double discount = K * std::exp(-r * T);
    if (model.Market == kIndexMarket) {
        out.Value = IsCall(kind) ? S * NormalCdf(out.D1) - discount * NormalCdf(out.D2)
                                 : discount * NormalCdf(-out.D2) - S * NormalCdf(-out.D1);
    } else if (model.Market == kDollarMarket) {
        const double foreign = S * std::exp(-rf * T);
        out.Value = IsCall(kind) ? foreign * NormalCdf(out.D1) - discount * NormalCdf(out.D2)
                                 : discount * NormalCdf(-out.D2) - foreign * NormalCdf(-out.D1);
    }
    return out;
}

OptionFigures PriceOption(char kind, double S, double K, double T, double r, double sigma, int dayBasis,
                          const MarketModel& model) {
    OptionFigures f;
    const BlackScholesResult bs = BlackScholes(kind, S, K, T, r, sigma, model);
    if (!bs.Computed) return f;
    f.Computed = true;
    f.Value = bs.Value;
    f.D1 = bs.D1;
    f.D2 = bs.D2;
    const bool call = IsCall(kind);
    const double nd1 = NormalCdf(bs.D1);
    const double phi = NormalDensity(bs.D1);
    const double sqrtT = std::sqrt(T);
    const double discount = K * std::exp(-r * T);

    // Expressed in percent: with N(d1) = 0.55 a call gets 55 and the put at the same strike -45.
    f.Delta = call ? nd1 * 100.0 : (nd1 - 1.0) * 100.0;
    const double spread = S * sigma * sqrtT;
    f.Gamma = spread == 0 ? 0.0 : phi / spread * 10000.0;
    const double a = -(phi * S * sigma) / (2.0 * sqrtT);
    const double b = call ? r * discount * NormalCdf(bs.D2) : r * discount * NormalCdf(-bs.D2);
    // A day basis of 0 or less falls back to 365, which also keeps the division below away from
    // zero.
    const double basis = dayBasis > 0 ? dayBasis : 365;
    f.Theta = call ? (a - b) / basis : (a + b) / basis;
    f.Vega = sqrtT * S * phi / 100.0;
    f.Rho = call ? discount * T * NormalCdf(bs.D2) / 100.0 : -discount * T * NormalCdf(-bs.D2) / 100.0;
    // Delta is in percent, hence the division by 100: S 500, value 10 and Delta 50 give 500 / 10 *
    // 0.5 = 25.
    f.Leverage = f.Value != 0 ? S / f.Value * f.Delta / 100.0 : 0.0;
    return f;
}

// Relies on the value rising with sigma and steps past the price in ever finer strides of 0.01,
// 0.001 and 0.0001, turning round after each. An early exit returns the Value set so far.
SearchResult ImpliedVolatility(char kind, double S, double K, double T, double r, double startSigma, double price,
                               const MarketModel& model) {
    SearchResult result;
    Evaluator eval(kind, T, r, model);
    double sigma = startSigma;
    double v = 0;
    const auto finish = [&] {
        result.Evaluations = eval.count();
        return result;
    };
    // Lowering stops before sigma reaches the floor: a price below every model
    // value has no volatility.
    const auto lower = [&](double step) { return sigma - step > kMinSearchSigma; };

    if (!eval(S, K, sigma, v)) return finish();
    if (v > price) {
        while (v > price) {
            if (!lower(0.01)) return finish();
            sigma -= 0.01;
            if (!eval(S, K, sigma, v)) return finish();
        }
        while (v < price) {
            sigma += 0.001;
            if (!eval(S, K, sigma, v)) return finish();
        }
        while (v > price) {
            if (!lower(0.0001)) return finish();
            sigma -= 0.0001;
            if (!eval(S, K, sigma, v)) return finish();
        }
        result.Value = sigma;
    }
    // Not an else: a downward search that ended below the price goes through this ladder too. For
    // a solution of 0.18345 the first ladder ends at 0.1834; this one climbs to 0.1934, drops to
    // 0.1834 and ends at 0.1835.
    if (v < price) {
        while (v < price) {
            sigma += 0.01;
            if (!eval(S, K, sigma, v)) return finish();
        }
        while (v > price) {
            if (!lower(0.001)) return finish();
            sigma -= 0.001;
            if (!eval(S, K, sigma, v)) return finish();
        }
        while (v < price) {
            sigma += 0.0001;
            if (!eval(S, K, sigma, v)) return finish();
        }
        result.Value = sigma;
    }
    return finish();
}

SearchResult ImpliedUnderlying(char kind, double S, double K, double T, double r, double sigma, double price,
                               const MarketModel& model) {
    SearchResult result;
    // The starting level is the answer if the search runs out of evaluations before completing a
    // ladder.
    result.Value = S;
    Evaluator eval(kind, T, r, model);
    const bool put = IsPut(kind);
    // A put's value falls as the underlying rises.
    const auto tooHigh = [&](double v) { return put ? v < price : v > price; };
    // Both tests judge S, not the option's value: a put worth less than the price means that S is
    // too high.
    const auto tooLow = [&](double v) { return put ? v > price : v < price; };
    const auto finish = [&] {
        result.Evaluations = eval.count();
        return result;
    };
    double v = 0;
    if (!eval(S, K, sigma, v)) return finish();
    if (tooHigh(v)) {
        // A model value of zero ends the stepping, since it gives no direction to follow.
        while (tooHigh(v) && v != 0) {
            S -= 100;
            if (!eval(S, K, sigma, v)) return finish();
        }
        while (!tooHigh(v) && v != 0) {
            S += 10;
            if (!eval(S, K, sigma, v)) return finish();
        }
        while (tooHigh(v) && v != 0) {
            S -= 1;
            if (!eval(S, K, sigma, v)) return finish();
        }
        result.Value = S;
    }
    // Follows the first ladder when that ends too low. For a call solved at 1337.5 and started at
    // 1500, the first goes 1300, 1340, 1337 and this one 1437, 1337, 1338.
    if (tooLow(v)) {
        while (tooLow(v) && v != 0) {
            S += 100;
            if (!eval(S, K, sigma, v)) return finish();
        }
        while (!tooLow(v) && v != 0) {
            S -= 10;
            if (!eval(S, K, sigma, v)) return finish();
        }
        while (tooLow(v) && v != 0) {
            S += 1;
            if (!eval(S, K, sigma, v)) return finish();
        }
        result.Value = S;
    }
    return finish();
}

double ExpiryValue(char kind, double strike, double level, double multiplier) {
    if (IsCall(kind)) return level > strike ? (level - strike) * multiplier : 0.0;
    if (IsPut(kind)) return level < strike ? (strike - level) * multiplier : 0.0;
    return 0.0;
}

// Compounds daily; 36500 is 100 percent times 365 days. A rate of 3.65 is 0.0001 a day, about
// 0.0010005 after 10 days.
double GrowthFactor(double ratePercent, int days) { return std::pow(1.0 + ratePercent / 36500.0, days) - 1.0; }

SyntheticValues Synthetic(double strike, double putLast, double callLast, double ratePercent, int days,
                          double multiplier) {
    SyntheticValues s;
    const double g = GrowthFactor(ratePercent, days);
    // Put-call parity solved for the forward; multiplier must not be 0. With strike 500, put 300,
    // call 500, multiplier 100 and no days left, it is 500 + 200 / 100 = 502.
    s.Forward = strike - (1.0 + g) * (putLast - callLast) / multiplier;
    s.Underlying = s.Forward / (1.0 + g);
    return s;
}

}  // namespace kvt
