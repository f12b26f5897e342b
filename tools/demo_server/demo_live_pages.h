#pragma once
// The demo server's live pages: answers made from the request's query and the data
// folder, as the maker's site makes them.
//
//   user/get_user_data_2018.shtml?the_id=..&field_code=..&hul=0|1
//       one "|"-separated line of 36 fields: once the security's market has opened
//       by the clock, the day's trading as the quote (the bar of the clock's day in
//       its history, or else its minutes up to the clock in the day's real-time
//       files as the server gives them, demo_live_archives.h), and a five-level book
//       around it; without a trade of the day no trade (the close before as the
//       base, the day's prices "0", no time of a last deal, no volume); "|||0" for an
//       id that names no security of the folder
//   main_load_news.shtml?what_to_do=isrnew|hulnew&thenrnum=..
//       a few news lines "code|date|||headline|url", some headlines with "<b>" and "&"
#include <string>

#include "platform/sys/date_time.h"
#include "tools/demo_server/demo_server.h"

namespace kvt {

DemoReply DemoQuotePage(const std::string& root, const std::string& theId, const std::string& fieldCode,
                        bool foreign, TDateTime now);

DemoReply DemoNewsPage(const std::string& root, const std::string& kind, const std::string& theNumber,
                       TDateTime now, const std::string& baseUrl);

}  // namespace kvt
