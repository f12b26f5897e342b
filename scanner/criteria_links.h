#pragma once
// The criteria panel's own small behaviours, as tables over the window's controls:
// edits that follow their check box, touching an edit or combo ticks its criterion
// (some edits empty themselves for typing), the bond and fund range edits tick
// their range on entry, and moving the mouse over a criterion explains it in the
// help line. The tables are the single source; the window binds them once.
#include <string>
#include <vector>

namespace kvt {

class TSuperKvtForm;

// A box's click copies the state of the handler's own box (the first of FiredBy)
// to the Enabled of its edits, whichever box fired it.
struct CriteriaEnableLink {
    const char* Handler;
    std::vector<const char*> FiredBy;
    std::vector<const char*> Edits;
};

// Touching a control ticks a criterion; Clears names the edit emptied first
// (nullptr: none). PatternPeriods: ticks the three candle-and-Bollinger period
// boxes when none of them is ticked (the pattern boxes).
enum class TouchEvent { Click, ComboClick, Toggle };
struct CriteriaTickLink {
    const char* Handler;
    TouchEvent Event;
    std::vector<const char*> FiredBy;
    const char* Clears;
    const char* Ticks;
    bool PatternPeriods = false;
};

// A range of the bonds or funds page: <Name>_Edit_Min and <Name>_Edit_Max empty
// themselves on entry and tick Box.
struct CriteriaRange {
    const char* Name;
    const char* Box;
};

// The help line's text for a box under the mouse. Colour nullptr: the line is
// emptied and keeps its colour.
struct CriteriaHelpText {
    const char* Handler;
    std::vector<const char*> FiredBy;
    const char* Colour;
    const char* Text;
};

const std::vector<CriteriaEnableLink>& CriteriaEnableLinks();
const std::vector<CriteriaTickLink>& CriteriaTickLinks();
const std::vector<CriteriaRange>& CriteriaRanges();
const std::vector<CriteriaHelpText>& CriteriaHelpTexts();

void RunEnableLink(TSuperKvtForm& form, const CriteriaEnableLink& link);
void RunTickLink(TSuperKvtForm& form, const CriteriaTickLink& link);
// <Name>_Edit_MinEnter (max false) or <Name>_Edit_MaxEnter (max true).
void RunRangeEnter(TSuperKvtForm& form, const CriteriaRange& range, bool max);
void RunHelpText(TSuperKvtForm& form, const CriteriaHelpText& help);

// Binds every table to the window's controls (called once the controls exist) and
// brings the edits' enabled state in line with their boxes.
void ConnectCriteriaLinks(TSuperKvtForm& form);

}  // namespace kvt
