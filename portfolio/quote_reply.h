#pragma once
// The real-time quote: the request of one security and its "|"-separated one-line
// reply ("Database/Rt/Downloaded.kvt"), turned into what the real-time window and a
// portfolio row show. Plain computations; the windows only put the texts in place.
//
// Reply fields (from 1): 1 time of the last deal "h:m", 2 date and time, 3 base,
// 4 open, 5 last, 6 high, 7 low, 8 volume, 9 turnover, 11-13 bid prices, 14-16 bid
// quantities, 17-19 ask prices, 20-22 ask quantities, 23/24 and 25/26 the book
// titles' hour and minute, 27 last deal quantity, 28 number of deals, 29/30 bid
// prices 4-5, 31/32 ask prices 4-5, 33/34 bid quantities 4-5, 35/36 ask quantities 4-5.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/real_time_quote.h"
#include "platform/sys/date_time.h"

namespace kvt {

// The reply file below the data folder.
inline constexpr const char* kQuoteReplyFile = "Database/Rt/Downloaded.kvt";
// What the windows say of a quote or news download that failed.
inline constexpr const char* kQuoteDownloadFailed = "!תקלה בהורדה, נסה שנית";
// The longest reply line kept: 36 numeric fields take a few hundred characters.
inline constexpr std::size_t kQuoteReplyLineBytes = 4096;

// What each field of a reply holds; a longer field (a broken or hostile reply: a
// line without "|" is every field whole) is kept to its first characters before
// anything is made of it, so that no label or book cell shows more than a quote's
// text: a price or an amount is a plain decimal number (an int64 has 19 digits; with
// a sign, a point and two decimals 23 characters, and room); the time of the last
// deal "h:m" and the book titles' hour and minute at most "hh:mm:ss"; the date and
// time text a date and a time.
inline constexpr std::size_t kQuoteNumberCharacters = 24;
inline constexpr std::size_t kQuoteTimeCharacters = 8;
inline constexpr std::size_t kQuoteDateTimeCharacters = 20;
// The characters field n (from 1) of a reply keeps.
std::size_t QuoteFieldCharacters(int n);
// Field n (from 1) of a reply line as ExtractField gives it, kept to its characters.
std::string QuoteField(std::string_view line, int n);

// Groups whose quotes come from abroad ("&hul=1", symbols instead of numbers).
bool IsForeignQuoteGroup(std::uint8_t group);
// Groups quoted with a five-level book and turnover as their volume (2, 4, 5, 6).
bool IsFullBookGroup(std::uint8_t group);
// The order-value divisor: 100 for groups 2, 5 and 6 (prices in agorot), else 1.
int OrderValueDivisor(std::uint8_t group);
// The turnover factor: 0.001 for groups 2, 4 and 5, else 1.
double TurnoverFactor(std::uint8_t group);

// siteBase + "user/get_user_data_2018.shtml?the_id=" + the transformed number +
// "&field_code=" + the field code (encoded) + "&hul=1" (groups 3 and 9) or "&hul=0".
std::string QuoteRequestAddress(const std::string& siteBase, std::int32_t number, std::uint8_t group,
                                const std::string& fieldCode);

// True for a missing or empty line and a line that starts with "|||0".
bool QuoteReplyEmpty(std::string_view line);

// The first line of the reply file below the data folder, kept to
// kQuoteReplyLineBytes ("" when missing); no more of the file is read.
std::string ReadQuoteReply(const std::string& dataFolder);

// An integer field read tolerantly: 0 when it is not an integer.
std::int64_t QuoteInt(std::string_view text);
// A whole number of money or units, rounded half to even, clamped to int64.
std::int64_t QuoteMoney(double value);

// The fields of a reply line, 36 (see above).
inline constexpr int kQuoteReplyFields = 36;

// How far apart the prices of one market day may lie, its base (the previous
// close) included: the highest at most this many times the lowest. 100 for every
// group but the options (4), 10,000 for those. A share that doubles, halves, or
// moves tenfold on news is far inside it, as is a bond in default; an option worth a
// point or two can be worth hundreds after a crash, or fall as far at expiry. A
// turnover or a volume that took a price's place is a thousand times the price and
// more.
double QuoteDayRange(std::uint8_t group);

// The prices of a reply: base, open, last, high and low (fields 3 to 7), and whether
// they make a quote. They do when the line holds the reply's fields, no more and no
// fewer; each price field is whole a plain decimal number ("0" a price lacking, as
// before the first deal), each a price of the security's group or 0
// (quote_prices.h); the volume and the turnover (fields 8 and 9) are whole integers;
// the day's prices agree (QuotePricesAgree); and the prices given, the base with
// them, lie within QuoteDayRange of one another. A reply with one that is not is
// malformed as a whole: a "|" lost or added moves every later field, so the low
// holds the volume or a price split in two shows as two; an exponent ("1E400"), a
// letter or an empty field is no price the server writes. None of its prices is a
// quote.
struct ReplyPrices {
    double Base = 0, Open = 0, Last = 0, High = 0, Low = 0;
    bool Sound = false;
};
ReplyPrices QuoteReplyPrices(std::string_view line, std::uint8_t group);

// A reply that makes a quote of the group's security: not empty, its prices sound.
// Any other reply is shown and counted as an empty one: the windows say the quote
// failed, and no row, label or chart takes anything of it.
bool QuoteReplySound(std::string_view line, std::uint8_t group);

// RealTimeQuote takes the security a reply was asked for with the reply's prices,
// volume and time, all at once, and is valid when the prices are sound; otherwise it
// holds no quote of that security (not valid, prices, volume and time 0), so that no
// chart and no day quote takes anything of the reply. A reply's prices are never
// stored under a security asked for since.
void StoreRealTimeQuote(const SecurityRecord& security, const ReplyPrices& prices, std::int32_t volume,
                        TDateTime time);

// One level of a book: its cells, and the change cell (nullopt: leave the cell).
struct QuoteBookLevel {
    std::string Price, Quantity, Value;
    std::optional<std::string> Change;
};

struct QuoteView {
    std::string DateTime, Base, Open, Last, High, Low, Vol, Tmura, Change;
    std::string LastDealVolume, LastDealTmura, NumofDeals, BuyTitle, SellTitle;
    // +1 green, -1 red, 0 no colour (no change computed).
    int ChangeSign = 0;
    int BookLevels = 1;
    std::array<QuoteBookLevel, 5> Buy{}, Sell{};
    int BookFontSize = 9;
    // Prices, volume and time for RealTimeQuote.
    ReplyPrices Prices;
    std::int32_t Volume = 0;
    TDateTime QuoteTime = 0;
};

// The display of a reply line that is not empty, for a security of the group, on
// the day of now.
QuoteView MakeQuoteView(std::string_view line, std::uint8_t group, TDateTime now);

// The quote time of field 1 ("h:m") on the day of now; 0 for an empty field, a
// single blank or a text that is not two integers.
TDateTime QuoteTimeOf(std::string_view field1, TDateTime now);

}  // namespace kvt
