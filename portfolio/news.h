#pragma once
// The news of the real-time window: a security's recent items, fetched from the news
// server into "Database/DataNews/<number or symbol>.kvt" (one "|"-separated line an
// item: 1 code, 2 date, 5 headline, 6 URL), and today's market news of
// "Database/Days/news_daily.kvt" (packed 294-byte records that the data update
// brings down). A headline may carry simple inline markup, which the news grid
// draws (bold, italic, line breaks, entities) and shows otherwise as written;
// company names are plain text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "database/master_table.h"
#include "database/security_news_file.h"
#include "platform/sys/short_str.h"

namespace kvt {

#pragma pack(push, 1)
struct NewsDailyRecord {
    std::int32_t Code = 0;     // the article code
    double Time = 0;           // the time of the item
    ShortStr<255> Headline{};
    ShortStr<25> Company{};
};
#pragma pack(pop)
static_assert(sizeof(NewsDailyRecord) == 294);
static_assert(offsetof(NewsDailyRecord, Time) == 4);
static_assert(offsetof(NewsDailyRecord, Headline) == 12);
static_assert(offsetof(NewsDailyRecord, Company) == 268);

inline constexpr const char* kNewsFolder = "Database/DataNews/";
inline constexpr const char* kDailyNewsFile = "Database/Days/news_daily.kvt";

// The name the security's news is stored under: the symbol (groups 3 and 9, made
// safe as a file name) or the number, followed by ".kvt".
std::string NewsFileNameOf(const SecurityRecord& security);

// newsBase + "main_load_news.shtml?what_to_do=" + "hulnew" (groups 3, 9) or "isrnew"
// + "&softkvt=1&un=" + the encoded user name + "&thenrnum=" + the transformed number
// + "&numOfResults=30".
std::string NewsRequestAddress(const std::string& newsBase, const SecurityRecord& security,
                               const std::string& userName, const std::string& fieldCode);

// The rows of a security-news file: ReadSecurityNewsRows (security_news_file.h).

// The rows of the daily-news file, skipping records with an empty headline, at most
// kNewsRowLimit: column 0 the headline, 1 the time, 2 the company, 3 the article
// code. Empty when missing.
std::vector<NewsRow> ReadDailyNewsRows(const std::string& path);

// True for an http or https address (the only ones news rows may open).
bool IsWebAddress(const std::string& url);

}  // namespace kvt
