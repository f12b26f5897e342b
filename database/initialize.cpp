#include "database/initialize.h"

#include <exception>
#include <string>

#include "database/dates.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "database/platform_ini.h"
#include "database/price_codec.h"
#include "database/quote_caches.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"

namespace kvt {
namespace {

// A server file's first line replaces the built-in address only when it passes the
// server-address check: a stray line must not send every request somewhere else.
std::string ServerAddressFrom(const std::string& fileName, const std::string& fallback) {
    if (!FileExists(DataFolder + fileName)) return fallback;
    return ReadServerAddressFile(fileName).value_or(fallback);
}

}  // namespace

std::optional<std::string> ReadServerAddressFile(const std::string& fileName) {
    const std::string path = DataFolder + fileName;
    if (!FileExists(path)) return std::nullopt;
    std::string first = ReadServerAddressLine(path).value_or(std::string());
    const size_t b = first.find_first_not_of(" \t\r\n");
    const size_t e = first.find_last_not_of(" \t\r\n");
    first = b == std::string::npos ? std::string() : first.substr(b, e - b + 1);
    if (!IsServerAddress(first)) {
        WriteUpdateLog(RefusedAddressNote(fileName + " line 1: the server address"));
        return std::nullopt;
    }
    if (first.back() != '/') first += '/';
    return first;
}

void InitializeShared() {
    // The short date format is "dd/MM/yyyy" and the long time format "hh:mm:ss"
    // everywhere (FormatDateTime is called with them), whatever the locale.
    CurrentDateTime = Now();
    SiteBaseUrl.set(ServerAddressFrom("Server.ini", kDefaultServerBaseUrl));
    DataServerBaseUrl.set(ServerAddressFrom("Server2020.ini", kDefaultServerBaseUrl));
    // The deployment's other hosts, keys and texts.
    LoadPlatformIni();
    DetectDateOrder();
    // Nothing reads or writes a history file before the key table is filled.
    FillPriceCodecTable();
    LineColors = kDefaultLineColors;
    // A loader that fails leaves what it loaded; start-up goes on.
    RunOrLog("LoadMasterTables", [] { LoadMasterTables(); });

    RunOrLog("LoadForeignDayCache", [] { LoadForeignDayCache(); });
    RunOrLog("LoadOptionsRtCache", [] { LoadOptionsRtCache(DatePart(CurrentDateTime.load())); });
}

}  // namespace kvt
