#pragma once
// The browser sign-in: bind the loopback callback, open Strava's authorization page in the
// system browser, wait for the code, exchange it at the token broker.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "core/result.h"
#include "strava/oauth/config.h"
#include "strava/strava_error.h"
#include "strava/token_records.h"

namespace corvanta::strava {
class Waker;
}

namespace corvanta::strava::oauth {

struct SignInHooks {
    // Opens the address in the browser; by default xdg-open from an argument vector.
    std::function<Status(const std::string& url)> open_browser;
    std::chrono::milliseconds callback_timeout{120'000};
    // Woken by shut-down; the wait ends early once `stopped` answers true.
    Waker* waker = nullptr;
    std::function<bool()> stopped;
};

// xdg-open, waiting for its exit status.
[[nodiscard]] Status open_in_browser(const std::string& url);

// The callback server is stopped and joined on every way out, so the next sign-in can bind.
[[nodiscard]] StravaResult<TokenResponse> authorize_in_browser(const StravaOAuthConfig& config, const SignInHooks& hooks = {});

}  // namespace corvanta::strava::oauth
