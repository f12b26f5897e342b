#pragma once
// The save dialog that picks the watch list or portfolio a security is added to,
// shared by the chart window, the chart chooser and the left browse panel.
#include <optional>
#include <string>

namespace kvt {

// A save dialog in the list folder picks the list to add to: its name, or nullopt
// when the user cancels or picks a file that is not a list (the reason shown).
std::optional<std::string> AskListToAddTo(const std::string& caption);

}  // namespace kvt
