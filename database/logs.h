#pragma once
// The diagnostic logs "Update.log" and "Graph.log" in the data folder, written
// only while LoggingOn is 1. Logging never raises an error or shows a message.
#include <exception>
#include <string>
#include <string_view>

#include "platform/sys/result.h"

namespace kvt {

// Creates an empty "Update.log", then an empty "Graph.log", when missing.
void CreateLogFiles();
// Appends "dd/MM/yyyy,hh:mm:ss --> message" to "Update.log" (never creates it).
void WriteUpdateLog(std::string_view message);
// Creates "Graph.log" empty (an existing file is emptied).
void ResetGraphLog();
// Appends "hh:mm:ss --> message" to "Graph.log", creating it first when missing.
void WriteGraphLog(std::string_view message);

// The message with the values of secret query keys (index2=..., kvtpass=...) and
// the user name and password of a URL ("http://***@host/") replaced by "***", so
// that no password, token or user name reaches a log.
std::string MaskSecrets(std::string_view message);

// Writes "<what> failed: <message>" to the log when status is a failure, for a
// caller that goes on either way (a redraw shows what is left, the next save
// writes again).
inline void LogIfFailed(std::string_view what, const Status& status,
                        void (*log)(std::string_view) = WriteUpdateLog) {
    if (!status) log(std::string(what) + " failed: " + status.error());
}

// Runs fn for work whose failure leaves a state the caller already accepts (a

// cache not refreshed, a chart with the bars it has): a failure is written to the
// log as "<what> failed: <reason>" and the caller goes on.
template <class Fn>
void RunOrLog(const char* what, Fn&& fn, void (*log)(std::string_view) = WriteUpdateLog) {
    try {
        fn();
    } catch (const std::exception& e) {
        log(std::string(what) + " failed: " + e.what());
    } catch (...) {
        log(std::string(what) + " failed");
    }
}

}  // namespace kvt
