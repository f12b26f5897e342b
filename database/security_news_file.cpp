#include "database/security_news_file.h"

#include "database/text_utils.h"
#include "platform/sys/text_file.h"

namespace kvt {

std::optional<std::vector<NewsRow>> ReadSecurityNewsRows(const std::string& path) {
    // Line by line, blank lines skipped: a reply of millions of line ends makes no rows,
    // one of millions of items no more than the list keeps, and one endless line one
    // row of its first kNewsLineBytes.
    std::vector<NewsRow> rows;
    const bool read = ForEachTextLine(path, LineLimit{kNewsLineBytes}, [&rows](const std::string& line) {
        rows.push_back({ExtractField(line, U'|', 5), ExtractField(line, U'|', 2), ExtractField(line, U'|', 1),
                        ExtractField(line, U'|', 6)});
        return rows.size() < kNewsRowLimit;
    });
    if (!read) return std::nullopt;
    return rows;
}

}  // namespace kvt
