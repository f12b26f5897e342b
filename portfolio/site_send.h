#pragma once
// Sending watch lists to the maker's site, which delivers the alerts of their
// levels by e-mail or SMS. Both routines run on a worker thread and touch no window.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/watch_list.h"
#include "platform/sys/result.h"

namespace kvt {

// Sends one watch list (by its name in the list folder) to the site: first the
// request that deletes the site's copy, then its records. An error when any
// request failed.
Status SendPortfolioToSite(const std::string& listName);

// Whether a list has anything for the site to watch: a record with a security, a
// level and a delivery status below 3 ("נשלחה" and the end-of-day statuses are
// left alone).
bool HasAlertsForSite(const std::vector<PortfolioRecord>& records);

struct AlertListsSent {
    int Sent = 0;
    int Failed = 0;
};

// The alert lists' send job: each named list is read whole under its mutex, and
// one with alerts for the site is sent; a failure is logged and the next list
// follows.
AlertListsSent SendAlertPortfoliosToSite(
    const std::vector<std::string>& listNames,
    const std::function<Status(const std::string&)>& send = SendPortfolioToSite);

}  // namespace kvt
