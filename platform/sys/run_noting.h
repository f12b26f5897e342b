#pragma once
// A call whose failure is noted instead of thrown on: for work that must go on
// past one part that fails (a painter of a drawing pass, a timer's tick).
#include <exception>
#include <type_traits>
#include <utility>

namespace kvt {

// Runs fn; when it throws, note(what) gets the exception's text ("unknown error"
// for anything not derived from std::exception) and the result is value-initialised.
template <class Fn, class Note>
auto RunNoting(Fn&& fn, Note&& note) -> std::invoke_result_t<Fn> {
    using R = std::invoke_result_t<Fn>;
    try {
        return std::forward<Fn>(fn)();
    } catch (const std::exception& e) {
        note(e.what());
    } catch (...) {
        note("unknown error");
    }
    if constexpr (!std::is_void_v<R>) return R{};
}

}  // namespace kvt
