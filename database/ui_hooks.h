#pragma once
// The database layer never includes a window header. Where it must tell the user
// something, it calls these hooks, which the window layer sets at start-up.
#include <functional>
#include <string>

namespace kvt {

// Shows a message box (the window layer marshals it to the GUI thread).
// Unset: the message is dropped.
inline std::function<void(const std::string&)> ShowMessageHook;

inline void NotifyUser(const std::string& text) {
    if (ShowMessageHook) ShowMessageHook(text);
}

}  // namespace kvt
