/*
 * Turns portfolio rows and typed text into what the list commands need: CSV text, file names,
 * level prices and chart marks. Rows, widths and the current time come in as arguments and nothing
 * is kept between calls; ResetRowProfit alone changes its row in place. EntryMarks and
 * PercentLineMark read the cells' text through Price and RowDate, and give an empty result when
 * the row holds too little to draw.
 */
#include "portfolio/list_commands.h"

#include <algorithm>
#include <cctype>

#include "database/dates.h"
#include "database/text_utils.h"
#include "database/watch_list.h"
#include "platform/sys/number_format.h"

namespace kvt {

std::string PortfolioCsvText(const std::vector<PortfolioRow>& rows, const std::vector<int>& widths) {
    std::string text;
    for (const PortfolioRow& row : rows) {
        // Columns go out from the highest index down to 0. The counter is signed because an
        // unsigned one would never fall below 0 and end the loop.
        for (int col = kPortfolioColumns - 1; col >= 0; --col) {
            const auto c = static_cast<std::size_t>(col);
            // Width 0 leaves a column out; a column with no entry in widths is still exported.
            if (c < widths.size() && widths[c] == 0) continue;
            // A short row gives empty cells, so later fields stay under their own columns.
            const std::string_view cell = c < row.size() ? std::string_view(row[c]) : std::string_view();
            text += CsvField(cell, col == kPcBuyRemark || col == kPcSellRemark);
            text += ',';
        }
        text += "\r\n";
    }
    return text;
}

std::string ExportFileName(std::string name) {
    std::string upper = name;
    // The unsigned char parameter matters: toupper is undefined for negative values, which bytes
    // of non-Latin letters can be. Only the copy is changed, so "Report.Csv" keeps its spelling.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    if (upper.find(".CSV") == std::string::npos) name += ".csv";
    return name;
}

Result<std::string> NewListPath(const std::string& name) {
    if (name.find('"') != std::string::npos) return Error{"שם קובץ לא חוקי"};
    return ListFilePath(name);
}

std::optional<std::string> PercentLevelText(double price, std::string_view typed, bool upper) {
    const std::optional<double> read = ReadTypedNumber(typed);
    if (!read) return std::nullopt;
    const double percent = *read;
    // A price of 200 with 5 typed gives 210 as the upper level and 190 as the lower.
    const double factor = upper ? 1 + percent / 100 : 1 - percent / 100;
    return FormatNumber("%.4f", price * factor);
}

void ResetRowProfit(PortfolioRow& row) {
    row[kPcStatus] = PortfolioStatusTexts()[kStatusLong];
    // Buying at the current price makes the profit start from zero; an amount already entered
    // stays.
    row[kPcBuyPrice] = row[kPcPrice];
    if (row[kPcAmount].empty() || row[kPcAmount] == "0") row[kPcAmount] = "1";
}

TDateTime RowDate(std::string_view text, TDateTime now) {
    // An empty cell counts as now, while unreadable text gives 0 below; the mark builders depend
    // on that difference.
    if (text.empty()) return now;
    try {
        return StrToDate(text);
    } catch (...) {
        // A cell that holds no date gives no date (the marks then need the other one).
        return 0;
    }
}

namespace {

double Price(const PortfolioRow& row, int col) { return ParseNumber(row[static_cast<std::size_t>(col)]); }

ChartMark Mark(std::uint8_t kind, TColor color, TDateTime date, double price1, double price2, std::int32_t level) {
    ChartMark m;
    m.Kind = kind;
    m.Color = color;
    m.Date1 = m.Date2 = date;
    m.Price1 = price1;
    m.Price2 = price2;
    m.Level = level;
    m.Tag = "LOCK";
    return m;
}

}  // namespace

std::vector<ChartMark> EntryMarks(const PortfolioRow& row, TDateTime now) {
    const std::optional<std::uint8_t> status = StatusOfText(row[kPcStatus]);
    // Side 1 is a long row, 2 a short one, 3 a closed one that gets both marks. A status text that
    // is not recognised counts as long.
    const int side = status == kStatusClosed ? 3 : status == kStatusShort ? 2 : 1;
    const TDateTime entry = RowDate(row[kPcEnterDate], now);
    const TDateTime exit = RowDate(row[kPcExitDate], now);
    if (entry == 0 && exit == 0) return {};
    const double current = Price(row, kPcPrice);
    double buy = side != 2 ? Price(row, kPcBuyPrice) : 0;
    double sale = side != 1 ? Price(row, kPcSellPrice) : 0;
    // A missing entry or exit price falls back to the current one, so the mark still has a place
    // on the chart.
    if (buy == 0) buy = current;
    if (sale == 0) sale = current;
    const std::int32_t level = side == 3 ? 1 : 0;
    std::vector<ChartMark> marks;
    // The second price lies 5% below a buy and 5% above a sale: 200 gives 190 or 210.
    if (side != 2) marks.push_back(Mark(kBuyMarkKind, kBuyMarkColor, entry, buy, 0.95 * buy, level));
    if (side != 1) marks.push_back(Mark(kSellMarkKind, kSellMarkColor, exit, sale, 1.05 * sale, level));
    return marks;
}

std::vector<ChartMark> StopTargetMarks(const PortfolioRow& row) {
    std::vector<ChartMark> marks;
    const auto level = [&](int col, TColor color) {
        double value = 0;
        // An empty, unreadable or zero level draws nothing, so the result holds zero to two lines.
        if (!TryStrToFloat(row[static_cast<std::size_t>(col)], value) || value == 0) return;
        ChartMark m;
        m.Color = color;
        m.Price1 = m.Price2 = value;
        m.Text = "DASH";
        marks.push_back(m);
    };
    level(kPcLowerLevel, kSellMarkColor);
    level(kPcUpperLevel, kBuyMarkColor);
    return marks;
}

std::optional<ChartMark> PercentLineMark(const PortfolioRow& row, TDateTime now, TColor color) {
    // An unrecognised status is an empty optional, which also differs from closed and ends here.
    if (StatusOfText(row[kPcStatus]) != kStatusClosed) return std::nullopt;
    const double buy = Price(row, kPcBuyPrice), sale = Price(row, kPcSellPrice);
    const TDateTime entry = RowDate(row[kPcEnterDate], now), exit = RowDate(row[kPcExitDate], now);
    // Unlike EntryMarks there is no fallback to the current price: the line joins the real buy and
    // sale, so both must be present.
    if (buy == 0 || sale == 0 || (entry == 0 && exit == 0)) return std::nullopt;
    ChartMark m;
    m.Color = color;
    m.Date1 = entry;
    m.Date2 = exit;
    m.Price1 = buy;
    m.Price2 = sale;
    m.Tag = "P%";
    return m;
}

}  // namespace kvt
