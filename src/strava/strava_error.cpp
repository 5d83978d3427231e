#include "strava/strava_error.h"

#include <fmt/format.h>

namespace corvanta::strava {

std::string StravaError::display() const {
    switch (kind) {
        case Kind::AuthenticationFailed: return "Authentication failed: " + text;
        case Kind::Api: return "API error: " + text;
        case Kind::RateLimited: return fmt::format("Rate limit exceeded. Try again in {} seconds", retry_after);
        case Kind::TokenExpired: return "Token expired: " + text;
        case Kind::ServiceInit: return "Service initialization failed: " + text;
    }
    return text;
}

std::string StravaConfigError::display() const {
    return (kind == Kind::MissingEnvVar ? "Missing environment variable: " : "Invalid configuration: ") + text;
}

}  // namespace corvanta::strava
