/*
 * Turns a menu item's name into the address of a page about one security. ChartLinkUrl finds the
 * item in a fixed table, picks the path by the security's group and appends its number or symbol;
 * an empty string tells the caller there is nothing to open.
 */
#include "chart/chart_links.h"

#include "platform/sys/number_format.h"
#include "platform/sys/url_encode.h"

namespace kvt {

const std::vector<ChartLinkItem>& ChartLinkItems() {
    static const std::vector<ChartLinkItem> items{
        {"Pu_FData", "brenvik_links/quote.shtml?p_id=", "brenvik_links/others.shtml?p_id=", false, false},
        {"Pu_StockTest", "bdika.shtml?kvttest=1&nrnum=", nullptr, false, false},
        {"Pu_Stat", "brenvik_links/stats.shtml?p_id=", nullptr, false, false},
        {"Pu_BrenvikNews", "brenvik_links/brenviknews.shtml?p_id=", nullptr, false, true},
        {"Pu_Recom", "brenvik_links/brenvikrecos.shtml?p_id=", nullptr, false, true},
        {"PU_Profile", "brenvik_links/company_profile.shtml?p_id=", nullptr, false, true},
        {"Pu_Owners", "brenvik_links/interesants.shtml?p_id=", nullptr, false, true},
        {"Pu_Reports", "brenvik_links/reports.shtml?p_id=", nullptr, false, true},
        {"Pu_Hist", "brenvik_links/historicaldata.shtml?p_id=", nullptr, false, false},
        {"Pu_FundGeneral", "brenvik_links/get_brenvik_fundpage.shtml?p_id=", nullptr, false, false},
        {"Pu_Yahoo", "brenvik_links/get_yahoo_quote.shtml?p_id=", nullptr, true, false},
        {"Pu_YahooFin", "brenvik_links/get_yahoo_events.shtml?p_id=", nullptr, true, false},
        {"Pu_Brenvik", "brenvik_links/get_brenvik_wallstreet.shtml?p_id=", nullptr, true, false},
    };
    // The table is built on the first call and lives until the program ends, so references to it
    // stay valid.
    return items;
}

std::string ChartLinkUrl(const std::string& item, const SecurityRecord& security, const std::string& host) {
    for (const ChartLinkItem& link : ChartLinkItems()) {
        // Names are compared by content and case, so "PU_Profile" must keep its capital U.
        if (item != link.Item) continue;
        const std::uint8_t group = security.Group;
        if (link.NotForFunds && group == 6) return "";
        const bool ownGroups = group == 1 || group == 2 || group == 5;
        // A null OtherGroupsPath means one page for all groups. Pu_FData sets it: group 2 opens
        // the quote page, group 3 the others page.
        const char* path = link.OtherGroupsPath && !ownGroups ? link.OtherGroupsPath : link.Path;
        const std::string key = link.BySymbol ? security.Symbol.str() : IntToStr(security.Number);
        // Nothing is put between host and path, so the host must bring its own trailing slash.
        return host + path + PercentEncodeQueryValue(key);
    }
    return "";
}

std::string TrendIndexHelpUrl(const std::string& newsSiteHost) { return newsSiteHost + "general/news/article/192696"; }

}  // namespace kvt
