#pragma once
// The server date file: every log-on fetches the server's "pas.qop" as
// "Database/Days/Tempdate.qop"; its twelfth line holds the server's time (a
// TDateTime number) and its thirteenth the account's field code.
//
// The server's time moves CurrentDateTime, and with it which days an update fetches
// and which dated files the purge deletes, so it is taken only when it is a plain
// number within two days of the computer's clock.
#include <optional>
#include <string>
#include <string_view>

#include "platform/sys/date_time.h"
#include "update/update_fetch.h"

namespace kvt {

// How far the server's time may lie from the computer's clock, in days.
inline constexpr double kServerTimeTolerance = 2.0;

// The server's time of a twelfth line (blanks around allowed), or nullopt with the
// reason in why: empty, not a number, or more than two days from clock.
std::optional<TDateTime> AcceptServerTime(std::string_view line, TDateTime clock, std::string* why = nullptr);

// Fetches the server date file through fetch. When this fetch brought it and
// IsValidDownload accepts it: CurrentDateTime takes the server's time when
// AcceptServerTime does (else the clock stays and a log line says why), and
// FieldCode takes the thirteenth line. A failed fetch uses nothing of the file an
// earlier log-on left: the clock and FieldCode stay, and a log line says so. True
// when the server's time was taken.
bool ReadServerDate(const UpdateFetch& fetch);

}  // namespace kvt
