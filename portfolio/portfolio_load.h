#pragma once
// The list load of the portfolio worker, apart from the thread: the job's snapshot
// of the window (list, filters, search text), the filters, the quote of a row's
// security and the rows of a whole list. Runs on any thread and reads no widget.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/watch_list.h"
#include "platform/sys/date_time.h"
#include "portfolio/portfolio_rows.h"

namespace kvt {

// The status filter's items ("כל העסקאות" ... "סגורות SHORT") and the date filter's
// items ("כל הזמנים", then five entry-date and five exit-date periods).
const std::vector<std::string>& PortfolioStatusFilterItems();
const std::vector<std::string>& PortfolioDateFilterItems();

// What a list load needs of the window, taken when the load starts.
struct PortfolioLoadRequest {
    std::string ListName;      // the list's name in the list folder
    bool TextFilter = false;   // the filter button is down and the search text not empty
    std::string SearchText;
    int StatusFilter = 0;      // item of the status filter
    int DateFilter = 0;        // item of the date filter
    TDateTime Now = 0;         // the machine's date and time
    double DollarRate = 0;
};

// The date a date filter item keeps from (the record is dropped when the threshold
// is later than its date): items 1 and 6 the first of the current month, 2 and 7
// the first of January, 3 and 8 now - 30 days, 4 and 9 now - 90, 5 and 10 now - 365;
// nullopt for item 0 (no date filter) and unknown items.
std::optional<TDateTime> DateFilterThreshold(int item, TDateTime now);

// Whether a record passes the filters of the request; securityName is the name of
// its master record. A date that does not convert passes (it is no date).
bool RecordPassesFilters(const PortfolioRecord& record, const std::string& securityName,
                         const PortfolioLoadRequest& request);

// The quote a row shows: the latest-day cache for groups 2 to 5 and 9, else (or
// when that gives no price) the security's last quote.
struct RowQuote {
    double Price = 0;
    double ChangePercent = 0;
};
RowQuote QuoteForRow(const SecurityRecord& security);

// A whole load: every record of the list (in file order) and the rows of those
// that pass the filters and whose security is in the master table, each with its
// record's position in Records (a list may hold an id twice: the position, not the
// id, names the row's own record).
struct PortfolioLoad {
    bool FileFound = false;
    std::vector<PortfolioRecord> Records;
    std::vector<PortfolioRow> Rows;
    std::vector<std::size_t> RowPositions;  // one per row of Rows
};
// onRow, when set, takes each row and its record's position as it is made (the
// worker hands them over in batches) and the result keeps none; else the result
// keeps them.
PortfolioLoad LoadPortfolioList(const PortfolioLoadRequest& request,
                                const std::function<void(PortfolioRow&&, std::size_t)>& onRow = nullptr);

}  // namespace kvt
