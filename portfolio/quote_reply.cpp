/*
 * Builds the request address for a security's live quote, reads the one-line reply back from disk,
 * and turns it into checked numbers and display texts. A reply goes down two paths:
 * QuoteReplyPrices judges the uncut fields strictly, while MakeQuoteView formats shortened fields
 * tolerantly and carries the strict verdict along in Prices.Sound. MakeQuoteView does not test for
 * an empty or malformed line itself, so a caller checks QuoteReplySound or Prices.Sound before
 * relying on its figures. Group numbers steer the scaling, the book depth and the allowed price
 * spread. The functions keep no state of their own; StoreRealTimeQuote alone writes shared data,
 * the RealTimeQuote record.
 */
#include "portfolio/quote_reply.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "database/quote_id.h"
#include "database/quote_prices.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/sys/text_file.h"
#include "platform/sys/url_encode.h"

namespace kvt {

bool IsForeignQuoteGroup(std::uint8_t group) { return group == 3 || group == 9; }

bool IsFullBookGroup(std::uint8_t group) { return group == 2 || group == 4 || group == 5 || group == 6; }

int OrderValueDivisor(std::uint8_t group) { return group == 2 || group == 5 || group == 6 ? 100 : 1; }

// The groups differ from those of OrderValueDivisor: group 6 has divisor 100 but factor 1, group 4
// has divisor 1 but factor 0.001. The two cannot be derived from each other.
double TurnoverFactor(std::uint8_t group) { return group == 2 || group == 4 || group == 5 ? 0.001 : 1.0; }

std::string QuoteRequestAddress(const std::string& siteBase, std::int32_t number, std::uint8_t group,
                                const std::string& fieldCode) {
    return siteBase + "user/get_user_data_2018.shtml?the_id=" + IntToStr(QuoteRequestId(number, fieldCode)) +
           "&field_code=" + PercentEncodeQueryValue(fieldCode) + (IsForeignQuoteGroup(group) ? "&hul=1" : "&hul=0");
}

std::size_t QuoteFieldCharacters(int n) {
    if (n == 1 || (n >= 23 && n <= 26)) return kQuoteTimeCharacters;
    if (n == 2) return kQuoteDateTimeCharacters;
    return kQuoteNumberCharacters;
}

std::string QuoteField(std::string_view line, int n) {
    return LeftCharacters(ExtractField(line, U'|', n), QuoteFieldCharacters(n));
}

// The prefix means that fields 1 to 3 are empty and field 4 begins with 0. A line shorter than
// four characters is safe here, as substr stops at its end.
bool QuoteReplyEmpty(std::string_view line) { return line.empty() || line.substr(0, 4) == "|||0"; }

std::string ReadQuoteReply(const std::string& dataFolder) {
    return ReadFirstTextLine(dataFolder + kQuoteReplyFile, LineLimit{kQuoteReplyLineBytes}).value_or(std::string());
}

std::int64_t QuoteInt(std::string_view text) {
    // The catch covers every failure of StrToInt64, so a caller cannot tell unreadable text from a
    // real 0. MakeQuoteView parses field 27 itself because it needs that difference.
    try {
        return StrToInt64(text);
    } catch (...) {
        return 0;
    }
}

std::int64_t QuoteMoney(double value) {
    return SafeRound(value, std::numeric_limits<std::int64_t>::min() / 2, std::numeric_limits<std::int64_t>::max() / 2);
}

double QuoteDayRange(std::uint8_t group) { return group == 4 ? 10000 : 100; }

namespace {

// A price field read whole: digits with at most one decimal point, blanks around
// them aside (no sign, no exponent). ParseNumber would read the digits of any text
// ("1E400" as 1400).
bool ReadReplyPrice(std::string_view field, double& value) {
    // The character test comes first because a float parser may accept a sign or an exponent; the
    // parser then settles what the character set alone cannot, such as the number of points.
    return field.find_first_not_of("0123456789. ") == std::string_view::npos && TryStrToFloat(field, value);
}

// A count field (volume, turnover) read whole: digits only, blanks around them
// aside, within an int64. A price slipped into it ("9.98") or two fields run
// together past any count are none.
bool ReadReplyCount(std::string_view field) {
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    const std::string_view digits = field.substr(first, field.find_last_not_of(' ') - first + 1);
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    std::int64_t value = 0;
    // With nothing but digits left, the error code alone decides: it reports a number too large
    // for an int64.
    return std::from_chars(digits.data(), digits.data() + digits.size(), value).ec == std::errc();
}

// The prices given (0 lacks) lie within the day's range of one another.
bool WithinDayRange(std::initializer_list<double> prices, std::uint8_t group) {
    double lowest = 0, highest = 0;
    for (const double price : prices) {
        // A lacking price must not become the lowest, or the limit would be 0 and any real price
        // would fail. With no price given both ends stay 0 and the test passes. In group 2, 50 and
        // 4000 pass (limit 5000), while 50 and 9000 do not.
        if (price <= 0) continue;
        lowest = lowest == 0 ? price : std::min(lowest, price);
        highest = std::max(highest, price);
    }
    return highest <= lowest * QuoteDayRange(group);
}

}  // namespace

ReplyPrices QuoteReplyPrices(std::string_view line, std::uint8_t group) {
    // A "|" lost or added anywhere moves every field after it: the line no longer
    // holds the reply's fields.
    bool whole = std::count(line.begin(), line.end(), '|') + 1 == kQuoteReplyFields;
    // Clears whole as a side effect, so all five calls must precede the verdict below. It reads
    // the field uncut, so an overlong number is judged as sent and not by its first characters.
    auto price = [&](int n) {
        double value = 0;
        if (!ReadReplyPrice(ExtractField(line, U'|', n), value)) whole = false;
        return value;
    };
    ReplyPrices p;
    p.Base = price(3);
    p.Open = price(4);
    p.Last = price(5);
    p.High = price(6);
    p.Low = price(7);
    whole = whole && ReadReplyCount(ExtractField(line, U'|', 8)) && ReadReplyCount(ExtractField(line, U'|', 9));
    // The prices stay in the result even when Sound is false; whoever uses them must look at Sound
    // first.
    p.Sound = whole && QuotePricesSound({p.Base, p.Open, p.Last, p.High, p.Low}, group) &&
              QuotePricesAgree(p.Open, p.Last, p.High, p.Low) &&
              WithinDayRange({p.Base, p.Open, p.Last, p.High, p.Low}, group);
    return p;
}

bool QuoteReplySound(std::string_view line, std::uint8_t group) {
    return !QuoteReplyEmpty(line) && QuoteReplyPrices(line, group).Sound;
}

void StoreRealTimeQuote(const SecurityRecord& security, const ReplyPrices& p, std::int32_t volume, TDateTime time) {
    RealTimeQuote.with([&](RealTimeQuoteRecord& q) {
        // The security is recorded even for an unsound reply, so the zeros and the cleared Valid
        // belong to it and no earlier security's quote remains.
        q.Security = security;
        q.Last = p.Sound ? p.Last : 0;
        q.High = p.Sound ? p.High : 0;
        q.Low = p.Sound ? p.Low : 0;
        q.Open = p.Sound ? p.Open : 0;
        q.Volume = p.Sound ? volume : 0;
        q.QuoteTime = p.Sound ? time : 0;
        q.Valid = p.Sound ? 1 : 0;
    });
}

TDateTime QuoteTimeOf(std::string_view field1, TDateTime now) {
    if (field1.empty() || field1 == " ") return 0;
    const std::size_t colon = field1.find(':');
    if (colon == std::string_view::npos) return 0;
    std::int32_t hours = 0, minutes = 0;
    if (!TryStrToInt(field1.substr(0, colon), hours) || !TryStrToInt(field1.substr(colon + 1), minutes)) return 0;
    // The floor drops the time of day from now, and the minutes are added as a fraction of a day:
    // "9:30" gives 570 / 1440, about 0.396.
    return std::floor(now) + (hours * 60.0 + minutes) / 1440.0;
}

namespace {

std::string FirstWord(const std::string& text) {
    const std::size_t blank = text.find(' ');
    return blank == std::string::npos ? text : text.substr(0, blank);
}

std::string TwoDigits(std::string text) { return text.size() == 1 ? "0" + text : text; }

std::string PercentText(double value) { return FormatNumber("%.2f", value) + "%"; }

QuoteBookLevel BookLevel(const std::string& priceText, const std::string& quantityText, double base, int divisor,
                         bool clearChange) {
    QuoteBookLevel level;
    const double price = ParseNumber(priceText);
    level.Price = FormatThousandsCut(priceText);
    level.Quantity = FormatThousands(quantityText);
    // For example, price 1250 and quantity 300 with divisor 100 give 3750.
    level.Value = FormatThousands(IntToStr(QuoteMoney(price * ParseNumber(quantityText) / divisor)));
    if (base != 0) {
        const double change = (price - base) / base * 100;
        // A price of 0 gives exactly -100, meaning no order at this level rather than a fall. The
        // change cell is then emptied if clearChange is set and otherwise left alone, as it is
        // when base is 0.
        if (change > -100)
            level.Change = PercentText(change);
        else if (clearChange)
            level.Change = std::string();
    }
    return level;
}

}  // namespace

QuoteView MakeQuoteView(std::string_view line, std::uint8_t group, TDateTime now) {
    auto field = [&](int n) { return QuoteField(line, n); };
    QuoteView v;
    const int divisor = OrderValueDivisor(group);
    const double factor = TurnoverFactor(group);
    v.DateTime = FirstWord(field(2)) + " | " + field(1);

    v.Prices = QuoteReplyPrices(line, group);
    const std::int64_t turnover = QuoteInt(field(9));
    // Full-book groups take their volume from the turnover field, the others from field 8. In
    // group 2 a turnover of 1234000 becomes a volume of 1234.
    const std::int64_t volumeField = IsFullBookGroup(group) ? turnover : QuoteInt(field(8));
    v.Volume = static_cast<std::int32_t>(SafeRound(static_cast<double>(volumeField) * factor));

    v.Base = FormatThousandsCut(field(3));
    v.Open = FormatThousandsCut(field(4));
    v.Last = FormatThousandsCut(field(5));
    v.High = FormatThousandsCut(field(6));
    v.Low = FormatThousandsCut(field(7));
    v.Vol = FormatThousands(field(8));
    v.Tmura = FormatThousands(IntToStr(QuoteMoney(static_cast<double>(turnover) * factor)));

    const double base = v.Prices.Base;
    const double last = v.Prices.Last;
    // Both prices are needed: base is the divisor, and a last of 0 would show as a 100% fall.
    // Otherwise Change stays empty and ChangeSign 0. An unchanged price counts as +1.
    if (base != 0 && last != 0) {
        const double change = (last - base) / base * 100;
        v.Change = PercentText(change);
        v.ChangeSign = change >= 0 ? 1 : -1;
    }
    // Must follow the assignment of v.Last above, which would overwrite this text.
    if (last == 0) v.Last = "אין";

    v.QuoteTime = QuoteTimeOf(field(1), now);

    // Each pair is the price field and the quantity field of one level, best level first. Levels 4
    // and 5 sit apart from the first three in the reply, so the numbers cannot be computed from i.
    static constexpr int kBuy[5][2] = {{11, 14}, {12, 15}, {13, 16}, {29, 33}, {30, 34}};
    static constexpr int kSell[5][2] = {{17, 20}, {18, 21}, {19, 22}, {31, 35}, {32, 36}};
    v.BookLevels = IsFullBookGroup(group) ? 5 : 1;
    for (int i = 0; i < v.BookLevels; ++i) {
        // Only the first buy level may empty its change cell.
        v.Buy[i] = BookLevel(field(kBuy[i][0]), field(kBuy[i][1]), base, divisor, i == 0);
        v.Sell[i] = BookLevel(field(kSell[i][0]), field(kSell[i][1]), base, divisor, false);
    }

    std::int64_t lastDeal = 0;
    bool lastDealKnown = true;
    try {
        lastDeal = StrToInt64(field(27));
    } catch (...) {
        lastDealKnown = false;
    }
    if (lastDealKnown) {
        v.LastDealVolume = IntToStr(lastDeal);
        v.LastDealTmura = FormatThousands(IntToStr(QuoteMoney(static_cast<double>(lastDeal) * last / divisor)));
    }
    // When field 27 is unreadable lastDeal is still 0, so the larger font applies and both
    // last-deal texts stay empty.
    v.BookFontSize = lastDeal <= 100000 ? 9 : 8;

    v.NumofDeals = IsForeignQuoteGroup(group) ? std::string() : field(28);
    // Only the minute is padded: "9" and "5" show as 9:05.
    v.BuyTitle = "(" + field(23) + ":" + TwoDigits(field(24)) + ")" + " ביקושים";
    v.SellTitle = "(" + field(25) + ":" + TwoDigits(field(26)) + ")" + " היצעים";
    return v;
}

}  // namespace kvt
