#pragma once
// Whether a program runs: the installer refuses to go on while the workstation
// runs. Every process of the machine is looked at (Linux has no windows to own),
// by the base name of its executable, upper-cased.
#include <functional>
#include <string>
#include <vector>

namespace kvt {

struct TProcessInfo {
    std::string ExeName;  // upper-cased base name of the executable; "" when unknown
    int ProcessId = 0;
};

// One record per running process: the base name of /proc/<pid>/exe, or the
// process's short name (/proc/<pid>/comm) when the link cannot be read (another
// user's process).
std::vector<TProcessInfo> RefreshProcessList();

// False for an empty name. Otherwise the name's file part (after the last "/",
// "\" or ":"), upper-cased, is looked for inside every record's ExeName: a
// substring test, so "kvt5" also matches MYKVT5.
bool IsProgramRunning(const std::string& programName);

// While set, RefreshProcessList returns its list instead of reading /proc (tests).
inline std::function<std::vector<TProcessInfo>()> ProcessListOverride;

}  // namespace kvt
