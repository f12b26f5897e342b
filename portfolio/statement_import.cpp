/*
 * Turns a delimited text statement into a list file in three stages: the lines are read and
 * brought to UTF-8, each is matched to a security of the master table, and the records found
 * replace the list. ImportCsvPortfolio runs the stages in that order and touches the disk only in
 * the last one, after copying an existing list aside. Parsing relies on the UTF-8 step, since
 * separators are searched for as UTF-8 bytes.
 */
#include "portfolio/statement_import.h"

#include "database/list_backups.h"
#include "database/master_table.h"
#include "database/text_utils.h"
#include "database/watch_list.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/sys/utf8.h"
#include "portfolio/portfolio_rows.h"

namespace kvt {
namespace {

// A day such as "31/12/2024" takes ten characters; a time of day behind it is cut off.
constexpr std::size_t kDateLength = 10;

std::string Without(std::string text, std::initializer_list<char32_t> chars) {
    for (const char32_t c : chars) RemoveChar(text, c);
    return text;
}

// A field that counts: given, not empty and not beginning with a blank.
bool Given(const std::string& text) { return !text.empty() && text.front() != ' '; }

}  // namespace

// Drops n - 1 fields from the front, then takes the text up to the next delimiter or the end. For
// "a,b,c" field 2 is "b", field 3 is "c" and field 4 is empty. Quotes have no meaning here: a
// delimiter between them still splits.
std::string ExtractFieldStrict(std::string_view text, char32_t delimiter, int n) {
    if (n < 1) return {};
    const std::string delim = EncodeUtf8(delimiter);
    std::string_view rest = text;
    for (int i = 1; i < n; ++i) {
        const std::size_t p = rest.find(delim);
        if (p == std::string_view::npos) return {};
        rest.remove_prefix(p + delim.size());
    }
    return std::string(rest.substr(0, rest.find(delim)));
}

std::vector<PortfolioRecord> ParseCsvPortfolio(const std::vector<std::string>& lines, const CsvImportRequest& request) {
    std::vector<PortfolioRecord> records;
    const auto field = [&request](const std::string& line, CsvImportField f) {
        return ExtractFieldStrict(line, request.Separator, request.Fields[f]);
    };
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge index
    // and skip the whole file. With 6 title rows the first line read is lines[6], the seventh.
    const std::size_t first = static_cast<std::size_t>(std::max(0, request.TitleRows));
    for (std::size_t i = first; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string key = Without(field(line, kCsvNrNum), {U'"', U',', U' ', U'\u00A0'});
        if (key.empty()) continue;
        SecurityRecord s{};
        std::int32_t number = 0;
        // The lookups run from the surest to the loosest, each only while no security is found:
        // the key as a number, the key as a symbol, the symbol column, the name column. A key of
        // "ABCD" fails the conversion and goes straight to the symbol lookup.
        if (TryStrToInt(key, number)) s = FindSecurity("", 0, number, "", 0);
        if (s.Number == 0) s = FindSecurity("", 0, 0, key, 0);
        if (s.Number == 0 && request.Fields[kCsvSymbol] > 0) {
            std::string symbol = field(line, kCsvSymbol);
            RemoveSpaces(symbol);
            if (!symbol.empty()) s = FindSecurity("", 0, 0, symbol, 0);
        }
        if (s.Number == 0 && request.Fields[kCsvNrName] > 0) {
            const std::string name = Without(field(line, kCsvNrName), {U'"', U','});
            if (Given(name)) s = FindSecurity(name, 0, 0, "", 0);
        }
        if (s.Number == 0) continue;
        PortfolioRecord r = WatchRecordOf(s);
        const std::string units = Without(field(line, kCsvUnits), {U'"', U','});
        // Without units the record stays a watched security and the price columns are not read.
        // Units "1,250" from a tab-separated file give Amount 1250 and status 1, which a sell
        // price other than 0 turns into 3.
        if (Given(units) && units != "0") {
            r.TheStatus = 1;
            r.Amount = static_cast<std::int32_t>(SafeRound(ParseNumber(units)));
            r.Enter_Price = ParseNumber(field(line, kCsvBuyPrice));
            r.Exit_Price = ParseNumber(field(line, kCsvSellPrice));
            if (r.Exit_Price != 0) r.TheStatus = 3;
        }
        if (const std::string remark = field(line, kCsvRemark); !remark.empty())
            r.Remark.set(LeftCharacters(remark, kPortfolioRemarkLength));
        if (const std::string d = Without(field(line, kCsvEnterDate), {U'"', U','}); Given(d))
            r.Enter_Date.set(LeftCharacters(d, kDateLength));
        if (const std::string d = Without(field(line, kCsvExitDate), {U'"', U','}); Given(d))
            r.Exit_Date.set(LeftCharacters(d, kDateLength));
        // The two limits do not depend on the units, so a security that is only watched can carry
        // them too.
        if (const std::string v = Without(field(line, kCsvBreakUp), {U'"', U','}); Given(v)) r.Top_Limit = ParseNumber(v);
        if (const std::string v = Without(field(line, kCsvBreakDown), {U'"', U','}); Given(v)) r.Bot_Limit = ParseNumber(v);
        records.push_back(r);
    }
    return records;
}

std::optional<std::vector<std::string>> ReadStatementLines(const std::string& path) {
    // Line by line, each kept to its limit, no further than the lines a statement holds.
    std::vector<std::string> lines;
    // Empty lines are kept so that the title row count matches the rows of the file. The callback
    // stops the reading once 20000 lines are stored, title rows included.
    const bool read = ForEachRawLine(
        path, LineLimit{kStatementLineBytes},
        [&lines](std::string_view line) {
            lines.emplace_back(line);
            return lines.size() < kStatementLineLimit;
        },
        EmptyLines::Visit);
    if (!read) return std::nullopt;
    // UTF-8 when every line is; a line cut at the limit may end in part of a character,
    // which is then left out.
    std::vector<std::size_t> lengths;
    // One encoding holds for the whole file, so a single line that is not UTF-8 sends every line
    // through the Windows-1255 conversion. The shortened lengths are therefore only noted here;
    // the lines keep all their bytes until the last one has passed.
    for (const std::string& line : lines) {
        const bool cut = line.size() == kStatementLineBytes;
        std::optional<std::size_t> length;
        // A UTF-8 character has at most 4 bytes, so a cut leaves at most 3 stray ones. If 2 bytes
        // of a 3-byte character remain at the end of 4096, dropping 0 and 1 fails and dropping 2
        // gives 4094.
        for (std::size_t drop = 0; !length && drop <= (cut ? 3u : 0u) && drop <= line.size(); ++drop)
            if (IsValidUtf8(std::string_view(line).substr(0, line.size() - drop))) length = line.size() - drop;
        if (!length) {
            for (std::string& l : lines) l = Cp1255ToUtf8(l);
            return lines;
        }
        lengths.push_back(*length);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i].resize(lengths[i]);
    return lines;
}

// Every early return hands back the default outcome, not succeeded and 0 written, so the caller
// cannot tell the reasons apart.
CsvImportOutcome ImportCsvPortfolio(const CsvImportRequest& request) {
    CsvImportOutcome outcome;
    const auto lines = ReadStatementLines(request.SourceFile);
    if (!lines) return outcome;
    std::vector<PortfolioRecord> records = ParseCsvPortfolio(*lines, request);
    if (records.empty()) return outcome;
    const auto path = ListFilePath(request.ListName);
    if (!path) return outcome;
    if (FileExists(*path)) {
        // Without a complete copy the import stops here, and the existing list stays in place.
        const ListCopyCount safety = CopyListFiles(WatchListFolder(), ListBackupFolder(), {BaseName(*path)});
        if (safety.Failed > 0) return outcome;
    }
    const auto written = ReplaceWatchList(request.ListName, std::move(records), 1);
    outcome.Written = written ? *written : 0;
    outcome.Succeeded = outcome.Written > 0;
    return outcome;
}

}  // namespace kvt
