/*
 * Fills and prices the option table, whose entries and market parameters are globals.
 * BuildOptionTable passes each option through GetOptionQuote and then PriceOptionEntry, because
 * the model figures are compared with the last price just read. The rebuild prices with Underlying
 * and the rates as they stand, so these have to be set for the market beforehand, whereas
 * RefreshOptionChain sets the underlying itself. The order of the entries matters too: a put takes
 * its synthetic values from the entry just before it.
 */
#include "options/option_table.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>

#include "database/day_files.h"
#include "database/day_quotes.h"
#include "database/dates.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "database/ticker_values.h"
#include "platform/sys/number_format.h"

namespace kvt {
namespace {

// A field keeps its value when the model gives no finite number for it.
void SetIfFinite(double& field, double value) {
    if (std::isfinite(value)) field = value;
}

// The text before the next blank, taken off text with the blank.
std::string TakeWord(std::string& text) {
    const std::size_t blank = text.find(' ');
    // With no blank in the text, blank is npos and the whole text becomes the word.
    std::string word = text.substr(0, blank);
    text = blank == std::string::npos ? std::string() : text.substr(blank + 1);
    return word;
}

// A quote price counts only above 1.
double QuotePrice(double price) { return price > 1.0 ? price : 0.0; }

// A series of the month that has come is this month's, its expiry day passed or
// not (the weekly master refresh removes it only later); a series of another month
// expires in that month's next occurrence.
TDateTime SeriesExpiry(int month, int weekday, TDateTime now) {
    int year, thisMonth, day;
    DecodeDate(DatePart(now), year, thisMonth, day);
    // The year is taken from now, so the date may already have passed: an expiry on the 27th seen
    // on the 30th gives 27 - 30 + 1 = -2 days, which BuildOptionTable raises to 0.
    if (month == thisMonth) return DayBeforeLastWeekdayOf(year, month, weekday);
    return DayBeforeLastWeekday(month, weekday);
}

// The last price of the entry before index, for a put priced beside its call.
double PrecedingLast(int index) {
    // The pairing rests on table order alone: a put is taken to follow its call. The first entry
    // has only the empty slot 0 before it, so it gets 0, meaning no call price.
    if (index <= 1 || OptionTable[index].Kind != "P") return 0;
    return OptionTable[index - 1].Last;
}

}  // namespace

// ForeignRate is held in percent and the model takes a fraction: 1 becomes 0.01.
MarketModel CurrentMarketModel() { return MarketModel{OptionMarket, ForeignRate / 100.0}; }

double CurrentMultiplier() { return MarketMultiplier(OptionMarket); }

double MarketVolatility() { return OptionMarket == kDollarMarket ? DollarVolatility : IndexVolatility; }

int DayBasis() { return Days250 != 0 ? 250 : 365; }

// Days250 changes only the divisor: 30 days are 0.082 years over 365 and 0.12 over 250.
double YearsOfDays(double days) { return days / DayBasis(); }

double BlackScholesValue(char kind, double S, double K, double T, double r, double sigma) {
    const BlackScholesResult result = BlackScholes(kind, S, K, T, r, sigma, CurrentMarketModel());
    // When nothing was computed, LastD1 and LastD2 keep the pair of an earlier call.
    // PriceOptionEntry writes the same two globals.
    if (result.Computed) {
        LastD1 = result.D1;
        LastD2 = result.D2;
    }
    return result.Value;
}

double ImpliedVolatility(char kind, double S, double K, double T, double r, double startSigma, double price) {
    // The added model argument picks the overload that does the work; without it this function
    // would call itself without end.
    return ImpliedVolatility(kind, S, K, T, r, startSigma, price, CurrentMarketModel()).Value;
}

double ImpliedUnderlying(char kind, double S, double K, double T, double r, double sigma, double price) {
    return ImpliedUnderlying(kind, S, K, T, r, sigma, price, CurrentMarketModel()).Value;
}

double ExpiryValue(const OptionEntry& entry, double level) {
    return ExpiryValue(entry.KindChar(), entry.Strike, level, CurrentMultiplier());
}

std::optional<OptionName> ParseOptionName(std::string_view name, std::uint8_t market) {
    const std::size_t series = market == kDollarMarket ? 4 : 5;
    // The series is cut off by length: "MAOF Jan 2000 C" leaves "Jan 2000 C", which splits into
    // Jan, 2000 and C. A name shorter than the series becomes an empty text, since substr beyond
    // the end throws.
    std::string rest = name.size() > series ? std::string(name.substr(series)) : std::string();
    OptionName out;
    out.MonthCode = TakeWord(rest).substr(0, 3);
    // A future's name holds "F" after its month.
    if (rest.find('F') != std::string::npos) return std::nullopt;
    if (!TryStrToInt(TakeWord(rest), out.Strike)) return std::nullopt;
    out.Kind = rest;
    return out;
}

void SetUnderlyingFromMarket() {
    if (OptionMarket == kIndexMarket) {
        // 0 stands for not found, so a ticker line that holds 0 leads to the day files as well.
        double value = 0;
        if (UseImpliedIndex != 0)
            value = TickerValues.with([](const TickerValueBlock& b) { return b[kImpliedIndexTickerLine].Value; });
        // The ticker's index value where the ticker has one, else the index's last
        // close of the day files.
        if (value == 0) value = GetLastQuote(kIndexUnderlyingNumber, 1, 1, 0, 0, false, false).Last;
        Underlying = value;
    } else if (OptionMarket == kDollarMarket) {
        // The rate is brought to the scale of the strikes: 3.65 becomes 3650.
        Underlying = GetLastQuote(kDollarUnderlyingNumber, 1, 8, 0, 0, false, false).Last * 1000.0;
    } else {
        Underlying = 0;
    }
}

void GetOptionQuote(std::int32_t number, char, OptionEntry& entry) {
    entry.PreviousClose = entry.Last = entry.ChangePercent = entry.High = entry.Low = 0;
    LastQuote quote;
    try {
        quote = GetLastQuote(number, 4, 101, 0, 0, false, false);
    } catch (const std::exception&) {
        // A failed read counts as no quote, so it costs one option its prices and does not stop
        // the loop over the table.
        quote = LastQuote{};
    }
    // A price of 1 or less becomes 0, which the rest of the code reads as no price: the refresh
    // skips the option and nothing is implied from it.
    entry.PreviousClose = QuotePrice(quote.PreviousClose);
    entry.Last = QuotePrice(quote.Last);
    entry.High = QuotePrice(quote.High);
    entry.Low = QuotePrice(quote.Low);
    entry.ChangePercent = quote.ChangePercent;
    entry.Turnover = static_cast<std::int32_t>(SafeRound(quote.Volume / 1000.0));
    // The quote does not supply this figure; LoadOptionOpenPositions fills it in after a rebuild.
    entry.OpenPositions = 0;
}

// Underlying and strike are both multiplied into price units, percentages become fractions and
// days become years. In the index market, with a multiplier of 100, strike 2000 enters the model
// as 200000. A figure that cannot be computed keeps its earlier value, so a reused entry must be
// reset first.
void PriceOptionEntry(OptionEntry& entry, double precedingLast) {
    // Both ends are counted, so the expiry day itself has 1 day and is still priced.
    if (entry.DaysToExpiry < 1) return;
    const double m = CurrentMultiplier();
    const double S = Underlying * m;
    const double K = entry.Strike * m;
    const double T = YearsOfDays(entry.DaysToExpiry);
    const double r = InterestRate / 100.0;
    const double sigma = MarketVolatility() / 100.0;
    const char kind = entry.KindChar();
    const MarketModel model = CurrentMarketModel();
    const OptionFigures f = PriceOption(kind, S, K, T, r, sigma, DayBasis(), model);
    // Without a model value (no underlying, no volatility, another kind) the entry
    // keeps its figures, as one without time does.
    if (!f.Computed) return;
    LastD1 = f.D1;
    LastD2 = f.D2;

    const double V = f.Value;
    SetIfFinite(entry.ModelValue, V);
    // A last price of 110 on a model value of 100 gives 10 percent, and an option without a price
    // gives -100. Model values of 1 or less are kept out of the division.
    if (V > 1) SetIfFinite(entry.PercentFromModel, (entry.Last - V) / V * 100.0);
    SetIfFinite(entry.Delta, f.Delta);
    SetIfFinite(entry.Gamma, f.Gamma);
    SetIfFinite(entry.Theta, f.Theta);
    SetIfFinite(entry.Vega, f.Vega);
    SetIfFinite(entry.Rho, f.Rho);
    if (V != 0) SetIfFinite(entry.Leverage, f.Leverage);

    if (entry.Strike == 1) {
        entry.ImpliedVol = 0;
        entry.ImpliedUnder = 0;
    } else if (entry.Last > 0) {
        // Without a traded price there is nothing to imply.
        SetIfFinite(entry.ImpliedVol, ImpliedVolatility(kind, S, K, T, r, sigma, entry.Last, model).Value);
        // The solver works on the multiplied scale; dividing by m returns the result to the units
        // of Underlying.
        SetIfFinite(entry.ImpliedUnder, ImpliedUnderlying(kind, S, K, T, r, sigma, entry.Last, model).Value / m);
    }

    if (kind == 'P' && precedingLast != 0) {
        // Unlike the calls above, Synthetic is given the plain strike, the rate in percent and the
        // days, with the multiplier beside them.
        const SyntheticValues s =
            Synthetic(entry.Strike, entry.Last, precedingLast, InterestRate, entry.DaysToExpiry, m);
        SetIfFinite(entry.SyntheticForward, s.Forward);
        SetIfFinite(entry.SyntheticUnderlying, s.Underlying);
    }
}

// A miss gives one past the last entry, not 0 as in FindOption. With a full table that is 501,
// outside the array, so compare the result with OptionCount before using it.
int FindOptionByNumber(std::string_view numberText) {
    std::int32_t number = 0;
    if (!TryStrToInt(numberText, number)) return OptionCount + 1;
    for (int i = 1; i <= OptionCount; ++i)
        if (OptionTable[i].Number == number) return i;
    return OptionCount + 1;
}

int FindOption(std::string_view monthCode, std::string_view kind, std::int32_t strike) {
    for (int i = 1; i <= OptionCount; ++i) {
        const OptionEntry& e = OptionTable[i];
        // The month and kind must match exactly, letter case included.
        if (e.Strike == strike && e.MonthCode == monthCode && e.Kind == kind) return i;
    }
    return 0;
}

void BuildOptionTable() {
    // Stays 0 while entries are being overwritten, and also if an exception ends the rebuild
    // early.
    OptionTableReady = 0;
    int count = 0;
    int leftOut = 0;
    const TDateTime now = CurrentDateTime.load();
    const int weekday = OptionMarket == kDollarMarket ? 3 : 5;
    const auto tables = MasterTablesSnapshot();
    for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
        const SecurityRecord& record = tables->Securities[i];
        if (record.Group != 4) continue;
        const std::string name = record.Name.str();
        const bool ofMarket = OptionMarket == kIndexMarket   ? name.find("MAOF") != std::string::npos
                              : OptionMarket == kDollarMarket ? name.find("DOL") != std::string::npos
                                                              : false;
        if (!ofMarket) continue;
        // Futures and names without a whole-number strike drop out here, before they take a slot
        // or count as left out.
        const auto parsed = ParseOptionName(name, OptionMarket);
        if (!parsed) continue;
        if (count == kOptionTableCapacity) {
            ++leftOut;
            continue;
        }
        OptionEntry& entry = OptionTable[++count];
        // The slot may hold an option of an earlier build. As pricing keeps what it cannot
        // compute, that option's Greeks would otherwise pass to the new one.
        entry = OptionEntry{};
        entry.Number = record.Number;
        entry.MonthCode = parsed->MonthCode;
        entry.Kind = parsed->Kind;
        entry.Strike = parsed->Strike;
        entry.ExpiryDate = SeriesExpiry(MonthFromAbbrev(entry.MonthCode), weekday, now);
        // An expired series has no days left, and so no time value and no Greeks.
        entry.DaysToExpiry = std::max(0, DatePart(entry.ExpiryDate) - DatePart(now) + 1);
        GetOptionQuote(entry.Number, '0', entry);
        // The entry before was quoted in an earlier pass, so a call's last price is ready when its
        // put is priced.
        PriceOptionEntry(entry, PrecedingLast(count));
        entry.Repriced = 1;
    }
    // Empties the slots that only the earlier build used: after 300 options and now 280, slots 281
    // to 300. OptionCount must still hold the old count here, so it is set afterwards.
    for (int i = count + 1; i <= OptionCount && i <= kOptionTableCapacity; ++i) OptionTable[i] = OptionEntry{};
    OptionCount = count;
    if (leftOut > 0)
        WriteUpdateLog("Options: the table holds " + std::to_string(kOptionTableCapacity) + " options, " +
                       std::to_string(leftOut) + " left out");
    OptionTableReady = 1;
    LoadOptionOpenPositions();
}

void RefreshOptionChain() {
    SetUnderlyingFromMarket();
    // The model figures depend on the underlying, so a move re-prices each quoted option even when
    // its own prices stand still. A changed rate or volatility is not noticed here and needs
    // ForceReprice.
    const bool moved = Underlying != PreviousUnderlying;
    for (int i = 1; i <= OptionCount; ++i) {
        OptionEntry& entry = OptionTable[i];
        // The quote goes into a scratch entry because GetOptionQuote sets the open positions to 0
        // and would wipe those of the table.
        OptionEntry scratch;
        GetOptionQuote(entry.Number, '0', scratch);
        // An option without a price keeps its earlier quote and figures.
        if (scratch.Last == 0) continue;
        if (scratch.Last != entry.Last || scratch.Low != entry.Low || scratch.High != entry.High || moved ||
            ForceReprice != 0) {
            entry.Last = scratch.Last;
            entry.High = scratch.High;
            entry.Low = scratch.Low;
            entry.ChangePercent = scratch.ChangePercent;
            PriceOptionEntry(entry, PrecedingLast(i));
            entry.Repriced = 1;
        }
    }
    PreviousUnderlying = Underlying;
}

void LoadOptionOpenPositions() {
    const auto file = ReadDayFile(DayFileName(CurrentDateTime.load(), 4));
    if (!file || !file->HeaderValid) return;
    std::unordered_map<std::int32_t, int> first;
    // Running backwards lets the lowest index win when a number occurs twice, as in
    // FindOptionByNumber.
    for (int i = OptionCount; i >= 1; --i) first[OptionTable[i].Number] = i;
    for (const DayRecord& record : file->Records) {
        const DayQuote quote = DecodeDayRecord(record, 4);
        // The volume in this file is stored as the open positions; a 0 leaves the entry's figure
        // alone.
        if (quote.Volume == 0) continue;
        if (const auto it = first.find(quote.Number); it != first.end())
            OptionTable[it->second].OpenPositions = quote.Volume;
    }
}

void LoadMarketRates() {
    struct Rate {
        std::int32_t number;
        double* target;
        double fallback;
    } rates[] = {
        {kInterestRateNumber, &InterestRate, kDefaultInterestRate},
        {kIndexVolatilityNumber, &IndexVolatility, kDefaultIndexVolatility},
        {kForeignRateNumber, &ForeignRate, kDefaultForeignRate},
        {kDollarVolatilityNumber, &DollarVolatility, kDefaultDollarVolatility},
    };
    const TDateTime now = CurrentDateTime.load();
    for (const Rate& rate : rates) {
        *rate.target = rate.fallback;
        // Goes from today back through five earlier days and stops at the newest close that is not
        // 0, which bridges days without trading. If none is found, the default set above remains.
        for (int i = 0; i <= 5; ++i) {
            const DayQuoteBar bar = GetDayQuote(rate.number, 1, 0, 0, now - i, false);
            if (bar.Date != 0 && bar.Close != 0) {
                *rate.target = bar.Close;
                break;
            }
        }
    }
}

}  // namespace kvt
