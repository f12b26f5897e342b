#pragma once
#include <optional>
#include <string>

namespace kvt {

// Gives the program-wide state its start-up values and loads the master table and
// the quote caches; called once while the main window is created.
void InitializeShared();

// The server address in the first line of DataFolder + fileName ("Server.ini",
// "Server2020.ini", "Server104.ini"): trimmed, ending with "/". nullopt when the file
// is missing or its first line fails IsServerAddress (a log line says which).
std::optional<std::string> ReadServerAddressFile(const std::string& fileName);

}  // namespace kvt
