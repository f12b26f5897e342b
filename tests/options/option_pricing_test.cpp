#include "options/option_pricing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvt {
namespace {

constexpr MarketModel kIndex{kIndexMarket, 0};

// The worked example: index market, underlying 1800 and strike 1800 (x 100), 31
// days of 365, rate 5 %, volatility 25 %.
TEST(OptionPricing, WorkedExampleOfTheIndexMarket) {
    const double T = 31.0 / 365.0;
    const OptionFigures call = PriceOption('C', 180000, 180000, T, 0.05, 0.25, 365, kIndex);
    const OptionFigures put = PriceOption('P', 180000, 180000, T, 0.05, 0.25, 365, kIndex);
    EXPECT_NEAR(+call.Value, 5609.88, 0.02);
    EXPECT_NEAR(+put.Value, 4847.11, 0.02);
    EXPECT_NEAR(+call.Delta, 53.77, 0.005);
    EXPECT_NEAR(+put.Delta, 53.77 - 100, 0.005);
}

TEST(OptionPricing, NormalDistributionOfTheFormula) {
    struct Case {
        double x, expected;
    } cases[] = {
        // Tables of the normal distribution (the formula is good to 7.5e-8).
        {0, 0.5}, {1, 0.8413447}, {-1, 0.1586553}, {1.96, 0.9750021}, {-2.5, 0.0062097}, {4, 0.9999683},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(NormalCdf(c.x), c.expected, 1e-7);
        if (c.x != 0) {
            EXPECT_NEAR(NormalCdf(c.x) + NormalCdf(-c.x), 1.0, 1e-15);
        }
    }
    EXPECT_NEAR(NormalDensity(0), 0.3989423, 1e-7);
    EXPECT_NEAR(NormalDensity(1.5), 0.1295176, 1e-7);
}

TEST(OptionPricing, NothingIsPricedWithoutTimeStrikeUnderlyingOrVolatility) {
    struct Case {
        const char* name;
        char kind;
        double S, K, T, sigma;
    } cases[] = {
        {"strike 0", 'C', 180000, 0, 0.1, 0.2},   {"no time", 'C', 180000, 180000, 0, 0.2},
        {"past expiry", 'P', 180000, 180000, -0.1, 0.2}, {"no underlying", 'C', 0, 180000, 0.1, 0.2},
        {"no volatility", 'C', 180000, 180000, 0.1, 0},   {"negative volatility", 'P', 180000, 180000, 0.1, -0.3},
        {"another kind", 'X', 180000, 180000, 0.1, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BlackScholesResult r = BlackScholes(c.kind, c.S, c.K, c.T, 0.05, c.sigma, kIndex);
        EXPECT_FALSE(r.Computed);
        EXPECT_EQ(+r.Value, 0);
        EXPECT_FALSE(PriceOption(c.kind, c.S, c.K, c.T, 0.05, c.sigma, 365, kIndex).Computed);
    }
    // A market other than the two prices nothing but still computes d1 and d2.
    const BlackScholesResult other = BlackScholes('C', 180000, 180000, 0.1, 0.05, 0.2, MarketModel{3, 0});
    EXPECT_TRUE(other.Computed);
    EXPECT_EQ(+other.Value, 0);
}

// Cases over both markets, kinds, moneyness, times and volatilities.
struct GridCase {
    std::uint8_t market;
    double S, K, T, r, rf, sigma;
};

std::vector<GridCase> Grid() {
    std::vector<GridCase> cases;
    for (const double moneyness : {0.85, 0.97, 1.0, 1.03, 1.2})
        for (const double T : {2.0 / 365, 31.0 / 365, 0.5, 2.0})
            for (const double sigma : {0.08, 0.25, 0.6}) {
                cases.push_back({kIndexMarket, 180000, 180000 * moneyness, T, 0.05, 0, sigma});
                cases.push_back({kDollarMarket, 36500, 36500 * moneyness, T, 0.045, 0.02, sigma});
            }
    return cases;
}

TEST(OptionPricing, PutCallParityHoldsInBothMarkets) {
    for (const GridCase& c : Grid()) {
        SCOPED_TRACE(testing::Message() << "market " << +c.market << " K " << c.K << " T " << c.T << " sigma " << c.sigma);
        const MarketModel model{c.market, c.rf};
        const double call = BlackScholes('C', c.S, c.K, c.T, c.r, c.sigma, model).Value;
        const double put = BlackScholes('P', c.S, c.K, c.T, c.r, c.sigma, model).Value;
        const double forward = c.market == kDollarMarket ? c.S * std::exp(-c.rf * c.T) : c.S;
        EXPECT_NEAR(call - put, forward - c.K * std::exp(-c.r * c.T), 1e-6 * c.S);
        EXPECT_GE(call, 0);
        EXPECT_GE(put, 0);
    }
}

// The index market's value with the exact normal distribution.
double ExactValue(char kind, double S, double K, double T, double r, double sigma) {
    const auto N = [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); };
    const double d1 = (std::log(S / K) + (r + sigma * sigma / 2) * T) / (sigma * std::sqrt(T));
    const double d2 = d1 - sigma * std::sqrt(T);
    return kind == 'C' ? S * N(d1) - K * std::exp(-r * T) * N(d2) : K * std::exp(-r * T) * N(-d2) - S * N(-d1);
}

TEST(OptionPricing, ValuesFollowTheExactModelWithinTheFormulasError) {
    for (const GridCase& c : Grid()) {
        if (c.market != kIndexMarket) continue;
        for (const char kind : {'C', 'P'}) {
            SCOPED_TRACE(testing::Message() << kind << " K " << c.K << " T " << c.T << " sigma " << c.sigma);
            // 7.5e-8 of the distribution on each of the two terms.
            EXPECT_NEAR(BlackScholes(kind, c.S, c.K, c.T, c.r, c.sigma, kIndex).Value,
                        ExactValue(kind, c.S, c.K, c.T, c.r, c.sigma), 2 * 7.5e-8 * std::max(c.S, c.K));
        }
    }
}

// The greeks of the index market against central differences of the model's value.
// (The differences are taken of the exact model: those of the approximated
// distribution carry its own wiggle, magnified for options with little time.)
TEST(OptionPricing, GreeksMatchFiniteDifferences) {
    for (const GridCase& c : Grid()) {
        if (c.market != kIndexMarket) continue;
        for (const char kind : {'C', 'P'}) {
            SCOPED_TRACE(testing::Message() << kind << " K " << c.K << " T " << c.T << " sigma " << c.sigma);
            const auto v = [&](double S, double T, double r, double sigma) {
                return ExactValue(kind, S, c.K, T, r, sigma);
            };
            const OptionFigures f = PriceOption(kind, c.S, c.K, c.T, c.r, c.sigma, 365, kIndex);
            // Steps small against the spread of the underlying at expiry.
            const double hS = 1e-3 * c.S * c.sigma * std::sqrt(c.T), hT = c.T * 1e-3, hr = 1e-4, hv = 1e-4;
            const double delta = (v(c.S + hS, c.T, c.r, c.sigma) - v(c.S - hS, c.T, c.r, c.sigma)) / (2 * hS);
            const double gamma =
                (v(c.S + hS, c.T, c.r, c.sigma) - 2 * v(c.S, c.T, c.r, c.sigma) + v(c.S - hS, c.T, c.r, c.sigma)) /
                (hS * hS);
            const double dT = (v(c.S, c.T + hT, c.r, c.sigma) - v(c.S, c.T - hT, c.r, c.sigma)) / (2 * hT);
            const double dr = (v(c.S, c.T, c.r + hr, c.sigma) - v(c.S, c.T, c.r - hr, c.sigma)) / (2 * hr);
            const double dv = (v(c.S, c.T, c.r, c.sigma + hv) - v(c.S, c.T, c.r, c.sigma - hv)) / (2 * hv);
            // Tolerances: the formula's CDF is an approximation (7.5e-8), which the
            // differences magnify; a few thousandths of a unit of each greek.
            EXPECT_NEAR(+f.Delta, delta * 100, 1e-3);
            EXPECT_NEAR(f.Gamma, gamma * 10000, 2e-3 * std::max(1.0, std::fabs(f.Gamma)));
            EXPECT_NEAR(f.Theta, -dT / 365, 2e-3 * std::max(1.0, std::fabs(f.Theta)));
            EXPECT_NEAR(f.Vega, dv / 100, 2e-3 * std::max(1.0, std::fabs(f.Vega)));
            EXPECT_NEAR(f.Rho, dr / 100, 2e-3 * std::max(1.0, std::fabs(f.Rho)));
            if (+f.Value != 0) {
                EXPECT_DOUBLE_EQ(f.Leverage, c.S / +f.Value * +f.Delta / 100);
            }
        }
    }
}

TEST(OptionPricing, ThetaFollowsTheDayBasis) {
    const OptionFigures on365 = PriceOption('C', 180000, 180000, 0.1, 0.05, 0.25, 365, kIndex);
    const OptionFigures on250 = PriceOption('C', 180000, 180000, 0.1, 0.05, 0.25, 250, kIndex);
    EXPECT_NEAR(on250.Theta, on365.Theta * 365 / 250, 1e-9);
}

TEST(OptionPricing, ImpliedVolatilityRecoversTheVolatility) {
    for (const GridCase& c : Grid()) {
        if (c.T < 0.05) continue;  // two days' options carry almost no time value
        const MarketModel model{c.market, c.rf};
        for (const char kind : {'C', 'P'}) {
            SCOPED_TRACE(testing::Message() << kind << " market " << +c.market << " K " << c.K << " T " << c.T
                                            << " sigma " << c.sigma);
            const double price = BlackScholes(kind, c.S, c.K, c.T, c.r, c.sigma, model).Value;
            if (price < 1) continue;
            const SearchResult iv = ImpliedVolatility(kind, c.S, c.K, c.T, c.r, 0.25, price, model);
            EXPECT_LE(iv.Evaluations, kMaxSearchEvaluations);
            if (c.sigma == 0.25) {
                // The value at the start volatility equals the price: no search.
                EXPECT_EQ(+iv.Value, 0);
                continue;
            }
            // The last step raises the volatility until the value is no longer below.
            EXPECT_NEAR(+iv.Value, c.sigma, 1.0001e-4);
        }
    }
}

TEST(OptionPricing, ImpliedUnderlyingRecoversTheUnderlying) {
    for (const char kind : {'C', 'P'})
        for (const double start : {178000.0, 180000.0 - 5, 180000.0 + 355, 183000.0}) {
            SCOPED_TRACE(testing::Message() << kind << " start " << start);
            const double price = BlackScholes(kind, 180000, 181000, 0.1, 0.05, 0.2, kIndex).Value;
            const SearchResult s = ImpliedUnderlying(kind, start, 181000, 0.1, 0.05, 0.2, price, kIndex);
            EXPECT_NEAR(+s.Value, 180000, 1.0);
            EXPECT_LT(s.Evaluations, 200);
        }
}

TEST(OptionPricing, SearchesStopAtTheirBounds) {
    // A price below every model value (under the discounted intrinsic value) has no
    // volatility: the search stops before the volatility reaches its floor.
    const SearchResult low = ImpliedVolatility('C', 180000, 170000, 0.1, 0.05, 0.25, 5000, kIndex);
    EXPECT_EQ(+low.Value, 0);
    EXPECT_LE(low.Evaluations, kMaxSearchEvaluations);
    // A price far above every reachable value ends at the cap of evaluations.
    const SearchResult high = ImpliedVolatility('P', 180000, 180000, 0.1, 0.05, 0.25, 1e9, kIndex);
    EXPECT_EQ(high.Evaluations, kMaxSearchEvaluations);
    const SearchResult under = ImpliedUnderlying('C', 180000, 180000, 0.1, 0.05, 0.25, 1e9, kIndex);
    EXPECT_EQ(under.Evaluations, kMaxSearchEvaluations);
    EXPECT_TRUE(std::isfinite(+under.Value));
}

TEST(OptionPricing, ExpiryValues) {
    struct Case {
        char kind;
        double strike, level, multiplier, expected;
    } cases[] = {
        {'C', 1800, 1850, 100, 5000}, {'C', 1800, 1800, 100, 0}, {'C', 1800, 1750, 100, 0},
        {'P', 1800, 1750, 100, 5000}, {'P', 1800, 1800, 100, 0}, {'P', 1800, 1850, 100, 0},
        {'C', 3700, 3750, 10, 500},   {'P', 3700, 3600, 10, 1000}, {'X', 1800, 1900, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.strike << " at " << c.level);
        EXPECT_EQ(ExpiryValue(c.kind, c.strike, c.level, c.multiplier), c.expected);
    }
}

TEST(OptionPricing, GrowthFactorAndSyntheticValues) {
    EXPECT_NEAR(GrowthFactor(5, 31), std::pow(1 + 5.0 / 36500, 31) - 1, 1e-15);
    EXPECT_NEAR(GrowthFactor(5, 31), 0.0042553, 1e-7);
    EXPECT_EQ(GrowthFactor(5, 0), 0);
    // Prices of the model give back the underlying, near enough for daily compounding.
    const double T = 31.0 / 365;
    for (const double strike : {1750.0, 1800.0, 1850.0}) {
        SCOPED_TRACE(strike);
        const double call = BlackScholes('C', 180000, strike * 100, T, 0.05, 0.25, kIndex).Value;
        const double put = BlackScholes('P', 180000, strike * 100, T, 0.05, 0.25, kIndex).Value;
        const SyntheticValues s = Synthetic(strike, put, call, 5, 31, 100);
        EXPECT_NEAR(s.Underlying, 1800, 0.02);
        EXPECT_NEAR(s.Forward, s.Underlying * (1 + GrowthFactor(5, 31)), 1e-9);
    }
}

}  // namespace
}  // namespace kvt
