#pragma once
// The web pages a chart window opens about its security: the link items of its
// menu, each a path on the site's secure host followed by the security's number
// (or symbol), percent-encoded.
#include <string>
#include <vector>

#include "database/master_table.h"

namespace kvt {

struct ChartLinkItem {
    const char* Item;  // the component name
    const char* Path;  // the path after the host, up to the number
    // For groups other than 1, 2 and 5, when set: FData's page for those groups.
    const char* OtherGroupsPath;
    bool BySymbol;     // the symbol instead of the number
    bool NotForFunds;  // does nothing on a fund's chart (group 6)
};

// Every link item of the window.
const std::vector<ChartLinkItem>& ChartLinkItems();

// The address an item opens for the security on the host (ending with "/"); ""
// for an item the table lacks or that does nothing for the security.
std::string ChartLinkUrl(const std::string& item, const SecurityRecord& security, const std::string& host);

// The trend-strength index's explanation page on the financial news site.
std::string TrendIndexHelpUrl(const std::string& newsSiteHost);

}  // namespace kvt
