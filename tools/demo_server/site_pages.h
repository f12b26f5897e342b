#pragma once
// The demo server's answers to the site's user pages:
//   user/portfolio.shtml  the user's lists (S lists, D deletes one list, A adds one
//                         record), kept per user in DemoServer/Portfolios/ of the
//                         served folder, which the server never serves as a file
//   user/get_fund.shtml   a fund's holdings (or with mdd=1 an index's members) from
//                         DemoServer/Funds/<number>.qop
//   velcarta_chat.shtml   what_to_do=add: a post to the chat board (nickname, subject
//                         0-5, thetext), added at the end of the board the server
//                         serves as user/ver4kvt/qv_chat.qop, dated by its clock
// Query values arrive decoded to their Windows-1255 bytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/sys/date_time.h"

namespace kvt {

struct DemoReply;

using DemoQuery = std::multimap<std::string, std::string>;

DemoReply AnswerPortfolioPage(const std::string& root, const DemoQuery& query);
DemoReply AnswerFundPage(const std::string& root, const DemoQuery& query);

// The chat board the server keeps: its newest messages, no more than this many, so
// that posts never grow it without end; a post's nickname and text are kept to what
// a message of the board holds (bytes of Windows-1255, a byte a character), and a
// line of the board read back to what such a message takes.
inline constexpr std::size_t kDemoChatMessages = 1000;
inline constexpr std::size_t kDemoChatNicknameBytes = 100;
inline constexpr std::size_t kDemoChatTextBytes = 1000;
inline constexpr std::size_t kDemoChatLineBytes = 2048;

DemoReply AnswerChatPage(const std::string& root, const DemoQuery& query, TDateTime now);

// Removes the temp files that a server killed while it wrote the board or a user's
// lists left beside them (those of a writer that still runs stay).
void RemoveStaleSiteTemps(const std::string& root);

// DemoServer/Funds/<number>.qop below root: where the fixture builder writes the
// holdings that get_fund.shtml serves.
std::string DemoFundFile(const std::string& root, std::int32_t number);

}  // namespace kvt
