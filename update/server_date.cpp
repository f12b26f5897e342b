#include "update/server_date.h"

#include <cmath>

#include "database/globals.h"
#include "database/logs.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/sys/text_file.h"
#include "update/update_state.h"

namespace kvt {
namespace {

constexpr const char* kDateFile = "Database/Days/Tempdate.qop";
// The file's last line read: line 12 holds the server's time, line 13 the field code.
constexpr std::size_t kDateFileLinesRead = 13;
// The longest line kept: each holds a number or a short code.
constexpr std::size_t kDateFileLineBytes = 1024;

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<TDateTime> AcceptServerTime(std::string_view line, TDateTime clock, std::string* why) {
    const auto refuse = [why](std::string reason) -> std::optional<TDateTime> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    const std::string_view text = Trimmed(line);
    if (text.empty()) return refuse("empty");
    double value = 0;
    if (!TryStrToFloat(text, value) || !std::isfinite(value)) return refuse("not a number: " + std::string(text));
    if (std::fabs(value - clock) > kServerTimeTolerance)
        return refuse("more than two days from the clock: " + std::string(text));
    return value;
}

bool ReadServerDate(const UpdateFetch& fetch) {
    // A failed transfer leaves an earlier log-on's file in place: its time is not
    // this log-on's.
    if (!fetch || !fetch("", "pas.qop", false, kDateFile, "")) {
        WriteUpdateLog("Server date file not fetched; the computer's clock stays");
        return false;
    }
    // The name as the check expects it: a date file is tested like any data file.
    if (!IsValidDownload(DataFolder + "Database/Days/Tempdate.Qop")) return false;
    const auto lines = ReadFirstTextLines(DataFolder + kDateFile, kDateFileLinesRead, LineLimit{kDateFileLineBytes});
    if (!lines) return false;
    bool taken = false;
    if (lines->size() >= 12 && !Trimmed((*lines)[11]).empty()) {
        std::string why;
        if (const auto time = AcceptServerTime((*lines)[11], Now(), &why)) {
            CurrentDateTime = *time;
            taken = true;
        } else {
            WriteUpdateLog("Server time not taken (" + why + "); the computer's clock stays");
        }
    }
    FieldCode.set(lines->size() >= 13 ? std::string(Trimmed((*lines)[12])) : std::string());
    return taken;
}

}  // namespace kvt
