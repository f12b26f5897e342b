/*
 * Turns portfolio records into grid rows of text and turns edited rows back into records.
 * FillRowCells writes the cells from a record, its security and its quote, then hands the row to
 * ComputeValues; RecalcRowCells runs the same computation again on an existing row. ComputeValues
 * takes its figures from the cell texts, so status, amount, prices and rates must be written
 * before it runs. RowToRecord goes the other way, laying the cells over the stored record and
 * correcting texts it cannot read. The band functions at the end only sort prices and percents
 * into colour classes.
 */
#include "portfolio/portfolio_rows.h"

#include <cmath>
#include <limits>
#include <optional>

#include "database/dates.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"

namespace kvt {
namespace {

// Indexed by column number, so the order must follow PortfolioColumn; the empty texts stand at
// separator columns 3, 12, 15 and 21.
constexpr std::array<const char*, kPortfolioColumns> kTitles = {
    "ס",          "תיאום יציאה", "תיאום כניסה", "",           "אחוז מהתיק",  "ר/ה בכסף",    "ר/ה באחוז",
    "שווי מכירה/נוכחי", "שווי בקנייה", "מחיר מכירה",  "מחיר קנייה", "כמות",        "",            "שבירה מטה",
    "שבירה מעלה", "",            "אירוע טכני",  "הערת מכירה", "הערת קנייה",  "תאריך יציאה", "תאריך כניסה",
    "",           "זמן אמת",     "אחוז שינוי",  "מחיר נוכחי", "שם נייר",     "קוד",         "סטטוס הנייר בתיק",
};

// The position is the status number, and the text is also what StatusOfText compares against, so a
// changed text must change wherever rows are already filled.
constexpr std::array<const char*, 4> kStatusTexts = {"מעקב בלבד", "LONG אחזקה", "SHORT אחזקה", "נקנה ונמכר"};

std::string Money(double value) { return FormatNumber("%.2f", value); }

bool ForeignGroup(std::uint8_t group) { return group == 3 || group == 9; }

// There is no bounds check here: a row must hold kPortfolioColumns cells before it comes in, which
// RecalcRowCells ensures by resizing and RowToRecord by refusing.
std::string& Cell(PortfolioRow& row, int col) { return row[static_cast<std::size_t>(col)]; }

// A date text as the regional conversion reads it; nullopt when it is no date.
std::optional<TDateTime> DateOfText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    try {
        // StrToDate throws on a text that is no date; catching it here keeps one bad date from
        // ending the whole row fill.
        return StrToDate(text);
    } catch (const ConvertError&) {
        return std::nullopt;
    }
}

// Writes the value cells of a row from its own cells. closedBySale: a closed trade
// is valued at its sale price whatever the menu says (the row fill).
void ComputeValues(PortfolioRow& row, const RecalcInput& in) {
    // The results are cleared first, so that each early return below leaves blanks and not figures
    // from an earlier computation.
    for (int col : {kPcBuyValue, kPcSellValue, kPcProfitPercent, kPcProfitMoney}) Cell(row, col).clear();
    const std::optional<std::uint8_t> status = StatusOfText(Cell(row, kPcStatus));
    // A watched security holds no position, so its amount and prices go too. A text that is no
    // status loses only the four results.
    if (status == kStatusWatch)
        for (int col : {kPcAmount, kPcSellPrice, kPcBuyPrice}) Cell(row, col).clear();
    if (!status || *status == kStatusWatch) return;
    const double amount = static_cast<double>(SafeRound(CellNumber(Cell(row, kPcAmount))));
    // For example, 10 units at a price of 1234 in group 2 are worth 10 * 1234 / 100 = 123.40.
    const double d = IsAgorotGroup(in.Group) ? 100.0 : 1.0;
    const double enterRate = CellNumber(Cell(row, kPcEnterRate));
    const double exitRate = CellNumber(Cell(row, kPcExitRate));
    double buy = 0, sell = 0;
    switch (*status) {
        case kStatusLong: {
            buy = CellNumber(Cell(row, kPcBuyPrice));
            if (enterRate > 0) buy *= enterRate;
            sell = CellNumber(Cell(row, kPcPrice));
            // The current price is converted only when the buy side was converted by an entry
            // rate; otherwise the profit would compare amounts in two currencies.
            const bool converted = enterRate > 0 && TakesDollarRate(in.Group, in.Subtype);
            if (converted) sell *= in.DollarRate;
            // The exit rate cell of an open long shows the rate just used, or nothing, so a text
            // that stood there before is replaced either way.
            Cell(row, kPcExitRate) = converted ? FormatNumber("%.4f", in.DollarRate) : std::string();
            Cell(row, kPcSellPrice).clear();
            break;
        }
        // A short is sold first, so the current price takes the buying side: sold at 50 and now at
        // 40, it gains 10 a unit, which is 20% of the sale price.
        case kStatusShort:
            buy = CellNumber(Cell(row, kPcPrice));
            sell = CellNumber(Cell(row, kPcSellPrice));
            if (exitRate > 0) sell *= exitRate;
            Cell(row, kPcBuyPrice).clear();
            break;
        default:  // closed
            buy = CellNumber(Cell(row, kPcBuyPrice));
            if (enterRate > 0) buy *= enterRate;
            // Only the source of the price changes with ClosedByCurrentPrice; the row's own exit
            // rate multiplies it in both cases.
            sell = CellNumber(Cell(row, in.ClosedByCurrentPrice ? kPcPrice : kPcSellPrice));
            if (exitRate > 0) sell *= exitRate;
            break;
    }
    // This test comes after the switch so that a row without an amount still has its unused price
    // cell cleared and its exit rate settled.
    if (amount == 0) return;
    const double buyValue = amount * buy / d, sellValue = amount * sell / d;
    const bool closed = *status == kStatusClosed;
    // A closed trade shows even a zero as 0.00. In an open one a zero side means that a price is
    // missing, so its value stays blank, and the profit needs both sides.
    if (closed || buy != 0) Cell(row, kPcBuyValue) = Money(buyValue);
    if (closed || sell != 0) Cell(row, kPcSellValue) = Money(sellValue);
    if (closed || (buy != 0 && sell != 0)) Cell(row, kPcProfitMoney) = Money(sellValue - buyValue);
    // The short side's percent is taken against its sale price.
    if (buy != 0 && sell != 0)
        Cell(row, kPcProfitPercent) = Money(*status == kStatusShort ? (sell - buy) / sell * 100 : (sell - buy) / buy * 100);
}

// A level of 0 stands for no level, so it shows as an empty cell.
std::string LevelText(double level, const char* format) { return level != 0 ? FormatNumber(format, level) : ""; }

}  // namespace

const std::array<const char*, kPortfolioColumns>& PortfolioTitles() { return kTitles; }

const std::array<const char*, 4>& PortfolioStatusTexts() { return kStatusTexts; }

// The match is exact, with no trimming; an empty text is no status, which is different from the
// watch status 0.
std::optional<std::uint8_t> StatusOfText(std::string_view text) {
    for (std::size_t i = 0; i < kStatusTexts.size(); ++i)
        if (text == kStatusTexts[i]) return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

bool IsSeparatorColumn(int col) {
    return col == kPcSeparator1 || col == kPcSeparator2 || col == kPcSeparator3 || col == kPcSeparator4;
}

bool IsAgorotGroup(std::uint8_t group) { return group == 2 || group == 5 || group == 6; }

bool TakesDollarRate(std::uint8_t group, std::uint8_t subtype) { return ForeignGroup(group) && subtype != 27; }

// The caller passes the current price, and the one format then serves the row's levels and rates
// too: at 99.5 they get four decimals, at 100 two.
const char* RowPriceFormat(std::uint8_t group, std::uint8_t subtype, double price) {
    if (group == 1 && (subtype == 9 || subtype == 10 || subtype == 12)) return "%.4f";
    return price < 100 ? "%.4f" : "%.2f";
}

const char* RefreshPriceFormat(std::uint8_t group, std::uint8_t subtype, double price) {
    if (group == 1 && (subtype == 9 || subtype == 10 || subtype == 12)) return "%.4f";
    return price < 10 ? "%.4f" : "%.2f";
}

// An empty cell, an unreadable one and a typed 0 all give 0 here. Where the difference matters,
// ReadFigure asks ReadTypedNumber itself.
double CellNumber(std::string_view text) { return ReadTypedNumber(text).value_or(0); }

namespace {

// The id is the text after the first bar, so "ABC |17" gives 17, while a key with no bar or with
// nothing convertible after it gives nullopt.
std::optional<std::int32_t> KeyIdOf(std::string_view key) {
    const std::size_t bar = key.find('|');
    std::int32_t id = 0;
    if (bar == std::string_view::npos || !TryStrToInt(key.substr(bar + 1), id)) return std::nullopt;
    return id;
}

}  // namespace

// 0 can also be a real id, so ask HasKeyId first when the two must be told apart, as RowToRecord
// does.
std::int32_t KeyId(std::string_view key) { return KeyIdOf(key).value_or(0); }

bool HasKeyId(std::string_view key) { return KeyIdOf(key).has_value(); }

bool FillOffersQuote(std::uint8_t group, std::uint8_t classByte) {
    return group == 2 || group == 4 || group == 5 || (group == 6 && classByte == 18);
}

bool RefreshOffersQuote(std::uint8_t group, std::uint8_t classByte) {
    return (group >= 2 && group <= 5) || group == 9 || (group == 6 && classByte == 18);
}

PortfolioRow FillRowCells(RowSource& source, double dollarRate) {
    PortfolioRow row(kPortfolioColumns);
    PortfolioRecord& rec = source.Record;
    const SecurityRecord& sec = source.Security;
    const auto recordGroup = static_cast<std::uint8_t>(rec.TheMainSug);
    const auto recordSubtype = static_cast<std::uint8_t>(rec.TheSubSug);
    // KeyIdOf later splits this text at the bar to find the record again, so the bar must stay
    // directly before the id.
    Cell(row, kPcKey) = (ForeignGroup(recordGroup) ? sec.Symbol.str() : sec.Name.str()) + " |" + IntToStr(rec.IdCode);
    // And 3.
    const char* format = RowPriceFormat(recordGroup, recordSubtype, source.Price);
    Cell(row, kPcUpperLevel) = LevelText(rec.Top_Limit, format);
    Cell(row, kPcLowerLevel) = LevelText(rec.Bot_Limit, format);
    // A stored status above 3 would index past kStatusTexts. It gets an empty text instead, and
    // hasStatus then keeps the position cells blank.
    const std::uint8_t status = rec.TheStatus <= kStatusClosed ? rec.TheStatus : kStatusWatch;
    Cell(row, kPcStatus) = rec.TheStatus <= kStatusClosed ? kStatusTexts[rec.TheStatus] : "";
    Cell(row, kPcNumber) = IntToStr(rec.TheNrNum);
    std::string name = sec.Name.str();
    if (ForeignGroup(sec.Group)) name += "(" + sec.Symbol.str() + ")";
    const std::string enterDate = NormalizeDateText(rec.Enter_Date.str());
    const std::string exitDate = NormalizeDateText(rec.Exit_Date.str());
    // The normalised dates go back into the caller's record, so that record and cells agree after
    // the fill.
    rec.Enter_Date.set(enterDate);
    rec.Exit_Date.set(exitDate);
    Cell(row, kPcEnterDate) = enterDate;
    Cell(row, kPcExitDate) = exitDate;
    const bool hasStatus = rec.TheStatus <= kStatusClosed;
    if (hasStatus && status != kStatusWatch) Cell(row, kPcAmount) = IntToStr(rec.Amount);
    if (hasStatus && status == kStatusLong) {
        Cell(row, kPcBuyPrice) = FormatNumber(format, rec.Enter_Price);
        if (rec.Enter_Co > 0) Cell(row, kPcEnterRate) = FormatNumber(format, rec.Enter_Co);
        // This goes by the record's group; ComputeValues then writes or clears the cell again by
        // the security's group.
        if (rec.Enter_Co > 0 && TakesDollarRate(recordGroup, recordSubtype))
            Cell(row, kPcExitRate) = FormatNumber(format, dollarRate);
    } else if (hasStatus && status == kStatusShort) {
        Cell(row, kPcSellPrice) = FormatNumber(format, rec.Exit_Price);
        if (rec.Exit_Co > 0) Cell(row, kPcExitRate) = FormatNumber(format, rec.Exit_Co);
    } else if (hasStatus && status == kStatusClosed) {
        Cell(row, kPcBuyPrice) = FormatNumber(format, rec.Enter_Price);
        Cell(row, kPcSellPrice) = FormatNumber(format, rec.Exit_Price);
        if (rec.Enter_Co > 0) Cell(row, kPcEnterRate) = FormatNumber(format, rec.Enter_Co);
        if (rec.Exit_Co > 0) Cell(row, kPcExitRate) = FormatNumber(format, rec.Exit_Co);
    }
    Cell(row, kPcBuyRemark) = rec.Remark.str();
    Cell(row, kPcSellRemark) = rec.Remark2.str();
    Cell(row, kPcPrice) = FormatNumber(format, source.Price);
    Cell(row, kPcChange) = FormatNumber("%.2f", source.ChangePercent);
    Cell(row, kPcEvent) = source.EventText;
    // The fill values a closed trade at its sale price, and converts by the
    // security's own group.
    RecalcInput in;
    in.Group = sec.Group;
    in.Subtype = sec.Subtype;
    in.DollarRate = dollarRate;
    // Must follow the cells above, because the values are computed from their texts: a price of
    // 123.456 written as 123.46 counts as 123.46.
    ComputeValues(row, in);
    bool shortMark = status == kStatusShort && hasStatus;
    // A closed trade entered after its exit was sold before it was bought, so it is marked as a
    // short: entry on 10 March with exit on 3 March gives "(S)". Equal or unreadable dates give no
    // mark.
    if (hasStatus && status == kStatusClosed && !enterDate.empty() && !exitDate.empty()) {
        const std::optional<TDateTime> entered = DateOfText(enterDate), exited = DateOfText(exitDate);
        shortMark = entered && exited && *entered > *exited;
    }
    Cell(row, kPcName) = shortMark ? "(S)" + name : name;
    Cell(row, kPcQuote) = FillOffersQuote(recordGroup, static_cast<std::uint8_t>(rec.QopSug)) ? kQuoteMark : "";
    return row;
}

void RecalcRowCells(PortfolioRow& row, const RecalcInput& input) {
    // The added cells are empty, which reads as no status and zero figures, so a short row can be
    // computed without going out of range.
    if (row.size() < static_cast<std::size_t>(kPortfolioColumns)) row.resize(kPortfolioColumns);
    ComputeValues(row, input);
}

// An empty text counts as a level, so a text that fails this test has at least one character;
// ReadLevel relies on that when it takes the first one.
bool IsLevelText(std::string_view text) { return !text.starts_with('+') && !text.starts_with('-'); }

namespace {

// A typed figure cell read back: empty is 0; a number is taken with its thousands
// commas dropped from the cell; a text that names no number gives the stored value,
// shown again as `kept`, and is added to `refused`.
double ReadFigure(std::string& cell, double stored, const std::string& kept, std::vector<std::string>* refused) {
    // Emptying a cell is how a stored figure is removed, so it gives 0 and is not reported as
    // refused.
    if (cell.empty()) return 0;
    if (const std::optional<double> value = ReadTypedNumber(cell)) {
        RemoveChar(cell, U',');
        return *value;
    }
    // The typed text must be saved before the next line overwrites it.
    if (refused) refused->push_back(cell);
    cell = kept;
    return stored;
}

// A level cell read back: a typed percent of the current price, or a figure.
// The cell may be rewritten.
double ReadLevel(std::string& cell, double stored, double price, const char* format,
                 std::vector<std::string>* refused) {
    if (!IsLevelText(cell)) {
        const bool up = cell.front() == '+';
        double percent = 0;
        if (!TryStrToFloat(std::string_view(cell).substr(1), percent) || !std::isfinite(percent)) {
            if (refused) refused->push_back(cell);
            cell = stored != 0 ? FloatToStr(stored) : "";
            return stored;
        }
        // At a price of 200, "+5" gives 210 and "-5" gives 190. The cell then holds the positive
        // level without a sign, so a second reading takes it as a figure and does not apply the
        // percent again.
        const double level = price * (1 + (up ? percent : -percent) / 100);
        cell = FloatToStr(level);
        return level;
    }
    return ReadFigure(cell, stored, LevelText(stored, format), refused);
}

}  // namespace

PortfolioRecord WatchRecordOf(const SecurityRecord& security) {
    // The empty braces zero the record, so TheStatus is 0, the watch status, until something sets
    // it.
    PortfolioRecord r{};
    r.TheNrNum = security.Number;
    r.TheMainSug = security.Group;
    r.TheSubSug = security.Subtype;
    r.QopSug = security.Class;
    return r;
}

std::optional<PortfolioRecord> RowToRecord(PortfolioRow& row, const PortfolioRecord& stored,
                                           const SecurityRecord& security, std::vector<std::string>* refused) {
    if (row.size() < static_cast<std::size_t>(kPortfolioColumns)) return std::nullopt;
    if (!HasKeyId(Cell(row, kPcKey))) return std::nullopt;
    const std::int32_t id = KeyId(Cell(row, kPcKey));
    std::int32_t number = 0;
    // A number that does not convert is treated as 0, and the next check then drops the row.
    if (!TryStrToInt(Cell(row, kPcNumber), number)) number = 0;
    if (number == 0) return std::nullopt;
    PortfolioRecord rec = stored;
    rec.IdCode = id;
    rec.TheNrNum = number;
    // A status cell with an unknown text is saved as a watch row.
    rec.TheStatus = StatusOfText(Cell(row, kPcStatus)).value_or(kStatusWatch);
    // Ten characters are enough for a day, a month, a four-digit year and two separators.
    rec.Enter_Date.set(LeftCharacters(Cell(row, kPcEnterDate), 10));
    rec.Exit_Date.set(LeftCharacters(Cell(row, kPcExitDate), 10));
    // And 5.
    const double price = CellNumber(Cell(row, kPcPrice));
    // A figure that names no number keeps the stored value, shown as the row fill shows it.
    const char* format =
        RowPriceFormat(static_cast<std::uint8_t>(stored.TheMainSug), static_cast<std::uint8_t>(stored.TheSubSug), price);
    const auto figure = [&](int col, double storedValue, const std::string& kept) {
        return ReadFigure(Cell(row, col), storedValue, kept, refused);
    };
    // Follows the row fill, which leaves a rate cell empty unless the stored rate is above 0.
    const auto rate = [&](double storedRate) { return storedRate > 0 ? FormatNumber(format, storedRate) : ""; };
    rec.Enter_Price = figure(kPcBuyPrice, stored.Enter_Price, FormatNumber(format, stored.Enter_Price));
    rec.Exit_Price = figure(kPcSellPrice, stored.Exit_Price, FormatNumber(format, stored.Exit_Price));
    // The amount is stored whole, so a typed 2.6 becomes 3 in the record while the cell keeps its
    // text.
    rec.Amount = static_cast<std::int32_t>(SafeRound(figure(kPcAmount, stored.Amount, IntToStr(stored.Amount))));
    rec.Enter_Co = figure(kPcEnterRate, stored.Enter_Co, rate(stored.Enter_Co));
    rec.Exit_Co = figure(kPcExitRate, stored.Exit_Co, rate(stored.Exit_Co));
    const auto level = [&](int col, double storedLevel) {
        std::string& cell = Cell(row, col);
        const double value = cell.empty() ? 0 : ReadLevel(cell, storedLevel, price, format, refused);
        // Only the shown text changes, not the returned value: at a price of 10, a level of 600 is
        // above 500 and shows as 600.00. Without a price there is nothing to compare with.
        if (price > 0 && value > 50 * price) cell = FormatNumber("%.2f", value);
        return value;
    };
    rec.Top_Limit = level(kPcUpperLevel, stored.Top_Limit);
    rec.Bot_Limit = level(kPcLowerLevel, stored.Bot_Limit);
    rec.Remark.set(LeftCharacters(Cell(row, kPcBuyRemark), 150));
    rec.Remark2.set(LeftCharacters(Cell(row, kPcSellRemark), 150));
    // Set last from the security, replacing the stored kinds; the format above was still chosen by
    // the stored ones.
    rec.TheMainSug = security.Group;
    rec.TheSubSug = security.Subtype;
    rec.QopSug = security.Class;
    return rec;
}

// With a level of 100, a price of 99.6 is 0.4 away, under 0.498, so Light; 99.5 is 0.5 away, over
// 0.4975, so None. A zero price or level gives no colour.
CellBand UpperLevelBand(double price, double level) {
    if (price == 0 || level == 0) return CellBand::None;
    if (price >= level) return CellBand::Strong;
    if (level - price < 0.005 * price) return CellBand::Light;
    return CellBand::None;
}

// Here the margin is taken from the level: at a level of 100, a price of 100.4 is LightLow and
// 100.6 is None.
CellBand LowerLevelBand(double price, double level) {
    if (price == 0 || level == 0) return CellBand::None;
    if (price <= level) return CellBand::StrongLow;
    if (price - level < 0.005 * level) return CellBand::LightLow;
    return CellBand::None;
}

// The limits belong to the lighter bands: exactly 1 is Light and exactly -1 is LightLow. Only 0,
// or a value that is not a number, falls through to None.
CellBand ChangeBand(double percent) {
    if (percent > 1) return CellBand::Strong;
    if (percent > 0) return CellBand::Light;
    if (percent >= -1 && percent < 0) return CellBand::LightLow;
    if (percent < -1) return CellBand::StrongLow;
    return CellBand::None;
}

}  // namespace kvt
