#pragma once
// A broker's or bank's statement saved as CSV or tab-separated text, turned into a
// list file. The user gives the number of title rows, the separator and, for each
// kind of data, the number of the field that holds it (from 1; 0 = not in the file).
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/watch_list.h"

namespace kvt {

enum CsvImportField {
    kCsvNrNum,
    kCsvSymbol,
    kCsvNrName,
    kCsvUnits,
    kCsvBuyPrice,
    kCsvRemark,
    kCsvBreakUp,
    kCsvBreakDown,
    kCsvEnterDate,
    kCsvSellPrice,
    kCsvExitDate,
    kCsvFieldCount
};

struct CsvImportRequest {
    std::string SourceFile;
    int TitleRows = 0;
    char32_t Separator = 0;
    std::array<int, kCsvFieldCount> Fields{};
    std::string ListName;
};

// Field n (from 1) of a line; "" for n < 1 and for a field past the line's end
// (unlike ExtractField, which gives the last field there).
std::string ExtractFieldStrict(std::string_view text, char32_t delimiter, int n);

// The statement's lines (UTF-8) after the title rows, as list records (ids not yet
// given): each line whose key field names a security of the master table.
std::vector<PortfolioRecord> ParseCsvPortfolio(const std::vector<std::string>& lines, const CsvImportRequest& request);

// A statement's lines read at most, and the longest line kept: a broker's statement
// of every security held, its columns with their notes, fits with room.
inline constexpr std::size_t kStatementLineLimit = 20000;
inline constexpr std::size_t kStatementLineBytes = 4096;

// The lines of a statement file, at most kStatementLineLimit, each kept to
// kStatementLineBytes: UTF-8 when the bytes are valid UTF-8, else Windows-1255;
// nullopt when it cannot be read.
std::optional<std::vector<std::string>> ReadStatementLines(const std::string& path);

struct CsvImportOutcome {
    bool Succeeded = false;
    int Written = 0;
};

// The import: the statement parsed first; only when it gives records is an
// existing list of that name copied to the backup folder and replaced whole. A
// statement without a record leaves the old list as it was.
CsvImportOutcome ImportCsvPortfolio(const CsvImportRequest& request);

}  // namespace kvt
