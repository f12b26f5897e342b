#pragma once
// Opening a web address or a local document in the user's browser: only http and
// https addresses and existing local files, always by argument vector.
#include <functional>
#include <string>
#include <vector>

namespace kvt {

// The programs tried, in order, for "chrome".
inline const std::vector<std::string> kChromePrograms = {"chromium", "chromium-browser", "google-chrome",
                                                         "google-chrome-stable"};

// The argument vector that opens url: Chrome (or Chromium) when one is installed
// for an address holding the remote-support marker (PlatformIni), else the program
// named by "browser.ini" (browserProgram, "" when none), else xdg-open.
// A local document is passed by its absolute path ("file://" taken off). Empty when
// the address is refused: neither http nor https, nor an existing local file.
// findOnPath gives a program's full name on PATH, "" when it is not installed.
std::vector<std::string> BrowserCommand(const std::string& url, const std::string& browserProgram,
                                        const std::string& remoteSupportMarker,
                                        const std::function<std::string(const std::string&)>& findOnPath);

// The first line of DataFolder + "browser.ini", trimmed; "" when the file is missing.
std::string ReadBrowserProgram();

}  // namespace kvt
