/*
 * Maps the two token records to their JSON keys, reads and writes them, and converts one into the
 * other. A broker answer becomes a TokenResponse, is flattened to StoredTokens for the credential
 * store, and takes the way back on loading. Both readers pass their errors through
 * redact_string_values before a caller sees them.
 */
#include "strava/token_records.h"

#include "strava/clock.h"

namespace corvanta::strava {

using json::field;
using enum json::Missing;

// The pointer is unnamed and never read: its type alone picks the overload, so null will do.
const json::RecordSpec<TokenResponse>& record_spec(const TokenResponse*) {
    using T = TokenResponse;
    static const json::RecordSpec<T> spec{"TokenResponse",
                                          {
                                              field<&T::access_token>("access_token"),
                                              field<&T::refresh_token>("refresh_token"),
                                              field<&T::expires_at>("expires_at"),
                                              field<&T::athlete>("athlete"),
                                          }};
    return spec;
}

const json::RecordSpec<StoredTokens>& record_spec(const StoredTokens*) {
    using T = StoredTokens;
    // Built once, on first use, and shared from then on. The keys are also those of entries saved
    // by earlier runs, so a renamed key would no longer match them.
    static const json::RecordSpec<T> spec{"StoredTokens",
                                          {
                                              field<&T::access_token>("access_token"),
                                              field<&T::refresh_token>("refresh_token"),
                                              field<&T::expires_at>("expires_at"),
                                              field<&T::athlete_id>("athlete_id"),
                                              field<&T::athlete_firstname>("athlete_firstname"),
                                              field<&T::athlete_lastname>("athlete_lastname"),
                                              field<&T::athlete_profile>("athlete_profile", optional),
                                          }};
    return spec;
}

// Copies the message piece by piece, leaving out what stands between the quotes: `string "a\"b",
// expected` becomes `string "<redacted>", expected`. A message without such a description comes
// back unchanged.
std::string redact_string_values(std::string_view message) {
    // Value descriptions are `string "` + the text with `"` and `\` escaped + `"`, so the
    // description ends at the first quote not preceded by a reverse solidus escape.
    constexpr std::string_view kOpen = "string \"";
    constexpr std::string_view kRedacted = "<redacted>";
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t at = message.find(kOpen, pos);
        if (at == std::string_view::npos) break;
        std::size_t content = at + kOpen.size();
        out.append(message.substr(pos, content - pos));
        // A reverse solidus skips two characters, so an escaped quote does not end the value early
        // and let its tail through. The skip can carry i one past the end, hence the test with >=
        // below.
        std::size_t i = content;
        while (i < message.size() && message[i] != '"') i += message[i] == '\\' ? 2 : 1;
        out.append(kRedacted);
        // An unterminated description (cannot happen with the reader's texts) is cut off whole.
        if (i >= message.size()) return out;
        pos = i;  // the closing quote is copied with the rest
    }
    out.append(message.substr(pos));
    return out;
}

namespace {

// The one way in for both readers: only the message of the error is rewritten, its other members
// stay as the JSON reader set them.
template <typename T>
json::ReadResult<T> read_redacted(std::string_view text) {
    auto r = json::read_document<T>(text);
    if (!r) {
        json::ReadError e = std::move(r.error());
        e.message = redact_string_values(e.message);
        return tl::unexpected(std::move(e));
    }
    return r;
}

}  // namespace

json::ReadResult<TokenResponse> read_token_response(std::string_view body) { return read_redacted<TokenResponse>(body); }

json::ReadResult<StoredTokens> read_stored_tokens(std::string_view secret_text) {
    return read_redacted<StoredTokens>(secret_text);
}

// The bound is inclusive: a token with expires_at 1000 counts as expired from second 700 on. The
// default of 0 is expired too.
bool TokenResponse::is_expired() const { return expires_at <= unix_now() + 300; }

// Filled by position, so the order must follow the members of StoredTokens. Two swapped strings,
// such as the access and refresh token, would still compile.
StoredTokens StoredTokens::from_token_response(const TokenResponse& t) {
    return StoredTokens{t.access_token,      t.refresh_token,    t.expires_at,     t.athlete.id,
                        t.athlete.firstname, t.athlete.lastname, t.athlete.profile};
}

// The two absent values at the end are weight and ftp, so a response that had them does not
// compare equal after a round trip.
TokenResponse StoredTokens::to_token_response() const {
    return TokenResponse{access_token, refresh_token, expires_at,
                         Athlete{athlete_id, athlete_firstname, athlete_lastname, athlete_profile, std::nullopt, std::nullopt}};
}

Result<std::string> write_stored_tokens(const StoredTokens& tokens) { return json::write_compact_document(tokens); }

}  // namespace corvanta::strava
