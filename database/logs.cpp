#include "database/logs.h"

#include <array>
#include <cctype>
#include <mutex>

#include "database/dates.h"
#include "database/globals.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"

namespace kvt {
namespace {

// One process-wide lock keeps each line whole when threads log at once; each
// line is also a single write() on an O_APPEND descriptor.
std::mutex gLogMutex;

constexpr std::array<std::string_view, 13> kSecretKeys = {
    "index1", "index2", "kvtuser", "kvtpass", "uun", "uup", "username",
    "themadad", "field_code", "un", "the_id", "thenrnum", "nrnum"};

bool Enabled() { return LoggingOn.load() == 1; }

std::string UpdateLogPath() { return DataFolder + "Update.log"; }
std::string GraphLogPath() { return DataFolder + "Graph.log"; }

std::string Line(std::string_view prefix, std::string_view message) {
    std::string line(prefix);
    line += " --> ";
    line += Utf8ToCp1255(MaskSecrets(message));
    line += "\r\n";
    return line;
}

bool IsKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// "scheme://user:password@host..." loses its user name and password; the end of
// the authority is the first "/", "?", "#" or blank after "://".
std::string MaskUrlCredentials(std::string_view message) {
    std::string out;
    size_t from = 0;
    for (size_t at = message.find("://"); at != std::string_view::npos; at = message.find("://", from)) {
        const size_t start = at + 3;
        size_t end = start;
        while (end < message.size() && message[end] != '/' && message[end] != '?' && message[end] != '#' &&
               message[end] != ' ' && message[end] != '\r' && message[end] != '\n')
            ++end;
        const size_t sign = message.substr(start, end - start).rfind('@');
        out.append(message.substr(from, start - from));
        if (sign != std::string_view::npos) {
            out += "***";
            from = start + sign;
        } else {
            from = start;
        }
    }
    out.append(message.substr(from));
    return out;
}

}  // namespace

std::string MaskSecrets(std::string_view text) {
    const std::string withoutCredentials = MaskUrlCredentials(text);
    const std::string_view message = withoutCredentials;
    std::string out;
    out.reserve(message.size());
    size_t i = 0;
    while (i < message.size()) {
        // A key starts the text or follows a non-key character, and ends at "=".
        if (IsKeyChar(message[i]) && (i == 0 || !IsKeyChar(message[i - 1]))) {
            size_t k = i;
            while (k < message.size() && IsKeyChar(message[k])) ++k;
            if (k < message.size() && message[k] == '=') {
                std::string key(message.substr(i, k - i));
                for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                bool secret = false;
                for (const auto s : kSecretKeys) secret = secret || key == s;
                out.append(message.substr(i, k + 1 - i));
                i = k + 1;
                if (secret) {
                    while (i < message.size() && message[i] != '&' && message[i] != ' ' && message[i] != '\r' &&
                           message[i] != '\n')
                        ++i;
                    out += "***";
                }
                continue;
            }
            out.append(message.substr(i, k - i));
            i = k;
            continue;
        }
        out += message[i++];
    }
    return out;
}

void CreateLogFiles() {
    if (!Enabled()) return;
    std::lock_guard lock(gLogMutex);
    if (!FileExists(UpdateLogPath())) AppendToFile(UpdateLogPath(), {}, true);
    if (!FileExists(GraphLogPath())) AppendToFile(GraphLogPath(), {}, true);
}

void WriteUpdateLog(std::string_view message) {
    if (!Enabled()) return;
    const std::string line = Line(FormatDateTime(std::string(kShortDateFormat) + "," + kLongTimeFormat, Now()), message);
    std::lock_guard lock(gLogMutex);
    AppendToFile(UpdateLogPath(), line, false);
}

void ResetGraphLog() {
    if (!Enabled()) return;
    std::lock_guard lock(gLogMutex);
    // Logging never stops the program: a log that cannot be emptied grows on.
    (void)WriteFileAtomic(GraphLogPath(), {});
}

void WriteGraphLog(std::string_view message) {
    if (!Enabled()) return;
    const std::string line = Line(FormatDateTime(kLongTimeFormat, Now()), message);
    std::lock_guard lock(gLogMutex);
    // Appending with create makes the missing file and its first line in one step.
    AppendToFile(GraphLogPath(), line, true);
}

}  // namespace kvt
