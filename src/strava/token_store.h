#pragma once
// The Strava tokens in the credential store (entry "corvanta-strava" / "oauth-tokens"), and the
// start-up check that loads them and refreshes them when they are about to expire.
//
// When no Secret Service answers, a sign-in is kept in process memory for this run only (never in
// a file), with one warning; the next start is disconnected. Failures are AuthenticationFailed,
// except that a store which is not there at all (no keyring daemon, no session bus) is
// ServiceInit: nothing was refused.
#include <atomic>
#include <memory>
#include <optional>

#include "platform/credential_store.h"
#include "strava/strava_error.h"
#include "strava/token_records.h"

namespace corvanta::strava::token_store {

inline constexpr const char* kService = "corvanta-strava";
inline constexpr const char* kAccount = "oauth-tokens";

// The store used by the functions below; by default the Secret Service with the session fallback.
void set_credential_store(std::shared_ptr<platform::CredentialStore> store);
[[nodiscard]] std::shared_ptr<platform::CredentialStore> credential_store();

// Saving the tokens of another athlete than the stored ones empties the disk caches first, so one
// athlete never sees another's records.
[[nodiscard]] StravaResult<void> save_tokens(const TokenResponse& tokens);
[[nodiscard]] StravaResult<std::optional<TokenResponse>> load_tokens();
[[nodiscard]] StravaResult<void> delete_tokens();
[[nodiscard]] bool has_stored_tokens();
// Whether a sign-in saved now lasts only until the editor closes (no keyring keeps it).
[[nodiscard]] bool kept_for_this_run_only();

// A store that falls back to process memory when its primary store fails to save.
class SessionFallbackStore final : public platform::CredentialStore {
public:
    explicit SessionFallbackStore(std::shared_ptr<platform::CredentialStore> primary) : primary_(std::move(primary)) {}
    Result<std::optional<std::string>> read(const std::string& service, const std::string& account) override;
    Status write(const std::string& service, const std::string& account, const std::string& secret) override;
    Status remove(const std::string& service, const std::string& account) override;
    bool keeps_for_this_run_only() const override { return in_session_; }

private:
    std::shared_ptr<platform::CredentialStore> primary_;
    platform::MemoryCredentialStore session_;
    std::atomic<bool> warned_{false};
    std::atomic<bool> in_session_{false};
};

}  // namespace corvanta::strava::token_store

namespace corvanta::strava {

// The usable tokens at start (stored, or refreshed when they expire within five minutes), or
// nothing. Only a refresh refused by the broker (expired refresh token) deletes the entry; a
// network failure or a broker fault keeps it for the next start.
[[nodiscard]] std::optional<TokenResponse> load_saved_tokens();

}  // namespace corvanta::strava
