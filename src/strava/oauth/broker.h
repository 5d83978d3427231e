#pragma once
// The token broker: the code exchange after a sign-in and the refresh of expired tokens. The
// program holds no client secret; the broker does. The code or refresh token we sent is replaced
// by "[redacted]" in any error text built from the broker's answer. An answer over kTokenBudget is
// "<parse failure context>: the answer costs more than is read: ...".
#include <string>

#include "core/answer_budget.h"
#include "strava/oauth/config.h"
#include "strava/strava_error.h"
#include "strava/token_records.h"

namespace corvanta::strava::oauth {

// A token set is two tokens, their times and the athlete's summary: a few kilobytes.
inline constexpr AnswerBudget kTokenBudget{"token", 1u << 20, 10'000};

[[nodiscard]] StravaResult<TokenResponse> exchange_code(const StravaOAuthConfig& config, const std::string& code);
// Runs to its end on the calling thread (the service thread, or the UI thread at start-up).
[[nodiscard]] StravaResult<TokenResponse> refresh_tokens(const StravaOAuthConfig& config, const std::string& refresh_token);
[[nodiscard]] inline StravaResult<TokenResponse> refresh_tokens_blocking(const StravaOAuthConfig& config,
                                                                         const std::string& refresh_token) {
    return refresh_tokens(config, refresh_token);
}

// `text` with every occurrence of `secret` (when not empty) replaced by "[redacted]".
[[nodiscard]] std::string redact(std::string text, const std::string& secret);

}  // namespace corvanta::strava::oauth
