#pragma once
// The saved log-on of the update window: "UU.kvt" in the data folder, a typed file
// of two 256-byte records (each a length byte and up to 255 characters): the user
// name, then the password record. Its presence means that the update window starts
// with the saved values.
//
// The password record is always written empty: the password itself goes to the
// desktop keyring, under the data folder's name, and is not kept at all when no
// Secret Service answers. A file of an older installation that still holds a
// password is taken over once: the password moves to the keyring (when one
// answers) and the record is blanked. No file or log line ever holds the password.
#include <string>

namespace kvt {

inline constexpr const char* kSavedLogOnFile = "UU.kvt";

struct SavedLogOn {
    bool exists = false;   // "UU.kvt" is there
    std::string userName;  // as far as it could be read
    std::string password;  // from the keyring ("" when none answers or none is stored)
};

// Reads the saved log-on of DataFolder, moving an old password record to the
// keyring first.
SavedLogOn ReadSavedLogOn();

// Rewrites "UU.kvt" with the user name (cut to 255 characters) and an empty
// password record, and keeps the password in the keyring. False when a password
// was typed and no keyring took it (a log line says so too): the next start will
// not have it, and the caller tells the user.
[[nodiscard]] bool SaveLogOn(const std::string& userName, const std::string& password);

// Deletes "UU.kvt" and the keyring's entry of the data folder.
void ForgetLogOn();

}  // namespace kvt
