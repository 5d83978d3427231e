#pragma once
// The error of every Strava operation, with its fixed display texts, and the error of forming the
// sign-in configuration. No text built here holds a token: callers redact what they insert.
#include <cstdint>
#include <optional>
#include <string>
#include <tl/expected.hpp>

namespace corvanta::strava {

struct StravaError {
    enum class Kind : std::uint8_t { AuthenticationFailed, Api, RateLimited, TokenExpired, ServiceInit };
    Kind kind = Kind::Api;
    std::string text;               // all kinds but RateLimited
    std::uint32_t retry_after = 0;  // RateLimited: seconds
    // The HTTP status of the answer that was refused; none when no answer was read (transport,
    // parse and channel failures).
    std::optional<std::uint16_t> status;
    // A sample of an answer's stream that could not be read (its place in the stream): Strava
    // sends the same answer every time, so asking again does not help.
    struct UnreadSample {
        std::string stream;
        std::size_t index = 0;
        bool operator==(const UnreadSample&) const = default;
    };
    std::optional<UnreadSample> unread_sample;

    static StravaError authentication_failed(std::string t, std::optional<std::uint16_t> status = std::nullopt) {
        return {Kind::AuthenticationFailed, std::move(t), 0, status, std::nullopt};
    }
    static StravaError api(std::string t, std::optional<std::uint16_t> status = std::nullopt) {
        return {Kind::Api, std::move(t), 0, status, std::nullopt};
    }
    static StravaError rate_limited(std::uint32_t seconds) {
        return {Kind::RateLimited, {}, seconds, std::nullopt, std::nullopt};
    }
    static StravaError token_expired(std::string t) { return {Kind::TokenExpired, std::move(t), 0, std::nullopt, std::nullopt}; }
    static StravaError service_init(std::string t) { return {Kind::ServiceInit, std::move(t), 0, std::nullopt, std::nullopt}; }

    [[nodiscard]] std::string display() const;
    bool operator==(const StravaError&) const = default;
};

template <typename T>
using StravaResult = tl::expected<T, StravaError>;

// "Missing environment variable: NAME" / "Invalid configuration: text".
struct StravaConfigError {
    enum class Kind : std::uint8_t { MissingEnvVar, InvalidConfig };
    Kind kind = Kind::MissingEnvVar;
    std::string text;
    [[nodiscard]] std::string display() const;
    bool operator==(const StravaConfigError&) const = default;
};

// A failed step as kind Api: context, ": " and the cause.
[[nodiscard]] inline StravaError with_context(std::string_view context, std::string_view cause) {
    return StravaError::api(std::string(context) + ": " + std::string(cause));
}

}  // namespace corvanta::strava
