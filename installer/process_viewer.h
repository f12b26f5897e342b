#pragma once
// Whether a program runs: the installer refuses to go on while the workstation
// runs. The processes of the machine are looked at (Linux has no windows to own),
// by the base name of its executable, upper-cased; only those that can hold the
// files an install replaces count: the installing user's own, and any running
// from the target folder.
#include <functional>
#include <string>
#include <vector>

namespace kvt {

struct TProcessInfo {
    std::string ExeName;  // upper-cased base name of the executable; "" when unknown
    int ProcessId = 0;
    long Uid = -1;         // the owner's user id; -1 when unknown
    std::string ExePath;   // the executable's full path; "" when it cannot be read
};

// One record per running process: the base name of /proc/<pid>/exe, or the
// process's short name (/proc/<pid>/comm) when the link cannot be read (another
// user's process); its owner and, when readable, its executable's path.
std::vector<TProcessInfo> RefreshProcessList();

// False for an empty name. Otherwise the name's file part (after the last "/",
// "\" or ":"), upper-cased, is looked for inside the ExeName of every record of
// the calling user, or whose executable lies inside targetFolder (when given): a
// substring test, so "kvt5" also matches MYKVT5. Another user's copy elsewhere
// holds none of the files the install replaces.
bool IsProgramRunning(const std::string& programName, const std::string& targetFolder = {});

// While set, RefreshProcessList returns its list instead of reading /proc (tests).
inline std::function<std::vector<TProcessInfo>()> ProcessListOverride;

}  // namespace kvt
