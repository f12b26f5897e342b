/*
 * Supplies the price grid with its contents and appearance, without touching the grid itself. A
 * category gives a list of group names, a picked name gives the member securities, and each
 * security with its quote and levels becomes a row of texts. Alert levels outside the watch lists
 * live in one text file per security, read through a shared cache and changed by appending lines.
 * The looks are worked out from the texts of a row, so the colours follow what the cells show.
 * Names are the link between the steps: the text offered as a group is the text later matched to
 * find its members.
 */
#include "main/browse_rows.h"

#include <QFont>
#include <algorithm>
#include <memory>
#include <set>

#include "chart/chart_settings_file.h"
#include "database/data_file_cache.h"
#include "database/master_table.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"

namespace kvt {
namespace {


// Offered in this order, unsorted. The chosen text is later passed to IsSecurityInGroupList, so
// the shared constants must be used here and not retyped words.
const char* const kGeneralGroups[] = {
    group_list::MainIndices, group_list::LeadingTaIndices, group_list::IsraeliBondIndices, group_list::ForeignIndices,
    group_list::CurrenciesVsShekel, group_list::CurrenciesVsDollar, group_list::Crosses, group_list::Commodities,
    group_list::DigitalCurrencies, group_list::Ta35Shares, group_list::Ta125Shares, group_list::Ta90Shares,
    group_list::Sme60Shares, group_list::AllOtherShares, group_list::TaEtns, group_list::AllTaShares,
    group_list::ShareOptions, group_list::MaofOptions, group_list::ConvertibleBonds, group_list::Bonds,
    group_list::TelBond20, group_list::TelBond40, group_list::TelBond60, group_list::MutualFunds,
    group_list::IndexFunds, group_list::ForeignFunds, group_list::IsraelisInUs, group_list::IsraelisInEurope,
    group_list::DowJonesShares, group_list::Nasdaq100Shares, group_list::Sp400, group_list::Sp500, group_list::Sp600,
    group_list::Russell2000, group_list::OtcQxQb, group_list::UsEtfs, group_list::UsSecuritiesAtoE,
    group_list::UsSecuritiesFtoJ, group_list::UsSecuritiesKtoO, group_list::UsSecuritiesPtoT,
    group_list::UsSecuritiesUtoZ,
};
// Stops the build when a group is added or dropped without this count being changed on purpose.
static_assert(std::size(kGeneralGroups) == 41);

const char* const kForexGroups[] = {group_list::CurrenciesVsShekel, group_list::CurrenciesVsDollar,
                                    group_list::Crosses,            group_list::Commodities,
                                    group_list::DigitalCurrencies,  group_list::MainCurrencies};

// Sector names with these words go to USETFS, the others to USSTOCKS.
constexpr const char* kEtfWords = "תעודות סל";
// Fund types with these words in their name are left out of the ISRFUNDS list.
constexpr const char* kTelBondWords = "תל בונד";

// The sorted lists of the group list: one order over Hebrew and Latin names.
void SortItems(std::vector<std::string>& items) {
    // The texts are compared as QString, by characters and not by UTF-8 bytes, and without regard
    // to case. Names that differ in case alone may come out in either order.
    std::sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    });
}

// Keeps the first of equal names. The set takes a copy, so the item can then be moved into the
// list.
void AddOnce(std::vector<std::string>& items, std::set<std::string>& seen, std::string item) {
    if (seen.insert(item).second) items.push_back(std::move(item));
}

// The last value of each key of an alert file.
struct AlertFileValues {
    double Level1 = 0, Level2 = 0;
    // A direction of -1 means that the file gave none; 0 marks an up level and 1 a down level.
    double Direction1 = -1, Direction2 = -1;
};

// Built on first use and shared by later calls, so a refresh need not parse a few thousand files
// again.
ParsedFileCache<AlertFileValues>& AlertFileCache() {
    // One entry per security shown; a group of the panel holds a few thousand.
    static ParsedFileCache<AlertFileValues> cache(8192);
    return cache;
}

// A level of 0 means "not set" and shows as an empty cell.
std::string LevelText(double value, int decimals) { return value == 0 ? std::string() : FormatFixed(value, decimals); }

// The number a cell shows; 0 for an empty text or one that does not convert.
double CellNumber(const std::vector<std::string>& row, int col) {
    if (col < 0 || static_cast<std::size_t>(col) >= row.size()) return 0;
    double value = 0;
    return TryStrToFloat(row[static_cast<std::size_t>(col)], value) ? value : 0;
}

}  // namespace

const std::array<const char*, kBrowseColumns>& BrowseTitles() {
    // The titles stand in column order. One too few would still compile and leave a null pointer
    // at the end, so a new column needs its title here.
    static const std::array<const char*, kBrowseColumns> titles = {
        "נייר", "קוד", "מחיר", "שינוי", "פתיחה", "גבוה", "נמוך", "מחזור", "תש ברוטו", "חודש", "שנה", "5 שנים",
        "מטה", "מעלה", ""};
    return titles;
}

// Returns the group names of a category. The two fixed lists keep their order and the others are
// sorted. PORTFOLIOS, ALERTS and unknown names give an empty list; SetBrowseCategory fills the
// first two itself.
std::vector<std::string> BrowseGroupItems(const MasterTables& tables, const std::string& category) {
    std::vector<std::string> items;
    std::set<std::string> seen;
    if (category == "GENERAL") {
        items.assign(std::begin(kGeneralGroups), std::end(kGeneralGroups));
    } else if (category == "FOREX") {
        items.assign(std::begin(kForexGroups), std::end(kForexGroups));
    } else if (category == "ISRSTOCKS" || category == "ISRBONDS") {
        const std::uint8_t group = category == "ISRSTOCKS" ? 2 : 5;
        // The types are asked for by order number from 1 until an empty name comes back, so the
        // count need not be known beforehand.
        for (std::int32_t n = 1;; ++n) {
            std::string name = GetTypeNameByOrder(group, n);
            if (name.empty()) break;
            items.push_back(std::move(name));
        }
        SortItems(items);
    } else if (category == "ISRFUNDS") {
        for (std::int32_t i = 1; i <= tables.SecurityTypeCount; ++i) {
            const TypeRecord& t = tables.securityType(i);
            if (t.Group != 6) continue;
            std::string name = t.TypeName.str();
            // Several types may share a name. It is offered once, and BrowseGroupMembers compares
            // names, so it gathers the funds of all of them.
            if (name.find(kTelBondWords) == std::string::npos) AddOnce(items, seen, std::move(name));
        }
        SortItems(items);
    } else if (category == "ISRFUNDSMDD") {
        for (std::int32_t i = 1; i <= tables.SecurityCount; ++i) {
            const SecurityRecord& s = tables.security(i);
            // Looks for the indices that funds refer to: a fund with no positive index code adds
            // nothing, and an index missing from the tables is dropped below.
            if (s.Group != 6 || s.IndexCode <= 0) continue;
            const SecurityRecord& index = tables.security(tables.findIndex("", 0, s.IndexCode, "", 0));
            if (index.Number != 0) AddOnce(items, seen, index.Name.str());
        }
        SortItems(items);
    } else if (category == "USSTOCKS" || category == "USETFS") {
        const bool etfs = category == "USETFS";
        for (std::int32_t i = 1; i <= tables.SectorCount; ++i) {
            const SectorRecord& r = tables.sector(i);
            if (r.SectorCode == 0) continue;
            std::string name = r.Name.str();
            // The comparison with etfs lets one loop serve both categories: a name with the words
            // passes for USETFS, one without them for USSTOCKS, so a name cannot appear in both.
            if ((name.find(kEtfWords) != std::string::npos) == etfs) AddOnce(items, seen, std::move(name));
        }
        SortItems(items);
    }
    return items;
}

// Returns copies of the member records in table order, so the result stays usable after the tables
// are gone. A category with no branch here gives no members.
std::vector<SecurityRecord> BrowseGroupMembers(const MasterTables& tables, const std::string& category,
                                               const std::string& item) {
    std::vector<SecurityRecord> members;
    const auto each = [&](auto&& belongs) {
        for (std::int32_t i = 1; i <= tables.SecurityCount; ++i) {
            const SecurityRecord& s = tables.security(i);
            if (belongs(s)) members.push_back(s);
        }
    };
    if (category.empty() || category == "GENERAL" || category == "FOREX") {
        each([&](const SecurityRecord& s) { return IsSecurityInGroupList(item, s); });
    } else if (category == "ISRSTOCKS" || category == "ISRBONDS") {
        const std::uint8_t group = category == "ISRSTOCKS" ? 2 : 5;
        each([&](const SecurityRecord& s) {
            // A sector code that is no number belongs to no type.
            std::int32_t code = 0;
            // The conversion comes before GetTypeName, so the code is used just when it was really
            // read.
            return s.Group == group && TryStrToInt(s.SectorCode.str(), code) && GetTypeName(group, code) == item;
        });
    } else if (category == "ISRFUNDS") {
        each([&](const SecurityRecord& s) { return s.Group == 6 && GetTypeName(6, s.Subtype) == item; });
    } else if (category == "ISRFUNDSMDD") {
        const std::int32_t index = tables.security(tables.findIndex(item, 0, 0, "", 0)).Number;
        // An index that is not found has number 0. Without this test, the funds whose IndexCode is
        // 0 would all be taken as its members.
        if (index != 0) each([&](const SecurityRecord& s) { return s.Group == 6 && s.IndexCode == index; });
    } else if (category == "USSTOCKS" || category == "USETFS") {
        // A group whose name is not in the sector table has no members.
        const std::int32_t code = FindSectorCode(item);
        if (code != 0)
            each([&](const SecurityRecord& s) {
                if (s.Group != 9) return false;
                // Below 9900 the sector is the foreign code without its last two digits: 4512 /
                // 100 = 45 belongs to sector 45. From 9900 on the subtype decides: code 9903 takes
                // the securities of subtype 3.
                return code < 9900 ? s.ForeignSectorCode / 100 == code : code == s.Subtype + 9900;
            });
    }
    return members;
}

// The name shown in the first column. The forex view has fixed pair names for eight numbers; the
// rest fall through to the usual rule, the symbol for groups 3 and 9 and the name for others.
std::string BrowseRowName(const SecurityRecord& security, bool forex) {
    if (forex) {
        switch (security.Number) {
            case 11111000: return "EUR\\USD";
            case 11111002: return "AUD\\USD";
            case 11111004: return "USD\\CAD";
            case 11111006: return "USD\\JPY";
            case 11111008: return "GBP\\USD";
            case 11111013: return "USD\\CHF";
            case 11111333: return "NZD\\USD";
            case 11111332: return "USD\\ZAR";
            default: break;
        }
    }
    return security.Group == 3 || security.Group == 9 ? security.Symbol.str() : security.Name.str();
}

// Gives the up and down level of a security from its alert file; returns 1 if at least one is set.
// On 0 both outputs are 0, also when the file cannot be read.
std::uint8_t ReadChartAlertLevels(std::int32_t Number, double& Up, double& Down) {
    Up = 0;
    Down = 0;
    const auto values = AlertFileCache().get(AlertLevelFileName(Number), [](const FileStamp& stamp) {
        const auto lines = ReadTextLines(stamp.Path);
        if (!lines) return std::shared_ptr<const AlertFileValues>();
        auto v = std::make_shared<AlertFileValues>();
        for (const std::string& line : *lines) {
            const std::size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = line.substr(0, eq);
            const double value = ParseNumber(line.substr(eq + 1));
            // A later line replaces an earlier one with the same key, which is what lets
            // AppendChartAlertLevels change a level by adding lines. The keys are matched letter
            // for letter, so their spelling must stay as that function writes it.
            if (key == "Alerts Price Lvl") v->Level1 = value;
            else if (key == "Alerts Price Lvl2") v->Level2 = value;
            else if (key == "Aletrs Price Dir") v->Direction1 = value;
            else if (key == "Aletrs Price Dir2") v->Direction2 = value;
        }
        return std::shared_ptr<const AlertFileValues>(v);
    });
    if (!values) return 0;
    const AlertFileValues& v = *values;
    // A slot counts when it has both a level and a direction.
    const bool none1 = v.Level1 == 0 || v.Direction1 < 0;
    const bool none2 = v.Level2 == 0 || v.Direction2 < 0;
    if (none1 && none2) return 0;
    if (v.Direction1 == 0) Up = v.Level1;
    if (v.Direction1 == 1) Down = v.Level1;
    // Both slots may point up, and then the higher level is shown: 10 and 12, both with direction
    // 0, give an Up of 12.
    if (v.Direction2 == 0 && v.Level2 > Up) Up = v.Level2;
    if (v.Direction2 == 1 && (Down == 0 || v.Level2 < Down)) Down = v.Level2;
    return 1;
}

// Sets both levels by adding four lines and leaves the earlier ones in place. Down goes to the
// second slot and up to the first, so both slots are replaced. After down 95 and up 110,
// ReadChartAlertLevels finds slot 1 at 110 with direction 0 and slot 2 at 95 with direction 1, and
// returns just these. A level of 0 clears its side.
Status AppendChartAlertLevels(std::int32_t number, double down, double up) {
    const std::string path = AlertLevelFileName(number);
    std::vector<std::string> lines;
    if (FileExists(path)) {
        const auto old = ReadTextLines(ResolvePath(path));
        // A file that exists but cannot be read ends the call; going on would replace its contents
        // with the four new lines.
        if (!old) return Error{"cannot read " + path};
        lines = *old;
    }
    lines.push_back("Alerts Price Lvl2=" + FloatToStr(down));
    lines.push_back("Aletrs Price Dir2=1");
    lines.push_back("Alerts Price Lvl=" + FloatToStr(up));
    lines.push_back("Aletrs Price Dir=0");
    // The folder may not exist before the first level is saved.
    MakeFolders(FolderOf(path));
    return WriteTextLines(FileExists(path) ? ResolvePath(path) : path, lines);
}

std::optional<double> TypedLevel(std::string& cell, double stored, std::string_view lastText) {
    // An emptied cell is a valid entry: it removes the level.
    if (cell.empty()) return 0.0;
    if (const std::optional<double> level = ReadTypedNumber(cell)) return level;
    const std::size_t point = lastText.find('.');
    // The stored level is written with as many decimals as the last price shows. For "12.3456" the
    // length is 7 and the point at 2, so 7 - 2 - 1 = 4; a price without a point gives 0. A stored
    // 0 empties the cell.
    cell = LevelText(stored, point == std::string_view::npos ? 0 : static_cast<int>(lastText.size() - point - 1));
    return std::nullopt;
}

std::optional<std::vector<std::string>> BrowseRowCells(const SecurityRecord& security, const std::string& name,
                                                       const LastQuote& quote, std::int32_t recordId, double up,
                                                       double down, bool showLevels) {
    // Without a last price there is no row at all; the caller then adds no key either.
    if (quote.Last == 0) return std::nullopt;
    // Three subtypes of group 1 and prices under 10 get four decimals, the rest two: 9.5 shows as
    // "9.5000" and 10 as "10.00".
    const bool fourDecimals = (security.Group == 1 && (security.Subtype == 9 || security.Subtype == 10 ||
                                                       security.Subtype == 12)) ||
                              quote.Last < 10;
    const int d = fourDecimals ? 4 : 2;
    std::vector<std::string> row(kBrowseColumns);
    row[kBrowseNumber] = IntToStr(security.Number);
    row[kBrowseVolume] = IntToStr(quote.Volume);
    row[kBrowseOpen] = FormatFixed(quote.Open, d);
    row[kBrowseHigh] = FormatFixed(quote.High, d);
    row[kBrowseLow] = FormatFixed(quote.Low, d);
    row[kBrowseLast] = FormatFixed(quote.Last, d);
    row[kBrowseChange] = FormatFixed(quote.ChangePercent, 2);
    row[kBrowseName] = name;
    // Both level cells stay empty when the columns are switched off. When one of the two levels is
    // 0, LevelText leaves that cell empty.
    if (showLevels && (up != 0 || down != 0)) {
        row[kBrowseDown] = LevelText(down, d);
        row[kBrowseUp] = LevelText(up, d);
    }
    row[kBrowseRecordId] = IntToStr(recordId);
    return row;
}

std::array<int, kBrowseColumns> BrowseColumnWidths(int gridWidth, bool hloDown, bool levelsDown) {
    // The number of visible columns: name, price, change and two level columns make 5; the second
    // group adds 4, and hiding the levels takes 2 away. So k is 3, 5, 7 or 9.
    const int k = (hloDown ? 9 : 5) - (levelsDown ? 0 : 2);
    // At 360 pixels with the second group shown and the levels hidden, k is 7: 360 / 7 rounds to
    // 51, less 5 is 46. The name gets 76, price and change 31 each, and the four others 41 each.
    int w = static_cast<int>(SafeRound(static_cast<double>(gridWidth) / k));
    if (k == 3) w -= 10;
    if (k == 5 || k == 7) w -= 5;
    // Starts at 0, so a column given no width below stays hidden.
    std::array<int, kBrowseColumns> widths{};
    widths[kBrowseName] = w + 30;
    widths[kBrowseLast] = widths[kBrowseChange] = w - 15;
    for (int c = kBrowseOpen; c <= kBrowseVolume; ++c) widths[static_cast<std::size_t>(c)] = hloDown ? w - 5 : 0;
    widths[kBrowseDown] = widths[kBrowseUp] = levelsDown ? w - 15 : 0;
    // In a very narrow grid the subtractions go below 0: at 30 pixels and k = 9, w is 3 and w - 15
    // is -12.
    for (int& width : widths) width = std::max(0, width);
    return widths;
}

// A look without bold or size leaves the grid's own font as it is.
void ApplyLookToFont(const GridCellLook& look, QFont& font) {
    if (look.Bold) font.setBold(true);
    if (look.PointSize > 0) font.setPointSize(look.PointSize);
}

// Green for a rise and red for a fall, bold beyond one percent: 0.8 is plain green, 1.2 bold, and
// exactly 1 still plain. No change keeps the default look.
GridCellLook ChangeCellLook(double change) {
    GridCellLook look;
    if (change > 0) {
        look.Text = clGreen;
        look.Bold = change > 1;
    } else if (change < 0) {
        look.Text = clRed;
        look.Bold = change < -1;
    }
    return look;
}

// A down level fires when the last price is at or under it, and is touched when just the day's low
// got there. Level 100 with last 101 and low 99 is Touched; with last 100 it is Fired. The flag
// makes a price of 0 count as missing, which would otherwise lie under any level.
LevelState DownLevelState(double level, double last, double low, bool pricesMustBePositive) {
    if (level <= 0) return LevelState::None;
    const bool useLast = !pricesMustBePositive || last > 0;
    const bool useLow = !pricesMustBePositive || low > 0;
    if (useLast && level >= last) return LevelState::Fired;
    if (useLow && level >= low) return LevelState::Touched;
    return LevelState::None;
}

// The mirror of DownLevelState, measured against the high: level 110 with last 108 and high 111 is
// Touched, with last 110 it is Fired.
LevelState UpLevelState(double level, double last, double high, bool pricesMustBePositive) {
    if (level <= 0) return LevelState::None;
    const bool useLast = !pricesMustBePositive || last > 0;
    const bool useHigh = !pricesMustBePositive || high > 0;
    if (useLast && level <= last) return LevelState::Fired;
    if (useHigh && level <= high) return LevelState::Touched;
    return LevelState::None;
}

// Fired is white on red and bold, Touched a pale shade of it; None leaves the default look.
GridCellLook DownLevelLook(LevelState state) {
    GridCellLook look;
    if (state == LevelState::Fired) {
        look.Background = clRed;
        look.Text = clWhite;
        look.Bold = true;
    } else if (state == LevelState::Touched) {
        look.Background = clPalePink;
        look.Text = clBlack;
    }
    return look;
}

GridCellLook UpLevelLook(LevelState state) {
    GridCellLook look;
    if (state == LevelState::Fired) {
        look.Background = clLime;
        look.Text = clBlack;
        look.Bold = true;
    } else if (state == LevelState::Touched) {
        look.Background = clPaleGreen;
        look.Text = clBlack;
    }
    return look;
}

// Works from the row's texts and not from stored numbers, so a level is compared as the cell shows
// it, after rounding.
GridCellLook BrowseCellLook(const std::vector<std::string>& row, int col) {
    const auto text = [&](int c) -> const std::string& {
        // Static because the lambda returns a reference, which must outlive the call.
        static const std::string empty;
        return c >= 0 && static_cast<std::size_t>(c) < row.size() ? row[static_cast<std::size_t>(c)] : empty;
    };
    switch (col) {
        case kBrowseChange: return ChangeCellLook(CellNumber(row, col));
        case kBrowseDown:
            if (text(col).empty()) return {};
            // A down cell of "95.00" with a last price of "94.80" is Fired. The flag is false, as
            // a row built by BrowseRowCells has a last price.
            return DownLevelLook(
                DownLevelState(CellNumber(row, col), CellNumber(row, kBrowseLast), CellNumber(row, kBrowseLow), false));
        case kBrowseUp:
            if (text(col).empty()) return {};
            return UpLevelLook(
                UpLevelState(CellNumber(row, col), CellNumber(row, kBrowseLast), CellNumber(row, kBrowseHigh), false));
        case kBrowseName: {
            GridCellLook look;
            look.Text = clBlack;
            // One point larger than the 8 points that SetUpBrowseGrids gives the grid.
            look.PointSize = 9;
            return look;
        }
        default: return {};
    }
}

bool StartsWithHebrewLetter(const std::string& text) {
    const auto characters = SplitCharacters(text);
    return !characters.empty() && CharScript(characters.front()) == 1;
}

// Numbers stand to the right. The name goes by its first character: a Hebrew name to the right, a
// symbol in Latin letters to the left.
bool BrowseCellRightAligned(int col, const std::string& text) { return col != kBrowseName || StartsWithHebrewLetter(text); }

}  // namespace kvt
