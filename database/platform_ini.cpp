/*
 * Turns the text of Platform.ini into the settings the program runs with. Parsing starts from a
 * full set of built-in values and overwrites a setting only when its line passes the check for
 * that key, so the result is complete whatever the file holds. One table ties each key to its
 * check and its settings member, and refused lines become notes that the loader writes to the
 * update log. UpdatePageAddress reads the stored settings, so values from the file count there
 * only after LoadPlatformIni has run.
 */
#include "database/platform_ini.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "database/globals.h"
#include "database/logs.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"

namespace kvt {
namespace {

// Selects the check in ParsePlatformIni. Host and Page pass the same address test, but only a Host
// is given a closing slash, because a Page is used as it stands.
enum class KeyKind { Text, Token, Number, Host, Page };

// Exactly one of the two member pointers is set: number for KeyKind::Number, text for every other
// kind. The parser picks the pointer by kind without testing it for null, so a new row must keep
// the two in step.
struct KeyEntry {
    const char* name;
    KeyKind kind;
    std::string PlatformSettings::*text;
    std::int32_t PlatformSettings::*number;
};

// One row per key; the parser, the key list and the tests walk it.
const KeyEntry kKeys[] = {
    {"SiteToken", KeyKind::Token, &PlatformSettings::SiteToken, nullptr},
    {"QuoteIdMultiplier", KeyKind::Number, nullptr, &PlatformSettings::QuoteIdMultiplier},
    {"QuoteIdAddend", KeyKind::Number, nullptr, &PlatformSettings::QuoteIdAddend},
    {"SecureSiteUrl", KeyKind::Host, &PlatformSettings::SecureSiteUrl, nullptr},
    {"NewsUrl", KeyKind::Host, &PlatformSettings::NewsUrl, nullptr},
    {"NewsArticleUrl", KeyKind::Host, &PlatformSettings::NewsArticleUrl, nullptr},
    {"ScannerSiteUrl", KeyKind::Host, &PlatformSettings::ScannerSiteUrl, nullptr},
    {"StudySiteUrl", KeyKind::Host, &PlatformSettings::StudySiteUrl, nullptr},
    {"FinanceNewsSiteUrl", KeyKind::Host, &PlatformSettings::FinanceNewsSiteUrl, nullptr},
    {"FinanceDataUrl", KeyKind::Host, &PlatformSettings::FinanceDataUrl, nullptr},
    {"SocialUrl", KeyKind::Page, &PlatformSettings::SocialUrl, nullptr},
    {"UpdatePageUrl", KeyKind::Page, &PlatformSettings::UpdatePageUrl, nullptr},
    {"RemoteSupportUrl", KeyKind::Page, &PlatformSettings::RemoteSupportUrl, nullptr},
    {"RemoteSupportMarker", KeyKind::Text, &PlatformSettings::RemoteSupportMarker, nullptr},
    {"SiteStampText", KeyKind::Text, &PlatformSettings::SiteStampText, nullptr},
};

// For all-blank text, first ends at the end and last at the beginning, so the comparison yields an
// empty string instead of a reversed range.
std::string Trim(std::string_view text) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto first = std::find_if_not(text.begin(), text.end(), blank);
    auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? std::string(first, last) : std::string();
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Two lower-case Latin letters and six digits, as the server expects.
bool IsSiteToken(const std::string& value) {
    if (value.size() != 8) return false;
    for (std::size_t i = 0; i < 8; ++i) {
        const char c = value[i];
        // Positions 0 and 1 must be letters, 2 to 7 digits. Upper case is not folded: "ab123456"
        // passes, "Ab123456" does not.
        if (i < 2 ? !(c >= 'a' && c <= 'z') : !(c >= '0' && c <= '9')) return false;
    }
    return true;
}

}  // namespace

bool IsServerAddress(std::string_view value) {
    if (value.size() > kMaxServerAddressLength) return false;
    const std::string lower = Lower(std::string(value.substr(0, 8)));
    std::size_t at = 0;
    if (lower.rfind("http://", 0) == 0)
        at = 7;
    else if (lower.rfind("https://", 0) == 0)
        at = 8;
    else
        return false;
    const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    // No control character, blank or backslash anywhere (each would break the request
    // or a browser's argument, or be read as another address); no query or fragment,
    // which would send every file request to one page; a "%" only as an escape, and
    // never of a control character.
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Unsigned, because bytes above 127 would be negative in a signed char and fall under the
        // control-character test.
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c <= 0x20 || c == 0x7F || c == '\\' || c == '?' || c == '#') return false;
        if (c != '%') continue;
        // Both digits must lie inside the value, so a closing "%4" is refused. "%0A" decodes to 10
        // and is refused below, while "%20" decodes to 32 and passes.
        if (i + 2 >= value.size() || !hex(value[i + 1]) || !hex(value[i + 2])) return false;
        const int code = std::stoi(std::string(value.substr(i + 1, 2)), nullptr, 16);
        if (code < 0x20 || code == 0x7F) return false;
    }
    // The host: a name or an IPv4 address of letters, digits, "-", "." and "_", or an
    // IPv6 address in brackets, with an optional port of 1-65535; no user name.
    const std::size_t slash = value.find('/', at);
    std::string_view authority = value.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        // The shortest address, "[::]", has its closing bracket at index 3.
        if (close == std::string_view::npos || close < 3) return false;
        // Only a real IPv6 address: a bracket of hex digits and colons alone (say
        // "[12]") would be taken here and then fail every download as a bad address.
        const std::string inside(authority.substr(1, close - 1));
        in6_addr parsed{};
        if (inet_pton(AF_INET6, inside.c_str(), &parsed) != 1) return false;
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return false;
        if (!rest.empty()) port = rest.substr(1);
        // A lone colon leaves port empty, which the port test below would take for no port at all.
        if (rest == ":") return false;
    } else {
        // Splits at the first colon, so a second one lands in the port and fails its digit test:
        // "host:80:90" gives the port "80:90".
        const std::size_t colon = authority.find(':');
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
            if (port.empty()) return false;
            authority = authority.substr(0, colon);
        }
        // An empty host arises when nothing, or a slash or colon, follows the scheme.
        if (authority.empty() || authority.front() == '.' || authority.front() == '-') return false;
        if (!std::all_of(authority.begin(), authority.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_';
            }))
            return false;
    }
    if (!port.empty()) {
        // At most five digits keeps the number within 99999, so std::stoi cannot throw; the range
        // test then refuses 65536 and above.
        if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        const int number = std::stoi(std::string(port));
        if (number < 1 || number > 65535) return false;
    }
    return true;
}

std::string RefusedAddressNote(const std::string& where) {
    return where + " is not an http(s) address, the default stays";
}

std::vector<std::string> PlatformIniKeys() {
    std::vector<std::string> keys;
    for (const KeyEntry& k : kKeys) keys.emplace_back(k.name);
    return keys;
}

PlatformSettings DefaultPlatformSettings() {
    // Sub-paths are joined on without a separator, so this base has to end with a slash.
    const std::string demo = kDefaultServerBaseUrl;
    PlatformSettings s;
    s.SiteToken = "vk520100";
    s.QuoteIdMultiplier = 7;
    s.QuoteIdAddend = 13;
    s.SecureSiteUrl = demo;
    s.NewsUrl = demo;
    s.NewsArticleUrl = demo + "article/";
    s.ScannerSiteUrl = demo;
    s.StudySiteUrl = demo;
    s.FinanceNewsSiteUrl = demo;
    s.FinanceDataUrl = demo;
    s.SocialUrl = demo + "social/";
    // Empty tells UpdatePageAddress to derive the page from the data server. A file cannot restore
    // this state, since an empty value fails the address check.
    s.UpdatePageUrl.clear();
    s.RemoteSupportUrl = demo + "remotesupport/";
    s.RemoteSupportMarker = "remotesupport";
    s.SiteStampText = "www.velcarta.co.il";
    return s;
}

// A repeated key ends with its last accepted value. Passing null for notes drops the messages
// without changing the result.
PlatformSettings ParsePlatformIni(const std::vector<std::string>& lines, std::vector<std::string>* notes) {
    PlatformSettings s = DefaultPlatformSettings();
    const auto note = [notes](std::string text) {
        if (notes) notes->push_back(std::move(text));
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = Trim(lines[i]);
        // Counts from 1 and includes blank and comment lines, so the number matches a text
        // editor's.
        const std::string where = "Platform.ini line " + std::to_string(i + 1) + ": ";
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        // Only the first "=" separates, so "SiteStampText = a=b" stores "a=b".
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            note(where + "no \"=\", ignored");
            continue;
        }
        const std::string key = Trim(std::string_view(line).substr(0, eq));
        const std::string value = Trim(std::string_view(line).substr(eq + 1));
        const KeyEntry* entry = nullptr;
        for (const KeyEntry& k : kKeys)
            if (Lower(k.name) == Lower(key)) entry = &k;
        if (!entry) {
            note(where + "unknown key \"" + key + "\", ignored");
            continue;
        }
        switch (entry->kind) {
            case KeyKind::Number: {
                std::int32_t n = 0;
                // Converts into a local, so a failed conversion cannot disturb the setting.
                if (!TryStrToInt(value, n)) {
                    note(where + key + " is not a whole number, the default stays");
                    break;
                }
                s.*(entry->number) = n;
                break;
            }
            case KeyKind::Host:
            case KeyKind::Page: {
                if (!IsServerAddress(value)) {
                    note(RefusedAddressNote(where + key));
                    break;
                }
                // The address check has refused an empty value, which makes back() below valid. A
                // host ending in "/data" is stored ending in "/data/".
                std::string url = value;
                // Paths are appended to a host.
                if (entry->kind == KeyKind::Host && url.back() != '/') url += '/';
                s.*(entry->text) = url;
                break;
            }
            case KeyKind::Token:
                if (!IsSiteToken(value)) {
                    note(where + key + " is not two letters and six digits, the default stays");
                    break;
                }
                s.*(entry->text) = value;
                break;
            case KeyKind::Text:
                if (value.empty()) {
                    note(where + key + " is empty, the default stays");
                    break;
                }
                s.*(entry->text) = value;
                break;
        }
    }
    return s;
}

std::optional<std::string> ReadServerAddressLine(const std::string& path) {
    std::size_t cut = 0;
    auto line = ReadFirstTextLine(path, LineLimit{kServerAddressLineBytes, &cut});
    // A shortened address could still pass as valid and lead elsewhere, so a cut line comes back
    // empty; that differs from the empty optional of a failed read.
    if (line && cut > 0) line->clear();
    return line;
}

void LoadPlatformIni() {
    const std::string path = DataFolder + "Platform.ini";
    // An absent file is normal and leaves no log entry; one that exists but cannot be read is
    // logged. Both give the built-in values.
    if (!FileExists(path)) {
        PlatformIni = DefaultPlatformSettings();
        return;
    }
    const auto lines = ReadTextLines(path);
    if (!lines) {
        WriteUpdateLog("Platform.ini: not readable, the built-in values stay");
        PlatformIni = DefaultPlatformSettings();
        return;
    }
    std::vector<std::string> notes;
    PlatformIni = ParsePlatformIni(*lines, &notes);
    for (const std::string& n : notes) WriteUpdateLog(n);
}

std::string UpdatePageAddress() {
    if (!PlatformIni.UpdatePageUrl.empty()) return PlatformIni.UpdatePageUrl;
    // Reads the data server on each call, so a changed server takes effect at the next one.
    return DataServerBaseUrl.get() + "update/";
}

}  // namespace kvt
