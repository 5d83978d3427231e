/*
 * Pins how stream records read and write as JSON, down to the exact error texts. Activity and
 * segment streams each have an answer form, with samples under "data", and a cache form, with bare
 * lists. The cases feed text through the shared helpers and compare messages, while the round
 * trips write a record and read it back. Activity answers are also read from a parsed tree, whose
 * messages and treatment of repeated keys differ from those of a direct text read.
 */
#include "strava/stream_records.h"

#include <cmath>
#include <gtest/gtest.h>

#include "test_util.h"

namespace corvanta::strava {
namespace {

using testing::ErrorCase;
using testing::pretty;
using testing::read_message;
using testing::write_text;

// An absent channel writes null and an empty one writes [], so the two stay apart. The lists here
// differ in length, as the writer doesn't require them to match.
TEST(ActivityStreams, AbsentChannelsAndNonFiniteSamplesWriteNull) {
    ActivityStreams s;
    s.time = std::vector<std::int32_t>{0, 1};
    // JSON has no NaN or infinity, so such a sample writes null in its place and the later ones
    // keep their index. Reading refuses a null sample, as the cache read errors below show, so
    // this record would not round-trip.
    s.distance = std::vector<double>{0.0, NAN, 3.5};
    s.altitude = std::vector<double>{};
    s.heartrate = std::vector<std::int32_t>{120, 121};
    s.velocity_smooth = std::vector<double>{INFINITY};
    EXPECT_EQ(write_text(s), pretty(R"({"time": [0, 1], "latlng": null, "distance": [0.0, null, 3.5],
                                        "altitude": [], "heartrate": [120, 121], "cadence": null, "watts": null,
                                        "temp": null, "grade_smooth": null, "velocity_smooth": [null]})"));
}

// The values are picked to strain the number text: a negative id, negative coordinates and a small
// exponent. Equality is exact, so each double must come back unchanged.
TEST(ActivityStreams, CacheEntryRoundTrips) {
    CachedActivityStreams e;
    e.activity_id = -3;
    e.cached_at = 1700000000;
    e.streams.latlng = std::vector<LatLng>{{45.5, 6.25}, {-33.125, 151.0}};
    e.streams.watts = std::vector<std::int32_t>{250, -1};
    e.streams.grade_smooth = std::vector<double>{0.1, 1e-7};
    auto text = write_cached_activity_streams(e);
    ASSERT_TRUE(text);
    // Pins the stored layout: a position is a nested array with latitude first, one number to a
    // line.
    EXPECT_NE(text->find("\"latlng\": [\n      [\n        45.5,\n        6.25\n      ],"), std::string::npos) << *text;
    EXPECT_EQ(read_cached_activity_streams(*text), e);
}

TEST(ActivityStreams, CacheReadErrors) {
    // Wraps a streams value in an otherwise valid entry. One case below replaces the character at
    // index 32, the 5 of cached_at, so changing this prefix means changing that index.
    auto entry = [](std::string_view streams) {
        return std::string(R"({"activity_id": 9, "cached_at": 5, "streams": )") + std::string(streams) + "}";
    };
    // 3000000000 is past 2147483647, the largest i32. An unknown key is skipped whatever it nests,
    // and the array form needs all ten channels, even when they are null.
    const ErrorCase cases[] = {
        {entry(R"({"time": [0, 1.5]})"), "invalid type: floating point `1.5`, expected i32"},
        {entry(R"({"heartrate": [3000000000]})"), "invalid value: integer `3000000000`, expected i32"},
        {entry(R"({"latlng": [[45.5]]})"), "invalid length 1, expected an array of length 2"},
        {entry(R"({"latlng": [[45.5, 6, 7]]})"), "trailing characters"},
        {entry(R"({"latlng": [45.5]})"), "invalid type: floating point `45.5`, expected an array of length 2"},
        {entry(R"({"distance": [1, null]})"), "invalid type: null, expected f64"},
        {entry(R"({"watts": null, "future": {"x": [[[]]]}})"), "ok"},
        {entry(R"([null, null, null, null, null, null, null, null, null])"),
         "invalid length 9, expected struct ActivityStreams with 10 elements"},
        {R"({"activity_id": 9, "cached_at": 5})", "missing field `streams`"},
        {entry("{}").replace(32, 1, "-1"), "invalid value: integer `-1`, expected u64"},
        {entry("{}") + " {}", "trailing characters"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_message<CachedActivityStreams>(c.text), c.message) << c.text;

    auto empty = read_cached_activity_streams(entry("{}"));
    ASSERT_TRUE(empty);
    // Absent keys read the same as null ones: every channel stays unset.
    EXPECT_EQ(empty->streams, ActivityStreams{});
}

// The activity answer read from its tree, as the client reads it.
TEST(ActivityStreamsAnswer, TreeReadingTexts) {
    // The fixtures must be valid JSON, since value() is taken without a check; only the step from
    // tree to record may fail here.
    const auto tree_message = [](std::string_view text) {
        auto r = json::read_tree<StreamsResponse>(json::parse(text).value());
        return r ? std::string("ok") : r.error().message;
    };
    auto empty = json::read_tree<StreamsResponse>(json::parse("{}").value());
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, StreamsResponse{});
    // A position with three numbers gives a length message here, where the text read says
    // "trailing characters".
    const ErrorCase cases[] = {
        {R"({"heartrate":{"data":[71.5]}})", "invalid type: floating point `71.5`, expected i32"},
        {R"({"latlng":{"data":[[1,2,3]]}})", "invalid length 3, expected fewer elements in array"},
        {R"({"latlng":{"data":[[1]]}})", "invalid length 1, expected an array of length 2"},
        {"[]", "invalid length 0, expected struct StreamsResponse with 10 elements"},
        {R"("x")", R"(invalid type: string "x", expected struct StreamsResponse)"},
        {R"({"time":null,"other":{"data":"skipped"}})", "ok"},
    };
    for (const auto& c : cases) EXPECT_EQ(tree_message(c.text), c.message) << c.text;
    // A repeated key: the tree keeps the last value, the text read refuses it.
    const char* twice = R"({"watts":null,"watts":{"data":[1]}})";
    EXPECT_EQ(json::read_tree<StreamsResponse>(json::parse(twice).value())->watts->data, std::vector<std::int32_t>{1});
    auto text = read_streams_response(twice);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message, "duplicate field `watts`");
}

TEST(SegmentStreams, ResponseKeepsOnlyItsThreeStreams) {
    auto r = read_segment_streams_response(
        R"({"distance": {"data": [0, 10.5], "series_type": "distance", "original_size": 2, "resolution": "high"},
            "altitude": null, "latlng": {"data": [[1, 2]]}})");
    ASSERT_TRUE(r) << r.error().to_string();
    // Stops the test before the dereferences below if the stream is absent.
    ASSERT_TRUE(r->distance);
    EXPECT_EQ(r->distance->data, (std::vector<double>{0.0, 10.5}));
    EXPECT_EQ(r->distance->original_size, 2);
    // One channel is null and the other has no key; both read as absent.
    EXPECT_FALSE(r->altitude || r->grade_smooth);

    // 5.0 is refused as an integer although its value is whole. The array form of a stream needs
    // all four elements.
    const ErrorCase cases[] = {
        {R"({"distance": {"series_type": "distance"}})", "missing field `data`"},
        {R"({"distance": {"data": [], "original_size": 5.0}})", "invalid type: floating point `5.0`, expected i32"},
        {R"({"grade_smooth": [[1], null, null]})", "invalid length 3, expected struct Stream with 4 elements"},
        {R"([])", "invalid length 0, expected struct SegmentStreamsResponse with 3 elements"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_message<SegmentStreamsResponse>(c.text), c.message) << c.text;
}

TEST(SegmentStreams, CacheEntryFormsAndRoundTrip) {
    // An entry reads from an object or from an array in field order. The array must hold all five
    // places, so four elements fail even though the missing one is the last.
    const ErrorCase cases[] = {
        {R"([1, null, null, null])", "invalid length 4, expected struct CachedSegmentStreams with 5 elements"},
        {R"([1, null, null, null, 0])", "ok"},
        {R"({"distance": [], "cached_at": 1})", "missing field `segment_id`"},
        {R"({"segment_id": 1, "cached_at": -1})", "invalid value: integer `-1`, expected u64"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_message<CachedSegmentStreams>(c.text), c.message) << c.text;

    // Leaves one list unset and one empty: they write as null and [], and must come back just as
    // distinct.
    CachedSegmentStreams e{12345, std::nullopt, std::vector<double>{}, std::vector<double>{1.5, -2.0}, 0};
    auto text = write_cached_segment_streams(e);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, pretty(R"({"segment_id": 12345, "distance": null, "altitude": [], "grade_smooth": [1.5, -2.0],
                               "cached_at": 0})"));
    EXPECT_EQ(read_cached_segment_streams(*text), e);
}

}  // namespace
}  // namespace corvanta::strava
