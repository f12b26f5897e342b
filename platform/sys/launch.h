#pragma once
// Starting outside programs: by argument vector only, never through a shell
// string. The program runs on its own, in its own session; nothing waits for it.
#include <functional>
#include <string>
#include <vector>

namespace kvt {

// Starts argv[0] (looked up on PATH when it holds no "/") with the rest of argv as
// its arguments, in workingFolder when one is given (else in the current folder).
// True when the program was started; its exit is not looked at.
bool StartDetached(const std::vector<std::string>& argv, const std::string& workingFolder = "");

// The full name of an executable program found on PATH ("" when none); a name
// holding "/" is returned as it is when it names an executable file.
std::string FindOnPath(const std::string& program);

// While set, StartDetached hands its argument vector and working folder here
// instead of starting anything (tests record what would have run).
inline std::function<bool(const std::vector<std::string>& argv, const std::string& workingFolder)>
    StartDetachedOverride;

}  // namespace kvt
