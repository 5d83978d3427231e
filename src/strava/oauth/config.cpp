/*
 * Builds the sign-in configuration from the settings and, from that configuration, the address the
 * browser is sent to. Reading stops at the first setting that is absent or malformed, so a caller
 * gets one error at a time.
 */
#include "strava/oauth/config.h"

#include <fmt/format.h>

#include "http/http_client.h"
#include "strava/settings.h"

namespace corvanta::strava {

std::string redirect_uri_for(std::uint16_t port) { return fmt::format("http://localhost:{}/callback", port); }

std::string StravaOAuthConfig::authorize_url(const std::string& state) const {
    // The redirect holds ":" and "/", so it is percent-encoded; digits in the id and the letters
    // and digits of random_state need no encoding.
    return settings::authorize_page() + "?client_id=" + client_id + "&redirect_uri=" + http::percent_encode(redirect_uri) +
           "&response_type=code&scope=activity:read_all,profile:read_all&state=" + state;
}

tl::expected<StravaOAuthConfig, StravaConfigError> oauth_config() {
    using K = StravaConfigError::Kind;
    auto id = settings::client_id();
    if (!id) return tl::unexpected(StravaConfigError{K::MissingEnvVar, settings::kClientIdVariable});
    auto broker = settings::broker_base();
    if (!broker) return tl::unexpected(StravaConfigError{K::MissingEnvVar, settings::kBrokerVariable});
    // The search gives npos when no other character turns up: "12a4" stops at index 2 and is
    // refused.
    if (id->find_first_not_of("0123456789") != std::string::npos)
        return tl::unexpected(
            StravaConfigError{K::InvalidConfig, fmt::format("{} must be decimal digits", settings::kClientIdVariable)});
    // A plain-http broker could read codes off the network; only loopback may skip TLS.
    if (!http::check_address(*broker))
        return tl::unexpected(StravaConfigError{K::InvalidConfig, fmt::format("{} must use https", settings::kBrokerVariable)});
    if (!http::check_address(settings::authorize_page()))
        return tl::unexpected(
            StravaConfigError{K::InvalidConfig, fmt::format("{} must use https", settings::kAuthorizeVariable)});
    // Redirect and port come from the same constant, so they name the same listener.
    return StravaOAuthConfig{*id, redirect_uri_for(kCallbackPort), kCallbackPort, *broker};
}

}  // namespace corvanta::strava
