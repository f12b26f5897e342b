#pragma once
// The returns and turnover table of the comparison window: the server's table of
// returns read once per fill, the lookup of a security's record, the texts of the
// grid's columns and the titles of the end-of-last-month layout.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/event_records.h"
#include "database/master_table.h"
#include "platform/sys/date_time.h"

namespace kvt {

inline constexpr int kReturnsColumns = 19;
inline constexpr int kReturnsCodeColumn = 18;
inline constexpr std::int64_t kForeignReturnsStart = 3500;

// The records of "Database/TsoaTable2017.kvt" as one read found them.
struct ReturnsFile {
    std::vector<ReturnsRecord> Records;
    bool Missing = true;
    std::int64_t TailBytes = 0;  // bytes after the last whole record (a damaged file)
};
ReturnsFile LoadReturnsFile(const std::string& path);

// The record of the number, or nullptr. Numbers above 89999999 are looked for from
// record 3500 on, and in the whole file when they are not found there.
const ReturnsRecord* FindReturnsRecord(const ReturnsFile& file, std::int32_t number);

// Column titles 0..18 of the normal layout.
std::array<std::string, kReturnsColumns> ReturnsTitles();
// Titles of columns 1..6 (index 0 unused) by layout; the end-of-last-month layout
// uses the date pairs of yesterday and today.
std::array<std::string, 7> ReturnsLayoutTitles(bool endOfLastMonth, TDateTime yesterday, TDateTime now);
// The figures of columns 1..15 (index 0 unused) of a record.
std::array<std::string, 16> ReturnsFigures(const ReturnsRecord& record, bool endOfLastMonth);

// Column 16: the kind of security.
std::string SecurityKindText(const SecurityRecord& security);

// The row a security takes: column 0, 16, 17 and 18 filled, figures empty.
std::vector<std::string> ReturnsRowFor(const SecurityRecord& security);

// The dates of ListTimeCombo's item at now (the separator keeps the dates).
struct ListRange {
    TDateTime From = 0;
    TDateTime Until = 0;
};
ListRange ListRangeFor(int index, TDateTime now, ListRange current);

}  // namespace kvt
