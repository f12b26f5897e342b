#pragma once
// The save dialog that picks the watch list or portfolio a security is added to,
// shared by the chart window, the chart chooser and the left browse panel.
#include <optional>
#include <string>

#include "database/watch_list.h"

namespace kvt {

// A save dialog in the list folder picks the list to add to: its name, or nullopt
// when the user cancels or picks a file that is not a list (the reason shown).
std::optional<std::string> AskListToAddTo(const std::string& caption);

// Asks for the list (AskListToAddTo) and appends entry to it, showing refusals when
// showMessages is set. The entry is the command's own copy: a chart built while the
// dialog is open fills the shared WatchListEntry with its own security, so the
// shared entry takes this one only once the list is chosen. True when a list was
// chosen.
bool AddEntryThroughListDialog(const std::string& caption, const PortfolioRecord& entry, bool showMessages);

}  // namespace kvt
