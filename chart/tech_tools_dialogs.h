#pragma once
// The parameter dialogs of the palette's two indicator lists, as one table of rows:
// each row names the indicator's switch and its steps (caption, prompt, proposal and
// the field the answer goes to, in Hebrew and English) and the rule by which the
// dialogs' endings switch the indicator. The palette's list handlers and the tests
// walk the same rows.
// GUI thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chart/tech_tools_params.h"

namespace kvt {

// How the endings of a row's dialogs switch its indicator.
enum class DialogRule : std::uint8_t {
    OkOnly,     // Cancel switches off and stores nothing; OK stores and switches on
    Always,     // every answer stored; the last dialog's ending switches
    LeadFirst,  // Cancel in the first dialog changes nothing and notifies no chart; then Always
    StopFirst,  // Cancel in the first dialog stores it, switches off and stops; then Always
    Atr,        // OkOnly by the first dialog, then the two ATR options asked in any case
};

struct DialogStep {
    const char* CaptionH;
    const char* PromptH;
    const char* CaptionE;  // nullptr: the Hebrew texts in both languages
    const char* PromptE;
    const char* ProposalH;
    const char* ProposalE;  // nullptr: the Hebrew proposal; "" the answer of the step before
    std::int32_t TechToolsBlock::*Period = nullptr;  // a whole-number answer
    double TechToolsBlock::*Value = nullptr;         // a decimal answer
    bool NoCancel = false;  // a box without a Cancel result: cancelling gives the proposal
};

struct DialogRow {
    const char* Entry;  // the second list's text; "" for a first-list position
    std::uint8_t TechToolsBlock::*Switch;
    DialogRule Rule;
    std::vector<DialogStep> Steps;
};

// The first list's rows by position 0-8, and the second list's rows.
const std::vector<DialogRow>& ToolsCombo1Rows();
const std::vector<DialogRow>& ToolsCombo2Rows();
// The second list's row of a text (exact), nullptr for none.
const DialogRow* ToolsCombo2Row(std::string_view entry);

// The first list's entries: Hebrew (9) and English (25).
const std::vector<std::string>& ToolsCombo1Entries(bool english);
// The second list's 22 entries, sorted.
const std::vector<std::string>& ToolsCombo2Entries();
// The action of an English first-list entry: 0-8 for a first-list row, 100 + index
// of a second-list row, -1 for none.
int EnglishCombo1Action(int index);

// Asks the row's dialogs (through platform/ui/dialogs.h), stores the answers and sets
// the switch. True when the palette must run its status update. A whole-number
// answer that is not a number of at least 1 throws ConvertError: the switch stays,
// the answers of earlier steps stay stored.
bool RunIndicatorDialogs(const DialogRow& row, TechToolsBlock& block, bool english);

// A whole number of at least 1, else ConvertError with the framework's message.
std::int32_t StrToPeriod(std::string_view text);

}  // namespace kvt
