#pragma once
// The desktop keyring: secrets kept by the session's Secret Service (GNOME
// Keyring, KWallet and the like) over D-Bus, through libsecret. The program keeps
// the site password there instead of in a file of the data folder. When no Secret
// Service answers, nothing is kept: every call returns an error and the caller
// goes on without the secret.
//
// An entry is named by an account text (the data folder whose log-on it belongs
// to). The calls wait for the service; one that asks the user to unlock the
// keyring waits for the answer.
#include <optional>
#include <string>

#include "platform/sys/result.h"

namespace kvt {

// Stores the secret for the account, replacing the one stored before.
Status KeyringStore(const std::string& account, const std::string& label, const std::string& secret);
// The account's secret; nullopt when none is stored.
Result<std::optional<std::string>> KeyringLookup(const std::string& account);
// Removes the account's secret (nothing stored is no error).
Status KeyringRemove(const std::string& account);

// A keyring of another kind: while KeyringOverride is set, the three calls go to it
// instead of the Secret Service (tests keep their secrets in memory, or have none).
class KeyringBackend {
public:
    virtual ~KeyringBackend() = default;
    virtual Status Store(const std::string& account, const std::string& label, const std::string& secret) = 0;
    virtual Result<std::optional<std::string>> Lookup(const std::string& account) = 0;
    virtual Status Remove(const std::string& account) = 0;
};
inline KeyringBackend* KeyringOverride = nullptr;

}  // namespace kvt
