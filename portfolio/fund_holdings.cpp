/*
 * Turns the lines of a holdings file into priced grid rows and two running sums.
 * ReadFundHoldingsFile filters the lines that name the fund and hands them to ReadFundHoldings,
 * which finds each security, asks the caller's quote function for its price and adds up the
 * weights. The two text functions at the end format those sums. The other functions choose a quote
 * from cache or history, lay out its cells and build the download address and file path. No state
 * is kept between calls.
 */
#include "portfolio/fund_holdings.h"

#include <algorithm>

#include "database/day_quotes.h"
#include "database/globals.h"
#include "database/platform_ini.h"
#include "database/quote_caches.h"
#include "database/quote_id.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/sys/text_file.h"

namespace kvt {

MarketQuote LastQuoteRow(const SecurityRecord& s, bool followOtherListing) {
    const LastQuote l = GetLastQuote(s.Number, s.Group, s.Subtype, static_cast<std::uint8_t>(s.IndexCode & 0xFF), s.Class,
                                     false, followOtherListing);
    MarketQuote q;
    q.Last = l.Last;
    q.ChangePercent = l.ChangePercent;
    q.High = l.High;
    q.Low = l.Low;
    q.Open = l.Open;
    q.PreviousClose = l.PreviousClose;
    // A last price of 0 stands for no price, so the volume is cleared with it.
    q.Volume = l.Last == 0 ? 0 : l.Volume;
    return q;
}

MarketQuote MarketRowQuote(const SecurityRecord& s, bool followOtherListing) {
    const bool cached = (s.Group >= 2 && s.Group <= 5) || s.Group == 9;
    if (cached) {
        const LatestQuote c = FindLatestQuote(s.Number);
        // A cached close of 0 counts as a miss and falls through to the history below.
        if (c.Close != 0) {
            MarketQuote q;
            q.Last = c.Close;
            q.ChangePercent = c.ChangePercent;
            q.High = c.High;
            q.Low = c.Low;
            q.Open = c.Open;
            q.Volume = c.Volume;
            return q;
        }
    }
    return LastQuoteRow(s, followOtherListing);
}

MarketRowCells MarketRowText(const SecurityRecord& s, const MarketQuote& q) {
    const bool fine = s.Group == 1 && (s.Subtype == 9 || s.Subtype == 10 || s.Subtype == 12);
    // The decimals are chosen for each price on its own, so one row can mix them: 99.5 gives
    // 99.5000 while 100 gives 100.00.
    const auto price = [fine](double v) { return FormatFixed(v, fine || v < 100 ? 4 : 2); };
    return {IntToStr(q.Volume), price(q.Open), price(q.High), price(q.Low), price(q.Last),
            FormatFixed(q.ChangePercent, 2), s.Name.str(), s.Symbol.str()};
}

std::string FundHoldingsUrl(std::int32_t number, std::uint8_t group, const std::string& fieldCode) {
    return SiteBaseUrl.get() + (group == 1 ? "user/get_fund.shtml?mdd=1&nrnum=" : "user/get_fund.shtml?nrnum=") +
           IntToStr(QuoteRequestId(number, fieldCode));
}

std::string FundHoldingsFile(std::int32_t number) { return DataFolder + "Database/Funds/" + IntToStr(number) + ".qop"; }

namespace {

bool NamesTheFund(const std::string& line, const std::string& typedText) {
    return ExtractField(line, U'|', 1) == typedText;
}

}  // namespace

FundHoldings ReadFundHoldingsFile(const std::string& path, const std::string& typedText,
                                  const std::function<MarketQuote(const SecurityRecord&)>& quote) {
    std::vector<std::string> named;
    ForEachTextLine(path, LineLimit{kFundHoldingsLineBytes}, [&](const std::string& line) {
        // One line past the limit is kept on purpose: at 20001 lines the callback returns false,
        // and the count in ReadFundHoldings then sees too many and refuses. Stopping at 20000
        // would pass a cut file off as a whole one.
        if (NamesTheFund(line, typedText)) named.push_back(line);
        return named.size() <= kFundHoldingsLimit;
    });
    return ReadFundHoldings(named, typedText, quote);
}

FundHoldings ReadFundHoldings(const std::vector<std::string>& lines, const std::string& typedText,
                              const std::function<MarketQuote(const SecurityRecord&)>& quote) {
    FundHoldings h;
    const auto namesTheFund = [&typedText](const std::string& line) { return NamesTheFund(line, typedText); };
    if (std::count_if(lines.begin(), lines.end(), namesTheFund) > static_cast<std::ptrdiff_t>(kFundHoldingsLimit)) {
        h.Refused = true;
        return h;
    }
    for (const std::string& line : lines) {
        if (!namesTheFund(line)) continue;
        // Name and date are taken before the security is looked up, so they are filled even when
        // the holding itself is left out.
        h.FundName = ExtractField(line, U'|', 2);
        const std::string date = ExtractField(line, U'|', 8);
        // Without a blank, find gives npos and substr keeps the whole field.
        h.ReportDate = date.substr(0, date.find(' '));
        std::int32_t number = 0;
        SecurityRecord s{};
        std::string symbol = ExtractField(line, U'|', 7);
        RemoveSpaces(symbol);
        // A whole number in field 4 decides alone: when the table lacks it, the symbol is not
        // tried.
        if (TryStrToInt(ExtractField(line, U'|', 4), number))
            s = FindSecurity("", 0, number, "", 0);
        else if (!symbol.empty())
            s = FindSecurity("", 0, 0, symbol, 0);
        // Skipping here keeps unknown holdings out of both sums, so the total measures only what
        // the rows show.
        if (s.Number <= 0) continue;
        const MarketQuote q = quote(s);
        const MarketRowCells cells = MarketRowText(s, q);
        std::array<std::string, 9> row;
        std::copy(cells.begin(), cells.end(), row.begin());
        row[8] = ExtractField(line, U'|', 6);
        const double weight = ParseNumber(row[8]);
        h.Rows.push_back(std::move(row));
        h.Total += weight;
        h.Weighted += weight * q.ChangePercent;
    }
    return h;
}

std::string FundTotalText(double total) { return FormatFixed(RoundHalfEven(total), 0) + "%"; }

std::string FundDailyChangeText(double weighted, double total) {
    // The negated test also catches NaN. Dividing by the covered weight, not by 100, treats the
    // priced part as the whole fund: weights 10 and 30 with changes 2 and -1 give -10 / 40, or
    // -0.25%.
    if (!(total > 0)) return {};
    return FormatFixed(weighted / total, 2) + "%";
}

}  // namespace kvt
