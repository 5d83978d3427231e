/*
 * Trades a sign-in code or a refresh token for a token set with one JSON POST to the configured
 * endpoint. Both public calls go through the same routine and differ in the body's key, the grant,
 * the error wordings and the meaning of a 401. The answer is checked for its budget, then for
 * transport failure, then by status, and the secret that was sent is cut from transport messages
 * and refused bodies before they become error text.
 */
#include "strava/oauth/broker.h"

#include <fmt/format.h>

#include "core/json/writer.h"
#include "http/answer_budget.h"
#include "http/clients.h"

namespace corvanta::strava::oauth {
namespace {

// {"<key>":"<secret>","grant_type":"<grant>"}
std::string request_body(std::string_view key, const std::string& secret, std::string_view grant) {
    json::Writer w = json::Writer::compact();
    w.begin_object();
    w.key(key);
    w.string(secret);
    w.key("grant_type");
    w.string(grant);
    w.end_object();
    return w.take().value_or(std::string{});
}

struct Texts {
    std::string_view send_failed;   // transport failure
    std::string_view parse_failed;  // 2xx that is no token set
    std::string_view refused;       // other status: "<refused> (<status>): <body>"
};

// `secret` is the code or the refresh token: it goes into the body under `key`, and is kept to
// redact the errors.
StravaResult<TokenResponse> post(const StravaOAuthConfig& config, std::string_view key, const std::string& secret,
                                 std::string_view grant, const Texts& texts, bool expired_on_401) {
    http::Request request{"POST", config.token_endpoint(), {"Content-Type: application/json"}, request_body(key, secret, grant)};
    http::limit_body(request, kTokenBudget);
    auto ended = http::oauth_http_client().end_all(std::span<const http::Request>(&request, 1));
    auto [response, over_budget] = http::measured(std::move(ended.front()), kTokenBudget);
    // Has to come before the test below: an answer over budget also arrives as an error and would
    // otherwise be reported as a failure to send.
    if (over_budget)
        return tl::unexpected(
            with_context(texts.parse_failed, "the answer costs more than is read: " + response.error().message));
    if (!response) return tl::unexpected(with_context(texts.send_failed, redact(response.error().message, secret)));
    if (response->status >= 200 && response->status <= 299) {
        auto tokens = read_token_response(response->body);  // its errors carry no string values
        if (!tokens) return tl::unexpected(with_context(texts.parse_failed, tokens.error().to_string()));
        return std::move(*tokens);
    }
    // Only the refresh asks for this: a 401 there means the refresh token no longer works and the
    // user must connect again. For a code exchange, 401 is an ordinary refusal with its status.
    if (expired_on_401 && response->status == 401)
        return tl::unexpected(StravaError::token_expired("Refresh token is invalid. Please reconnect Strava."));
    return tl::unexpected(StravaError::authentication_failed(
        fmt::format("{} ({}): {}", texts.refused, http::status_text(response->status), redact(response->body, secret)),
        static_cast<std::uint16_t>(response->status)));
}

}  // namespace

std::string redact(std::string text, const std::string& secret) {
    // An empty secret is found at every position, so the loop below would fill the text with
    // marks.
    if (secret.empty()) return text;
    // 10 is the length of "[redacted]". The search resumes behind the mark, so a secret that
    // occurs in the mark itself, such as "red", is not replaced again without end.
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 10))
        text.replace(at, secret.size(), "[redacted]");
    return text;
}

StravaResult<TokenResponse> exchange_code(const StravaOAuthConfig& config, const std::string& code) {
    return post(config, "code", code, "authorization_code",
                {"Token request failed", "Failed to parse token response", "Token exchange failed"}, false);
}

StravaResult<TokenResponse> refresh_tokens(const StravaOAuthConfig& config, const std::string& refresh_token) {
    return post(config, "refresh_token", refresh_token, "refresh_token",
                {"Token refresh failed", "Failed to parse refresh response", "Token refresh failed"}, true);
}

}  // namespace corvanta::strava::oauth
