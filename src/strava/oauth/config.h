#pragma once
// The sign-in configuration: the client id and token broker (settings without defaults), the
// loopback callback's port and the redirect address Strava sends the browser back to.
#include <cstdint>
#include <string>
#include <tl/expected.hpp>

#include "strava/strava_error.h"

namespace corvanta::strava {

inline constexpr std::uint16_t kCallbackPort = 9877;

struct StravaOAuthConfig {
    std::string client_id;
    std::string redirect_uri;            // "http://localhost:<port>/callback"
    std::uint16_t port = kCallbackPort;  // 0: any free port (tests)
    std::string broker_base;             // the token broker's base address, without a trailing "/"

    // Strava's authorization page with client id, encoded redirect, scopes and state.
    [[nodiscard]] std::string authorize_url(const std::string& state) const;
    [[nodiscard]] std::string token_endpoint() const { return broker_base + "/api/auth/strava/token"; }
    bool operator==(const StravaOAuthConfig&) const = default;
};

[[nodiscard]] std::string redirect_uri_for(std::uint16_t port);

// From the settings. Missing client id or broker: MissingEnvVar with the setting's name; a client
// id that is not decimal digits, or an address that is neither https nor loopback http: InvalidConfig.
[[nodiscard]] tl::expected<StravaOAuthConfig, StravaConfigError> oauth_config();

}  // namespace corvanta::strava
