#include "strava/failure_words.h"

#include <fmt/format.h>
#include <string_view>

namespace corvanta::strava {
namespace {

std::string wait_text(std::uint32_t seconds) {
    if (seconds < 120) return fmt::format("{} second{}", seconds, seconds == 1 ? "" : "s");
    return fmt::format("{} minutes", (seconds + 59) / 60);
}

std::string by_status(unsigned status) {
    if (status == 404) return "Strava has no such activity for this account (error 404); it may be private or deleted";
    if (status == 401 || status == 403)
        return fmt::format("Strava refused access to this activity (error {}); try again, or log out and connect again", status);
    if (status == 429) return "Strava is taking no more requests for now (rate limit); try again later";
    if (status >= 500) return fmt::format("Strava did not answer (server error {}); try again", status);
    return fmt::format("Strava refused the request (error {}); try again", status);
}

}  // namespace

std::string in_words(const StravaError& e) {
    switch (e.kind) {
        case StravaError::Kind::RateLimited:
            return "Strava is taking no more requests for now (rate limit); try again in " + wait_text(e.retry_after);
        case StravaError::Kind::TokenExpired:
            return "Strava turned the request away (error 401) although the sign-in was just renewed; try again, or log out "
                   "and connect again";
        case StravaError::Kind::AuthenticationFailed:
            if (e.status && *e.status >= 500 && *e.status <= 599)
                return fmt::format("The sign-in could not be renewed (server error {}); try again", *e.status);
            return "The sign-in could not be renewed; try again, or log out and connect again";
        case StravaError::Kind::Api:
        case StravaError::Kind::ServiceInit: break;
    }
    if (e.status) return by_status(*e.status);
    if (e.text.find("Failed to parse") != std::string::npos) return "Strava's answer could not be read; try again";
    return "Strava could not be reached; check the connection and try again";
}

}  // namespace corvanta::strava
