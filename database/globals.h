#pragma once
// The program-wide state that every window, worker thread and routine reads.
// Values written once at start-up (before any thread runs) are plain; values that
// a worker refreshes while windows read them are atomic or guarded.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/sys/date_time.h"
#include "platform/sys/guarded.h"
#include "platform/sys/tcolor.h"

namespace kvt {

// The demo data server (tools/demo-server) listens here; the built-in default of
// both server base addresses until "Server.ini" or "Server2020.ini" says otherwise.
inline constexpr const char* kDefaultServerBaseUrl = "http://127.0.0.1:8631/";

// The data folder: the working directory at start, ending with "/". Every data,
// settings and log file name is DataFolder + a relative path.
inline std::string DataFolder;
// DataFolder + "Wlist/".
inline std::string WlistFolder;

// Base addresses of the web site and of the data server, each ending with "/".
inline Guarded<std::string> SiteBaseUrl;
inline Guarded<std::string> DataServerBaseUrl;

// The site account of the last log-on, set by the update worker's log-on step. The
// password never reaches a file or a log.
inline Guarded<std::string> SiteUserName;
inline Guarded<std::string> SitePassword;

// The program's notion of "now" (TDateTime); the update worker refreshes it.
inline std::atomic<TDateTime> CurrentDateTime{0.0};

// The regional date order ("DM" or "MD") and separator, set by DetectDateOrder.
inline std::string DateOrder;
inline std::string DateSeparator;

// 1 while the diagnostic logs are written.
inline std::atomic<std::uint8_t> LoggingOn{0};

// Default colours of indicator lines 1-6 (slot 0 unused).
inline std::array<TColor, 7> LineColors{};

// The defaults of LineColors: black, green, red, blue, orange, gray.
inline constexpr std::array<TColor, 7> kDefaultLineColors{0, 0, 32768, 255, 16711680, 33023, 8421504};

}  // namespace kvt
