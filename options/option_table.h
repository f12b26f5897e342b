#pragma once
// The option table: the options of one market (index options "MAOF", dollar
// options "DOL") taken from the securities master table, with their quotes and
// their model values, and the market parameters that price them. The options
// window rebuilds it when it opens or switches market; the ticker refresh
// re-prices what changed. GUI thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "options/option_pricing.h"
#include "platform/sys/date_time.h"

namespace kvt {

struct OptionEntry {
    std::int32_t Number = 0;
    std::string MonthCode;  // as the master record writes it ("Jan" ... "Dec"), at most 3 characters
    std::string Kind;       // "C" call, "P" put
    double PreviousClose = 0;
    double Last = 0;
    double ChangePercent = 0;
    double High = 0;
    double Low = 0;
    std::int32_t Turnover = 0;       // the day's volume / 1000
    std::int32_t OpenPositions = 0;
    double ImpliedVol = 0;           // fraction
    double Delta = 0;                // x 100
    double Leverage = 0;             // "omega"
    double Gamma = 0;                // x 10000
    double Theta = 0;                // per day
    double Vega = 0;
    double Rho = 0;
    double ModelValue = 0;           // Black-Scholes value in price units
    double PercentFromModel = 0;
    double ImpliedUnder = 0;         // the underlying at which the model meets the last price
    double SyntheticForward = 0;     // puts only
    double SyntheticUnderlying = 0;  // puts only
    std::int32_t Strike = 0;         // points, or the dollar rate x 1000
    std::int32_t DaysToExpiry = 0;   // calendar days, both ends counted
    TDateTime ExpiryDate = 0;
    std::uint8_t Repriced = 0;       // priced since the grids last showed it

    char KindChar() const { return Kind.empty() ? '\0' : Kind.front(); }
};

inline constexpr int kOptionTableCapacity = 500;

// Entries 1..OptionCount; slot 0 stays empty.
inline std::array<OptionEntry, kOptionTableCapacity + 1> OptionTable{};
inline int OptionCount = 0;

// ---- Market parameters ----
inline std::uint8_t OptionMarket = kIndexMarket;
inline std::uint8_t OptionTableReady = 0;
// Index points (market 1) or the dollar rate x 1000 (market 2).
inline double Underlying = 0;
inline double PreviousUnderlying = 0;
// Percent.
inline double InterestRate = 5;
inline double ForeignRate = 1;
inline double IndexVolatility = 25;
inline double DollarVolatility = 7;
inline std::uint8_t Days250 = 0;
inline std::uint8_t UseImpliedIndex = 1;
inline std::uint8_t ForceReprice = 0;
// d1 and d2 of the last model value computed through BlackScholesValue.
inline double LastD1 = 0;
inline double LastD2 = 0;

// The defaults of LoadMarketRates, and the securities whose daily closes give them.
inline constexpr double kDefaultInterestRate = 5;
inline constexpr double kDefaultIndexVolatility = 25;
inline constexpr double kDefaultForeignRate = 1;
inline constexpr double kDefaultDollarVolatility = 7;
inline constexpr std::int32_t kInterestRateNumber = 60000002;
inline constexpr std::int32_t kIndexVolatilityNumber = 60000003;
inline constexpr std::int32_t kForeignRateNumber = 60000004;
inline constexpr std::int32_t kDollarVolatilityNumber = 60000005;
// The underlyings: the Tel Aviv 35 index and the shekel-dollar rate.
inline constexpr std::int32_t kIndexUnderlyingNumber = 1334;
inline constexpr std::int32_t kDollarUnderlyingNumber = 1221;
// The ticker line of the implied index value.
inline constexpr int kImpliedIndexTickerLine = 14;

// ---- The market as the globals describe it ----
MarketModel CurrentMarketModel();
// 100 in the index market, 10 in the dollar market.
double CurrentMultiplier();
// The market's volatility in percent.
double MarketVolatility();
// 250 with Days250, else 365.
int DayBasis();
double YearsOfDays(double days);

// ---- The routines the windows call, over the globals ----
// The model value in the current market (the dollar market with ForeignRate);
// sets LastD1 and LastD2 when it computes them.
double BlackScholesValue(char kind, double S, double K, double T, double r, double sigma);
double ImpliedVolatility(char kind, double S, double K, double T, double r, double startSigma, double price);
double ImpliedUnderlying(char kind, double S, double K, double T, double r, double sigma, double price);
// The entry's value at expiry at a level, x the current market's multiplier.
double ExpiryValue(const OptionEntry& entry, double level);

// The parts of an option's master name: "<series> <month> <strike> <kind>".
struct OptionName {
    std::string MonthCode;
    std::int32_t Strike = 0;
    std::string Kind;
};
// The parts of a name of the market; nullopt for a future ("F" after the month) or a
// strike that is not a whole number.
std::optional<OptionName> ParseOptionName(std::string_view name, std::uint8_t market);

// Sets Underlying for OptionMarket: the index value (the implied index with
// UseImpliedIndex when the ticker has it), or the dollar rate x 1000.
void SetUnderlyingFromMarket();

// Fills the quote fields of an entry (previous close through open positions).
void GetOptionQuote(std::int32_t number, char mode, OptionEntry& entry);
// Computes every model field of an entry; precedingLast is the last price of the call
// of the same strike for a put (0: no synthetic values). Nothing for an entry with
// less than a day to expiry.
void PriceOptionEntry(OptionEntry& entry, double precedingLast);
// The index 1..OptionCount of the entry with that number; OptionCount + 1 when none
// matches (an empty or non-numeric text included).
int FindOptionByNumber(std::string_view numberText);
// The index of the entry of that month, kind and strike; 0 when none.
int FindOption(std::string_view monthCode, std::string_view kind, std::int32_t strike);

// Rebuilds the table for OptionMarket from the master table.
void BuildOptionTable();
// Re-reads every quote and re-prices what moved (everything quoted under ForceReprice).
void RefreshOptionChain();
// Open positions from today's options day file.
void LoadOptionOpenPositions();
// The four market parameters from the closes of their securities (six days back),
// else their defaults.
void LoadMarketRates();

}  // namespace kvt
