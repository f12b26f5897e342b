#pragma once
// No exception crosses into Qt's event loop: a handler's failure is shown with its
// own message (the framework's "'x' is not a valid integer value" among them) and
// the program goes on.
#include <exception>
#include <utility>

#include "platform/ui/dialogs.h"

namespace kvt {

template <class Fn>
void RunHandler(Fn&& fn) {
    try {
        std::forward<Fn>(fn)();
    } catch (const std::exception& e) {
        ShowMessage(e.what());
    } catch (...) {
        ShowMessage("Unknown error");
    }
}

}  // namespace kvt
