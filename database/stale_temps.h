#pragma once
// What a killed write left behind: the temp files (and temp folders) of saves and
// downloads whose process no longer runs, removed when the program starts.
#include <string>

namespace kvt {

// The folders below DataFolder that the program writes: the data folder's own
// files, and Database/, Wlist/, NLINES/ and Csv/ with all their subfolders.
// Removes there every temp whose writer no longer runs and logs how many went
// (nothing when none did); temps of a running writer (another copy of the
// program, this one) stay. The number removed.
int RemoveStaleTempFiles();

}  // namespace kvt
