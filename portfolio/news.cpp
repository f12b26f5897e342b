/*
 * Names and addresses the stored news of a security, and turns the packed daily-news file into
 * grid rows. The security's group decides both the file name (symbol or number) and the kind of
 * request sent to the server. The daily reader works through the file in chunks and stops early
 * once it has enough rows. A separate check tells whether an item's address is a web one.
 */
#include "portfolio/news.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "database/dates.h"
#include "database/quote_id.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "platform/sys/url_encode.h"
#include "portfolio/quote_reply.h"

namespace kvt {

std::string NewsFileNameOf(const SecurityRecord& security) {
    if (IsForeignQuoteGroup(security.Group)) {
        const std::string name = SafeFileName(security.Symbol.str());
        // An empty result means the symbol left no usable file name; callers must not take it for
        // a file.
        return name.empty() ? std::string() : name + ".kvt";
    }
    return IntToStr(security.Number) + ".kvt";
}

std::string NewsRequestAddress(const std::string& newsBase, const SecurityRecord& security,
                               const std::string& userName, const std::string& fieldCode) {
    const char* kind = IsForeignQuoteGroup(security.Group) ? "hulnew" : "isrnew";
    return newsBase + "main_load_news.shtml?what_to_do=" + kind + "&softkvt=1&un=" + PercentEncodeQueryValue(userName) +
           "&thenrnum=" + IntToStr(QuoteRequestId(security.Number, fieldCode)) + "&numOfResults=30";
}

std::vector<NewsRow> ReadDailyNewsRows(const std::string& path) {
    std::vector<NewsRow> rows;
    if (!FileExists(path)) return rows;
    // A few hundred records at a time, no further than the rows the list keeps; a
    // torn record at the end is no record.
    constexpr std::size_t kRecordsAPiece = 256;
    // The chunk size is a multiple of the record size (256 × 294 = 75264 bytes), so full chunks
    // end on a record boundary. Returning false from the callback ends the reading.
    ReadFileChunksWhile(path, kRecordsAPiece * sizeof(NewsDailyRecord), [&rows](std::string_view bytes) {
        for (std::size_t at = 0; at + sizeof(NewsDailyRecord) <= bytes.size(); at += sizeof(NewsDailyRecord)) {
            NewsDailyRecord r;
            std::memcpy(&r, bytes.data() + at, sizeof r);
            std::string headline = r.Headline.str();
            if (headline.empty()) continue;
            // Time sits at offset 4 of a packed record, so the numbers are copied to aligned
            // locals before being passed on.
            const double time = r.Time;
            const std::int32_t code = r.Code;
            rows.push_back(
                {std::move(headline), FormatDateTime(kLongTimeFormat, time), r.Company.str(), IntToStr(code)});
            if (rows.size() >= kNewsRowLimit) return false;
        }
        return true;
    });
    return rows;
}

bool IsWebAddress(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

}  // namespace kvt
