/*
 * Runs one sign-in from start to finish on the calling thread, which blocks until the callback
 * arrives, the wait ends or a step fails. The server has to be listening before the address is
 * built, because the redirect carries the port it really got.
 */
#include "strava/oauth/sign_in.h"

#include <fmt/format.h>

#include "platform/process.h"
#include "strava/oauth/broker.h"
#include "strava/oauth/callback_server.h"
#include "strava/oauth/state.h"
#include "strava/waker.h"

namespace corvanta::strava::oauth {

Status open_in_browser(const std::string& url) {
    // A leading "-" would make xdg-open take the address for an option.
    if (url.empty() || url.front() == '-') return fail("invalid address");
    auto run = platform::run_process({"xdg-open", url});
    if (!run) return fail(run.error().message);
    if (run->exit_code != 0) return fail(fmt::format("xdg-open exited with status {}", run->exit_code));
    return ok();
}

StravaResult<TokenResponse> authorize_in_browser(const StravaOAuthConfig& config, const SignInHooks& hooks) {
    const std::string state = random_state();
    Waker local_waker;
    Waker& waker = hooks.waker ? *hooks.waker : local_waker;
    auto server = CallbackServer::start(config.port, state, &waker);
    if (!server) return tl::unexpected(StravaError::authentication_failed(server.error()));

    StravaOAuthConfig bound = config;
    bound.port = (*server)->port();
    bound.redirect_uri = redirect_uri_for(bound.port);
    const std::string url = bound.authorize_url(state);
    // The two choices differ in type, so this yields a temporary std::function, which the const
    // reference keeps alive.
    const auto& open = hooks.open_browser ? hooks.open_browser : open_in_browser;
    if (auto opened = open(url); !opened)
        return tl::unexpected(StravaError::authentication_failed(
            fmt::format("Failed to open browser: {}. Please visit: {}", opened.error().message, url)));

    const bool arrived = waker.wait_for(hooks.callback_timeout,
                                        [&] { return (*server)->outcome().has_value() || (hooks.stopped && hooks.stopped()); });
    // Read before the reset below, which destroys the server.
    auto outcome = (*server)->outcome();
    server->reset();  // stop and join: the port is free again
    // A stop can end the wait without an outcome, so both are tested.
    if (!arrived || !outcome)
        return tl::unexpected(StravaError::authentication_failed("Timeout waiting for authorization. Please try again."));
    if (!outcome->code) return tl::unexpected(StravaError::authentication_failed(outcome->error));
    return exchange_code(config, *outcome->code);
}

}  // namespace corvanta::strava::oauth
