#pragma once
// Failures that a chart window notes in "Graph.log" instead of interrupting the
// user with a box: its painters during a drawing pass and the ticks of its refresh
// timers. A box raised from a paint or a timer would run a nested event loop in
// which the same pass or tick starts again; the window goes on instead. Each source
// is written once per window, so that a painter that fails on every pass or a
// timer that fails every second does not fill the log.
#include <set>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/sys/run_noting.h"

namespace kvt {

class QuietFailures {
public:
    // Runs fn; a failure is noted under the source and the caller goes on with a
    // value-initialised result.
    template <class Fn>
    auto Run(const char* source, Fn&& fn) -> std::invoke_result_t<Fn> {
        return RunNoting(std::forward<Fn>(fn), [&](const char* what) { Note(source, what); });
    }

    // Writes "<source> failed: <what>" to "Graph.log" the first time the source fails.
    void Note(const std::string& source, const std::string& what);
    bool Noted(const std::string& source) const { return noted_.count(source) != 0; }

private:
    std::set<std::string> noted_;
};

}  // namespace kvt
