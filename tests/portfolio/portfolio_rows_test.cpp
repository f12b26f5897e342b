// The portfolio rows as texts: a row filled from a record, its security and its
// quote; the value cells recomputed from the cells; a row read back as its record.
#include "portfolio/portfolio_rows.h"

#include <gtest/gtest.h>

#include "platform/sys/number_format.h"

namespace kvt {
namespace {

// Subtype and class come last so that they can be left out; the order differs from that of the
// assignments below.
SecurityRecord Security(std::uint8_t group, std::int32_t number, const char* name, const char* symbol = "",
                        std::uint8_t subtype = 1, std::uint8_t classByte = 0) {
    SecurityRecord s{};
    s.Group = group;
    s.Subtype = subtype;
    s.Class = classByte;
    s.Number = number;
    s.Name.set(name);
    s.Symbol.set(symbol);
    return s;
}

// The identifying fields are copied from the security so that the two agree. The id is always 7,
// which is why the expected keys end in 7. Dates, levels and the entry rate stay empty or zero
// until a test sets them.
PortfolioRecord Record(const SecurityRecord& s, std::uint8_t status, std::int32_t amount, double buy, double sell) {
    PortfolioRecord r{};
    r.IdCode = 7;
    r.TheNrNum = s.Number;
    r.TheMainSug = s.Group;
    r.TheSubSug = s.Subtype;
    r.QopSug = s.Class;
    r.TheStatus = status;
    r.Amount = amount;
    r.Enter_Price = buy;
    r.Exit_Price = sell;
    return r;
}

struct Values {
    std::string Buy, Sell, Money, Percent;
};

// The braces fill Values by position, so this order must stay that of its members; all four are
// strings, and a swap would still compile.
Values ValuesOf(const PortfolioRow& row) {
    return {row[kPcBuyValue], row[kPcSellValue], row[kPcProfitMoney], row[kPcProfitPercent]};
}

// Cases are filled by position too. Buy and Sell are the record's own prices, Price is the current
// quote, and EnterRate is the dollar rate at entry, with 0 for none.
struct FillCase {
    const char* Name;
    SecurityRecord Sec;
    std::uint8_t Status;
    std::int32_t Amount;
    double Buy, Sell, EnterRate, Price;
    Values Expected;
};

TEST(PortfolioRows, FillComputesTheValueCellsByStatus) {
    const SecurityRecord teva = Security(2, 629014, "טבע", "TEVA");
    const SecurityRecord apple = Security(3, 90001, "Apple", "AAPL", 1);
    // Group 2 prices are in agorot and their values are divided by 100: 100 x 500 gives 500.00.
    // Group 3 values are not: 10 x 10 gives 100.00. Percent is profit over the buy side, as in 130
    // / 350 = 37.14, except for a short, where the buy side is the current price and the sale is
    // the base.
    const FillCase cases[] = {
        // 100 at 500 agorot, now 550: cost 500.00, value 550.00, 50.00 profit, 10 %.
        {"long group 2", teva, kStatusLong, 100, 500, 0, 0, 550, {"500.00", "550.00", "50.00", "10.00"}},
        // A short's percent is taken against its sale price: sold 200, now 150.
        {"short", teva, kStatusShort, 100, 0, 200, 0, 150, {"150.00", "200.00", "50.00", "25.00"}},
        // Foreign long with an entry rate: buy side 10 x 3.5, sell side 12 x dollar 4.
        {"foreign with rate", apple, kStatusLong, 10, 10, 0, 3.5, 12, {"350.00", "480.00", "130.00", "37.14"}},
        // Without an entry rate both sides stay in dollars.
        {"foreign without rate", apple, kStatusLong, 10, 10, 0, 0, 12, {"100.00", "120.00", "20.00", "20.00"}},
        // A watch row shows nothing, whatever the record holds.
        {"watch", teva, kStatusWatch, 100, 500, 600, 0, 550, {"", "", "", ""}},
        // A closed trade is valued at its sale price.
        {"closed", teva, kStatusClosed, 100, 400, 480, 0, 550, {"400.00", "480.00", "80.00", "20.00"}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.Name);
        RowSource source;
        source.Security = c.Sec;
        source.Record = Record(c.Sec, c.Status, c.Amount, c.Buy, c.Sell);
        source.Record.Enter_Co = c.EnterRate;
        source.Price = c.Price;
        source.ChangePercent = 1.5;
        const PortfolioRow row = FillRowCells(source, 4.0);
        const Values v = ValuesOf(row);
        EXPECT_EQ(v.Buy, c.Expected.Buy);
        EXPECT_EQ(v.Sell, c.Expected.Sell);
        EXPECT_EQ(v.Money, c.Expected.Money);
        EXPECT_EQ(v.Percent, c.Expected.Percent);
        // The four value cells are compared above; a watch row must also hide the amount and both
        // prices, although this record holds all three.
        if (c.Status == kStatusWatch) {
            EXPECT_EQ(row[kPcAmount], "");
            EXPECT_EQ(row[kPcBuyPrice], "");
            EXPECT_EQ(row[kPcSellPrice], "");
        }
    }
}

TEST(PortfolioRows, FillWritesKeyNameStatusDatesAndQuoteMark) {
    const SecurityRecord apple = Security(3, 90001, "Apple", "AAPL", 1);
    RowSource source;
    source.Security = apple;
    source.Record = Record(apple, kStatusLong, 10, 10, 0);
    source.Record.Enter_Co = 3.5;
    // Single-digit days and months are accepted and come back padded to two digits.
    source.Record.Enter_Date.set("5.3.2026");
    source.Record.Exit_Date.set("xx");
    source.Record.Top_Limit = 13;
    source.Price = 12;
    // The current rate 3.7 differs from the entry rate 3.5 so that the exit rate cell shows which
    // of the two it took.
    const PortfolioRow row = FillRowCells(source, 3.7);
    // The group 3 key is built from the symbol, while the group 2 key further down uses the name
    // even though that security has a symbol as well.
    EXPECT_EQ(row[kPcKey], "AAPL |7");
    EXPECT_EQ(KeyId(row[kPcKey]), 7);
    EXPECT_EQ(row[kPcName], "Apple(AAPL)");
    EXPECT_EQ(row[kPcStatus], "LONG אחזקה");
    EXPECT_EQ(row[kPcEnterDate], "05/03/2026");
    EXPECT_EQ(row[kPcExitDate], "");
    EXPECT_EQ(source.Record.Exit_Date.str(), "");  // the bad date is dropped from the record too
    EXPECT_EQ(row[kPcExitRate], "3.7000");         // the dollar rate of a converted long
    EXPECT_EQ(row[kPcUpperLevel], "13.0000");      // below 100: four decimals
    EXPECT_EQ(row[kPcPrice], "12.0000");
    EXPECT_EQ(row[kPcQuote], "");                  // group 3: no quote
    EXPECT_EQ(row[kPcNumber], "90001");

    const SecurityRecord teva = Security(2, 629014, "טבע", "TEVA");
    RowSource share;
    share.Security = teva;
    share.Record = Record(teva, kStatusShort, 10, 0, 300);
    share.Price = 250;
    const PortfolioRow shortRow = FillRowCells(share, 0);
    EXPECT_EQ(shortRow[kPcKey], "טבע |7");
    EXPECT_EQ(shortRow[kPcName], "(S)טבע");
    EXPECT_EQ(shortRow[kPcQuote], "ציטוט");
    EXPECT_EQ(shortRow[kPcPrice], "250.00");
}

TEST(PortfolioRows, ClosedShortIsMarkedByItsDates) {
    const SecurityRecord teva = Security(2, 629014, "טבע");
    // A closed row is marked as short when its exit precedes its entry. Without an exit date there
    // is nothing to compare, and the name stays plain. The prices are the same in all three cases,
    // so only the dates can change the result.
    struct Case {
        const char* Enter;
        const char* Exit;
        const char* Name;
    } cases[] = {{"10/05/2026", "01/05/2026", "(S)טבע"},
                 {"01/05/2026", "10/05/2026", "טבע"},
                 {"10/05/2026", "", "טבע"}};
    for (const Case& c : cases) {
        // One operand has to be a std::string, since two C strings cannot be added.
        SCOPED_TRACE(c.Enter + std::string(" ") + c.Exit);
        RowSource source;
        source.Security = teva;
        source.Record = Record(teva, kStatusClosed, 1, 100, 90);
        source.Record.Enter_Date.set(c.Enter);
        source.Record.Exit_Date.set(c.Exit);
        EXPECT_EQ(FillRowCells(source, 0)[kPcName], c.Name);
    }
}

TEST(PortfolioRows, RecalcTakesTypedValuesAndTheCurrentPriceWhenAsked) {
    const SecurityRecord teva = Security(2, 629014, "טבע");
    RowSource source;
    source.Security = teva;
    source.Record = Record(teva, kStatusClosed, 100, 400, 480);
    source.Price = 550;
    PortfolioRow row = FillRowCells(source, 0);
    RecalcInput in{2, 1, 0, false};
    // The recalculation works from the cells, not from the record, which still says 100: 200 x
    // (480 - 400) / 100 = 160.00.
    row[kPcAmount] = "200";  // typed
    RecalcRowCells(row, in);
    EXPECT_EQ(ValuesOf(row).Money, "160.00");
    // The sale price of 480 now gives way to the current price, which is read from the row: 200 x
    // 550 / 100 = 1100.00. Against a cost of 800.00 that is a profit of 300.00, or 37.50 %.
    in.ClosedByCurrentPrice = true;
    RecalcRowCells(row, in);
    EXPECT_EQ(ValuesOf(row).Sell, "1100.00");
    EXPECT_EQ(ValuesOf(row).Percent, "37.50");
    // A buy price that does not convert counts 0: no percent (no division by zero).
    row[kPcBuyPrice] = "abc";
    RecalcRowCells(row, in);
    EXPECT_EQ(ValuesOf(row).Percent, "");
    EXPECT_EQ(ValuesOf(row).Buy, "0.00");
}

struct SaveCase {
    const char* Name;
    const char* Typed;      // the lower level's cell
    double Price;
    double StoredLevel;
    double Level;           // stored
    const char* Shown;      // the cell afterwards
};

TEST(PortfolioRows, SavedLevels) {
    const SecurityRecord teva = Security(2, 629014, "טבע");
    // A leading sign makes the text a percentage of the current price: -5 at 200 gives 190. A
    // plain number is the level itself. Text that does not convert falls back to the stored level,
    // whereas an empty cell clears it to 0.
    const SaveCase cases[] = {
        {"percent below", "-5", 200, 0, 190, "190"},
        {"percent above", "+10", 200, 0, 220, "220"},
        {"thousands commas", "1,250,000", 30000, 0, 1250000, "1250000"},
        {"junk keeps the stored level", "12a3", 200, 150, 150, "150.00"},
        {"stray commas keep the stored level", "1,5,,", 200, 150, 150, "150.00"},
        {"bad percent keeps the level", "+x", 200, 150, 150, "150"},
        {"far above the price shows two decimals", "12000.5", 200, 0, 12000.5, "12000.50"},
        {"empty", "", 200, 150, 0, ""},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.Name);
        RowSource source;
        source.Security = teva;
        source.Record = Record(teva, kStatusLong, 10, 100, 0);
        source.Price = c.Price;
        PortfolioRow row = FillRowCells(source, 0);
        // Typing has to follow the fill, which writes this cell from the record.
        row[kPcLowerLevel] = c.Typed;
        // Only this copy carries the old level and the alert status, so a level of 150 in the
        // result can come from nowhere else.
        PortfolioRecord stored = source.Record;
        stored.Bot_Limit = c.StoredLevel;
        stored.AlertStatus = 4;
        // The call also rewrites the level cell in the row, so the grid shows what was stored.
        const auto rec = RowToRecord(row, stored, teva);
        // ASSERT stops the case here, because the lines below dereference the result.
        ASSERT_TRUE(rec);
        EXPECT_DOUBLE_EQ(rec->Bot_Limit, c.Level);
        EXPECT_EQ(row[kPcLowerLevel], c.Shown);
        // The unary plus passes a promoted copy, so gtest prints a byte-sized field as a number
        // and holds no reference into the record.
        EXPECT_EQ(+rec->AlertStatus, 4);  // not shown in the grid: kept
        EXPECT_EQ(+rec->IdCode, 7);
        EXPECT_EQ(+rec->TheStatus, kStatusLong);
        EXPECT_EQ(+rec->Amount, 10);
    }
}

TEST(PortfolioRows, RowWithoutIdOrNumberIsNotSaved) {
    // Each half leaves out one thing: first the id after the bar, then the security number. Either
    // gap alone is enough to refuse the row.
    PortfolioRow row(kPortfolioColumns);
    row[kPcKey] = "|";
    row[kPcNumber] = "629014";
    EXPECT_FALSE(RowToRecord(row, {}, {}));
    row[kPcKey] = "טבע |3";
    row[kPcNumber] = "";
    EXPECT_FALSE(RowToRecord(row, {}, {}));
}

TEST(PortfolioRows, LevelAndChangeBands) {
    // 2 % below the lower level: red; 0.3 % above it: light pink.
    EXPECT_EQ(LowerLevelBand(98, 100), CellBand::StrongLow);
    // The light band ends somewhere between 0.3 % and 1 % above the level.
    EXPECT_EQ(LowerLevelBand(100.3, 100), CellBand::LightLow);
    EXPECT_EQ(LowerLevelBand(101, 100), CellBand::None);
    // For the upper level, reaching it already counts as strong; 0.2 % short of it is light.
    EXPECT_EQ(UpperLevelBand(100, 100), CellBand::Strong);
    EXPECT_EQ(UpperLevelBand(99.8, 100), CellBand::Light);
    // A price of 0 gets no colour.
    EXPECT_EQ(UpperLevelBand(0, 100), CellBand::None);
    // The limits at 1 and -1 belong to the light bands; only a change beyond them is strong, and
    // exactly 0 has no band.
    EXPECT_EQ(ChangeBand(1.01), CellBand::Strong);
    EXPECT_EQ(ChangeBand(1), CellBand::Light);
    EXPECT_EQ(ChangeBand(0), CellBand::None);
    EXPECT_EQ(ChangeBand(-1), CellBand::LightLow);
    EXPECT_EQ(ChangeBand(-1.01), CellBand::StrongLow);
}

}  // namespace
}  // namespace kvt
