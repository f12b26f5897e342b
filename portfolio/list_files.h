#pragma once
// List file maintenance of the portfolio window: repeated entries removed into a
// copy, a list split in three by its names' first letters, a list built from typed
// numbers and symbols, and the old 126-byte watch-list files of "Wlist/Portfolio/"
// converted into the current list format. Every target is written whole through a
// temp file; the sources are never changed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/watch_list.h"
#include "platform/sys/result.h"
#include "platform/sys/short_str.h"

namespace kvt {

#pragma pack(push, 1)
// A record of the old watch-list files (a typed file, no header).
struct LegacyPortfolioRecord {
    std::int32_t IdCode;
    std::int32_t TheNrNum;
    std::int32_t TheMainSug;
    std::int32_t TheSubSug;
    std::int32_t QopSug;
    std::int32_t Unused1;
    std::uint8_t TheStatus;
    std::uint8_t Unused2;
    ShortStr<10> Enter_Date;
    ShortStr<10> Exit_Date;
    double Enter_Price;
    double Exit_Price;
    std::int32_t Amount;
    ShortStr<25> Remark;
    double Top_Limit;
    double Bot_Limit;
    std::uint8_t Unused3[16];
};
#pragma pack(pop)

static_assert(sizeof(LegacyPortfolioRecord) == 126);
static_assert(offsetof(LegacyPortfolioRecord, TheStatus) == 24);
static_assert(offsetof(LegacyPortfolioRecord, Enter_Date) == 26);
static_assert(offsetof(LegacyPortfolioRecord, Exit_Date) == 37);
static_assert(offsetof(LegacyPortfolioRecord, Enter_Price) == 48);
static_assert(offsetof(LegacyPortfolioRecord, Exit_Price) == 56);
static_assert(offsetof(LegacyPortfolioRecord, Amount) == 64);
static_assert(offsetof(LegacyPortfolioRecord, Remark) == 68);
static_assert(offsetof(LegacyPortfolioRecord, Top_Limit) == 94);
static_assert(offsetof(LegacyPortfolioRecord, Bot_Limit) == 102);
static_assert(offsetof(LegacyPortfolioRecord, Unused3) == 110);

// The current record of an old one: the fields by name, Remark2 empty, the rates and
// the reserved field 0, no alert status; the four prices of groups 2, 5 and 6 from
// shekels to agorot (× 100).
PortfolioRecord ConvertLegacyRecord(const LegacyPortfolioRecord& old);

// Whether a record kept so far has the same security number and amount.
bool IsDuplicateRecord(const std::vector<PortfolioRecord>& kept, std::int32_t number, std::int32_t amount);

// The records in order without the repeated entries (the first of each number and
// amount wins; dates, prices and remarks are not compared).
std::vector<PortfolioRecord> WithoutDuplicates(const std::vector<PortfolioRecord>& records);

// The part (1, 2 or 3) a security's name goes to: "א" to "י" 1, "כ" to "ר" 2, any
// other first letter (final kaf, "ש", "ת", Latin, digits) and no name 3.
int SplitPart(std::string_view name);

// What the duplicates fix did: records read and kept.
struct DuplicatesResult {
    int Read = 0;
    int Kept = 0;
};
// Writes list + "_" with the list's records less the repeated ones.
Result<DuplicatesResult> RemoveDuplicateEntries(const std::string& list);
// Writes list + "_1", "_2" and "_3" with the list's records by their names' first letters.
Status SplitList(const std::string& list);
// Appends to the list one watch entry per typed line that names a security (a whole
// number by its number, any other line by its symbol); the number of records added.
int AddTypedSecurities(const std::string& list, const std::vector<std::string>& lines);

// The old lists of "Wlist/Portfolio/" (files whose size is a whole number of old
// records) written as current lists of the same name; a current list of that name
// is first copied to "Wlist/Backup/". The names converted.
std::vector<std::string> ConvertLegacyLists();

}  // namespace kvt
