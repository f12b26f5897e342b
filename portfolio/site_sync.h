#pragma once
// The user's lists on the maker's site: one page, "user/portfolio.shtml", with three
// actions (S lists every record of every list of the user, D deletes one list, A
// adds one record). Everything here runs on a worker thread and touches no window.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "database/watch_list.h"
#include "platform/sys/result.h"
#include "update/server_download.h"

namespace kvt {

// The reply files below DataFolder.
inline constexpr const char* kSitePortfoliosFile = "Database/Days/temp_portfolios.kvt";
inline constexpr const char* kSitePortfolioFile = "Database/Days/temp_portfolio.kvt";

// The date form of an add request: a text holding "/" read as "dd/MM/yyyy" and
// written as yyyymmdd; any other text (empty, blanks, no possible date) gives "".
std::string ToSiteDate(const std::string& dateText);

// The full address of one request on SiteBaseUrl: action 'S', 'D' or 'A'; the list
// name for D and A; the record for A. Keys in the site's order, every value
// percent-encoded (Windows-1255 bytes); the remarks lose apostrophes, backslashes
// and slashes first.
std::string SitePortfolioRequest(char action, const std::string& listName = {}, const PortfolioRecord* record = nullptr);

// One add request; its reply is fetched and deleted unread.
Status SendSitePortfolioRecord(const PortfolioRecord& record, const std::string& listName);

// Sends one list: the delete request, then one add request per record, each a
// request of its own; an empty or missing list sends nothing. The list is read
// whole under its mutex first. The number of requests that failed.
int SendPortfolioRecordsToSite(const std::string& listName);

// What one reply may write at most: a list of every security of the market, and
// far more lists than anyone keeps. A reply beyond either is refused whole.
inline constexpr std::size_t kSiteListRecordLimit = 20000;
inline constexpr std::size_t kSiteReplyListLimit = 1000;
// The longest reply line kept: a record's fields with its two remarks fit with room.
inline constexpr std::size_t kSiteReplyLineBytes = 4096;

// What a load from the site gathers before anything is written: the records of
// each list (by its file, so "a.b" and "a_b" are one list), in reply order.
struct SitePortfolioStore {
    std::vector<std::string> Order;                        // list names, first seen first
    std::map<std::string, std::vector<PortfolioRecord>> Records;  // by file path
    std::map<std::string, std::string> NameOfPath;         // the first name of each file
    int Skipped = 0;                                       // lines dropped
    std::size_t LongestList = 0;                           // records of the longest list
};

// Reads one reply line into the store: field 2 the list name (a name longer than 25
// characters whose first 25 the line names stands for the whole name; with a
// sendTarget only that list's lines count), fields 3-20 the record. A line with an
// empty or unsafe name or a bad number where one is required is dropped (and
// counted; an unsafe name is logged).
void StoreSitePortfolioLine(std::string_view line, const std::string& sendTarget, SitePortfolioStore& store);

// The list request into kSitePortfoliosFile (the old reply deleted first). Unless
// the guards set other limits, those of a list reply (its deadline included).
Status DownloadSitePortfolios(const DownloadGuards& guards = {});

struct SiteLoadResult {
    bool Downloaded = false;  // the reply arrived and looked like one
    bool Refused = false;     // it passed a bound: no list was written (and a log line says which)
    int ListsWritten = 0;
    int ListsFailed = 0;
    int LinesSkipped = 0;
};

// The whole load: the list request, then every list the reply names (or only
// sendTarget) replaced once, whole, with the reply's records (new ids 1, 2, 3 ...).
// A failed or refused reply changes no list; so does one that would write more
// than kSiteReplyListLimit lists or more than kSiteListRecordLimit records in one,
// which is read no further. The guards' cancel ends the request, and a load
// cancelled before its lists are written writes none.
SiteLoadResult LoadPortfoliosFromSite(const std::string& sendTarget, const DownloadGuards& guards = {});

// The load's second half: the reply file read line by line and, within the bounds
// and unless cancelled, its lists written.
SiteLoadResult ApplySitePortfoliosReply(const std::string& reply, const std::string& sendTarget, CancelToken cancel = {});

}  // namespace kvt
