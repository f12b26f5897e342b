/*
 * Turns an address into the argument vector that opens it, and starts no program itself. The
 * address is first accepted as a web address or an existing local file, and only then is a program
 * chosen for it. The browser setting is read separately and reaches that choice as a parameter.
 */
#include "main/open_url.h"

#include <algorithm>
#include <cctype>

#include "database/globals.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"

namespace kvt {
namespace {

std::string Trim(const std::string& text) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto first = std::find_if_not(text.begin(), text.end(), blank);
    auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    // For blank-only text first is the end and last the beginning, so the test fails and "" is
    // returned.
    return first < last ? std::string(first, last) : std::string();
}

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

std::vector<std::string> BrowserCommand(const std::string& url, const std::string& browserProgram,
                                        const std::string& remoteSupportMarker,
                                        const std::function<std::string(const std::string&)>& findOnPath) {
    const std::string address = Trim(url);
    std::string target;
    bool web = false;
    if (StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://")) {
        // A control character could break the argument the browser parses.
        if (std::any_of(address.begin(), address.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
            return {};
        target = address;
        web = true;
    } else {
        std::string path = StartsWithNoCase(address, "file://") ? address.substr(7) : address;
        if (path.empty() || path[0] != '/' || !FileExists(path)) return {};
        target = ResolvePath(path);
    }
    // An empty marker would be found in every address, so it is ruled out first.
    if (web && !remoteSupportMarker.empty() && target.find(remoteSupportMarker) != std::string::npos) {
        for (const std::string& program : kChromePrograms) {
            const std::string found = findOnPath ? findOnPath(program) : std::string();
            if (!found.empty()) return {found, target};
        }
        return {"xdg-open", target};
    }
    const std::string browser = Trim(browserProgram);
    // The whole line is one argument: blanks inside it stay part of the program's name.
    if (!browser.empty()) return {browser, target};
    return {"xdg-open", target};
}

std::string ReadBrowserProgram() {
    const std::string path = DataFolder + "browser.ini";
    if (!FileExists(path)) return {};
    const auto lines = ReadTextLines(path);
    if (!lines || lines->empty()) return {};
    return Trim(lines->front());
}

}  // namespace kvt
