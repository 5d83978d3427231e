#pragma once
// The OS credential store: one secret text per (service, account) entry. On Linux the Secret
// Service over D-Bus (libsecret); an in-memory store serves tests and the session-only fallback.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/result.h"

namespace corvanta::platform {

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // The secret, nothing when no entry exists, or an error (store unreachable, locked...).
    [[nodiscard]] virtual Result<std::optional<std::string>> read(const std::string& service, const std::string& account) = 0;
    // Sets the secret, replacing an earlier one.
    [[nodiscard]] virtual Status write(const std::string& service, const std::string& account, const std::string& secret) = 0;
    // Deletes the entry; a missing entry is no error.
    [[nodiscard]] virtual Status remove(const std::string& service, const std::string& account) = 0;
    // Whether what it holds is gone when the process ends (no keyring took it).
    [[nodiscard]] virtual bool keeps_for_this_run_only() const { return false; }
};

// An error of a store that is not there at all (no Secret Service on the session bus, no session
// bus) has a text beginning with this; other errors come from a store that answered (locked,
// refused...).
inline constexpr std::string_view kStoreUnavailable = "No credential store available: ";
[[nodiscard]] inline bool store_unavailable(const Error& e) { return e.message.starts_with(kStoreUnavailable); }

// The Secret Service (a keyring daemon on the session bus). Error texts never hold a secret.
[[nodiscard]] std::shared_ptr<CredentialStore> secret_service_store();

// Entries in process memory only, gone when the process ends.
class MemoryCredentialStore final : public CredentialStore {
public:
    Result<std::optional<std::string>> read(const std::string& service, const std::string& account) override;
    Status write(const std::string& service, const std::string& account, const std::string& secret) override;
    Status remove(const std::string& service, const std::string& account) override;

    // Makes every call fail with `error` (tests of an unreachable store); empty: work again.
    void fail_with(std::optional<std::string> error);

private:
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::string> entries_;  // guarded by mutex_
    std::optional<std::string> failure_;                                  // guarded by mutex_
};

}  // namespace corvanta::platform
