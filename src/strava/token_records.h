#pragma once
// OAuth token records: the token broker's answer and the record kept in the credential store.
// Both carry secrets: their readers never put a string value of the input into an error text,
// and neither record has a text form for logs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/record.h"
#include "core/result.h"
#include "strava/athlete_records.h"

namespace corvanta::strava {

// Answer of the code exchange and of a refresh.
struct TokenResponse {
    std::string access_token;
    std::string refresh_token;
    std::int64_t expires_at = 0;  // Unix seconds
    Athlete athlete;              // required; null fails

    // From five minutes before the access token really expires (strava::now()).
    [[nodiscard]] bool is_expired() const;
    bool operator==(const TokenResponse&) const = default;
};

// The secret text of the credential-store entry, written and read with these seven keys.
struct StoredTokens {
    std::string access_token;
    std::string refresh_token;
    std::int64_t expires_at = 0;  // Unix seconds
    std::int64_t athlete_id = 0;
    std::string athlete_firstname;
    std::string athlete_lastname;
    std::optional<std::string> athlete_profile;

    static StoredTokens from_token_response(const TokenResponse& tokens);
    // Weight and ftp are not stored: they come back absent.
    [[nodiscard]] TokenResponse to_token_response() const;
    bool operator==(const StoredTokens&) const = default;
};

const json::RecordSpec<TokenResponse>& record_spec(const TokenResponse*);
const json::RecordSpec<StoredTokens>& record_spec(const StoredTokens*);

// Whole documents. Errors keep their text and position, but every quoted string value in them is
// replaced by "<redacted>".
[[nodiscard]] json::ReadResult<TokenResponse> read_token_response(std::string_view body);
[[nodiscard]] json::ReadResult<StoredTokens> read_stored_tokens(std::string_view secret_text);

// The credential-store text: compact JSON, the seven keys in order, a missing profile as null.
[[nodiscard]] Result<std::string> write_stored_tokens(const StoredTokens& tokens);

// Replaces the content of every `string "..."` value description in a read error's message.
[[nodiscard]] std::string redact_string_values(std::string_view message);

}  // namespace corvanta::strava
