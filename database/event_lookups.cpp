/*
 * Answers lookups by event code or security number from four data files: event names, security
 * events, arbitrage pairs and funds. Each file has a reader that parses it into a hash map held
 * through a ParsedFileCache, and the public functions search that map and return a copy or a
 * default. Event names pass through EventNames, which combines built-in texts with the event list.
 */
#include "database/event_lookups.h"

#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "database/data_file_cache.h"
#include "database/event_records.h"
#include "database/events46.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/text_utils.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/number_format.h"
#include "platform/sys/record_file.h"
#include "platform/sys/text_file.h"

namespace kvt {
namespace {

constexpr const char* kNoEventText = "לא נמצאו אירועים";
constexpr const char* kCandleSuffix = " :נרות יפניים";

// Each lookup keeps the contents of one file; the first line (record) that names a
// key wins, as a reader walking the file from its start would find it.
using EventTexts = std::unordered_map<std::int32_t, std::string>;
// A security's records in file order.
using EventCodes = std::unordered_map<std::int32_t, std::vector<Events46Record>>;
using Partners = std::unordered_map<std::int32_t, std::int32_t>;
using FundCodes = std::unordered_map<std::int32_t, std::string>;

// The server's lists are read line by line and no further than these many entries:
// event kinds are a few hundred, and a security has one partner (two entries a pair).
constexpr std::size_t kEventTextLimit = 10000;
constexpr std::size_t kPartnerLimit = 2 * static_cast<std::size_t>(kMaxSecurities);

// There is one cache per map type, not per file. EventTexts and FundCodes name the same type, so
// the event list and the funds file share one cache object and are requested by their different
// paths.
template <class T>
ParsedFileCache<T>& CacheOf() {
    static ParsedFileCache<T> cache(2);
    return cache;
}

// A number field as the integer conversion of the whole program takes it (blanks
// around allowed); nothing for any other text.
bool FieldNumber(const std::string& line, int field, std::int32_t& out) {
    // Blanks after the number are cut here, before TryStrToInt sees the text.
    std::string text = ExtractField(line, U',', field);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return TryStrToInt(text, out);
}

// Returns null when the list could not be read, which is distinct from a list without entries.
// Lines with no number in the first field are passed over.
std::shared_ptr<const EventTexts> ReadEventList() {
    return CacheOf<EventTexts>().get(DataFolder + kEventListFile, [](const FileStamp& stamp) {
        auto texts = std::make_shared<EventTexts>();
        bool header = true;  // the first line names the columns
        const bool read = ForEachTextLine(
            stamp.Path, LineLimit{kEventListLineBytes},
            [&](const std::string& line) {
                std::int32_t code = 0;
                // The exchange stands first so that it runs for the very first line whatever that
                // holds. Empty lines are visited for the same reason: a blank first line still
                // counts as the header, and the next line is taken as data.
                if (std::exchange(header, false) || line.empty() || !FieldNumber(line, 1, code)) return true;
                // emplace does not overwrite, which is what makes the first line of a code win.
                // Returning false on the next line stops the walk at the limit.
                texts->emplace(code, ExtractField(line, U',', 2));
                return texts->size() < kEventTextLimit;
            },
            EmptyLines::Visit);
        return read ? std::shared_ptr<const EventTexts>(texts) : std::shared_ptr<const EventTexts>();
    });
}

std::shared_ptr<const EventCodes> ReadSecurityEvents() {
    return CacheOf<EventCodes>().get(DataFolder + kSecurityEventsFile, [](const FileStamp& stamp) {
        auto codes = std::make_shared<EventCodes>();
        for (const Events46Record& r : ReadRecords<Events46Record>(stamp.Path)) {
            const std::int32_t number = r.Number;  // a packed field is copied, never bound
            (*codes)[number].push_back(r);
        }
        return std::shared_ptr<const EventCodes>(codes);
    });
}

// Enters each pair in both directions, so either number finds the other. Earlier entries stay:
// after "10,20" and then "20,30", number 20 still answers 10, while 30 answers 20.
std::shared_ptr<const Partners> ReadPartners() {
    return CacheOf<Partners>().get(DataFolder + kArbitragePairsFile, [](const FileStamp& stamp) {
        auto partners = std::make_shared<Partners>();
        const bool read = ForEachTextLine(stamp.Path, LineLimit{kArbitrageLineBytes}, [&partners](const std::string& line) {
            std::int32_t first = 0, second = 0;
            if (!FieldNumber(line, 1, first) || !FieldNumber(line, 2, second)) return true;
            // A line answers for its second number first, then for its first.
            partners->emplace(second, first);
            partners->emplace(first, second);
            // Tested after both entries are made, so the limit does not cut a pair in half.
            return partners->size() < kPartnerLimit;
        });
        return read ? std::shared_ptr<const Partners>(partners) : std::shared_ptr<const Partners>();
    });
}

std::shared_ptr<const FundCodes> ReadFundCodes() {
    return CacheOf<FundCodes>().get(DataFolder + kFundsFile, [](const FileStamp& stamp) {
        auto codes = std::make_shared<FundCodes>();
        for (const FundRecord& r : ReadRecords<FundRecord>(stamp.Path)) {
            std::string code = IntToStr(r.SharesExposure);
            // The byte is one character in code page 1255 and is converted to UTF-8: a shares
            // exposure of 4 with the byte 'B' gives "4B". A zero byte is left out, since it would
            // put a NUL character into the text.
            if (r.ForexExposure != 0) code += Cp1255ToUtf8(std::string(1, r.ForexExposure));
            codes->emplace(RecordNumber(r), std::move(code));
        }
        return std::shared_ptr<const FundCodes>(codes);
    });
}

// A code without a text here, such as 304, gives an empty string and not kNoEventText, because
// EventNames returns this result directly for 301 to 398.
std::string FixedEventText(std::int32_t code) {
    switch (code) {
        case 301: return "נר ירוק מעל רצועה עליונה";
        case 302: return "נר ירוק מתחת רצועה תחתונה";
        case 303: return "נר קונים עם צללית תחתונה ארוכה";
        case 311: return "נר אדום מעל רצועה עליונה";
        case 312: return "נר אדום מתחת רצועה תחתונה";
        case 313: return "נר מוכרים עם צללית עליונה ארוכה";
        case 320: return "פריצה/קפיצה מעלה";
        case 321: return "פריצה/קפיצה מטה";
        case 322: return "קרבה לרמה מבוקשת";
        case 323: return "מועמד לקנייה - מגמת עלייה + תיקון";
        default: return "";
    }
}

bool IsCandlePatternCode(std::int32_t code) { return (code >= 1 && code <= 25) || (code >= 101 && code <= 125); }

std::string CandleSignalText(char direction, char period) {
    if (direction == 'U' && period == 'D') return "נרות יפניים יומי - קנייה";
    if (direction == 'U' && period == 'W') return "נרות יפניים שבועי - קנייה";
    if (direction == 'D' && period == 'D') return "נרות יפניים יומי - מכירה";
    if (direction == 'D' && period == 'W') return "נרות יפניים שבועי - מכירה";
    return "";
}

}  // namespace

// Asks for the list anew on each call. To name many codes, take one EventNames::Now() and call it
// repeatedly.
std::string GetEventName(std::int32_t code) { return EventNames::Now()(code); }

// The object holds on to the parsed list it was given, so the names it returns come from one
// version of the file.
EventNames EventNames::Now() { return EventNames(ReadEventList()); }

// Codes 301 to 398 are settled before the list is looked at, so they have their texts even when
// the file cannot be read, and a list line for such a code has no effect.
std::string EventNames::operator()(std::int32_t code) const {
    if (code >= 301 && code <= 398) return FixedEventText(code);
    if (!texts_) return kNoEventText;
    const auto it = texts_->find(code);
    if (it == texts_->end()) return kNoEventText;
    // Codes 1 to 25 and 101 to 125 get the candle suffix after the list's text; other codes return
    // the text as it stands.
    return IsCandlePatternCode(code) ? it->second + kCandleSuffix : it->second;
}

// Describes just the security's first record in file order; GetSecurityEvents returns the whole
// set. An empty result means that no record was found or that the record's code has no text.
std::string GetSecurityEventText(std::int32_t number) {
    const auto codes = ReadSecurityEvents();
    if (!codes) return "";
    const auto it = codes->find(number);
    if (it == codes->end() || it->second.empty()) return "";
    const Events46Record& r = it->second.front();
    // For code 210 the text depends on the record's direction and period, so it bypasses the event
    // list: 'U' with 'D' gives the daily buy signal, and an unlisted pair gives an empty string.
    if (r.EventCode == 210) return CandleSignalText(r.Direction, r.Period);
    return GetEventName(r.EventCode);
}

std::vector<Events46Record> GetSecurityEvents(std::int32_t number) {
    const auto codes = ReadSecurityEvents();
    if (!codes) return {};
    const auto it = codes->find(number);
    return it == codes->end() ? std::vector<Events46Record>{} : it->second;
}

std::string GetFundShortCode(std::int32_t number) {
    const auto codes = ReadFundCodes();
    if (!codes) return "";
    const auto it = codes->find(number);
    return it == codes->end() ? std::string() : it->second;
}

// Returns 0 when the number has no partner or the pairs file could not be read; the two cases look
// the same to the caller.
std::int32_t FindArbitragePartner(std::int32_t number) {
    const auto partners = ReadPartners();
    if (!partners) return 0;
    const auto it = partners->find(number);
    return it == partners->end() ? 0 : it->second;
}

}  // namespace kvt
