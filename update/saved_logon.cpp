#include "update/saved_logon.h"

#include <array>
#include <mutex>
#include <optional>

#include "database/globals.h"
#include "database/logs.h"
#include "platform/sys/keyring.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "platform/sys/short_str.h"

namespace kvt {
namespace {

using LogOnRecord = ShortStr<255>;
static_assert(sizeof(LogOnRecord) == 256);

std::string FilePath() { return DataFolder + kSavedLogOnFile; }
std::string Label() { return "Velcarta site password (" + DataFolder + ")"; }

// The password the keyring holds for the data folder as far as this run knows it,
// so that starting update after update does not ask the keyring each time.
std::mutex KnownMutex;
std::optional<std::pair<std::string, std::string>> Known;  // folder, password

void Remember(const std::optional<std::string>& password) {
    std::lock_guard lock(KnownMutex);
    if (password)
        Known.emplace(DataFolder, *password);
    else
        Known.reset();
}

bool KnownToHold(const std::string& password) {
    std::lock_guard lock(KnownMutex);
    return Known && Known->first == DataFolder && Known->second == password;
}

Status WriteLogOnFile(const std::string& userName) {
    std::array<LogOnRecord, 2> records{};
    records[0].set(userName);
    records[1].clear();
    return WriteRecords<LogOnRecord>(FilePath(), records);
}

// Keeps the password in the keyring; false (with a log line) when none answers.
bool StoreInKeyring(const std::string& password) {
    if (KnownToHold(password)) return true;
    const Status s = password.empty() ? KeyringRemove(DataFolder) : KeyringStore(DataFolder, Label(), password);
    if (!s) {
        WriteUpdateLog("Log-on password not stored: " + s.error());
        Remember(std::nullopt);
        return false;
    }
    Remember(password);
    return true;
}

}  // namespace

SavedLogOn ReadSavedLogOn() {
    SavedLogOn saved;
    if (!FileExists(FilePath())) return saved;
    saved.exists = true;
    const std::vector<LogOnRecord> records = ReadRecords<LogOnRecord>(FilePath());
    if (!records.empty()) saved.userName = records[0].str();
    if (records.size() >= 2 && !records[1].empty()) {
        // A password in the clear, from an older installation: taken over once.
        saved.password = records[1].str();
        StoreInKeyring(saved.password);
        if (const Status s = WriteLogOnFile(saved.userName); !s)
            WriteUpdateLog("UU.kvt not rewritten: " + s.error());
        else
            WriteUpdateLog("Log-on password moved out of UU.kvt");
        return saved;
    }
    const auto stored = KeyringLookup(DataFolder);
    if (!stored) {
        WriteUpdateLog("Log-on password not read: " + stored.error());
        Remember(std::nullopt);
        return saved;
    }
    saved.password = stored->value_or("");
    Remember(saved.password);
    return saved;
}

bool SaveLogOn(const std::string& userName, const std::string& password) {
    if (const Status s = WriteLogOnFile(userName); !s) WriteUpdateLog("UU.kvt not written: " + s.error());
    // An empty password has nothing to keep, whatever the keyring says.
    return StoreInKeyring(password) || password.empty();
}

void ForgetLogOn() {
    if (!FileExists(FilePath())) return;
    RemoveFile(ResolvePath(FilePath()));
    if (const Status s = KeyringRemove(DataFolder); !s) WriteUpdateLog("Log-on password not removed: " + s.error());
    Remember(std::nullopt);
}

}  // namespace kvt
