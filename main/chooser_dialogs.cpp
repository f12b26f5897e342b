/*
 * Prepares a watch-list record for a security from a shared entry, and asks the user for the bar
 * length of an intraday chart. The two functions do not depend on each other.
 */
#include "main/chooser_dialogs.h"

#include "database/globals.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"

namespace kvt {

PortfolioRecord NewWatchListEntry(const SecurityRecord& security, std::uint8_t status) {
    // Starts from a copy of the shared entry, so a field not set below keeps whatever that entry
    // holds at this moment.
    PortfolioRecord e = WatchListEntry;
    e.Remark.clear();
    e.Remark2.clear();
    e.Top_Limit = 0;
    e.Bot_Limit = 0;
    e.TheNrNum = security.Number;
    e.TheStatus = status;
    e.AlertStatus = 0;
    e.Enter_Date.set(FormatDateTime("dd/MM/yyyy", CurrentDateTime.load()).substr(0, 10));
    e.TheMainSug = security.Group;
    e.TheSubSug = security.Subtype;
    e.QopSug = security.Class;
    return e;
}

std::optional<std::int32_t> AskIntradayMinutes() {
    std::string answer = "5";
    if (!InputQuery("גרף תוך יומי", "הזן/י מספר דקות לעמודה", answer)) return std::nullopt;
    std::int32_t minutes = 5;
    if (!TryStrToInt(answer, minutes)) minutes = 5;
    return minutes;
}

}  // namespace kvt
