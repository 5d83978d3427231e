/*
 * Feeds JSON text to the readers for stored tokens, token responses, athletes and heart rate
 * zones, then checks the decoded values or the exact error message. Most tests are tables: a case
 * holds a text and the expected outcome, where "ok" stands for a successful read. The messages are
 * compared word for word, so a change of wording in the reader shows up here. Two tests cover
 * redaction, once through the readers and once on bare messages.
 */
#include <gtest/gtest.h>

#include "strava/athlete_records.h"
#include "strava/token_records.h"
#include "test_util.h"

namespace corvanta::strava {
namespace {

using testing::ErrorCase;
using testing::pretty;
using testing::read_message;

constexpr const char* kAthlete = R"({"id": 42, "firstname": "Ana", "lastname": "Ruiz"})";

// Leaves `athlete_lastname` out of the fixed part, so the caller decides whether that required key
// is there and where it stands among the others. `extra` comes without a leading comma.
std::string stored_with(std::string_view extra) {
    std::string s = R"({"access_token": "a1", "refresh_token": "r1", "expires_at": 1700000000, "athlete_id": 42,
                        "athlete_firstname": "Ana")";
    // The comma goes in only with something after it; a trailing comma would be a syntax error and
    // hide the missing-field error that the empty case is after.
    if (!extra.empty()) s += std::string(", ") + std::string(extra);
    return s + "}";
}

TEST(StoredTokens, OptionalProfileAndKeyOrder) {
    struct Case {
        std::string text;
        std::optional<std::string> profile;
    };
    // An absent profile and a null one both read as nullopt. The last case puts an unknown key
    // with a nested value between two known ones: the reader has to skip that value whole to find
    // `athlete_lastname` behind it.
    const Case cases[] = {
        {stored_with(R"("athlete_lastname": "Ruiz")"), std::nullopt},
        {stored_with(R"("athlete_lastname": "Ruiz", "athlete_profile": null)"), std::nullopt},
        {stored_with(R"("athlete_profile": "https://x/p.jpg", "future": {"a": [1]}, "athlete_lastname": "Ruiz")"),
         "https://x/p.jpg"},
    };
    for (const auto& c : cases) {
        auto t = read_stored_tokens(c.text);
        ASSERT_TRUE(t) << t.error().to_string();
        EXPECT_EQ(t->athlete_profile, c.profile);
        EXPECT_EQ(t->athlete_lastname, "Ruiz");
        EXPECT_EQ(t->expires_at, 1700000000);
    }
    // Unlike the profile, the last name has no default, so its absence fails the whole read.
    auto missing = read_stored_tokens(stored_with(""));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "missing field `athlete_lastname`");
}

TEST(StoredTokens, WritesSevenKeysInOrderAndReadsBack) {
    StoredTokens t{"acc", "ref", 1700000000, 42, "Ana", "Ruiz", std::nullopt};
    auto text = write_stored_tokens(t);
    ASSERT_TRUE(text);
    // Pins the stored format: no spaces, fixed key order, and an empty profile written as null
    // instead of being left out.
    EXPECT_EQ(*text, R"({"access_token":"acc","refresh_token":"ref","expires_at":1700000000,)"
                     R"("athlete_id":42,"athlete_firstname":"Ana","athlete_lastname":"Ruiz","athlete_profile":null})");
    EXPECT_EQ(read_stored_tokens(*text), t);
}

TEST(TokenResponse, AthleteIsRequiredAndForms) {
    // Left without its closing brace, so a case can end the object at once or add an `athlete`
    // first.
    const std::string head = R"({"access_token": "a", "refresh_token": "r", "expires_at": 1)";
    // A bad value is reported where it stands, before missing keys are looked at: the two
    // `expires_at` cases lack three other fields. 9223372036854775808 is one above the i64
    // maximum, so it is an invalid value, while 1.5 is an invalid type. The array form takes the
    // fields by position and needs all four.
    const ErrorCase cases[] = {
        {head + "}", "missing field `athlete`"},
        {head + R"(, "athlete": null})", "invalid type: null, expected struct Athlete"},
        {head + R"(, "athlete": {"id": 1, "lastname": "R"}})", "missing field `firstname`"},
        {head + R"(, "athlete": )" + kAthlete + "}", "ok"},
        {R"({"expires_at": 1.5})", "invalid type: floating point `1.5`, expected i64"},
        {R"({"expires_at": 9223372036854775808})", "invalid value: integer `9223372036854775808`, expected i64"},
        {std::string(R"(["a", "r", 1, )") + kAthlete + "]", "ok"},
        {R"(["a", "r", 1])", "invalid length 3, expected struct TokenResponse with 4 elements"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_message<TokenResponse>(c.text), c.message) << c.text;
}

TEST(TokenRecords, ErrorsNeverCarryTheSecrets) {
    // Each answer is malformed at a place where the reader would quote a string value it found.
    const std::string secret = "tok_7f3a\\\"9b";  // with an escaped quote inside
    // The secret sits in turn where a number, an object, a nested number and an array element are
    // expected.
    const std::string answers[] = {
        R"({"access_token": "x", "refresh_token": "y", "expires_at": ")" + secret + R"("})",
        R"({"access_token": "x", "refresh_token": "y", "expires_at": 1, "athlete": ")" + secret + R"("})",
        R"({"access_token": "x", "refresh_token": "y", "expires_at": 1, "athlete": {"id": ")" + secret + R"("}})",
        R"(["a", "r", ")" + secret + R"("])",
    };
    for (const auto& a : answers) {
        auto r = read_token_response(a);
        ASSERT_FALSE(r) << a;
        const auto text = r.error().to_string();
        EXPECT_EQ(text.find("tok_7f3a"), std::string::npos) << text;
        EXPECT_NE(text.find("string \"<redacted>\""), std::string::npos) << text;
        // Redaction must leave the position in the full text, as that is what remains for finding
        // the fault.
        EXPECT_NE(text.find(" at line 1 column "), std::string::npos) << text;
    }
    auto stored = read_stored_tokens(R"({"access_token": "x", "refresh_token": "y", "expires_at": 1,
                                        "athlete_id": ")" +
                                     secret + R"("})");
    ASSERT_FALSE(stored);
    EXPECT_EQ(stored.error().message, "invalid type: string \"<redacted>\", expected i64");
    EXPECT_EQ(stored.error().line, 2u);
}

TEST(TokenRecords, RedactionKeepsTheRestOfTheMessage) {
    // The second case needs a scan that knows escapes: `\"` belongs to the value, while the quote
    // after `\\` ends it. An empty value is replaced too, and an unterminated one is replaced up
    // to the end with no closing quote added.
    const ErrorCase cases[] = {
        {R"(invalid type: string "abc", expected i64)", R"(invalid type: string "<redacted>", expected i64)"},
        {R"(invalid type: string "a\"b\\", expected f32)", R"(invalid type: string "<redacted>", expected f32)"},
        {R"(invalid type: string "", expected u8)", R"(invalid type: string "<redacted>", expected u8)"},
        {"missing field `athlete`", "missing field `athlete`"},
        {R"(x string "unterminated)", R"(x string "<redacted>)"},
    };
    for (const auto& c : cases) EXPECT_EQ(redact_string_values(c.text), c.message) << c.text;
}

TEST(Athlete, NumbersAndOptionalFields) {
    const std::string head = R"({"id": 1, "firstname": "A", "lastname": "B")";
    // 70000 exceeds the u16 maximum of 65535 and -1 lies below zero, so both are invalid values;
    // 250.0 is refused by type although it is a whole number. Null is fine for optional fields but
    // not for a name.
    const ErrorCase cases[] = {
        {head + R"(, "ftp": null, "profile": null})", "ok"},
        {head + R"(, "ftp": 70000})", "invalid value: integer `70000`, expected u16"},
        {head + R"(, "ftp": -1})", "invalid value: integer `-1`, expected u16"},
        {head + R"(, "ftp": 250.0})", "invalid type: floating point `250.0`, expected u16"},
        {R"({"id": 1, "firstname": null, "lastname": "B"})", "invalid type: null, expected a string"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_message<Athlete>(c.text), c.message) << c.text;

    auto plain = read_athlete(head + R"(, "ftp": null})");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->ftp || plain->weight || plain->profile);
    // By position the null is the profile, followed by ftp and weight; the integer 72 is accepted
    // for the float weight.
    auto arr = read_athlete(R"([1, "A", "B", null, 250, 72])");
    ASSERT_TRUE(arr);
    EXPECT_EQ(arr->ftp, 250);
    EXPECT_EQ(arr->weight, 72.0F);
}

TEST(AthleteZones, ZonesListAndErrors) {
    // The `power` object is not checked, so a string as its zones still reads. In `heart_rate` the
    // list is required but may be empty, and one bad element fails the whole read.
    const ErrorCase cases[] = {
        {R"({"power": {"zones": "x"}})", "ok"},
        {R"({"heart_rate": {"zones": []}})", "ok"},
        {R"({"heart_rate": {"custom_zones": true}})", "missing field `zones`"},
        {R"({"heart_rate": {"zones": null}})", "invalid type: null, expected a sequence"},
        {R"({"heart_rate": {"zones": [{"min": 0, "max": -1}, {"min": 1.5, "max": 2}]}})",
         "invalid type: floating point `1.5`, expected i32"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_message<AthleteZones>(c.text), c.message) << c.text;

    auto none = read_athlete_zones("{}");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->heart_rate);
    auto zones = read_athlete_zones(R"({"heart_rate": {"zones": [{"min": 0, "max": -1}]}})");
    ASSERT_TRUE(zones);
    EXPECT_FALSE(zones->heart_rate->custom_zones);
    // A maximum of -1 is kept as read, not turned into an empty value or an error.
    EXPECT_EQ(zones->heart_rate->zones, (std::vector<HrZoneRange>{{0, -1}}));
}

}  // namespace
}  // namespace corvanta::strava
