#pragma once
// The demo server's answers to the site's user pages:
//   user/portfolio.shtml  the user's lists (S lists, D deletes one list, A adds one
//                         record), kept per user in DemoServer/Portfolios/ of the
//                         served folder, which the server never serves as a file
//   user/get_fund.shtml   a fund's holdings (or with mdd=1 an index's members) from
//                         DemoServer/Funds/<number>.qop
// Query values arrive decoded to their Windows-1255 bytes.
#include <map>
#include <string>

namespace kvt {

struct DemoReply;

using DemoQuery = std::multimap<std::string, std::string>;

DemoReply AnswerPortfolioPage(const std::string& root, const DemoQuery& query);
DemoReply AnswerFundPage(const std::string& root, const DemoQuery& query);

// DemoServer/Funds/<number>.qop below root: where the fixture builder writes the
// holdings that get_fund.shtml serves.
std::string DemoFundFile(const std::string& root, std::int32_t number);

}  // namespace kvt
