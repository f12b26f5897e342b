/*
 * Filters mutual funds and turns the ones that pass into grid texts. The filter begins as control
 * texts in FundsFilterValues, saved and loaded as name=value lines, and ReadFundFilterNumbers
 * converts it once into numbers. SelectFunds then takes each record through the master table, the
 * group or name selection and the numeric limits, and builds a row for each survivor. The order of
 * FundsFilterNames ties together the file, the edit array and the percent pairs, so a change there
 * has to be carried through all of them. The remaining functions serve cell colours, keyboard
 * jumps and the choice lists.
 */
#include "comparison/fund_table.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "database/text_utils.h"
#include "database/typed_numbers.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"

namespace kvt {

// Positions carry meaning: the first kFundExposureCombos names index Exposure, and the rest, less
// that offset, index Edits. P_Matach_From is name 10 and therefore Edits[6]. Moving a name also
// means moving its default text in FundsFilterValues.
const std::array<const char*, kFundFilterCount>& FundsFilterNames() {
    static const std::array<const char*, kFundFilterCount> names{
        "HasifaStocksFrom_Select", "HasifaStocksUntil_Select", "HasifaForexFrom_Select", "HasifaForexUntil_Select",
        "P_Nominal_From",          "P_Nominal_Until",          "P_ConvBond_From",        "P_ConvBond_Until",
        "P_Stocksopt_From",        "P_Stocksopt_Until",        "P_Matach_From",          "P_Matach_Until",
        "P_Madad_From",            "P_Madad_Until",            "AddFee_Until",           "BuyFee_Until",
        "MaxFee_Until",            "Assets_From",              "Assets_Until",           "Stiya_From",
        "Stiya_Until",             "Beta_From",                "Beta_Until",             "Sharp1_From",
        "Sharp1_Until",            "Sharp3_From",              "Sharp3_Until"};
    return names;
}

namespace {

// Gives the position within Edits, not within the name list, and -1 for a combo name or an unknown
// one.
int EditIndex(const std::string& name) {
    const auto& names = FundsFilterNames();
    for (int i = kFundExposureCombos; i < kFundFilterCount; ++i)
        if (name == names[static_cast<std::size_t>(i)]) return i - kFundExposureCombos;
    return -1;
}

int ComboIndex(const std::string& name) {
    const auto& names = FundsFilterNames();
    for (int i = 0; i < kFundExposureCombos; ++i)
        if (name == names[static_cast<std::size_t>(i)]) return i;
    return -1;
}

}  // namespace

// The pointer leads into this object's own array, so writing through it changes the filter, and it
// is valid only as long as the object is.
std::string* FundsFilterValues::Edit(const std::string& name) {
    const int i = EditIndex(name);
    return i < 0 ? nullptr : &Edits[static_cast<std::size_t>(i)];
}

const std::string& FundsFilterValues::EditText(const std::string& name) const {
    // Static, so that the reference returned for an unknown name stays valid after the call.
    static const std::string empty;
    const int i = EditIndex(name);
    return i < 0 ? empty : Edits[static_cast<std::size_t>(i)];
}

// Writes each name even if its edit is empty, in the order of FundsFilterNames; LoadFundsFilter
// finds values by name and so does not depend on that order.
std::vector<std::string> FundsFilterLines(const FundsFilterValues& values) {
    const auto& names = FundsFilterNames();
    std::vector<std::string> lines;
    for (int i = 0; i < kFundExposureCombos; ++i)
        lines.push_back(std::string(names[static_cast<std::size_t>(i)]) + "=" +
                        IntToStr(values.Exposure[static_cast<std::size_t>(i)]));
    for (int i = kFundExposureCombos; i < kFundFilterCount; ++i)
        lines.push_back(std::string(names[static_cast<std::size_t>(i)]) + "=" +
                        values.Edits[static_cast<std::size_t>(i - kFundExposureCombos)]);
    return lines;
}

Status SaveFundsFilter(const std::string& path, const FundsFilterValues& values) {
    return WriteTextLines(path, FundsFilterLines(values));
}

// Values are replaced one at a time, so a name absent from the file keeps what it had. Edit texts
// are stored unchecked; whether they are numbers only shows in ReadFundFilterNumbers.
int LoadFundsFilter(const std::string& path, FundsFilterValues& values) {
    const auto lines = ReadTextLines(path);
    if (!lines) return 0;
    int skipped = 0;
    for (const std::string& line : *lines) {
        const auto eq = line.find('=');
        // A line without an equals sign is passed over and does not count as skipped.
        if (eq == std::string::npos) continue;
        const std::string name = line.substr(0, eq);
        std::string value = line.substr(eq + 1);
        // The value ends at a second equals sign: "Beta_From=1=2" gives "1".
        if (const auto second = value.find('='); second != std::string::npos) value.resize(second);
        if (const int combo = ComboIndex(name); combo >= 0) {
            std::int32_t index = 0;
            if (!TryStrToInt(value, index)) {
                ++skipped;
                continue;
            }
            // Keeps the index within the seven combo entries, so 9 becomes 6 and -3 becomes 0.
            values.Exposure[static_cast<std::size_t>(combo)] = std::clamp(index, 0, 6);
        } else if (std::string* edit = values.Edit(name)) {
            *edit = value;
        }
    }
    return skipped;
}

// A lower limit of 0 would shut out funds with negative figures: a Sharpe ratio of -0.5 fails "0"
// but passes "-100". The test is on the exact text, so "0.0" stays as typed.
void ApplyFundFromCorrections(FundsFilterValues& values) {
    for (const char* name : {"Sharp1_From", "Sharp3_From", "Stiya_From", "Beta_From", "Assets_From"}) {
        std::string* edit = values.Edit(name);
        if (edit && *edit == "0") *edit = "-100";
    }
}

// Turns the letter into a number so that it can be compared with the combo indexes: 'A' gives 1,
// 'F' gives 6, and a lower-case letter gives 0.
int ForexGrade(char letter) {
    if (letter >= 'A' && letter <= 'F') return letter - 'A' + 1;
    return 0;
}

// The inverse of ForexGrade for 0 to 6: index 3 gives 'A' + 3 - 1, which is "C". Larger indexes
// stop at "F" and negative ones give "0".
std::string ForexGradeCode(int index) {
    if (index <= 0) return "0";
    return std::string(1, static_cast<char>('A' + std::min(index, 6) - 1));
}

FundFilterNumbers ReadFundFilterNumbers(const FundsFilterValues& v) {
    // An empty fee, deviation, beta or Sharpe box is 0, as before; any other text is
    // read as every typed figure is, and one that names no number stops the filter.
    const auto figure = [](const std::string& text) { return text.empty() ? 0.0 : TypedNumber(text); };
    FundFilterNumbers f;
    f.StocksFrom = v.Exposure[0];
    f.StocksUntil = v.Exposure[1];
    f.ForexFrom = v.Exposure[2];
    f.ForexUntil = v.Exposure[3];
    // Each percentage has its from and until edits side by side, so i = 3 reads Edits[6] and
    // Edits[7], the P_Matach pair. The resulting order is unlinked, convertible, shares, forex,
    // index-linked, and FundPassesFilter must list the record's fields in that same order.
    for (std::size_t i = 0; i < 5; ++i) {
        f.PercentFrom[i] = TypedInteger(v.Edits[2 * i]);
        f.PercentUntil[i] = TypedInteger(v.Edits[2 * i + 1]);
    }
    f.AddFee = figure(v.EditText("AddFee_Until"));
    f.BuyFee = figure(v.EditText("BuyFee_Until"));
    f.MaxFee = figure(v.EditText("MaxFee_Until"));
    // The asset limits go through TypedInteger like the percentages, so the empty-means-zero rule
    // of the lambda above does not cover them.
    f.AssetsFrom = TypedInteger(v.EditText("Assets_From"));
    f.AssetsUntil = TypedInteger(v.EditText("Assets_Until"));
    f.StdFrom = figure(v.EditText("Stiya_From"));
    f.StdUntil = figure(v.EditText("Stiya_Until"));
    f.BetaFrom = figure(v.EditText("Beta_From"));
    f.BetaUntil = figure(v.EditText("Beta_Until"));
    f.Sharp1From = figure(v.EditText("Sharp1_From"));
    f.Sharp1Until = figure(v.EditText("Sharp1_Until"));
    f.Sharp3From = figure(v.EditText("Sharp3_From"));
    f.Sharp3Until = figure(v.EditText("Sharp3_Until"));
    return f;
}

// A fund has to meet all limits at once. Ranges include both ends, so shares exposure 6 passes an
// until value of 6, and a range whose from exceeds its until lets nothing through. The fees have
// an upper limit only.
bool FundPassesFilter(const FundRecord& r, const FundFilterNumbers& f) {
    const auto between = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
    const int shares = r.SharesExposure;
    const int forex = ForexGrade(r.ForexExposure);
    if (!between(shares, f.StocksFrom, f.StocksUntil) || !between(forex, f.ForexFrom, f.ForexUntil)) return false;
    // Must stay in the order in which ReadFundFilterNumbers fills PercentFrom and PercentUntil,
    // because the loop pairs them by index alone.
    const std::array<int, 5> percents{r.UnlinkedPercent, r.ConvertiblePercent, r.SharesPercent, r.ForexPercent,
                                      r.IndexLinkedPercent};
    for (std::size_t i = 0; i < 5; ++i)
        if (!between(percents[i], f.PercentFrom[i], f.PercentUntil[i])) return false;
    const double assets = r.Assets, managementFee = r.ManagementFee, buyFee = r.BuyFee, addFee = r.AddFee;
    const double stdDev = r.StdDev, beta = r.BetaYear, sharpe1 = r.Sharpe1Y, sharpe3 = r.Sharpe3Y;
    return between(assets, f.AssetsFrom, f.AssetsUntil) && managementFee <= f.MaxFee && buyFee <= f.BuyFee &&
           addFee <= f.AddFee && between(stdDev, f.StdFrom, f.StdUntil) && between(beta, f.BetaFrom, f.BetaUntil) &&
           between(sharpe1, f.Sharp1From, f.Sharp1Until) && between(sharpe3, f.Sharp3From, f.Sharp3Until);
}

// Mode 2 looks only at the set of names and ignores the group conditions. In any other mode the
// non-empty conditions must all hold, so a selection with no condition accepts each fund.
// Comparisons are exact, including case.
bool FundMatchesSelection(const FundRecord& r, const std::string& fundName, const FundSelection& s) {
    if (s.Mode == 2) return s.Names.count(fundName) > 0;
    const std::int32_t type = r.TypeCode;
    if (!s.Manager.empty() && r.ManagerName.str() != s.Manager) return false;
    if (!s.MainType.empty() && GetAnyTypeName(6, type) != s.MainType) return false;
    if (!s.TopType.empty() && GetTopTypeName(6, type) != s.TopType) return false;
    if (!s.SubTopType.empty() && GetSubTopTypeName(6, type) != s.SubTopType) return false;
    return true;
}

// The titles line up by index with the cells of FundRowTexts. An empty title marks a spacer
// column, for instance 5, 11 and 15, which has no text in the rows either.
std::vector<std::string> FundTitles(int year) {
    return {"שם",    "שארפ3ש", "שארפ1ש",  "בטא",   "ס.תקן",    "",         IntToStr(year), "36m",    "12m",
            "6m",    "3m",     "",        "ניהול", "רכישה",    "הוספה",    "",            "נכסים",  "%מדד",
            "%מט\"ח", "%מניות", "%המרה",   "%לא צמוד", "",      "A-F",      "0-6",         "",       "סוג משני",
            "סוג ראשי", "",    "שינוי",   "מכירה", "קנייה",    "שם",       "קוד"};
}

// Cells are addressed by fixed column number, so FundTitles, FundCellColor and kFundCodeColumn
// have to change along with any column that moves. Cells not assigned stay empty.
std::vector<std::string> FundRowTexts(const FundRecord& r, const std::string& name) {
    const auto f = [](double v) { return FormatFixed(v, 2); };
    std::vector<std::string> c(kFundColumns);
    const std::int32_t type = r.TypeCode, number = r.Number;
    c[0] = name;
    c[1] = f(r.Sharpe3Y);
    c[2] = f(r.Sharpe1Y);
    c[3] = f(r.BetaYear);
    c[4] = f(r.StdDev);
    c[7] = f(r.Return36M);
    c[8] = f(r.Return12M);
    c[9] = f(r.Return6M);
    c[10] = f(r.Return3M);
    c[12] = f(r.ManagementFee);
    c[13] = f(r.BuyFee);
    c[14] = f(r.AddFee);
    c[16] = f(r.Assets);
    c[17] = IntToStr(r.IndexLinkedPercent);
    c[18] = IntToStr(r.ForexPercent);
    c[19] = IntToStr(r.SharesPercent);
    c[20] = IntToStr(r.ConvertiblePercent);
    c[21] = IntToStr(r.UnlinkedPercent);
    const char letter = r.ForexExposure;
    // Only a visible ASCII character is shown. A blank or control character leaves the cell empty,
    // and a lone byte of 0x80 or above would not be valid UTF-8 text.
    if (letter > ' ' && static_cast<unsigned char>(letter) < 0x80) c[23] = std::string(1, letter);
    c[24] = IntToStr(r.SharesExposure);
    c[26] = GetSubTopTypeName(6, type);
    c[27] = GetTopTypeName(6, type);
    c[29] = f(r.PriceChange);
    c[30] = f(r.SellPrice);
    c[31] = f(r.BuyPrice);
    // The name appears again next to the code, so it can be read at both ends of the wide row.
    c[32] = name;
    c[33] = IntToStr(number);
    return c;
}

// Rows keep the order of the records. TailBytes and Missing are not set here and stay at their
// defaults.
FundShowResult SelectFunds(const std::vector<FundRecord>& records, const MasterTables& tables,
                           const FundSelection& selection, const FundFilterNumbers& filter) {
    FundShowResult result;
    for (const FundRecord& r : records) {
        const std::int32_t index = tables.findIndex({}, 0, r.Number, {}, 6);
        if (index <= 0) continue;
        // The name comes from the master table, not from the fund record, so the names of a mode 2
        // selection have to be spelled as they are there.
        const std::string name = tables.security(index).Name.str();
        if (!FundMatchesSelection(r, name, selection)) continue;
        if (!FundPassesFilter(r, filter)) continue;
        result.Rows.push_back(FundRowTexts(r, name));
    }
    return result;
}

// Only the return columns and the price change are coloured. No colour at all is returned for
// other columns, which differs from black, the answer for zero or for text that is not a number.
std::optional<TColor> FundCellColor(int col, const std::string& text) {
    if (!((col >= 6 && col <= 10) || col == 29)) return std::nullopt;
    std::string t = text;
    // One closing percent sign is dropped before parsing, so "-1.25%" is read as -1.25 and comes
    // out red.
    if (!t.empty() && t.back() == '%') t.pop_back();
    double v = 0;
    if (!TryStrToFloat(t, v)) return clBlack;
    if (v > 0) return clGreen;
    if (v < 0) return clRed;
    return clBlack;
}

std::string FundJumpKey(const std::string& key, bool rightToLeft) {
    if (key.size() != 1) return key;  // a Hebrew letter (two UTF-8 bytes) stays
    // The cast to unsigned char is required, since toupper is undefined for negative char values.
    // Upper-casing first lets one table serve both cases: 'a' and 'A' both give the letter shin in
    // right-to-left mode.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    if (!rightToLeft) return std::string(1, upper);
    static const std::pair<char, const char*> kLayout[] = {
        {'A', "ש"}, {'B', "נ"}, {'C', "ב"}, {'D', "ג"}, {'E', "ק"}, {'F', "כ"}, {'G', "ע"}, {'H', "י"}, {'I', "ן"},
        {'J', "ח"}, {'K', "ל"}, {'L', "ך"}, {'M', "צ"}, {'N', "מ"}, {'O', "ם"}, {'P', "פ"}, {'R', "ר"}, {'S', "ד"},
        {'T', "א"}, {'U', "ו"}, {'V', "ה"}, {'X', "ס"}, {'Y', "ט"}, {'Z', "ז"}, {',', "ת"}};
    for (const auto& [k, letter] : kLayout)
        if (k == upper) return letter;
    // Keys without a table entry, such as Q, W and the digits, come back as themselves,
    // upper-cased where that applies.
    return std::string(1, upper);
}

// The comparison is by bytes and case-sensitive. An item shorter than the key does not match, and
// an empty key finds nothing rather than the first item.
int FindFirstStartingWith(const std::vector<std::string>& items, const std::string& key) {
    if (key.empty()) return -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].compare(0, key.size(), key) == 0) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> FundManagers(const std::vector<FundRecord>& records) {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (const FundRecord& r : records) {
        std::string name = r.ManagerName.str();
        // The set only detects repeats, while the vector keeps the order of first appearance.
        // insert copies the name, so it can still be moved into the vector afterwards.
        if (!name.empty() && seen.insert(name).second) names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> FundTypeNames(const MasterTables& tables, int which) {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    // The type table is numbered from 1 and SecurityTypeCount is itself a valid index, hence the
    // inclusive end.
    for (std::int32_t i = 1; i <= tables.SecurityTypeCount; ++i) {
        const TypeRecord& t = tables.securityType(i);
        if (t.Group != 6) continue;
        // Any value of which other than 0 or 1 selects the sub-top-type name.
        std::string name = which == 0 ? t.TypeName.str() : which == 1 ? t.TopTypeName.str() : t.SubTopTypeName.str();
        if (!name.empty() && seen.insert(name).second) names.push_back(std::move(name));
    }
    return names;
}

}  // namespace kvt
