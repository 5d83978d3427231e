#pragma once
// Addresses and ids of the Strava side. They are settings (environment, usually from `.env`), read
// when used: the API and authorization roots default to Strava's public ones; the client id and
// the token broker have no default.
#include <optional>
#include <string>

namespace corvanta::strava::settings {

inline constexpr const char* kClientIdVariable = "STRAVA_CLIENT_ID";
inline constexpr const char* kBrokerVariable = "STRAVA_TOKEN_BROKER_URL";
inline constexpr const char* kApiRootVariable = "STRAVA_API_URL";
inline constexpr const char* kAuthorizeVariable = "STRAVA_AUTHORIZE_URL";

// Without a trailing "/".
[[nodiscard]] std::string api_root();        // https://www.strava.com/api/v3
[[nodiscard]] std::string authorize_page();  // https://www.strava.com/oauth/authorize
[[nodiscard]] std::optional<std::string> client_id();
[[nodiscard]] std::optional<std::string> broker_base();

}  // namespace corvanta::strava::settings
