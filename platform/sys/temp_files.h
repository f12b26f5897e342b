#pragma once
// Temp files and folders named after their writer: "<base>.p<pid>-<6 letters>.kvttmp".
// The suffix marks the name as ours, and the process id tells a later start whether
// the writer still runs, so what a killed write left behind can be removed.
#include <optional>
#include <string>
#include <string_view>

namespace kvt {

// Creates a new temp file named after base (mode 0644, close-on-exec); the open
// descriptor, or -1 with errno set. path gets the file's name.
int CreateTempFile(const std::string& base, std::string& path);

// Creates a new temp folder named after base; its name, or "" with errno set.
std::string CreateTempFolder(const std::string& base);

// The process id a temp name carries; nullopt for a name of another form.
std::optional<long> TempNameWriter(std::string_view name);

// True when a process with that id exists (this one included).
bool ProcessRuns(long pid);

// Removes the temp files and folders in folder (with recursive, in its subfolders
// too, never following a link) whose writer no longer runs; the number removed.
int RemoveStaleTemps(const std::string& folder, bool recursive);

}  // namespace kvt
