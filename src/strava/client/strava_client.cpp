/*
 * Sends authorised GET requests and turns each outcome into a body or a StravaError. get_body is a
 * batch of one; get_bodies holds back requests while the rate budget is used up, sends the others
 * together and puts each result in the slot of its endpoint. finish feeds the rate headers of each
 * answer into the budget that the next snapshot is checked against. Clients made by these
 * constructors share that budget.
 */
#include "strava/client/strava_client.h"

#include <fmt/format.h>
#include <optional>

#include "core/log.h"
#include "http/answer_budget.h"
#include "http/clients.h"
#include "strava/clock.h"
#include "strava/settings.h"

namespace corvanta::strava {
namespace {

constexpr std::string_view kTarget = "corvanta::strava::client";

// The wait named by a 429's Retry-After: a whole u32 of visible characters, else none.
std::optional<std::uint32_t> retry_after(const http::Response& r) {
    // A Retry-After given as a date, or with blanks around the number, reads as none, and the
    // caller falls back on the wait to the next quarter hour.
    auto v = r.header("Retry-After");
    if (!v || !is_visible_header_value(*v)) return std::nullopt;
    return parse_u32(*v);
}

// An error answer's body is named in the error's text: only its start, the rest is no help.
constexpr std::size_t kQuotedErrorBytes = 1024;

std::string quoted_body(const std::string& body) {
    if (body.size() <= kQuotedErrorBytes) return body;
    // The body is longer than 1024 bytes here, so the index is in range. The suffix gives the full
    // size, which shows that the text was cut.
    std::size_t cut = kQuotedErrorBytes;
    while (cut > 0 && (static_cast<unsigned char>(body[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    return body.substr(0, cut) + fmt::format("... ({} bytes)", body.size());
}

// The body is handed over, not copied: an answer may be tens of megabytes.
StravaResult<std::string> finish(http::Response&& response, std::string_view endpoint, StravaRateLimit& budget) {
    // One time serves the report, the snapshot and the wait. With separate readings a quarter hour
    // could pass in between, and the usage just stored would be logged as 0.
    const auto at = strava::now();
    // Done before the status is looked at, so error answers update the counters as well.
    rate_limit_from_headers(budget, {response.header("X-RateLimit-Usage"), response.header("X-RateLimit-Limit")}, at);
    const RateSnapshot s = budget.snapshot(at);
    log::event(log::Level::Info, kTarget, "[STRAVA API] Response received",
               {{"endpoint", endpoint},
                {"status", response.status},
                {"rate_15m", s.short_window_left()},
                {"rate_daily", s.daily_left()}});
    if (response.status == 429) {
        const std::uint32_t wait = retry_after(response).value_or(seconds_until_rate_limit_reset(at));
        log::event(log::Level::Warn, kTarget, "Strava API returned 429 Too Many Requests", {{"retry_after", wait}});
        return tl::unexpected(StravaError::rate_limited(wait));
    }
    // Tested before the general range check, which would report an expired token as a plain API
    // error.
    if (response.status == 401) return tl::unexpected(StravaError::token_expired("Access token is invalid or expired"));
    if (response.status < 200 || response.status > 299)
        return tl::unexpected(
            StravaError::api(fmt::format("API error ({}): {}", http::status_text(response.status), quoted_body(response.body)),
                             static_cast<std::uint16_t>(response.status)));
    // The move is needed: a member of a parameter is not moved implicitly on return, and the body
    // would be copied.
    return std::move(response.body);
}

}  // namespace

StravaClient::StravaClient(std::string access_token) : StravaClient(std::move(access_token), settings::api_root()) {}

// Both pointers are borrowed, not owned; the budget is a static that all such clients use.
StravaClient::StravaClient(std::string access_token, std::string api_root)
    : access_token_(std::move(access_token)),
      api_root_(std::move(api_root)),
      http_(&http::strava_http_client()),
      budget_(&StravaRateLimit::shared()) {}

StravaError answer_over_budget(std::string_view why) {
    return with_context("Failed to parse response", "the answer costs more than is read: " + std::string(why));
}

StravaResult<std::string> StravaClient::get_body(std::string_view endpoint, const AnswerBudget& budget) const {
    // The span covers this one local string, which outlives the call. One endpoint gives exactly
    // one result, so front() is valid.
    const std::string e(endpoint);
    auto all = get_bodies(std::span<const std::string>(&e, 1), budget);
    return std::move(all.front());
}

std::vector<StravaResult<std::string>> StravaClient::get_bodies(std::span<const std::string> endpoints,
                                                                const AnswerBudget& budget) const {
    // The slots start with an empty error so that they can be filled by index, whether a request
    // is blocked or sent.
    std::vector<StravaResult<std::string>> out(endpoints.size(), tl::unexpected(StravaError::api("")));
    std::vector<http::Request> requests;
    std::vector<std::size_t> sent;  // index into endpoints of each request
    for (std::size_t i = 0; i < endpoints.size(); ++i) {
        const RateSnapshot s = budget_->snapshot();
        // Usage equal to the limit already blocks: 600 of 600 sends nothing until the window has
        // ended or new figures arrive.
        if (s.usage_15min >= s.limit_15min || s.usage_daily >= s.limit_daily) {
            const std::uint32_t wait = seconds_until_rate_limit_reset();
            log::event(log::Level::Warn, kTarget, "Strava rate limit exhausted, blocking request",
                       {{"remaining_15min", s.remaining_15min()}, {"remaining_daily", s.remaining_daily()}, {"wait_secs", wait}});
            out[i] = tl::unexpected(StravaError::rate_limited(wait));
            continue;
        }
        log::event(log::Level::Info, kTarget, "[STRAVA API] GET request",
                   {{"endpoint", endpoints[i]}, {"rate_15m", s.short_window()}, {"rate_daily", s.daily()}});
        // The path is appended to the root as it is, so an endpoint brings its own leading slash.
        requests.push_back({"GET", api_root_ + endpoints[i], {"Authorization: Bearer " + access_token_}, {}});
        http::limit_body(requests.back(), budget);
        // requests and sent grow together. If endpoint 1 of 0, 1 and 2 is blocked, sent is {0, 2},
        // and the second answer goes to slot 2.
        sent.push_back(i);
    }
    if (requests.empty()) return out;
    auto ended = http_->end_all(requests);
    for (std::size_t k = 0; k < ended.size(); ++k) {
        const std::size_t i = sent[k];
        auto answer = http::measured(std::move(ended[k]), budget);
        // Tested before the plain failure: an answer over budget also carries an error in response
        // and would otherwise be told as "Request failed".
        if (answer.over_budget) {
            log::event(log::Level::Warn, kTarget, "[STRAVA API] Answer refused: over its budget",
                       {{"endpoint", endpoints[i]}, {"error", answer.response.error().message}});
            out[i] = tl::unexpected(answer_over_budget(answer.response.error().message));
            continue;
        }
        if (!answer.response) {
            out[i] = tl::unexpected(with_context("Request failed", answer.response.error().message));
            continue;
        }
        // Answers are finished in the order of the requests, so the last one with readable rate
        // headers sets the counters.
        out[i] = finish(std::move(*answer.response), endpoints[i], *budget_);
    }
    return out;
}

}  // namespace corvanta::strava
