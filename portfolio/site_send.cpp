/*
 * Sends watch lists to the site and reports the outcome in countable form. One routine folds a
 * list's failed requests into a single Status; the batch routine filters lists by whether they
 * hold a live alert, sends the rest one after another through a replaceable function and tallies
 * the results.
 */
#include "portfolio/site_send.h"

#include "database/logs.h"
#include "platform/sys/number_format.h"
#include "portfolio/site_sync.h"

namespace kvt {

Status SendPortfolioToSite(const std::string& listName) {
    const int failed = SendPortfolioRecordsToSite(listName);
    if (failed == 0) return {};
    return Error{IntToStr(failed) + " site requests failed"};
}

bool HasAlertsForSite(const std::vector<PortfolioRecord>& records) {
    for (const PortfolioRecord& r : records)
        if (r.TheNrNum != 0 && (r.Top_Limit != 0 || r.Bot_Limit != 0) && r.AlertStatus < 3) return true;
    return false;
}

AlertListsSent SendAlertPortfoliosToSite(const std::vector<std::string>& listNames,
                                         const std::function<Status(const std::string&)>& send) {
    AlertListsSent result;
    for (const std::string& name : listNames) {
        // A list skipped here counts neither as sent nor as failed.
        if (!HasAlertsForSite(ReadWatchList(name))) continue;
        Status status;
        try {
            // An exception thrown by send becomes this list's failure, so the lists after it still
            // get their turn.
            status = send(name);
        } catch (const std::exception& e) {
            status = Error{e.what()};
        }
        if (status.ok()) {
            ++result.Sent;
        } else {
            ++result.Failed;
            WriteUpdateLog("Alert list not sent: " + name + ": " + status.error());
        }
    }
    return result;
}

}  // namespace kvt
