/*
 * Keeps the Strava sign-in in one credential-store entry and hands out usable tokens at start-up.
 * The save, load and delete functions fetch the current store from a slot guarded by a mutex,
 * which is filled on first use with a SessionFallbackStore. That store passes calls to its primary
 * until a write fails, and from then on works in memory. load_saved_tokens builds on these
 * functions: it loads, checks the expiry, refreshes if needed and saves the result.
 */
#include "strava/token_store.h"

#include <mutex>

#include "core/log.h"
#include "strava/cache/caches.h"
#include "strava/oauth/broker.h"
#include "strava/oauth/config.h"

namespace corvanta::strava::token_store {
namespace {

// A local static is built at first use, so the lock is ready even for a call made while other
// globals are being set up.
std::mutex& store_mutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<platform::CredentialStore>& store_slot() {  // guarded by store_mutex()
    static std::shared_ptr<platform::CredentialStore> s;
    return s;
}

StravaError failed(std::string message) { return StravaError::authentication_failed(std::move(message)); }

// A step of the store failed: a store that is not there at all is no failed authentication.
StravaError store_failed(std::string_view context, const Error& cause) {
    // The cause is appended directly, so the context has to bring its own ": ".
    std::string message = std::string(context) + cause.message;
    if (platform::store_unavailable(cause)) return StravaError::service_init(std::move(message));
    return failed(std::move(message));
}

}  // namespace

// Calls already running hold their own reference and finish on the old store. Setting null makes
// the next credential_store() build the default again.
void set_credential_store(std::shared_ptr<platform::CredentialStore> store) {
    std::lock_guard lock(store_mutex());
    store_slot() = std::move(store);
}

std::shared_ptr<platform::CredentialStore> credential_store() {
    std::lock_guard lock(store_mutex());
    // Checked and filled under one lock, so two first callers get the same store. That matters
    // because the session fallback lives inside the object.
    if (!store_slot()) store_slot() = std::make_shared<SessionFallbackStore>(platform::secret_service_store());
    return store_slot();
}

StravaResult<void> save_tokens(const TokenResponse& tokens) {
    // Serialized first: if this fails, neither the caches nor the stored entry have been touched.
    auto text = write_stored_tokens(StoredTokens::from_token_response(tokens));
    if (!text) return tl::unexpected(failed("Failed to serialize tokens: " + text.error().message));
    auto store = credential_store();
    // Has to come before the write, which replaces the entry that names the previous athlete. New
    // tokens for the same athlete id leave the caches alone.
    if (auto previous = store->read(kService, kAccount); previous && *previous) {
        auto stored = read_stored_tokens(**previous);
        if (stored && stored->athlete_id != tokens.athlete.id) clear_all_caches();
    }
    if (auto written = store->write(kService, kAccount, *text); !written)
        return tl::unexpected(store_failed("Failed to save tokens to keychain: ", written.error()));
    return {};
}

// Three outcomes: an error, an empty optional when nothing is stored, or the tokens. Expired
// tokens are returned as well, so the caller has to ask is_expired().
StravaResult<std::optional<TokenResponse>> load_tokens() {
    auto secret = credential_store()->read(kService, kAccount);
    if (!secret) return tl::unexpected(store_failed("Failed to load tokens from keychain: ", secret.error()));
    if (!*secret) return std::optional<TokenResponse>{};
    auto stored = read_stored_tokens(**secret);
    // The error text may be shown or logged: read_stored_tokens has already redacted the string
    // values in it.
    if (!stored) return tl::unexpected(failed("Failed to parse stored tokens: " + stored.error().to_string()));
    return std::optional<TokenResponse>(stored->to_token_response());
}

StravaResult<void> delete_tokens() {
    if (auto removed = credential_store()->remove(kService, kAccount); !removed)
        return tl::unexpected(store_failed("Failed to delete tokens from keychain: ", removed.error()));
    return {};
}

// A store that fails to answer counts as having none. The text is not parsed, so true does not
// promise that load_tokens() succeeds.
bool has_stored_tokens() {
    auto secret = credential_store()->read(kService, kAccount);
    return secret && secret->has_value();
}

bool kept_for_this_run_only() { return credential_store()->keeps_for_this_run_only(); }

// A failed read is passed on and does not switch to the session store; only a failed write does.
Result<std::optional<std::string>> SessionFallbackStore::read(const std::string& service, const std::string& account) {
    if (in_session_) return session_.read(service, account);
    return primary_->read(service, account);
}

Status SessionFallbackStore::write(const std::string& service, const std::string& account, const std::string& secret) {
    if (!in_session_) {
        if (auto written = primary_->write(service, account, secret)) return written;
        // Nothing sets this back, so later reads, writes and removals all go to the session store,
        // where the secret now is.
        in_session_ = true;
    }
    // exchange returns the old value, so only the first write to get here logs the warning, even
    // with several threads.
    if (!warned_.exchange(true))
        log::event(log::Level::Warn, "corvanta::strava",
                   "Secret Service not available: Strava sign-in is kept for this session only", {});
    return session_.write(service, account, secret);
}

Status SessionFallbackStore::remove(const std::string& service, const std::string& account) {
    if (in_session_) return session_.remove(service, account);
    return primary_->remove(service, account);
}

}  // namespace corvanta::strava::token_store

namespace corvanta::strava {

std::optional<TokenResponse> load_saved_tokens() {
    constexpr std::string_view kTarget = "corvanta::strava";
    auto loaded = token_store::load_tokens();
    if (!loaded) {
        log::event(log::Level::Warn, kTarget, "Failed to load saved Strava tokens", {{"error", loaded.error().display()}});
        return std::nullopt;
    }
    if (!*loaded) {
        log::event(log::Level::Debug, kTarget, "No saved Strava tokens", {});
        return std::nullopt;
    }
    TokenResponse tokens = std::move(**loaded);
    // Tokens with more than five minutes left are returned without any request to the broker.
    if (!tokens.is_expired()) {
        log::event(log::Level::Info, kTarget, "Loaded valid Strava tokens", {{"athlete", tokens.athlete.firstname}});
        return tokens;
    }
    log::event(log::Level::Info, kTarget, "Saved Strava tokens expired, attempting refresh...", {});
    auto config = oauth_config();
    if (!config) {
        log::event(log::Level::Warn, kTarget, "Can't refresh tokens - missing config", {{"error", config.error().display()}});
        // The stored entry stays, so a later start with a working config can still refresh it.
        return std::nullopt;
    }
    auto refreshed = oauth::refresh_tokens_blocking(*config, tokens.refresh_token);
    if (!refreshed) {
        log::event(log::Level::Warn, kTarget, "Token refresh failed, need to re-auth", {{"error", refreshed.error().display()}});
        // Only the broker's refusal means the sign-in is gone; offline or a broker fault keeps it.
        if (refreshed.error().kind == StravaError::Kind::TokenExpired) (void)token_store::delete_tokens();
        return std::nullopt;
    }
    // The answer may bring a new refresh token, so the entry is overwritten. A failed save is only
    // logged: the tokens in hand still serve this run.
    if (auto saved = token_store::save_tokens(*refreshed); !saved)
        log::event(log::Level::Warn, kTarget, "Failed to save refreshed tokens", {{"error", saved.error().display()}});
    log::event(log::Level::Info, kTarget, "Strava tokens refreshed successfully", {{"athlete", refreshed->athlete.firstname}});
    // Moved explicitly, because a dereferenced result is not moved on return by itself and the
    // strings would be copied.
    return std::move(*refreshed);
}

}  // namespace corvanta::strava
