/*
 * Turns a StravaError into a sentence for the user. The error's kind decides first; the kinds that
 * say too little fall through to the HTTP status, then to signs of an unreadable answer, and what
 * is left is told as a failed connection. Advice to retry is withheld where the same answer would
 * come back.
 */
#include "strava/failure_words.h"

#include <fmt/format.h>
#include <string_view>

namespace corvanta::strava {
namespace {

std::string wait_text(std::uint32_t seconds) {
    if (seconds < 120) return fmt::format("{} second{}", seconds, seconds == 1 ? "" : "s");
    // Rounded up, so the user is not sent back too early: 119 stays "119 seconds", 120 is "2
    // minutes" and 121 is "3 minutes".
    return fmt::format("{} minutes", (seconds + 59) / 60);
}

std::string by_status(unsigned status, Asked asked) {
    const bool one = asked == Asked::Activity;
    if (status == 404)
        return one ? "Strava has no such activity for this account (error 404); it may be private or deleted"
                   : "Strava has no activities for this account (error 404); log out and connect again";
    if (status == 401 || status == 403)
        return fmt::format("Strava refused access to {} (error {}); try again, or log out and connect again",
                           one ? "this activity" : "this account's activities", status);
    if (status == 429) return "Strava is taking no more requests for now (rate limit); try again later";
    if (status >= 500) return fmt::format("Strava did not answer (server error {}); try again", status);
    return fmt::format("Strava refused the request (error {}); try again", status);
}

// Searched for in the error's text, so it must match, letter for letter, the words that the
// request code puts before its refusal.
constexpr std::string_view kOverBudget = "the answer costs more than is read: ";

// The streams an activity answer holds; a name outside them is told as "a stream".
bool known_stream(std::string_view name) {
    for (std::string_view k :
         {"time", "latlng", "distance", "altitude", "heartrate", "cadence", "watts", "temp", "grade_smooth", "velocity_smooth"})
        if (name == k) return true;
    return false;
}

// A parse failure: the same answer comes back every time unless it was cut short on its way.
std::string unread_answer(const StravaError& e) {
    // The stream's name comes from the answer, so it is shown only when it is on the known list.
    // The index counts from 0 and the user's sample number from 1: index 0 is "sample 1".
    if (const auto& u = e.unread_sample)
        return fmt::format(
            "Strava's answer could not be read: sample {} of {} is empty. Strava sends the same answer "
            "every time, so a retry will not help",
            u->index + 1, known_stream(u->stream) ? "its " + u->stream + " stream" : std::string("a stream"));
    // Only the part after the marker is shown, such as "more than 1000000 samples of distance".
    if (const auto at = e.text.find(kOverBudget); at != std::string::npos)
        return fmt::format("Strava's answer is larger than Corvanta reads ({}); a retry will not help",
                           e.text.substr(at + kOverBudget.size()));
    return "Strava's answer could not be read; try again";
}

}  // namespace

std::string in_words(const StravaError& e, Asked asked) {
    switch (e.kind) {
        case StravaError::Kind::RateLimited:
            return "Strava is taking no more requests for now (rate limit); try again in " + wait_text(e.retry_after);
        case StravaError::Kind::TokenExpired:
            return "Strava turned the request away (error 401) although the sign-in was just renewed; try again, or log out "
                   "and connect again";
        case StravaError::Kind::AuthenticationFailed:
            // A 5xx is the server's trouble, so logging out is not suggested; other statuses, or
            // none, may mean a sign-in that has to be made anew.
            if (e.status && *e.status >= 500 && *e.status <= 599)
                return fmt::format("The sign-in could not be renewed (server error {}); try again", *e.status);
            return "The sign-in could not be renewed; try again, or log out and connect again";
        case StravaError::Kind::Api:
        case StravaError::Kind::ServiceInit: break;
    }
    // The status goes before the text: an error that carries one is worded by it even if its text
    // speaks of a parse failure.
    if (e.status) return by_status(*e.status, asked);
    if (e.unread_sample || e.text.find("Failed to parse") != std::string::npos) return unread_answer(e);
    return "Strava could not be reached; check the connection and try again";
}

}  // namespace corvanta::strava
