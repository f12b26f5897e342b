/*
 * Decides what a chart command means before a window acts on it: whether a stock report is
 * refused, what box a trade mark becomes, and which security record the chart should switch to.
 * The security lookups and the mark return a Result, so a bad answer, side or symbol reaches the
 * caller as an Error.
 */
#include "chart/chart_commands.h"

#include <cstdint>

#include "platform/sys/number_format.h"

namespace kvt {

std::string StockReportRefusal(std::int32_t scaleMode, bool intraday) {
    if (scaleMode == 1) return kReportPercentScaleMessage;
    if (intraday) return kReportIntradayMessage;
    return {};
}

Result<BuySellMark> MakeBuySellMark(std::uint8_t side, TDateTime date, double price, double lastClose) {
    if (side != 1 && side != 2) return Error{"no side"};
    if (price == 0) price = lastClose;
    BuySellMark m;
    m.Date1 = date;
    m.Date2 = date;
    if (side == 1) {
        m.Kind = 15;
        m.Color = clGreen;
        m.Price1 = price;
        // A buy at 100 spans 100 down to 95; a sell at 100 spans 105 down to 100.
        m.Price2 = 0.95 * price;
    } else {
        m.Kind = 14;
        m.Color = clRed;
        m.Price1 = 1.05 * price;
        m.Price2 = price;
    }
    return m;
}

Result<SecurityRecord> FindRelatedSecurity(const std::string& answer) {
    SecurityRecord found{};
    std::int32_t number = 0;
    if (TryStrToInt(answer, number) && number != 0) found = FindSecurity("", 0, number, "", 0);
    // Each further lookup runs only while the earlier ones left Number at 0, so a match by number
    // wins over a name or symbol spelled the same.
    if (found.Number == 0 && !answer.empty()) found = FindSecurity(answer, 0, 0, "", 0);
    if (found.Number == 0 && !answer.empty()) found = FindSecurity("", 0, 0, answer, 0);
    // Numbers 1-3 are the fixed data types, not a security to relate to.
    if (found.Number < kFirstRelatedNumber) return Error{kUnknownSecurityMessage};
    return found;
}

Result<SecurityRecord> YieldsRecord(const SecurityRecord& bond) {
    const std::string symbol = bond.Symbol.str();
    std::int32_t number = 0;
    if (!TryStrToInt(symbol, number)) return Error{"'" + symbol + "' is not a valid integer value"};
    // Comparing against the reduced limit keeps the addition below from overflowing: the largest
    // symbol accepted is 1647483647.
    if (number < 0 || number > INT32_MAX - kYieldsNumberOffset) return Error{"'" + symbol + "' is out of range"};
    SecurityRecord yields = bond;
    yields.Number = number + kYieldsNumberOffset;
    return yields;
}

SecurityRecord NominalRecord(const SecurityRecord& security, std::int32_t relativeMode) {
    SecurityRecord out = security;
    // Numbers below the offset stay as they are, so the result cannot turn negative; 500001234
    // becomes 1234.
    if (relativeMode == kYieldsMode && out.Number >= kYieldsNumberOffset) out.Number -= kYieldsNumberOffset;
    return out;
}

}  // namespace kvt
