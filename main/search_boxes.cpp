/*
 * Sorts the securities of the master table into the symbol and name lists in one pass, testing
 * each record by group and subtype. The tests are independent: a record of group 1, subtype 4 can
 * enter both lists, and one that meets neither test enters none.
 */
#include "main/search_boxes.h"

#include "database/master_table.h"

namespace kvt {
namespace {

bool InSymbolBox(const SecurityRecord& s) {
    if (!((s.Group == 1 && s.Subtype == 4) || s.Group == 3 || s.Group == 9)) return false;
    // A symbol that starts with a blank (or is empty) is not offered.
    return !s.Symbol.empty() && s.Symbol.data[0] != ' ';
}

bool InNameBox(const SecurityRecord& s) {
    if (s.Group == 2 || s.Group == 5 || s.Group == 6) return true;
    if (s.Group != 1) return false;
    switch (s.Subtype) {
        case 1: case 2: case 3: case 4: case 6: case 7: case 10: return true;
        default: return false;
    }
}

}  // namespace

SearchBoxLists BuildSearchBoxLists(const MasterTables& tables) {
    SearchBoxLists lists;
    lists.symbols.reserve(tables.SecurityCount);
    lists.names.reserve(tables.SecurityCount);
    // Securities are numbered from 1, so the last one is SecurityCount itself.
    for (std::int32_t i = 1; i <= tables.SecurityCount; ++i) {
        const SecurityRecord& s = tables.security(i);
        if (InSymbolBox(s)) lists.symbols.append(QString::fromStdString(s.Symbol.str()));
        if (InNameBox(s)) lists.names.append(QString::fromStdString(s.Name.str()));
    }
    return lists;
}

}  // namespace kvt
