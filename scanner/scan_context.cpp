/*
 * Sets up the state shared by one scan run, taking the master tables and event names once and
 * copying the column switches to the row display, and keeps the US index members both as a list
 * and as a lookup set.
 */
#include "scanner/scan_context.h"

namespace kvt {

ScanContext::ScanContext(const ScanCriteria& criteria, const ScanTables& tables, ScanResultTable& results)
    : Criteria(criteria), Tables(tables), Results(results), Master(MasterTablesSnapshot()), Names(EventNames::Now()) {
    Display.FinIsr = criteria.FinIsr;
    Display.FinUs = criteria.FinUs;
    Display.BondsColumns = criteria.BondsColumns;
    Display.ReturnsColumns = criteria.ReturnsColumns;
    Display.BarColumns = criteria.BarColumns;
}

bool ScanContext::AddUsIndexMember(std::string symbol) {
    if (UsIndexMemberCount >= kMaxUsIndexMembers) return false;
    if (symbol.size() > kUsIndexSymbolBytes) symbol.resize(kUsIndexSymbolBytes);
    // The symbol is cut before both inserts, so set and list agree. A repeated symbol is held once
    // in the set but still counts toward the limit.
    UsIndexMemberSet.insert(symbol);
    UsIndexMembers.push_back(std::move(symbol));
    ++UsIndexMemberCount;
    return true;
}

bool ScanContext::IsUsIndexMember(const SecurityRecord& security) const {
    return UsIndexMemberSet.count(security.Symbol.raw()) != 0;
}

}  // namespace kvt
