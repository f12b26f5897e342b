/*
 * Reads the stored returns records and turns them and the securities into texts for a table, and
 * gives the date range of a list choice. Titles, figures and row texts are built separately and
 * meet only through their column index, so a change of column order has to be made in each of
 * them. The month-end layout replaces columns 1 to 6 and leaves the rest alone.
 */
#include "comparison/returns_table.h"

#include <algorithm>

#include "database/logs.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"

namespace kvt {

ReturnsFile LoadReturnsFile(const std::string& path) {
    ReturnsFile file;
    const std::int64_t size = FileSize(path);
    // An unreadable size or an absent file returns the default result; Missing is cleared only
    // past this point, so an empty file counts as present.
    if (size < 0 || !FileExists(path)) return file;
    file.Missing = false;
    file.Records = ReadRecords<ReturnsRecord>(path);
    // A remainder shows that the file does not end on a whole record: with records of 100 bytes, a
    // file of 250 would give 50.
    file.TailBytes = size % static_cast<std::int64_t>(sizeof(ReturnsRecord));
    return file;
}

const ReturnsRecord* FindReturnsRecord(const ReturnsFile& file, std::int32_t number) {
    const auto find = [&](std::size_t start) -> const ReturnsRecord* {
        for (std::size_t i = start; i < file.Records.size(); ++i)
            if (file.Records[i].Number == number) return &file.Records[i];
        return nullptr;
    };
    // High numbers are looked for from the foreign start first, so a record there wins over an
    // earlier one with the same number. If that part has no match or the file is shorter, the
    // whole file is searched, and the first match counts.
    if (number > 89999999) {
        if (const ReturnsRecord* r = find(static_cast<std::size_t>(kForeignReturnsStart))) return r;
    }
    return find(0);
}

// Columns 1 to 15 follow the indices of ReturnsFigures in its ordinary layout; 0 and 16 to 18 are
// the ones ReturnsRowFor fills.
std::array<std::string, kReturnsColumns> ReturnsTitles() {
    return {"שם",  "Beta 1Y", "Stdev (1Y)", "Beta 1M", "Vol 1Y", "This.Y", "This.M", "5Y",  "2Y", "1Y",
            "6M",  "3M",      "1M",         "2W",      "1W",     "1D",     "סוג",    "שם", "קוד"};
}

namespace {

std::string ShortDate(TDateTime d) { return FormatDateTime("dd/MM/yyyy", d); }

TDateTime LastDayOfPreviousMonth(TDateTime day) {
    int y = 0, m = 0, d = 0;
    DecodeDate(day, y, m, d);
    // Stepping back one day from the first handles month lengths and the turn of the year: 14
    // March 2024 gives 29 February 2024.
    return EncodeDate(y, m, 1) - 1;
}

// The same day and month some years earlier; 29 February becomes the 28th.
TDateTime YearsBefore(TDateTime day, int years) {
    int y = 0, m = 0, d = 0;
    DecodeDate(day, y, m, d);
    y -= years;
    return EncodeDate(y, m, std::min(d, DaysInMonth(y, m)));
}

std::string Pair(TDateTime from, TDateTime until) { return ShortDate(from) + " - " + ShortDate(until); }

}  // namespace

std::array<std::string, 7> ReturnsLayoutTitles(bool endOfLastMonth, TDateTime yesterday, TDateTime now) {
    if (!endOfLastMonth) return {"", "Beta 1Y", "Stdev (1Y)", "Beta 1M", "Vol 1Y", "This.Y", "This.M"};
    // The month end is taken from yesterday, so while yesterday is still in February the periods
    // end on 31 January. With yesterday on 14 March 2024, d0 is 29 February and d1 is 31 January,
    // and the three-year title reads 28/02/2021 - 29/02/2024.
    const TDateTime d0 = LastDayOfPreviousMonth(yesterday);
    const TDateTime d1 = LastDayOfPreviousMonth(d0);
    int y = 0, m = 0, d = 0;
    DecodeDate(now, y, m, d);
    const TDateTime d2 = EncodeDate(y - 1, 12, 31);
    return {"",           "Vol 1Y",     Pair(YearsBefore(d0, 3), d0), Pair(YearsBefore(d0, 2), d0),
            Pair(YearsBefore(d0, 1), d0), Pair(d2, d0), Pair(d1, d0)};
}

std::array<std::string, 16> ReturnsFigures(const ReturnsRecord& r, bool endOfLastMonth) {
    const auto f = [](double v) { return FormatFixed(v, 2); };
    std::array<std::string, 16> c;
    c[15] = f(r.Return1D);
    c[14] = f(r.Return1W);
    c[13] = f(r.Return2W);
    c[12] = f(r.Return1M);
    c[11] = f(r.Return3M);
    c[10] = f(r.Return6M);
    c[9] = f(r.Return1Y);
    c[8] = f(r.Return2Y);
    c[7] = f(r.Return5Y);
    const std::int32_t volume = r.Volume1Y;
    // The volume moves between the layouts, column 1 here and column 4 otherwise, and must stay
    // under the matching title of ReturnsLayoutTitles. Index 0 is left empty in both.
    if (endOfLastMonth) {
        c[6] = f(r.ReturnLastMonth);
        c[5] = f(r.ReturnYearToMonthEnd);
        c[4] = f(r.Return1YToMonthEnd);
        c[3] = f(r.Return2YToMonthEnd);
        c[2] = f(r.Return3YToMonthEnd);
        c[1] = IntToStr(volume);
    } else {
        c[6] = f(r.ReturnThisMonth);
        c[5] = f(r.ReturnThisYear);
        c[4] = IntToStr(volume);
        c[3] = f(r.Beta1M);
        c[2] = f(r.StdDev1Y);
        c[1] = f(r.Beta1Y);
    }
    return c;
}

std::string SecurityKindText(const SecurityRecord& s) {
    const std::uint8_t subtype = s.Subtype;
    switch (s.Group) {
        case 1: {
            std::string kind = IndexKindText(subtype);
            // An index subtype without a text of its own falls back to the general heading for
            // indices and currencies.
            return kind.empty() ? "מדדים ומט\"ח" : kind;
        }
        case 2:
        case 5: {
            const std::int32_t indexCode = s.IndexCode;
            // A sector text that is no integer names no type.
            std::int32_t typeCode = 0;
            if (!TryStrToInt(s.SectorCode.str(), typeCode)) typeCode = -1;
            const std::string shareType = GetTypeName(2, typeCode);
            const std::string bondType = GetTypeName(5, typeCode);
            // Index codes 25, 30 and 100 do not count as tracking by themselves; such a security
            // keeps its type text unless its type is one of the two tracking kinds. A tracking
            // security shows the name of the record found under its index code.
            const bool tracks = (indexCode > 0 && indexCode != 25 && indexCode != 30 && indexCode != 100) ||
                                shareType == "תעודות סל" || bondType == "תעודות סל לאג\"ח";
            if (tracks) return FindSecurity({}, 0, indexCode, {}, 0).Name.str();
            return s.Group == 2 ? shareType : bondType;
        }
        case 3:
            switch (subtype) {
                case 1: return "S&P מניות";
                case 2: return "תעודות סל מחו\"ל";
                case 23: return "ישראליות בנאסד\"ק";
                case 26: return "ישראליות בניו יורק";
                case 27: return "ישראליות באירופה";
                case 28: return "מניות נאסד\"ק 100";
                case 29: return "מניות דאו 30";
                case 33: return "אג\"ח ישראליות בחו\"ל";
                default: return "חו\"ל";
            }
        case 9: return GetSectorNames(s.ForeignSectorCode).Sector;
        case 6: return "קרנות " + GetTopTypeName(6, subtype);
        default: return {};
    }
}

std::vector<std::string> ReturnsRowFor(const SecurityRecord& security) {
    std::vector<std::string> row(kReturnsColumns);
    // Groups 3 and 9 lead with the symbol; column 17 holds the name for every group, so it is not
    // lost. Columns 1 to 15 stay empty here.
    row[0] = (security.Group == 3 || security.Group == 9) ? security.Symbol.str() : security.Name.str();
    row[16] = SecurityKindText(security);
    row[17] = security.Name.str();
    row[18] = IntToStr(security.Number);
    return row;
}

ListRange ListRangeFor(int index, TDateTime now, ListRange current) {
    // These items differ from those of ChartRangeFor: index 8 means 1825 days here but 1095 there,
    // so an index must not be passed from one to the other.
    static constexpr std::array<int, 9> kDays{1, 7, 14, 30, 90, 180, 365, 730, 1825};
    if (index < 0 || index == 9 || index > 11) return current;
    int y = 0, m = 0, d = 0;
    DecodeDate(now, y, m, d);
    ListRange r;
    r.Until = now;
    if (index <= 8) r.From = now - kDays[static_cast<std::size_t>(index)];
    else if (index == 10) r.From = EncodeDate(y, m, 1);
    else r.From = EncodeDate(y, 1, 1);
    return r;
}

}  // namespace kvt
