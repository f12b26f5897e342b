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
#include "platform/sys/text_file.h"

namespace kvt {
namespace {

// A server file's first line replaces the built-in address only when it passes the
// server-address check: a stray line must not send every request somewhere else.
std::string ServerAddressFrom(const std::string& fileName, const std::string& fallback) {
    if (!FileExists(DataFolder + fileName)) return fallback;
    return ReadServerAddressFile(fileName).value_or(fallback);
}

// A loader that fails leaves what it loaded; start-up goes on.
template <class Fn>
void SwallowFailure(const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        WriteUpdateLog(std::string(what) + " failed: " + e.what());
    } catch (...) {
        WriteUpdateLog(std::string(what) + " failed");
    }
}

}  // namespace

std::optional<std::string> ReadServerAddressFile(const std::string& fileName) {
    const std::string path = DataFolder + fileName;
    if (!FileExists(path)) return std::nullopt;
    const auto lines = ReadTextLines(path);
    std::string first = lines && !lines->empty() ? lines->front() : std::string();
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
    // 1. The short date format is "dd/MM/yyyy" and the long time format "hh:mm:ss"
    //    everywhere (FormatDateTime is called with them), whatever the locale.
    // 2.
    CurrentDateTime = Now();
    // 3, 4.
    SiteBaseUrl.set(ServerAddressFrom("Server.ini", kDefaultServerBaseUrl));
    DataServerBaseUrl.set(ServerAddressFrom("Server2020.ini", kDefaultServerBaseUrl));
    // The deployment's other hosts, keys and texts.
    LoadPlatformIni();
    // 5.
    DetectDateOrder();
    // 6. Nothing reads or writes a history file before the key table is filled.
    FillPriceCodecTable();
    // 7.
    LineColors = kDefaultLineColors;
    // 8-10.
    SwallowFailure("LoadMasterTables", [] { LoadMasterTables(); });
    SwallowFailure("LoadForeignDayCache", [] { LoadForeignDayCache(); });
    SwallowFailure("LoadOptionsRtCache", [] { LoadOptionsRtCache(DatePart(CurrentDateTime.load())); });
}

}  // namespace kvt
