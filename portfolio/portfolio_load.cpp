/*
 * Turns a stored watch list into the rows the portfolio grid shows. The records are read in one
 * go, then each is matched to its security, put through the text, status and date filters, given a
 * quote and an event text, and formatted into cells. The filters work on item numbers, which are
 * the positions in the two item lists, so those lists and the switches that interpret them must
 * change together. Finished rows either go to the caller's callback one by one or are gathered in
 * the result, with their record positions in both cases.
 */
#include "portfolio/portfolio_load.h"

#include "database/dates.h"
#include "database/day_quotes.h"
#include "database/event_lookups.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "database/quote_caches.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"

namespace kvt {
namespace {

// A date cell's text as a date; nullopt when it is no date.
std::optional<TDateTime> FilterDate(const std::string& text) {
    // A date is present when its second character is not a blank.
    if (text.size() < 2 || text[1] == ' ') return std::nullopt;
    try {
        // Only the first ten characters are converted, so "05/03/2024 10:15" is read as
        // "05/03/2024".
        return StrToDate(text.substr(0, 10));
    } catch (const ConvertError&) {
        return std::nullopt;
    }
}

}  // namespace

// An item's position is its StatusFilter value in RecordPassesFilters, so the order can't change
// alone. The list is built on the first call and the reference stays valid afterwards.
const std::vector<std::string>& PortfolioStatusFilterItems() {
    static const std::vector<std::string> items = {"כל העסקאות", "מעקב בלבד",  "LONG בלבד",
                                                   "SHORT בלבד", "סגורות בלבד", "סגורות SHORT"};
    return items;
}

// The five exit periods repeat the order of the five entry periods; DateFilterThreshold and the
// choice of date in RecordPassesFilters depend on it.
const std::vector<std::string>& PortfolioDateFilterItems() {
    static const std::vector<std::string> items = {
        "כל הזמנים",          "כניסה - חודש נוכחי", "כניסה - שנה נוכחית", "כניסה - חודש אחרון",
        "כניסה - רבעון אחרון", "כניסה - שנה אחרונה", "יציאה - חודש נוכחי", "יציאה - שנה נוכחית",
        "יציאה - חודש אחרון",  "יציאה - רבעון אחרון", "יציאה - שנה אחרונה"};
    return items;
}

std::optional<TDateTime> DateFilterThreshold(int item, TDateTime now) {
    if (item < 1 || item > 10) return std::nullopt;
    int year = 0, month = 0, day = 0;
    DecodeDate(now, year, month, day);
    // Entry and exit items share one set of periods: item 3 gives 2 and item 8 gives (8 - 1) % 5 =
    // 2, both now - 30.
    switch ((item - 1) % 5) {
        case 0: return EncodeDate(year, month, 1);
        case 1: return EncodeDate(year, 1, 1);
        // The time of day stays in the threshold, unlike in the two calendar cases: at 14:00 on 31
        // March it is 1 March 14:00, so a record dated 1 March without a time falls before it.
        case 2: return now - 30;
        case 3: return now - 90;
        default: return now - 365;
    }
}

// The filters add up: a record has to pass the text, the status and the date filter.
bool RecordPassesFilters(const PortfolioRecord& record, const std::string& securityName,
                         const PortfolioLoadRequest& request) {
    if (request.TextFilter && !request.SearchText.empty()) {
        const std::string& s = request.SearchText;
        // One match in the name or in either remark is enough; the comparison is case-sensitive.
        if (securityName.find(s) == std::string::npos && record.Remark.str().find(s) == std::string::npos &&
            record.Remark2.str().find(s) == std::string::npos)
            return false;
    }
    switch (request.StatusFilter) {
        case 1:
        case 2:
        case 3:
        case 4:
            // Item 0 means no filter, so the statuses are shifted by one: item 2 keeps records
            // with status 1.
            if (record.TheStatus != request.StatusFilter - 1) return false;
            break;
        case 5: {
            // A closed short: closed, and not sold after it was bought.
            if (record.TheStatus != kStatusClosed) return false;
            const auto entered = FilterDate(record.Enter_Date.str()), exited = FilterDate(record.Exit_Date.str());
            // Entered on 10 March and exited on 12 March is dropped; an exit on 10 March or before
            // is kept, and so is a record with either date unreadable.
            if (entered && exited && *exited > *entered) return false;
            break;
        }
        default: break;
    }
    if (const auto threshold = DateFilterThreshold(request.DateFilter, request.Now)) {
        const std::string date = request.DateFilter <= 5 ? record.Enter_Date.str() : record.Exit_Date.str();
        // A date equal to the threshold is kept. A record with no exit date passes the exit
        // periods too.
        if (const auto value = FilterDate(date); value && *threshold > *value) return false;
    }
    return true;
}

RowQuote QuoteForRow(const SecurityRecord& security) {
    RowQuote quote;
    const std::uint8_t g = security.Group;
    if ((g >= 2 && g <= 5) || g == 9) {
        const LatestQuote latest = FindLatestQuote(security.Number);
        quote.Price = latest.Close;
        quote.ChangePercent = latest.ChangePercent;
    }
    // A price of 0 stands for no quote. The fallback replaces the price and the change together,
    // so that both come from the same source.
    if (quote.Price == 0) {
        const LastQuote last = GetLastQuote(security.Number, security.Group, security.Subtype,
                                            static_cast<std::uint8_t>(security.IndexCode & 0xFF), security.Class,
                                            false, false);
        quote.Price = last.Last;
        quote.ChangePercent = last.ChangePercent;
    }
    return quote;
}

PortfolioLoad LoadPortfolioList(const PortfolioLoadRequest& request,
                                const std::function<void(PortfolioRow&&, std::size_t)>& onRow) {
    PortfolioLoad load;
    const Result<std::string> path = ListFilePath(request.ListName);
    // A bad list name and a missing file both return an empty load with FileFound false, which
    // tells them from an existing list without rows.
    if (!path || !FileExists(*path)) return load;
    load.FileFound = true;
    WriteUpdateLog("Load Portfolio: " + *path);
    // The whole list is read under its mutex, so a writer never shows half a change.
    load.Records = ReadWatchList(request.ListName);
    // The position also counts records that are skipped: if the second of three is filtered out,
    // the rows carry positions 0 and 2.
    for (std::size_t position = 0; position < load.Records.size(); ++position) {
        const PortfolioRecord& record = load.Records[position];
        RowSource source;
        source.Record = record;
        source.Security = FindSecurity({}, 0, record.TheNrNum, {}, 0);
        if (!RecordPassesFilters(record, source.Security.Name.str(), request)) continue;
        // Records without a known security are dropped before the quote and event lookups, which
        // are made only for rows that will be shown.
        if (source.Security.Number <= 0) continue;
        const RowQuote quote = QuoteForRow(source.Security);
        source.Price = quote.Price;
        source.ChangePercent = quote.ChangePercent;
        source.EventText = GetSecurityEventText(source.Security.Number);
        WriteUpdateLog("Print item: " + IntToStr(record.TheNrNum));
        PortfolioRow row = FillRowCells(source, request.DollarRate);
        if (onRow) {
            onRow(std::move(row), position);
        } else {
            load.Rows.push_back(std::move(row));
            load.RowPositions.push_back(position);
        }
    }
    WriteUpdateLog("Finish Portfolio: " + *path);
    return load;
}

}  // namespace kvt
