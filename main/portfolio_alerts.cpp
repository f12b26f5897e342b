/*
 * Turns watch-list records into rows of text for the alerts grid and derives the look of each cell
 * from that text. A scan filters the records by security, levels, quote, view and market, then
 * formats the survivors into cells. The colouring functions later parse those cells back into
 * numbers, so they see the rounded prices on display and need no record or quote. The column order
 * of AlertColumn ties titles, cells, looks and widths together.
 */
#include "main/portfolio_alerts.h"

#include <algorithm>

#include "database/day_quotes.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "workspace/browse_state.h"

namespace kvt {
namespace {


// A price cell: empty for 0 or less.
std::string PriceText(double value, int decimals) { return value <= 0 ? std::string() : FormatFixed(value, decimals); }

// The number a cell shows, when it shows one.
std::optional<double> CellValue(const std::vector<std::string>& row, int col) {
    // A row shorter than the grid is allowed: a column beyond its end counts as showing no number.
    if (col < 0 || static_cast<std::size_t>(col) >= row.size()) return std::nullopt;
    double value = 0;
    if (!TryStrToFloat(row[static_cast<std::size_t>(col)], value)) return std::nullopt;
    return value;
}

// An empty level cell becomes 0 here, which the level tests take as no level. This undoes
// PriceText, which writes 0 as an empty cell.
double ValueOr0(const std::vector<std::string>& row, int col) { return CellValue(row, col).value_or(0); }

bool InFilter(const std::string& filter, const SecurityRecord& s) {
    if (filter.empty()) return true;
    return filter == s.Symbol.str() || filter == s.Name.str() || filter.find(IntToStr(s.Number)) != std::string::npos;
}

LevelState UpState(const std::vector<std::string>& row) {
    return UpLevelState(ValueOr0(row, kAlertUp), ValueOr0(row, kAlertLast), ValueOr0(row, kAlertHigh), true);
}

LevelState DownState(const std::vector<std::string>& row) {
    return DownLevelState(ValueOr0(row, kAlertDown), ValueOr0(row, kAlertLast), ValueOr0(row, kAlertLow), true);
}

}  // namespace

const std::array<const char*, kAlertColumns>& AlertTitles() {
    // Titles are placed by position, so their order must follow AlertColumn.
    static const std::array<const char*, kAlertColumns> titles = {
        "נייר", "מחיר", "שינוי", "פתיחה", "גבוה", "נמוך", "מטה", "מעלה", "סטטוס", "", "NRNUM", "תיק", "ID"};
    return titles;
}

const std::array<const char*, 6>& AlertStatusTexts() {
    // The position is the AlertStatus value kept in the records, so reordering these texts would
    // change what existing records show.
    static const std::array<const char*, 6> texts = {"תוכנה בלבד", "מייל",         "מייל/סמס",
                                                     "נשלחה",      "מייל סוף יום", "מייל/סמס סוף יום"};
    return texts;
}

std::uint8_t AlertStatusOfText(const std::string& text) {
    const auto& texts = AlertStatusTexts();
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (text == texts[i]) return static_cast<std::uint8_t>(i);
    return 0;
}

const std::array<AlertViewChoice, 7>& AlertViewChoices() {
    // Fields run Text, ShowAll, View, Foreign, Israeli. Only the first entry sets ShowAll, and it
    // pairs it with view 0, because the other views reject a record without levels.
    static const std::array<AlertViewChoice, 7> views = {{
        {"ריכוז כל הניירות מכל התיקים", 1, 0, 1, 1},
        {"ריכוז כל ההתראות מהתיקים", 0, 0, 1, 1},
        {"ריכוז כל ההתראות שנפרצו", 0, 3, 1, 1},
        {"ריכוז ההתראות שנפרצו על בסיס סגירה/נוכחי", 0, 1, 1, 1},
        {"ריכוז ההתראות שנפרצו על בסיס גבוה/נמוך", 0, 2, 1, 1},
        {"התראות השוק הישראלי", 0, 0, 0, 1},
        {"התראות השוק האמריקאי", 0, 0, 1, 0},
    }};
    return views;
}

// The match is on the exact text. The pointer leads into a static table and stays valid; it is
// null when no view has that text.
const AlertViewChoice* FindAlertView(const std::string& text) {
    for (const AlertViewChoice& v : AlertViewChoices())
        if (text == v.Text) return &v;
    return nullptr;
}

AlertScanOptions CurrentAlertScanOptions() {
    // Filled by position, so the order must follow the fields of AlertScanOptions, with foreign
    // before Israeli.
    return {AlertShowAll, AlertView, IncludeForeign, IncludeIsraeli, AlertSecurityFilter};
}

bool PassesAlertView(std::uint8_t view, double last, double high, double low, double down, double up) {
    const bool hasDown = down != 0, hasUp = up != 0;
    // View 1 asks whether the last price is at or beyond a level, view 2 whether only the day's
    // low or high reached it and the price came back, view 3 accepts either. With a down level of
    // 100 and a low of 98, a last price of 101 passes views 2 and 3, and 99 passes views 1 and 3.
    switch (view) {
        case 0: return true;
        case 1: return (hasDown && last <= down) || (hasUp && last >= up);
        case 2: return (hasDown && low <= down && down < last) || (hasUp && high >= up && up > last);
        case 3: return (hasDown && (low <= down || last <= down)) || (hasUp && (high >= up || last >= up));
        default: return false;
    }
}

// Rows are appended and nothing is cleared, so several lists can be gathered into one table by
// repeated calls.
void ScanPortfolioAlerts(const std::vector<PortfolioRecord>& records, const std::string& ListName,
                         const AlertScanOptions& options, std::vector<std::vector<std::string>>& rows,
                         std::vector<ListRecordKey>* keys) {
    // One snapshot serves the whole loop, and holding it keeps the reference s valid.
    const auto tables = MasterTablesSnapshot();
    for (std::size_t at = 0; at < records.size(); ++at) {
        const PortfolioRecord& r = records[at];
        if (r.TheNrNum == 0) continue;
        if (r.Top_Limit == 0 && r.Bot_Limit == 0 && options.ShowAll != 1) continue;
        const SecurityRecord& s = tables->security(tables->findIndex("", 0, r.TheNrNum, "", 0));
        if (!InFilter(options.Filter, s) || s.Number == 0) continue;
        LastQuote q = GetLastQuote(s.Number, s.Group, s.Subtype, static_cast<std::uint8_t>(s.IndexCode), s.Class,
                                   false, false);
        if (s.Number == 1221 || s.Number == 1224) q.Last /= 100;
        if (q.Last <= 0) continue;
        if (!PassesAlertView(options.View, q.Last, q.High, q.Low, r.Bot_Limit, r.Top_Limit)) continue;
        // A group in neither set, such as 1, passes whatever markets are chosen.
        const bool foreign = s.Group == 3 || s.Group == 9;
        const bool israeli = s.Group == 2 || s.Group == 4 || s.Group == 5 || s.Group == 6;
        if ((foreign && options.Foreign == 0) || (israeli && options.Israeli == 0)) continue;
        rows.push_back(AlertRowCells(ListName, r.IdCode, r.AlertStatus, s, q.ChangePercent, q.Open, q.Low, q.High,
                                     q.Last, r.Bot_Limit, r.Top_Limit));
        // Pushed right after its row, so keys and rows stay in step if they started at equal
        // length.
        if (keys) keys->push_back({at, r});
    }
}

// Returns a copy, so the result does not depend on keys afterwards.
ListRecordKey GridRowRecordKey(const std::vector<ListRecordKey>& keys, std::int64_t tag) {
    if (tag < 0 || static_cast<std::uint64_t>(tag) >= keys.size()) return {};
    return keys[static_cast<std::size_t>(tag)];
}

std::vector<std::string> AlertRowCells(const std::string& ListName, std::int32_t RecordId,
                                       std::uint8_t AlertStatus, const SecurityRecord& Security, double Change,
                                       double Open, double Low, double High, double Last, double Down, double Up) {
    const int g = Security.Group;
    const bool byName = g == 1 || g == 2 || g == 4 || g == 5 || g == 6;
    // The last price sets the decimals for all prices in the row: 12000 gives 0, 250 gives 2 and
    // 9.5 gives 4.
    const int d = Last >= 10000 ? 0 : Last < 10 ? 4 : 2;
    // All cells start empty, and kAlertReset stays so.
    std::vector<std::string> row(kAlertColumns);
    row[kAlertName] = LeftCharacters(byName ? Security.Name.str() : Security.Symbol.str(), 20);
    row[kAlertLast] = PriceText(Last, d);
    row[kAlertChange] = FormatFixed(Change, 2);
    row[kAlertOpen] = PriceText(Open, d);
    row[kAlertHigh] = PriceText(High, d);
    row[kAlertLow] = PriceText(Low, d);
    row[kAlertDown] = PriceText(Down, d);
    row[kAlertUp] = PriceText(Up, d);
    const auto& statuses = AlertStatusTexts();
    // A status beyond the table leaves the cell empty instead of reading past its end.
    row[kAlertStatusCol] = AlertStatus < statuses.size() ? statuses[AlertStatus] : "";
    row[kAlertNumber] = IntToStr(Security.Number);
    row[kAlertList] = ListName;
    row[kAlertId] = IntToStr(RecordId);
    return row;
}

bool AlertRowFired(const std::vector<std::string>& row) {
    return UpState(row) == LevelState::Fired || DownState(row) == LevelState::Fired;
}

GridCellLook AlertCellLook(const std::vector<std::string>& row, int col, bool selectedRow) {
    switch (col) {
        case kAlertChange:
            // A change of 0 is still a number and gets its look; only a cell without one falls to
            // the default.
            if (const auto change = CellValue(row, col)) return ChangeCellLook(*change);
            return {};
        case kAlertUp:
            // Without a level there is nothing to colour, so the state is not worked out.
            if (!CellValue(row, col)) return {};
            return UpLevelLook(UpState(row));
        case kAlertDown:
            if (!CellValue(row, col)) return {};
            return DownLevelLook(DownState(row));
        case kAlertName: {
            GridCellLook look;
            look.Text = clBlack;
            look.PointSize = 9;
            if (selectedRow) look.Background = clYellow;
            return look;
        }
        default: return {};
    }
}

bool AlertCellRightAligned(int col, const std::string& text) {
    return (col >= kAlertLast && col <= kAlertStatusCol) || col == kAlertList || StartsWithHebrewLetter(text);
}

std::array<int, kAlertColumns> AlertColumnWidths(int gridWidth, bool hloDown, bool levelsDown) {
    // k is the number of visible columns: six fixed ones, three more for open, high and low, and
    // two for status and reset, giving 6, 8, 9 or 11.
    const int k = (hloDown ? 11 : 8) - (levelsDown ? 0 : 2);
    int w = static_cast<int>(SafeRound(static_cast<double>(gridWidth) / k));
    // The trim depends on the column count. A 600 wide grid with 6 columns gives 100, then 90: the
    // name gets 100 and the other five 85 each, 525 in all.
    if (k == 6) w -= 10;
    if (k == 8 || k == 9) w -= 5;
    if (k == 11) w -= 3;
    std::array<int, kAlertColumns> widths{};
    widths[kAlertName] = w + 10;
    for (int c : {kAlertLast, kAlertChange, kAlertDown, kAlertUp, kAlertList}) widths[static_cast<std::size_t>(c)] = w - 5;
    for (int c : {kAlertOpen, kAlertHigh, kAlertLow}) widths[static_cast<std::size_t>(c)] = hloDown ? w : 0;
    for (int c : {kAlertStatusCol, kAlertReset}) widths[static_cast<std::size_t>(c)] = levelsDown ? w : 0;
    widths[kAlertNumber] = widths[kAlertId] = 0;
    // In a very narrow grid the subtractions go below zero, and such a column is hidden instead.
    for (int& width : widths) width = std::max(0, width);
    return widths;
}

}  // namespace kvt
