/*
 * Stores, reads and deletes one secret per account through libsecret's blocking calls, or hands
 * the call to KeyringOverride when that is set. All three operations pass the same schema and the
 * same "account" attribute; that pair is how a lookup or removal finds what a store wrote, so
 * changing either would leave earlier entries unfound.
 */
#include "platform/sys/keyring.h"

#include <libsecret/secret.h>

namespace kvt {
namespace {

// One schema for the program's entries; the account is their only attribute.
const SecretSchema* Schema() {
    static const SecretSchema schema = {
        "org.velcarta.Kvt5.SiteLogOn",
        SECRET_SCHEMA_NONE,
        {{"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
    return &schema;
}

// Takes ownership of error and frees it, so the message is copied out first and callers must not
// touch error afterwards.
Error Failure(GError* error, const char* what) {
    std::string message = std::string(what) + ": " + (error && error->message ? error->message : "no Secret Service");
    if (error) g_error_free(error);
    return Error{message};
}

}  // namespace

Status KeyringStore(const std::string& account, const std::string& label, const std::string& secret) {
    if (KeyringOverride) return KeyringOverride->Store(account, label, secret);
    GError* error = nullptr;
    const gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                                   nullptr, &error, "account", account.c_str(), nullptr);
    if (!ok || error) return Failure(error, "keyring store");
    return Status::Ok();
}

Result<std::optional<std::string>> KeyringLookup(const std::string& account) {
    if (KeyringOverride) return KeyringOverride->Lookup(account);
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error, "account", account.c_str(), nullptr);
    if (error) {
        if (secret) secret_password_free(secret);
        return Failure(error, "keyring lookup");
    }
    // Null without an error means that no entry matched, which stays distinct from a stored empty
    // text.
    if (!secret) return std::optional<std::string>();
    std::optional<std::string> value(secret);
    // Wiped before it is freed.
    secret_password_free(secret);
    return value;
}

Status KeyringRemove(const std::string& account) {
    if (KeyringOverride) return KeyringOverride->Remove(account);
    GError* error = nullptr;
    // The returned flag is not used: it is also false when nothing matched.
    secret_password_clear_sync(Schema(), nullptr, &error, "account", account.c_str(), nullptr);
    if (error) return Failure(error, "keyring remove");
    return Status::Ok();
}

}  // namespace kvt
