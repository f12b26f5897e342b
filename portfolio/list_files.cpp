/*
 * Reads watch lists and old-format files whole, works out the new records in memory and writes
 * them as complete lists. Duplicate removal and splitting start from ReadWatchList and write to
 * the list's name plus a suffix, so the source list stays as it was. Typed lines are instead
 * resolved against the securities table and appended one by one. Conversion walks the old folder
 * file by file and skips whatever it cannot read, back up or write, so one bad file does not stop
 * the others.
 */
#include "portfolio/list_files.h"

#include <cmath>

#include "database/globals.h"
#include "database/master_table.h"
#include "database/text_utils.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "portfolio/portfolio_rows.h"

namespace kvt {

// Value-initialising the result first gives every field that the old layout lacks a zero or
// default value, so only the fields both layouts share are assigned.
PortfolioRecord ConvertLegacyRecord(const LegacyPortfolioRecord& old) {
    PortfolioRecord r{};
    r.IdCode = old.IdCode;
    r.TheNrNum = old.TheNrNum;
    r.TheMainSug = old.TheMainSug;
    r.TheSubSug = old.TheSubSug;
    r.QopSug = old.QopSug;
    r.TheStatus = old.TheStatus;
    r.Enter_Date.setRaw(old.Enter_Date.raw());
    r.Exit_Date.setRaw(old.Exit_Date.raw());
    r.Enter_Price = old.Enter_Price;
    r.Exit_Price = old.Exit_Price;
    r.Amount = old.Amount;
    r.Remark.setRaw(old.Remark.raw());
    r.Top_Limit = old.Top_Limit;
    r.Bot_Limit = old.Bot_Limit;
    // The old files kept Tel Aviv shares, bonds and funds in shekels.
    // The fields are packed (not aligned for a double): each is copied, never
    // reached through a pointer.
    if (old.TheMainSug == 2 || old.TheMainSug == 5 || old.TheMainSug == 6) {
        // A price of 12.34 becomes 1234, while a 0 stays 0. Records of other groups keep the
        // values copied above.
        r.Enter_Price = old.Enter_Price * 100;
        r.Exit_Price = old.Exit_Price * 100;
        r.Top_Limit = old.Top_Limit * 100;
        r.Bot_Limit = old.Bot_Limit * 100;
    }
    return r;
}

bool IsDuplicateRecord(const std::vector<PortfolioRecord>& kept, std::int32_t number, std::int32_t amount) {
    for (const PortfolioRecord& r : kept)
        if (r.TheNrNum == number && r.Amount == amount) return true;
    return false;
}

std::vector<PortfolioRecord> WithoutDuplicates(const std::vector<PortfolioRecord>& records) {
    std::vector<PortfolioRecord> kept;
    kept.reserve(records.size());
    // Records (100, 5), (100, 7), (100, 5) leave the first two. Each record is compared with all
    // those kept so far, so the time grows with the square of the list's length.
    for (const PortfolioRecord& r : records)
        if (!IsDuplicateRecord(kept, r.TheNrNum, r.Amount)) kept.push_back(r);
    return kept;
}

int SplitPart(std::string_view name) {
    const std::string bytes = Utf8ToCp1255(name);
    if (bytes.empty()) return 3;
    // Plain char may be signed, which would make Hebrew bytes negative and miss both ranges. For
    // example, "ב" is 225 and goes to part 1, "מ" is 238 and goes to part 2.
    const auto first = static_cast<unsigned char>(bytes.front());
    if (first >= 224 && first <= 233) return 1;  // "א" to "י"
    if (first >= 235 && first <= 248) return 2;  // "כ" to "ר"
    return 3;
}

Result<DuplicatesResult> RemoveDuplicateEntries(const std::string& list) {
    const std::vector<PortfolioRecord> records = ReadWatchList(list);
    const std::vector<PortfolioRecord> kept = WithoutDuplicates(records);
    if (Status s = WriteWatchList(list + "_", kept); !s) return Error{s.error()};
    return DuplicatesResult{static_cast<int>(records.size()), static_cast<int>(kept.size())};
}

Status SplitList(const std::string& list) {
    std::vector<PortfolioRecord> parts[3];
    for (const PortfolioRecord& r : ReadWatchList(list)) {
        const SecurityRecord s = FindSecurity({}, 0, r.TheNrNum, {}, 0);
        // A number that finds no security goes to part 3, so every record read lands in exactly
        // one part.
        const int part = s.Number == 0 ? 3 : SplitPart(s.Name.str());
        parts[part - 1].push_back(r);
    }
    // All three lists are written, empty ones too. The first failure ends the loop and leaves the
    // parts already written in place.
    for (int i = 0; i < 3; ++i)
        if (Status s = WriteWatchList(list + "_" + IntToStr(i + 1), parts[i]); !s) return s;
    return {};
}

int AddTypedSecurities(const std::string& list, const std::vector<std::string>& lines) {
    int added = 0;
    for (std::string line : lines) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty()) continue;
        std::int32_t number = 0;
        // A line that converts to an integer is looked up only by number; it is not tried again as
        // a symbol.
        const SecurityRecord s = TryStrToInt(line, number) ? FindSecurity({}, 0, number, {}, 0)
                                                           : FindSecurity({}, 0, 0, line, 0);
        if (s.Number <= 0) continue;
        const PortfolioRecord r = WatchRecordOf(s);
        // Only a nonzero result counts as an addition, so the total can be lower than the number
        // of lines that named a security.
        if (AddToWatchList(list, WatchListAddMode::Append, r, 0, false) != 0) ++added;
    }
    return added;
}

std::vector<std::string> ConvertLegacyLists() {
    std::vector<std::string> converted;
    const std::string oldFolder = WlistFolder + "Portfolio/";
    for (const std::string& name : ListFolder(oldFolder)) {
        const std::string path = oldFolder + name;
        if (!FileExists(path)) continue;
        const std::int64_t size = FileSize(path);
        // A file of 252 bytes passes as two records and one of 300 is skipped.
        if (size % static_cast<std::int64_t>(sizeof(LegacyPortfolioRecord)) != 0) continue;
        const Result<std::string> target = ListFilePath(name);
        if (!target) continue;
        // A current list the conversion replaces is kept as a backup first; when
        // that copy fails the list stays as it is.
        if (FileExists(*target)) {
            MakeFolders(WlistFolder + "Backup/");
            if (!CopyBinaryFile(*target, WlistFolder + "Backup/" + BaseName(*target))) continue;
        }
        std::vector<PortfolioRecord> records;
        for (const LegacyPortfolioRecord& old : ReadRecords<LegacyPortfolioRecord>(path))
            records.push_back(ConvertLegacyRecord(old));
        // A name is reported only after its list was written; a failed write moves on to the next
        // file.
        if (WriteWatchList(name, records)) converted.push_back(name);
    }
    return converted;
}

}  // namespace kvt
