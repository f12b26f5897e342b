/*
 * Builds the text rows of the market, arbitrage and option lists from the security tables and from
 * quotes supplied by the caller. For market lists, a mode letter first yields the names to choose
 * from, and the same letter with the chosen name then selects the securities. Arbitrage lists go
 * from text lines to number pairs to formatted rows, while option lists are filtered by family and
 * have their columns parsed out of the security names. The builders ask for a quote only once a
 * security has qualified, and keep no state between calls.
 */
#include "portfolio/other_lists.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "database/event_lookups.h"
#include "database/master_table.h"
#include "database/quote_caches.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/sys/text_file.h"

namespace kvt {
namespace {

// This order is the order of the names offered in mode 'G'. The chosen name is passed on to
// IsSecurityInGroupList as the key of the list, so the texts must stay the same constants.
constexpr const char* kGroupListNames[] = {
    group_list::MainIndices, group_list::LeadingTaIndices, group_list::IsraeliBondIndices,
    group_list::IsraeliIndicesIndex, group_list::ForeignIndices, group_list::CurrenciesVsShekel,
    group_list::CurrenciesVsDollar, group_list::Crosses, group_list::Commodities, group_list::DigitalCurrencies,
    group_list::Ta35Shares, group_list::Ta125Shares, group_list::Sme60Shares, group_list::Ta90Shares,
    group_list::AllOtherShares, group_list::AllTaShares, group_list::ShareOptions, group_list::ConvertibleBonds,
    group_list::Bonds, group_list::TelBond20, group_list::TelBond40, group_list::TelBond60, group_list::MutualFunds,
    group_list::IndexFunds, group_list::ForeignFunds, group_list::IsraelisInUs, group_list::IsraelisInEurope,
    group_list::DowJonesShares, group_list::Nasdaq100Shares, group_list::Sp400, group_list::Sp500, group_list::Sp600,
    group_list::Russell2000, group_list::OtcQxQb, group_list::UsEtfs, group_list::TaEtns};

// Each entry gives the letter, the title, the security class to match, the underlying's text and
// the number of leading characters to drop before a name is parsed.
constexpr OptionFamily kOptionFamilies[] = {
    {'M', "אופציות מעוף", 41, "מעו\"ף", 5},
    {'D', "אופציות דולר", 42, "דולר", 4},
    {'E', "אופציות אירו", 46, "אירו", 5},
    {'S', "אופציות מעוף למניות", 49, "", 5},
};


bool IsEtfList(const std::string& name) {
    return name == "תעודות סל" || name == group_list::TaEtns || name == "תעודות סל לאג\"ח";
}

// The type codes of a group whose name (the first type record of the code) is name.
std::unordered_set<std::int32_t> TypeCodesNamed(const MasterTables& tables, std::uint8_t group, const std::string& name) {
    // try_emplace keeps the first name of a code and ignores later ones. With records (10, "A"),
    // (10, "B"), (11, "A"), the name "A" gives codes 10 and 11, and "B" gives none.
    std::map<std::int32_t, std::string> first;
    for (std::int32_t i = 1; i <= tables.SecurityTypeCount; ++i) {
        const TypeRecord& t = tables.securityType(i);
        if (t.Group == group) first.try_emplace(std::int32_t{t.TypeCode}, t.TypeName.str());
    }
    std::unordered_set<std::int32_t> codes;
    for (const auto& [code, typeName] : first)
        if (typeName == name) codes.insert(code);
    return codes;
}

// Returns the code of the first sector with this name. Records with code 0 are passed over because
// 0 is the answer for a name not found.
std::int32_t FindSectorIn(const MasterTables& tables, const std::string& name) {
    for (std::int32_t i = 1; i <= tables.SectorCount; ++i) {
        const SectorRecord& s = tables.sector(i);
        if (s.SectorCode != 0 && s.Name.str() == name) return s.SectorCode;
    }
    return 0;
}

// Characters of a UTF-8 text from character n on.
std::string_view DropCharacters(std::string_view text, int n) {
    std::size_t at = 0;
    for (int i = 0; i < n && at < text.size(); ++i) {
        // Steps over the lead byte, then over its continuation bytes (10xxxxxx), so a cut never
        // falls inside a character. Dropping 5 Hebrew letters moves 10 bytes; a text shorter than
        // n gives an empty view.
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return text.substr(at);
}

}  // namespace

std::vector<std::string> OtherListsComboItems(char mode) {
    std::vector<std::string> items;
    // One snapshot serves the whole call, so the sector count and the sectors read in mode 'H'
    // belong to the same tables.
    const auto tables = MasterTablesSnapshot();
    switch (mode) {
        case 'G': items.assign(std::begin(kGroupListNames), std::end(kGroupListNames)); break;
        case 'S':
        case 'B':
        case 'F': {
            const std::uint8_t group = mode == 'S' ? 2 : mode == 'B' ? 5 : 6;
            // Names are asked for by position from 1 until the first empty one, which marks the
            // end.
            for (std::int32_t n = 1;; ++n) {
                std::string name = GetTypeNameByOrder(group, n);
                if (name.empty()) break;
                // Fund types sharing a name are offered once; BuildMarketList later collects all
                // the codes with that name, so the single item covers them all.
                if (mode == 'F' && std::find(items.begin(), items.end(), name) != items.end()) continue;
                items.push_back(std::move(name));
            }
            break;
        }
        case 'H':
            for (std::int32_t i = 1; i <= tables->SectorCount; ++i)
                if (tables->sector(i).SectorCode != 0) items.push_back(tables->sector(i).Name.str());
            break;
        default: break;
    }
    return items;
}

MarketList BuildMarketList(const MasterTables& tables, char mode, const std::string& name,
                           const std::function<MarketQuote(const SecurityRecord&)>& quote) {
    MarketList list;
    list.Titles = {"תמורה כספית", "פתיחה", "גבוה", "נמוך", "שער נוכחי", "אחוז שינוי", "שם נייר", "קוד נייר"};
    // The extra column is decided once, from mode and name. The title added here and the cell
    // added to each row below depend on the same list.Extra, so they must change together to keep
    // the columns aligned.
    if (mode == 'B' || (mode == 'G' && name == group_list::Bonds)) {
        list.Extra = MarketListExtra::BondYield;
        list.Titles.push_back("תשואה ברוטו");
    } else if (IsEtfList(name)) {
        list.Extra = MarketListExtra::TrackedIndex;
        list.Titles.push_back("מדד נעקב");
    }
    // The name is turned into codes before the scan, so each security costs only a set lookup. A
    // name with no matching type leaves the set empty and the list without rows.
    std::unordered_set<std::int32_t> types;
    if (mode == 'S') types = TypeCodesNamed(tables, 2, name);
    if (mode == 'B') types = TypeCodesNamed(tables, 5, name);
    if (mode == 'F') types = TypeCodesNamed(tables, 6, name);
    const std::int32_t code = mode == 'H' ? FindSectorIn(tables, name) : 0;
    for (std::int32_t i = 1; i <= tables.SecurityCount; ++i) {
        const SecurityRecord& s = tables.security(i);
        bool member = false;
        switch (mode) {
            case 'G': member = IsSecurityInGroupList(name, s); break;
            // The type code of shares and bonds is held as text in SectorCode; text that is not a
            // number becomes -1. Funds use the numeric Subtype instead.
            case 'S': member = s.Group == 2 && types.count(StrToIntDef(s.SectorCode.str(), -1)) > 0; break;
            case 'B': member = s.Group == 5 && types.count(StrToIntDef(s.SectorCode.str(), -1)) > 0; break;
            case 'F': member = s.Group == 6 && types.count(s.Subtype) > 0; break;
            case 'H':
                // Codes below 9900 are compared with the foreign sector code without its last two
                // digits, so 4512 belongs to sector 45. From 9900 up, the excess is the subtype:
                // sector 9903 takes subtype 3.
                member = s.Group == 9 && (code < 9900 ? s.ForeignSectorCode / 100 == code : s.Subtype == code - 9900);
                break;
            default: break;
        }
        if (!member) continue;
        const MarketRowCells cells = MarketRowText(s, quote(s));
        std::vector<std::string> row(cells.begin(), cells.end());
        if (list.Extra == MarketListExtra::BondYield) {
            row.push_back(FormatFixed(FindLatestBondYield(s.Number), 2));
        } else if (list.Extra == MarketListExtra::TrackedIndex) {
            std::string tracked;
            // The cell is added even when no tracked index is found, as empty text, so every row
            // has the same number of columns.
            if (s.IndexCode > 0) {
                const std::int32_t at = tables.findIndex("", 0, s.IndexCode, "", 1);
                if (at > 0) tracked = tables.security(at).Name.str();
            }
            row.push_back(std::move(tracked));
        }
        list.Rows.push_back(std::move(row));
    }
    return list;
}

std::optional<ArbitragePair> ParseArbitragePair(const std::string& line) {
    ArbitragePair p;
    if (line.find(',') == std::string::npos) return std::nullopt;  // no second field
    // Both security numbers must be integers, otherwise the whole line is rejected. "123,456,2.5"
    // gives 123, 456 and ratio 2.5, while "123,456" gives ratio 0.
    if (!TryStrToInt(ExtractField(line, U',', 1), p.TelAviv) || !TryStrToInt(ExtractField(line, U',', 2), p.Foreign))
        return std::nullopt;
    // A line of two fields has no ratio (ExtractField would give field 2 again).
    const std::size_t commas = static_cast<std::size_t>(std::count(line.begin(), line.end(), ','));
    p.Ratio = commas >= 2 ? ParseNumber(ExtractField(line, U',', 3)) : 0;
    return p;
}

std::vector<ArbitragePair> ParseArbitragePairs(const std::vector<std::string>& lines) {
    std::vector<ArbitragePair> pairs;
    for (const std::string& line : lines)
        if (const auto p = ParseArbitragePair(line)) pairs.push_back(*p);
    return pairs;
}

std::vector<ArbitragePair> ReadArbitragePairs(const std::string& path) {
    std::vector<ArbitragePair> pairs;
    // An empty line holds no pair: skipping it changes nothing.
    ForEachTextLine(path, LineLimit{kArbitrageLineBytes}, [&pairs](const std::string& line) {
        if (const auto p = ParseArbitragePair(line)) pairs.push_back(*p);
        // Returning false stops the reading as soon as the limit is reached; lines that hold no
        // pair do not count towards it.
        return pairs.size() < kArbitragePairLimit;
    });
    return pairs;
}

std::vector<std::string> ArbitrageRow(const ArbitragePair& pair, std::optional<double> telAvivClose,
                                      std::optional<double> foreignClose, double dollarRate,
                                      const std::string& telAvivName, const std::string& foreignSymbol) {
    double difference = 0;
    double foreignPrice = foreignClose.value_or(0);
    double telAvivPrice = telAvivClose.value_or(0);
    // Conversion and comparison need both closes. With either one missing, the other is shown
    // unconverted and the difference stays 0.
    if (telAvivClose && foreignClose) {
        foreignPrice = *foreignClose * dollarRate;
        // The Tel Aviv close goes from agorot to shekels to match the converted foreign price.
        // With a foreign close of 10, rate 3.5, ratio 2 and a Tel Aviv close of 6800, the prices
        // are 35 and 68, and (70 − 68) / 68 gives 2.9%.
        telAvivPrice = *telAvivClose / 100;
        if (telAvivPrice != 0 && foreignPrice != 0)
            difference = (foreignPrice * pair.Ratio - telAvivPrice) / telAvivPrice * 100;
    }
    // The foreign price cell is for one unit, before the ratio is applied; the ratio enters only
    // the difference.
    return {FormatNumber("%3.1f", difference) + "%", FormatFixed(pair.Ratio, 1), FormatFixed(foreignPrice, 2),
            FormatFixed(telAvivPrice, 2),       telAvivName,                   IntToStr(pair.TelAviv),
            foreignSymbol};
}

// The pointer refers to the constant table, so it stays valid and must not be freed; null means an
// unknown letter.
const OptionFamily* FindOptionFamily(char letter) {
    for (const OptionFamily& f : kOptionFamilies)
        if (f.Letter == letter) return &f;
    return nullptr;
}

const OptionFamily* FindOptionFamilyByTitle(std::string_view title) {
    for (const OptionFamily& f : kOptionFamilies)
        if (title == f.Title) return &f;
    return nullptr;
}

// Splits what follows the dropped characters at single blanks: "JAN 1500 C" gives month "JAN",
// strike "1500" and kind "CALL". A doubled blank leaves the strike empty and the name is rejected.
std::optional<OptionNameParts> ParseOptionName(std::string_view name, int dropped) {
    OptionNameParts parts;
    std::string_view rest = DropCharacters(name, dropped);
    const std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    parts.Month = std::string(rest.substr(0, blank));
    rest.remove_prefix(blank + 1);
    // An "F" anywhere after the month ends the parsing with the month alone; strike and kind keep
    // their defaults.
    if (rest.find('F') != std::string_view::npos) return parts;
    const std::size_t next = rest.find(' ');
    const std::string strike(rest.substr(0, next));
    std::int32_t value = 0;
    // The strike must read as an integer, but its original text is what is kept for display.
    if (!TryStrToInt(strike, value)) return std::nullopt;
    parts.Strike = strike;
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    // Only an exact "P" or "C" sets the kind; any other ending still returns the parts, with the
    // kind at its default.
    if (rest == "P") parts.Kind = "PUT";
    if (rest == "C") parts.Kind = "CALL";
    return parts;
}

GridRows BuildOptionList(const MasterTables& tables, char letter,
                         const std::function<MarketQuote(const SecurityRecord&)>& quote) {
    GridRows rows;
    const OptionFamily* family = FindOptionFamily(letter);
    if (family == nullptr) return rows;
    for (std::int32_t i = 1; i <= tables.SecurityCount; ++i) {
        const SecurityRecord& s = tables.security(i);
        if (s.Group != 4 || s.Class != family->Class) continue;
        const std::string name = s.Name.str();
        const auto parts = ParseOptionName(name, family->Dropped);
        if (!parts) continue;
        // Cells are filled by column index, so the assignment order does not matter and the
        // columns not set stay empty text.
        std::vector<std::string> row(10);
        row[9] = IntToStr(s.Number);
        row[8] = *family->Underlying != '\0' ? std::string(family->Underlying) : LeftCharacters(name, 4);
        row[7] = parts->Month;
        row[5] = parts->Strike;
        row[6] = parts->Kind;
        const MarketQuote q = quote(s);
        // A last price of 0 counts as no quote: the option is still listed, with its five price
        // cells blank.
        if (q.Last != 0) {
            row[4] = FloatToStr(q.PreviousClose);
            row[3] = FloatToStr(q.Last);
            row[1] = FloatToStr(q.High);
            row[0] = FloatToStr(q.Low);
            row[2] = FormatFixed(q.ChangePercent, 2);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The limits belong to the paler bands: exactly 1 is pale green and exactly -1 pale pink, while
// 1.5 is lime and -1.5 red. A change of 0 falls through to the default look.
ChangeLook OtherListChangeLook(double v) {
    if (v > 1) return {true, clLime, clBlack, true};
    if (v > 0) return {true, clPaleGreen, clBlack, false};
    if (v >= -1 && v < 0) return {true, clPalePink, clBlack, false};
    if (v < -1) return {true, clRed, clWhite, true};
    return {};
}

}  // namespace kvt
