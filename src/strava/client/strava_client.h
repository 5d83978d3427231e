#pragma once
// The Strava request routine: rate budget check, Bearer GET, rate-limit headers, status mapping,
// the answer's budget (each endpoint names its own) and the request/response log lines. Several
// requests can run at once (one curl-multi round).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/answer_budget.h"
#include "core/json/error.h"
#include "strava/client/rate_limit.h"
#include "strava/strava_error.h"

namespace corvanta::http {
class Client;
}

namespace corvanta::strava {

// The refusal of an answer over its budget, as every endpoint gives it: "Failed to parse
// response: the answer costs more than is read: <why>".
[[nodiscard]] StravaError answer_over_budget(std::string_view why);

class StravaClient {
public:
    // Copies the token; uses the shared HTTP client, the shared budget and the API root setting.
    explicit StravaClient(std::string access_token);
    StravaClient(std::string access_token, std::string api_root);

    // The body of a 2xx answer within `budget`, or the request's error. An answer over its budget
    // is "Failed to parse response: the answer costs more than is read: <the refusal>", read no
    // further than its byte limit.
    [[nodiscard]] StravaResult<std::string> get_body(std::string_view endpoint, const AnswerBudget& budget) const;
    // The same for several endpoints at once; results in the order of `endpoints`.
    [[nodiscard]] std::vector<StravaResult<std::string>> get_bodies(std::span<const std::string> endpoints,
                                                                    const AnswerBudget& budget) const;

    // get_body, then the body read with `read` (a json::ReadResult<T>(std::string_view) function).
    template <typename Read>
    auto get(std::string_view endpoint, const AnswerBudget& budget, Read read) const
        -> StravaResult<typename decltype(read(std::string_view{}))::value_type> {
        auto body = get_body(endpoint, budget);
        if (!body) return tl::unexpected(std::move(body.error()));
        return decode(*body, read);
    }

    // "Failed to parse response: <reader's message>" on failure.
    template <typename Read>
    static auto decode(std::string_view body, Read read)
        -> StravaResult<typename decltype(read(std::string_view{}))::value_type> {
        auto r = read(body);
        if (!r) return tl::unexpected(with_context("Failed to parse response", r.error().to_string()));
        return std::move(*r);
    }

private:
    std::string access_token_;
    std::string api_root_;
    const http::Client* http_;
    StravaRateLimit* budget_;
};

}  // namespace corvanta::strava
