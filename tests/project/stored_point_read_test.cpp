/*
 * Runs two readers of the same JSON point, read_stored_point and the record reader with
 * stored_point_spec, over one table of texts and requires equal outcomes. Each text goes through
 * read_with twice; the record reader's outcome is the reference, checked first against the verdict
 * in the table. Most texts are kWritten with one piece swapped by replaced, so a case departs from
 * the saved form in one spot. A few members are then compared with literals, since two readers
 * that agree could still both be wrong.
 */
#include "project/stored_point_read.h"

#include <gtest/gtest.h>
#include <string>

#include "core/json/record.h"
#include "project/telemetry_records.h"

namespace corvanta::project {
namespace {

// A point as a save writes it, then the next element of its list.
constexpr std::string_view kWritten = R"({
              "timestamp": "2024-05-01T06:00:01+00:00",
              "lat": 45.000101423717304,
              "lon": 6.00013,
              "ele": 1200.133333271605,
              "speed": 8.066654321673507,
              "heading": 37.3,
              "vertical_speed": -0.25,
              "hr": 121,
              "cad": 81,
              "power": 151,
              "temp": -5,
              "dist": 8.0,
              "dist_home": 1e-7,
              "grade": 2.9999958333342978
            },
            {})";

// Lists around the point that leave it the last level of the nesting allowance.
constexpr int kDeepest = json::Reader::kDepthAllowance - 2;

// Swaps only the first occurrence of from. If from is absent, find gives npos and replace throws
// std::out_of_range, so an edit to kWritten, even to the indentation some cases match, cannot
// leave a case that silently changes nothing.
std::string replaced(std::string_view from, std::string_view to) {
    std::string t(kWritten);
    return t.replace(t.find(from), from.size(), to);
}

// The defaulted comparison covers the point after a failed read too, so both readers must leave
// the same members filled when they give up.
struct Outcome {
    bool ok = false;
    std::size_t stop = 0;
    std::string error;
    telemetry::TelemetryPoint point;
    bool operator==(const Outcome&) const = default;
};

// wraps must equal the number of '[' at the front of text, as each enter() stands for one of them.
// With stored false the record reader runs, which gives the reference.
Outcome read_with(const std::string& text, int wraps, bool stored) {
    json::Reader r(text);
    for (int i = 0; i < wraps; ++i) EXPECT_TRUE(r.enter());
    Outcome o;
    o.ok = stored ? read_stored_point(r, o.point) : json::read_record(r, stored_point_spec(), o.point);
    o.stop = r.position();
    if (!o.ok) o.error = r.error().to_string();
    return o;
}

// Whatever the text, a point reads as the record reader reads it: the same members, the same
// place after it, the same error at the same place.
TEST(StoredPointRead, ReadsAsTheRecordReader) {
    // reads is the verdict expected of the record reader; the other reader is held to it through
    // the comparison of outcomes.
    struct Case {
        std::string name;
        std::string text;
        bool reads;
        int wraps = 0;
    };
    // Several cases sit on the two sides of a limit: power 65535 reads and 65536 does not,
    // temperatures -128 and 127 read while -129 and 128 do not, and kDeepest brackets read while
    // one more is refused.
    const Case cases[] = {
        {"as written", std::string(kWritten), true},
        {"on one line", R"({"timestamp":"2024-05-01T06:00:01+00:00","lat":45.5,"hr":0,"temp":127,"grade":-1E+2})", true},
        {"tabs and carriage returns between members", replaced(",\n              \"lon\"", "\t,\r\n\t\"lon\"\t"), true},
        {"empty", "{ }", true},
        {"members left out", R"({"lon": 6, "power": 65535})", true},
        {"out of order",
         replaced("\"lat\": 45.000101423717304,\n              \"lon\": 6.00013", "\"lon\": 6.00013, \"lat\": 45.1"), true},
        {"repeated", replaced("\"cad\"", "\"hr\": 3, \"cad\""), false},
        {"unknown member", replaced("\"lon\"", "\"extra\": [1, {\"a\": \"}\"}],\n\"lon\""), true},
        {"escaped key", replaced("\"lat\"", "\"l\\u0061t\""), true},
        {"null members", replaced("45.000101423717304", "null"), true},
        {"null time", replaced("\"2024-05-01T06:00:01+00:00\"", "null"), true},
        {"time in another form", replaced("06:00:01+00:00", "06:00:01.25Z"), true},
        {"text that is no time", replaced("2024-05-01T06:00:01+00:00", "yesterday"), true},
        {"time with an escape", replaced("+00:00", "\\u002B00:00"), true},
        {"time past ASCII", replaced("+00:00\"", "+00:00\xC3\xA9\""), true},
        {"time with a control character", replaced("+00:00\"", "+00:00\x01\""), false},
        {"time a number", replaced("\"2024-05-01T06:00:01+00:00\"", "5"), false},
        {"heart rate past a byte", replaced("121", "256"), false},
        {"negative heart rate", replaced("121", "-1"), false},
        {"heart rate with a fraction", replaced("121", "12.5"), false},
        {"power past 16 bits", replaced("151", "65536"), false},
        {"power of six digits", replaced("151", "123456"), false},
        {"heart rate of minus zero", replaced("121", "-0"), true},
        {"heart rate with a leading zero", replaced("121", "012"), false},
        {"heart rate with an exponent", replaced("121", "1e2"), false},
        {"temperature of minus zero", replaced("-5", "-0"), true},
        {"lowest temperature", replaced("-5", "-128"), true},
        {"temperature too low", replaced("-5", "-129"), false},
        {"temperature too high", replaced("-5", "128"), false},
        {"number out of range", replaced("6.00013", "1e999"), false},
        {"number with a leading zero", replaced("6.00013", "06"), false},
        {"number without digits", replaced("6.00013", "-x"), false},
        {"number running into a letter", replaced("6.00013", "6.0a"), false},
        {"trailing comma", replaced("2.9999958333342978", "3,"), false},
        {"members without a comma", replaced(",\n              \"lon\"", " \"lon\""), false},
        {"member without a colon", replaced("\"lon\":", "\"lon\""), false},
        {"a string for a number", replaced("6.00013", "\"6\""), false},
        {"drone block", replaced("\"grade\": 2.9999958333342978", "\"drone\": {\"horizontal_speed\": 3.5}"), true},
        {"motorsport block", replaced("\"grade\": 2.9999958333342978", "\"motorsport\": {\"lap_number\": 2}"), true},
        {"array form", R"(["2024-05-01T06:00:01+00:00", 45.5, 6.5])", true},
        {"not an object", "7", false},
        {"text ending inside", std::string(kWritten.substr(0, kWritten.find("\"hr\""))), false},
        {"text ending after a key", "{\"lat\"", false},
        {"text ending after a number", "{\"lat\": 45.1", false},
        {"at the nesting limit", std::string(kDeepest, '[') + std::string(kWritten), true, kDeepest},
        {"past the nesting limit", std::string(kDeepest + 1, '[') + std::string(kWritten), false, kDeepest + 1},
    };
    for (const auto& c : cases) {
        const Outcome general = read_with(c.text, c.wraps, false);
        // A failure here means the record reader and the table disagree; a failure of the next
        // check means the two readers do.
        EXPECT_EQ(general.ok, c.reads) << c.name << ": " << general.error;
        EXPECT_TRUE(read_with(c.text, c.wraps, true) == general) << c.name << ": " << general.error;
    }
    const Outcome written = read_with(std::string(kWritten), 0, true);
    ASSERT_TRUE(written.ok);
    // Exact equality is meant: the literal has the same digits as the text, so both must round to
    // the same double.
    EXPECT_EQ(written.point.latitude, 45.000101423717304);
    EXPECT_EQ(written.point.temperature_c, -5);
    EXPECT_EQ(written.point.distance_home_m, 1e-7);
    EXPECT_EQ(written.point.vertical_speed_mps, -0.25);
    // stop was counted in a copy of kWritten, so it indexes the original too. The comma stands
    // right after the point's closing brace, before the next element.
    EXPECT_EQ(kWritten.substr(written.stop, 1), ",");
}

}  // namespace
}  // namespace corvanta::project
