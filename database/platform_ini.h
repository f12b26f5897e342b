#pragma once
// "Platform.ini" in the data folder: the hosts, keys and texts of a deployment that
// the program must not carry built in. One key=value pair a line, no sections;
// a missing file or key keeps the built-in default (the demo server for every
// host, so that a fresh data folder works against tools/demo-server).
//
// Read once at start-up, before any worker thread runs, and then only read; every
// window and worker takes its keys from PlatformIni.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvt {

struct PlatformSettings {
    // The site token of the portfolio requests: two lower-case letters, six digits.
    std::string SiteToken;
    // The request-number rule of the quote and news requests:
    // number x QuoteIdMultiplier - field code - QuoteIdAddend.
    std::int32_t QuoteIdMultiplier = 0;
    std::int32_t QuoteIdAddend = 0;
    // Hosts that paths are appended to; each ends with "/".
    std::string SecureSiteUrl;   // the site's fixed secure address (quote-site links)
    std::string NewsUrl;         // the news requests
    std::string NewsArticleUrl;  // the partner news portal's article address (ends in "/article/")
    std::string ScannerSiteUrl;  // the scanner site
    std::string StudySiteUrl;    // the study site
    std::string FinanceNewsSiteUrl;  // the financial news site of the trend-strength index's explanation
    std::string FinanceDataUrl;  // the financial-data service the stock report's explanation buttons open
    // Whole pages.
    std::string SocialUrl;         // the social-network page
    std::string UpdatePageUrl;     // "" until set: DataServerBaseUrl + "update/" (UpdatePageAddress)
    std::string RemoteSupportUrl;  // the remote-support service's home page
    // A text of the remote-support address: addresses holding it open in Chrome.
    std::string RemoteSupportMarker;
    // The site address written on saved, copied and printed chart images.
    std::string SiteStampText;
};

// The longest server address a file may name.
inline constexpr std::size_t kMaxServerAddressLength = 1024;

// The one check of a server address that a file names (the hosts and pages of
// "Platform.ini", "Server.ini", "Server2020.ini", "Server104.ini", the server's
// lists): "http://" or "https://" in any letter case, then a host (a name, an IPv4
// address or an IPv6 one in brackets) with an optional port and no user name, then
// an optional path; no control character, blank, backslash, query ("?") or fragment
// ("#") anywhere, a "%" only as an escape of a printable byte, and at most
// kMaxServerAddressLength bytes. Request paths are appended to these addresses: a
// query or fragment would send every request to one page.
bool IsServerAddress(std::string_view value);
// The longest line of a file naming a server address that is kept: twice the longest
// address, so that a line cut to it is never taken for an address.
inline constexpr std::size_t kServerAddressLineBytes = 2 * kMaxServerAddressLength;
// The first line of a file that names a server address ("Server.ini", a server
// list), as UTF-8, with no more of the file read; "" when the line was longer than
// kServerAddressLineBytes, whatever its start holds; nullopt when the file cannot be
// read or holds no line.
std::optional<std::string> ReadServerAddressLine(const std::string& path);
// The log line of an address the check refused: where (the file, its line and
// what the line names) + " is not an http(s) address, the default stays".
std::string RefusedAddressNote(const std::string& where);

// The keys in the order a template file lists them.
std::vector<std::string> PlatformIniKeys();

// Every key at its built-in value.
PlatformSettings DefaultPlatformSettings();

// The settings of the lines of a "Platform.ini", over the defaults. A line is
// "key=value" (blanks around both trimmed, the key's letter case ignored, the value
// the rest of the line after the first "="); empty lines and lines starting with
// ";" or "#" are comments. An unknown key, a line without "=", a number that does
// not convert and a host that is not an http(s) address change nothing and add a
// note (for the log).
PlatformSettings ParsePlatformIni(const std::vector<std::string>& lines, std::vector<std::string>* notes = nullptr);

// The settings in force.
inline PlatformSettings PlatformIni = DefaultPlatformSettings();

// Reads DataFolder + "Platform.ini" into PlatformIni (the defaults when the file is
// missing) and logs each note to "Update.log". Start-up, GUI thread.
void LoadPlatformIni();

// The version-update page: UpdatePageUrl, or DataServerBaseUrl + "update/" when the
// file does not set it.
std::string UpdatePageAddress();

}  // namespace kvt
