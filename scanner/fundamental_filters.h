#pragma once
// The engine's steps that test a record against the fundamental, bond and fund
// criteria: each looks the security up in the tables the scan loaded, fills the
// row values the result grid shows, and says whether the record still passes.
// A lookup that finds nothing is no error; what it means is each step's business.
#include "scanner/scan_context.h"

namespace kvt {

struct FundamentalsOutcome {
    bool InList = true;        // cleared when a US list needs a US entry it has not
    bool Fundamentals = true;  // cleared by a failing US or Israeli box
};

// True when the fundamentals step runs at all: FinIsrCb, FinUsCB, an Israeli box or
// an ATR filter box ticked.
bool FundamentalsStepWanted(const ScanCriteria& criteria);

// The Israeli and US fundamentals (with the link of a share abroad to its US twin
// of the same symbol) and the row's ATR value.
FundamentalsOutcome FundamentalsStep(const ScanContext& context, RecordScan& record);

// Whether a bond or a fund criterion of the panel is set (a combo item chosen, a
// box ticked); the scan then loads the bond or fund table.
bool AnyBondCriterion(const ScanCriteria& criteria);
bool AnyFundCriterion(const ScanCriteria& criteria);

// The bond and fund steps run only when wanted; each passes a security without an
// entry. The returns step only looks the returns up for the row.
bool BondStepWanted(const ScanContext& context);
bool BondStep(const ScanContext& context, RecordScan& record);
void ReturnsStep(const ScanContext& context, RecordScan& record);
bool FundStepWanted(const ScanContext& context);
bool FundStep(const ScanContext& context, RecordScan& record);

}  // namespace kvt
