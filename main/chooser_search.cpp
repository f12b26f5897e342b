/*
 * Turns box texts into lists of security names by scanning the master tables anew on each call, so
 * results stand in table order and no list is kept between calls. The texts BuildChooserBoxes
 * hands out come back later as arguments of the list functions, which first resolve a name to a
 * code or number and then filter the securities through NamesWhere. StockInfoOf works apart from
 * this, on one record, and the two key functions go together: what ChooserListKey returns is what
 * ItemStartsWithKey expects.
 */
#include "main/chooser_search.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "database/master_table.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/sys/utf8.h"

namespace kvt {
namespace {

// Latin letters to capitals (the other scripts of the names have no case).
std::string Capitals(std::string_view text) {
    std::string out(text);
    // Going byte by byte is enough for UTF-8: the bytes of a Hebrew letter are all 0x80 or above
    // and cannot fall between 'a' and 'z'.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Gives 0 when no character can be decoded at the start; callers use 0 as "no character".
char32_t FirstCharacter(std::string_view text) {
    char32_t cp = 0;
    return DecodeUtf8(text, 0, cp) ? cp : 0;
}

// The names of the entries a test accepts, in table order.
template <class Test>
std::vector<std::string> NamesWhere(const MasterTables& tables, Test&& accepts) {
    std::vector<std::string> out;
    // Table rows count from 1 up to and including the count; this leaves index 0 free to mean "not
    // found" in findIndex.
    for (std::int32_t i = 1; i <= tables.SecurityCount; ++i) {
        const SecurityRecord& s = tables.security(i);
        if (accepts(s)) out.push_back(s.Name.str());
    }
    return out;
}

void AddDistinct(std::vector<std::string>& out, std::unordered_set<std::string>& seen, std::string name) {
    // The set takes a copy of the name, so the original can still be moved into the list
    // afterwards.
    if (seen.insert(name).second) out.push_back(std::move(name));
}

// The first type name of a group's type code in the tables ("" when none).
class TypeNameTable {
public:
    TypeNameTable(const MasterTables& tables, std::uint8_t group) {
        // Runs from the last row to the first so that an earlier row overwrites a later one. If
        // rows 3 and 8 of the group share a code, the name of row 3 remains.
        for (std::int32_t i = tables.SecurityTypeCount; i >= 1; --i) {
            const TypeRecord& t = tables.securityType(i);
            if (t.Group == group) names_[+t.TypeCode] = t.TypeName.str();  // a copy: the record is packed
        }
    }
    const std::string& Of(std::int32_t code) const {
        // A reference is returned, so the empty answer needs an object that outlives the call; a
        // found name lives as long as this table.
        static const std::string none;
        const auto it = names_.find(code);
        return it == names_.end() ? none : it->second;
    }

private:
    std::unordered_map<std::int32_t, std::string> names_;
};

std::int32_t SectorCodeOf(const MasterTables& tables, std::string_view name) {
    for (std::int32_t i = 1; i <= tables.SectorCount; ++i) {
        const SectorRecord& row = tables.sector(i);
        // Rows with a zero sector code are passed over, so an industry row of the same name is not
        // taken for a sector and a result of 0 always means "no such sector".
        if (row.SectorCode != 0 && row.Name.str() == name) return row.SectorCode;
    }
    return 0;
}

std::int32_t IndustryCodeOf(const MasterTables& tables, std::string_view name) {
    for (std::int32_t i = 1; i <= tables.SectorCount; ++i) {
        const SectorRecord& row = tables.sector(i);
        if (row.IndustryCode != 0 && row.Name.str() == name) return row.IndustryCode;
    }
    return 0;
}

// The Israeli keyboard: the Hebrew letter on the key of each capital.
char32_t HebrewOnKey(char32_t key) {
    // Only capitals and the comma have entries. Q and W are absent, so they come back unchanged.
    static const std::unordered_map<char32_t, char32_t> keys = {
        {U'A', U'ש'}, {U'B', U'נ'}, {U'C', U'ב'}, {U'D', U'ג'}, {U'E', U'ק'}, {U'F', U'כ'}, {U'G', U'ע'},
        {U'H', U'י'}, {U'I', U'ן'}, {U'J', U'ח'}, {U'K', U'ל'}, {U'L', U'ך'}, {U'M', U'צ'}, {U'N', U'מ'},
        {U'O', U'ם'}, {U'P', U'פ'}, {U'R', U'ר'}, {U'S', U'ד'}, {U'T', U'א'}, {U'U', U'ו'}, {U'V', U'ה'},
        {U'X', U'ס'}, {U'Y', U'ט'}, {U'Z', U'ז'}, {U',', U'ת'}};
    const auto it = keys.find(key);
    return it == keys.end() ? key : it->second;
}

// The range runs over the code points of the alphabet, which include the final forms such as ך and
// ם.
bool IsHebrewLetter(char32_t ch) { return ch >= U'א' && ch <= U'ת'; }

}  // namespace

ChooserBoxes BuildChooserBoxes(const MasterTables& tables) {
    ChooserBoxes boxes;
    for (std::int32_t i = 1; i <= tables.SectorCount; ++i) {
        const SectorRecord& row = tables.sector(i);
        // The two tests are independent: a row goes into each box for which it has a nonzero code.
        if (row.SectorCode != 0) boxes.Sectors.push_back(row.Name.str());
        if (row.IndustryCode != 0) boxes.Industries.push_back(row.Name.str());
    }
    boxes.Sectors.push_back(kAllSectorsItem);
    std::unordered_set<std::string> trackedSeen;
    for (std::int32_t i = 1; i <= tables.SecurityCount; ++i) {
        const SecurityRecord& s = tables.security(i);
        std::string name = s.Name.str();
        // Only the first character counts; a name that begins with neither a Hebrew nor a Latin
        // letter, such as a digit, enters neither name box.
        const int script = CharScript(FirstCharacter(name));
        if (script == 1) boxes.HebrewNames.push_back(name);
        if (script == 2) boxes.EnglishNames.push_back(name);
        if (s.Group == 6 && s.IndexCode > 0) {
            // The fund's index code is looked up as a security number, the same link
            // TrackedIndexList follows the other way. Funds whose index is not in the tables add
            // nothing.
            const std::int32_t tracked = tables.findIndex("", 0, s.IndexCode, "", 0);
            if (tracked != 0) AddDistinct(boxes.TrackedIndices, trackedSeen, tables.security(tracked).Name.str());
        }
    }
    std::unordered_set<std::string> fundSeen;
    for (std::int32_t i = 1; i <= tables.SecurityTypeCount; ++i) {
        const TypeRecord& t = tables.securityType(i);
        std::string name = t.TypeName.str();
        if (t.Group == 2) boxes.StockTypes.push_back(name);
        if (t.Group == 5) boxes.BondTypes.push_back(name);
        if (t.Group == 6 && name.find("תל בונד") == std::string::npos) AddDistinct(boxes.FundTypes, fundSeen, name);
    }
    // The type boxes take the names one by one until an empty one.
    for (auto* list : {&boxes.StockTypes, &boxes.BondTypes}) {
        // From "X", "", "Y" only "X" stays. Without an empty name, find returns the end and
        // nothing is erased.
        const auto end = std::find(list->begin(), list->end(), std::string());
        list->erase(end, list->end());
    }
    return boxes;
}

std::vector<std::string> SearchWordList(std::string_view word, const MasterTables& tables) {
    const std::string key = Capitals(word);
    // An empty word is found in every name, so it lists all securities.
    return NamesWhere(tables,
                      [&](const SecurityRecord& s) { return Capitals(s.Name.str()).find(key) != std::string::npos; });
}

std::vector<std::string> IndustryItems(std::string_view sectorName, const MasterTables& tables) {
    const std::int32_t code = SectorCodeOf(tables, sectorName);
    std::vector<std::string> out;
    for (std::int32_t i = 1; i <= tables.SectorCount; ++i) {
        const SectorRecord& row = tables.sector(i);
        // An industry code holds its sector in the digits above the last two: 4512 / 100 = 45, so
        // it belongs to sector 45.
        if (code == 0 || (row.IndustryCode != 0 && row.IndustryCode / 100 == code)) out.push_back(row.Name.str());
    }
    out.push_back(kAllIndustriesItem);
    return out;
}

std::vector<std::string> UsIndustryList(std::string_view industryName, std::string_view sectorName,
                                        const MasterTables& tables) {
    if (industryName != kAllIndustriesItem) {
        const std::int32_t industry = IndustryCodeOf(tables, industryName);
        return NamesWhere(tables,
                          [&](const SecurityRecord& s) { return s.Group == 9 && s.ForeignSectorCode == industry; });
    }
    // Codes above 9900 stand for the fund categories of the US list.
    const std::int32_t sector = SectorCodeOf(tables, sectorName);
    return NamesWhere(tables, [&](const SecurityRecord& s) {
        if (s.Group != 9) return false;
        // Ordinary sectors compare by hundreds, 4512 falling under 45. A sector code of 9903
        // instead selects subtype 3, and 9900 itself selects nothing.
        if (sector < 9900) return s.ForeignSectorCode / 100 == sector;
        return sector > 9900 && s.Subtype == sector - 9900;
    });
}

std::vector<std::string> TypeList(std::uint8_t group, std::string_view typeName, const MasterTables& tables) {
    const TypeNameTable types(tables, group);
    return NamesWhere(tables, [&](const SecurityRecord& s) {
        std::int32_t code = 0;
        // The order of the tests matters: code is looked up only after the text has parsed as a
        // number. A code without a type name yields "", which equals no real type name.
        return s.Group == group && TryStrToInt(s.SectorCode.str(), code) && types.Of(code) == typeName;
    });
}

std::vector<std::string> FundTypeList(std::string_view typeName, const MasterTables& tables) {
    const TypeNameTable types(tables, 6);
    // Unlike shares and bonds, a fund carries its type code as a number in Subtype, so there is
    // nothing to parse.
    return NamesWhere(tables, [&](const SecurityRecord& s) { return s.Group == 6 && types.Of(s.Subtype) == typeName; });
}

std::vector<std::string> TrackedIndexList(std::string_view indexName, const MasterTables& tables) {
    const std::int32_t index = tables.findIndex(indexName, 0, 0, "", 0);
    // Stops before security(0) would be read; an unknown name gives an empty list.
    if (index == 0) return {};
    const std::int32_t number = tables.security(index).Number;
    return NamesWhere(tables, [&](const SecurityRecord& s) { return s.Group == 6 && s.IndexCode == number; });
}

// Takes no tables: type and sector names come from GetTypeName and GetSectorNames. Fields for
// which no case applies stay empty.
StockInfoTexts StockInfoOf(const SecurityRecord& s) {
    StockInfoTexts info;
    const int g = s.Group, sub = s.Subtype;
    // 1. The kind of the security.
    switch (g) {
        case 1: info.Caption = "מדדים ומט\"ח"; break;
        case 2: info.Caption = sub == 2 ? "אופציות ת\"א" : "מניות ת\"א"; break;
        case 3: info.Caption = sub == 27 ? "מניות אירופה" : "מניות ארה\"ב"; break;
        case 4: info.Caption = "נגזרים"; break;
        case 5: info.Caption = "אגרות חוב"; break;
        case 6: info.Caption = s.Class == 18 ? "קרנות סל" : "קרנות נאמנות"; break;
        case 9: info.Caption = sub == 0 ? "מניות ארה\"ב" : "ארה\"ב ETF"; break;
        default: break;
    }
    // 2, 3.
    info.Name = s.Name.str();
    info.NameRightToLeft = CharScript(FirstCharacter(info.Name)) == 1;
    // Groups 1, 3 and 9 are shown by symbol, the others by number.
    info.Code = (g == 1 || g == 3 || g == 9) ? s.Symbol.str() : IntToStr(s.Number);
    // 4. Each later match replaces an earlier one.
    const std::int32_t i = s.IndexCode;
    // With no index code the whole block is skipped, the tests on class and subtype included.
    if (i != 0) {
        if (i == 25) info.Index = "ת\"א 35";
        if (i == 100) info.Index = "ת\"א 125";
        // Must follow the test for 100: a share with index code 100 and class 90 first gets "ת\"א
        // 125" and ends as "ת\"א 90".
        if (s.Class == 90) info.Index = "ת\"א 90";
        if (i == 30) info.Index = "SME 60";
        if (i == 1 || (g == 3 && sub == 28)) info.Index = "נאסד\"ק 100";
        if (i == 2 || (g == 3 && sub == 29)) info.Index = "דאו גונס";
        if (i == 4) info.Index = "S&P 400";
        if (i == 5) info.Index = "S&P 500";
        if (i == 6) info.Index = "S&P 600";
        // Index code 2 of a share abroad is the Dow, of the US list the Russell.
        if (i == 2 && g == 9) info.Index = "Russel 2000";
        // Stands last because code 100 has already set the Tel Aviv name above, which a group-9
        // entry has to lose.
        if (g == 9 && i == 100) info.Index = "OTC QX&QB";
    }
    // 5. Sector and sub-sector.
    if (g == 2 || g == 5) {
        std::int32_t code = 0;
        // A sector code that is no number leaves Sector empty.
        if (TryStrToInt(s.SectorCode.str(), code)) info.Sector = GetTypeName(s.Group, code);
    } else if (g == 6) {
        info.Sector = GetTypeName(6, sub);
    } else if (g == 3 || (g == 9 && sub == 0)) {
        const SectorNames names = GetSectorNames(s.ForeignSectorCode);
        info.Sector = names.Sector;
        info.SubSector = names.Industry;
    } else if (g == 9) {
        // Subtype 0 of group 9 was taken by the branch before, so only nonzero subtypes arrive
        // here.
        info.Sector = "ETF";
        info.SubSector = EtfKindText(static_cast<std::uint8_t>(sub));
    } else if (g == 1) {
        // The ranges do not overlap, so at most one line applies; subtypes such as 11, 13 and 14
        // leave Sector empty.
        if (sub == 1 || sub == 2) info.Sector = "מדדי מניות ת\"א";
        if (sub == 3) info.Sector = "מדדי אג\"ח ת\"א";
        if (sub >= 4 && sub <= 7) info.Sector = "מדדי חו\"ל";
        if (sub == 8) info.Sector = "מט\"ח מול השקל";
        if (sub == 9) info.Sector = "מט\"ח מול הדולר";
        if (sub == 10) info.Sector = "סחורות";
        if (sub == 12) info.Sector = "מט\"ח";
        if (sub == 15) info.Sector = "מטבע דיגיטלי";
    }
    // 6. The intraday button is the window's (it looks for the files).
    info.RealTimeEnabled = g == 2 || g == 4 || g == 5;
    return info;
}

std::string ChooserListKey(std::string_view typed, bool rightToLeft) {
    char32_t key = FirstCharacter(typed);
    if (key == 0) return {};
    // Checked before the key map, so text typed on a Hebrew layout is kept in either kind of list.
    if (IsHebrewLetter(key)) return EncodeUtf8(key);
    // Has to come before HebrewOnKey, which knows capitals only: "d" becomes "D", then "ג" in a
    // right-to-left list.
    if (key >= U'a' && key <= U'z') key = key - U'a' + U'A';
    if (rightToLeft) key = HebrewOnKey(key);
    return EncodeUtf8(key);
}

bool ItemStartsWithKey(std::string_view item, std::string_view key) {
    const char32_t wanted = FirstCharacter(key);
    // The test for 0 keeps an empty key from matching an empty item, as both have first character
    // 0.
    return wanted != 0 && FirstCharacter(item) == wanted;
}

}  // namespace kvt
