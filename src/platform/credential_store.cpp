/*
 * Keeps secret texts by service and account, either in the desktop keyring through libsecret's
 * blocking calls or in a map behind a mutex. The keyring side turns a GError into an error text
 * and puts kStoreUnavailable in front when nothing was there to answer, which is what
 * store_unavailable looks for. Both stores report a missing entry on read as an empty optional,
 * not as an error. The map store can be switched into failing and back, and its entries survive
 * that.
 */
#include "platform/credential_store.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

namespace corvanta::platform {
namespace {

const SecretSchema* schema() {
    // The attribute names must match the ones passed in the variadic calls below, and the entry
    // with the null name ends the list. SECRET_SCHEMA_NONE makes the schema name part of the
    // match, so renaming it would hide entries already stored.
    static const SecretSchema s = {"com.corvanta.Credential",
                                   SECRET_SCHEMA_NONE,
                                   {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

// No daemon owns the Secret Service name, or there is no bus to ask: the store is missing, which
// is not the same as a store that refused.
bool store_missing(const GError* error) {
    // No bus, no socket, no way to autolaunch one.
    if (error->domain == G_IO_ERROR || error->domain == G_SPAWN_ERROR) return true;
    // Error codes are numbered per domain, so the domain is settled before the code is looked at.
    if (error->domain != G_DBUS_ERROR) return false;
    switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FORK_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND: return true;
        default: return false;
    }
}

// Takes ownership of `error` and frees it, so a caller must not touch it afterwards. Text and
// prefix are taken before the free.
std::string take_error(GError* error) {
    if (!error) return "unknown error";
    std::string text = error->message ? error->message : "unknown error";
    if (store_missing(error)) text = std::string(kStoreUnavailable) + text;
    g_error_free(error);
    return text;
}

class SecretServiceStore final : public CredentialStore {
public:
    Result<std::optional<std::string>> read(const std::string& service, const std::string& account) override {
        GError* error = nullptr;
        gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "service", service.c_str(), "account",
                                                    account.c_str(), nullptr);
        // Checked before `secret`, because the lookup returns null both for a failure and for an
        // entry that does not exist.
        if (error) return fail(take_error(error));
        if (!secret) return std::optional<std::string>{};
        std::string text(secret);
        // The lookup's buffer belongs to the caller; this libsecret call clears it before freeing,
        // which a plain g_free would not.
        secret_password_free(secret);
        return std::optional<std::string>(std::move(text));
    }

    Status write(const std::string& service, const std::string& account, const std::string& secret) override {
        GError* error = nullptr;
        // Only what a keyring manager shows the user; lookups go by the two attributes.
        const std::string label = service + " " + account;
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr, &error, "service",
                                   service.c_str(), "account", account.c_str(), nullptr);
        if (error) return fail(take_error(error));
        return ok();
    }

    Status remove(const std::string& service, const std::string& account) override {
        GError* error = nullptr;
        secret_password_clear_sync(schema(), nullptr, &error, "service", service.c_str(), "account", account.c_str(), nullptr);
        // The call's false result also covers "nothing matched", so only `error` decides.
        if (error) return fail(take_error(error));
        return ok();  // nothing removed is no error
    }
};

}  // namespace

std::shared_ptr<CredentialStore> secret_service_store() { return std::make_shared<SecretServiceStore>(); }

Result<std::optional<std::string>> MemoryCredentialStore::read(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    // Tested ahead of the map, so a failing store neither reveals nor changes its entries, and
    // they are back once the failure is lifted.
    if (failure_) return fail(*failure_);
    // The pair keeps the two texts apart: ("a", "bc") and ("ab", "c") are different entries.
    auto it = entries_.find({service, account});
    if (it == entries_.end()) return std::optional<std::string>{};
    return std::optional<std::string>(it->second);
}

Status MemoryCredentialStore::write(const std::string& service, const std::string& account, const std::string& secret) {
    std::lock_guard lock(mutex_);
    if (failure_) return fail(*failure_);
    entries_[{service, account}] = secret;
    return ok();
}

Status MemoryCredentialStore::remove(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    if (failure_) return fail(*failure_);
    entries_.erase({service, account});
    return ok();
}

void MemoryCredentialStore::fail_with(std::optional<std::string> error) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(error);
}

}  // namespace corvanta::platform
