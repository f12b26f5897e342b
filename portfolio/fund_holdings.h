#pragma once
// A fund's holdings (an index's members) as the server publishes them, matched to
// the master table and priced, for the other-lists grid. Plain computations: the
// window downloads the file and shows the rows.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/master_table.h"

namespace kvt {

// The columns of a market-list row: volume, open, high, low, last, change, name,
// symbol; the holdings add the weight as column 8.
inline constexpr int kMarketRowColumns = 8;
using MarketRowCells = std::array<std::string, kMarketRowColumns>;

// A priced row's quote, as the market lists and the holdings take it.
struct MarketQuote {
    double Last = 0, ChangePercent = 0, High = 0, Low = 0, Open = 0, PreviousClose = 0;
    std::int64_t Volume = 0;
};

// The newest day of the history through GetLastQuote, with its previous close.
MarketQuote LastQuoteRow(const SecurityRecord& security, bool followOtherListing);

// The latest-day cache for groups 2-5 and 9 (it holds no previous close), else (or when it has no price) the
// newest day of the history; no price at all: volume 0.
MarketQuote MarketRowQuote(const SecurityRecord& security, bool followOtherListing);

// The cells of a market-list row: prices in "%.2f", "%.4f" below 100 and for
// group 1 subtypes 9, 10 and 12; the change in "%.2f".
MarketRowCells MarketRowText(const SecurityRecord& security, const MarketQuote& quote);

// "user/get_fund.shtml?[mdd=1&]nrnum=<QuoteRequestId>" below SiteBaseUrl (mdd=1
// for an index, group 1: its member list).
std::string FundHoldingsUrl(std::int32_t number, std::uint8_t group, const std::string& fieldCode);

// DataFolder + "Database/Funds/<number>.qop".
std::string FundHoldingsFile(std::int32_t number);

// The holdings one file may give at most (an index of a whole market has fewer);
// a file naming more is refused whole.
inline constexpr std::size_t kFundHoldingsLimit = 20000;
// The longest line kept: a holding's few names, numbers and a date.
inline constexpr std::size_t kFundHoldingsLineBytes = 1024;

struct FundHoldings {
    bool Refused = false;  // more than kFundHoldingsLimit lines name the fund: nothing was read
    std::vector<std::array<std::string, 9>> Rows;  // market-row cells + the weight
    double Total = 0;      // sum of the weights of the rows shown
    double Weighted = 0;   // sum of weight x change
    std::string FundName;  // of the last line read
    std::string ReportDate;  // the report date up to its first blank, of the last line
};

// The holdings of the file's lines whose field 1 equals typedText: each holding
// found by its number (field 4) or else its symbol (field 7 without blanks), priced
// through quote; holdings the master table does not know are left out. More than
// kFundHoldingsLimit such lines: Refused, and no line is looked up.
FundHoldings ReadFundHoldings(const std::vector<std::string>& lines, const std::string& typedText,
                              const std::function<MarketQuote(const SecurityRecord&)>& quote);

// The same from the holdings file, read line by line: only the lines that name the
// fund are kept, and the read stops at the first past kFundHoldingsLimit (Refused).
// A file that cannot be read gives no rows.
FundHoldings ReadFundHoldingsFile(const std::string& path, const std::string& typedText,
                                  const std::function<MarketQuote(const SecurityRecord&)>& quote);

// The covered share: the total to the nearest whole number (halves to even) + "%".
std::string FundTotalText(double total);
// The estimated daily change: weighted / total in "%f" + "%"; "" when total <= 0.
std::string FundDailyChangeText(double weighted, double total);

}  // namespace kvt
