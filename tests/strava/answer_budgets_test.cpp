// Every Strava answer is measured against its endpoint's budget before it is read: crafted answers
// of a few megabytes that are too long, hold more values than the endpoint ever sends, or more
// samples in a stream than are read, each through the request the editor makes, end with the
// failure the panels word as an answer that could not be read. A refused streams answer is told
// as a read one is: its syntax and its first null sample are found without a document of it.
#include <functional>
#include <gtest/gtest.h>

#include "common/log_capture.h"
#include "common/loopback_server.h"
#include "strava/client/activities.h"
#include "strava/client/athlete.h"
#include "strava/client/rate_limit.h"
#include "strava/client/segments.h"
#include "strava/failure_words.h"

namespace corvanta::strava {
namespace {

using test::LoopbackServer;

// `n` copies of `item` between `open` and `close`, joined by commas.
std::string repeated(const std::string& open, const std::string& item, std::size_t n, const std::string& close) {
    std::string out = open;
    out.reserve(open.size() + n * (item.size() + 1) + close.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (i) out += ',';
        out += item;
    }
    return out + close;
}

class AnswerBudgets : public ::testing::Test {
protected:
    void SetUp() override { StravaRateLimit::shared().reset(); }
    void answer(std::string body) {
        server.respond([b = std::move(body)](const LoopbackServer::Seen&) { return LoopbackServer::Reply{200, b, {}}; });
    }
    StravaClient client() const { return StravaClient("t", server.base()); }
    test::LogCapture logs;
    LoopbackServer server;
};

// The failure's text, or "read" when the answer was taken.
template <typename T>
std::string outcome(const StravaResult<T>& r) {
    return r ? std::string("read") : r.error().display();
}

TEST_F(AnswerBudgets, AnAnswerOverItsEndpointsBudgetIsRefusedBeforeItIsRead) {
    namespace activities = client::activities;
    namespace segments = client::segments;
    const auto samples = [](const char* key, std::size_t n, const char* sample) {
        return repeated(std::string(R"({")") + key + R"(": {"data": [)", sample, n, "]}}");
    };
    const struct {
        const char* name;
        std::string body;
        std::function<std::string(const StravaClient&)> request;
        const char* refused;  // nullptr: read
    } cases[] = {
        {"an athlete of 5 MB", R"({"id": 1, "bio": ")" + std::string(5u << 20, 'a') + R"("})",
         [](const StravaClient& c) { return outcome(client::athlete::get_athlete(c)); },
         "the athlete answer is larger than 4194304 bytes"},
        {"an athlete of 100,001 values", repeated(R"({"id": 1, "clubs": [)", "0", 100'002, "]}"),
         [](const StravaClient& c) { return outcome(client::athlete::get_athlete(c)); },
         "the athlete answer holds more than 100000 values"},
        {"zones of 10,001 values", repeated(R"({"heart_rate": {"zones": [)", "0", 10'002, "]}})"),
         [](const StravaClient& c) { return outcome(client::athlete::get_athlete_zones(c)); },
         "the athlete zones answer holds more than 10000 values"},
        {"a page of 200,001 values", repeated("[", "0", 200'002, "]"),
         [](const StravaClient& c) { return outcome(activities::list_athlete_activities(c, 1, 200, {}, {})); },
         "the activity list answer holds more than 200000 values"},
        {"an activity of 1,000,001 values", repeated(R"({"id": 1, "laps": [)", "0", 1'000'002, "]}"),
         [](const StravaClient& c) { return outcome(activities::get_activity_with_efforts(c, 1)); },
         "the activity answer holds more than 1000000 values"},
        {"segment efforts of 9 MB", R"([{"id": 1, "name": ")" + std::string(9u << 20, 'e') + R"("}])",
         [](const StravaClient& c) { return outcome(segments::get_segment_efforts(c, 42)); },
         "the segment efforts answer is larger than 8388608 bytes"},
        {"segment efforts of 40,001 values", repeated("[", "{}", 40'002, "]"),
         [](const StravaClient& c) { return outcome(segments::get_segment_efforts(c, 42)); },
         "the segment efforts answer holds more than 40000 values"},
        {"201 segment efforts", repeated("[", R"({"id": 1, "elapsed_time": 3, "start_date": "2024-03-01T10:00:00Z"})", 201, "]"),
         [](const StravaClient& c) { return outcome(segments::get_segment_efforts(c, 42)); }, "201 efforts, at most 200"},
        {"200 segment efforts", repeated("[", R"({"id": 1, "elapsed_time": 3, "start_date": "2024-03-01T10:00:00Z"})", 200, "]"),
         [](const StravaClient& c) { return outcome(segments::get_segment_efforts(c, 42)); }, nullptr},
        {"segment streams of 3,004,097 values", samples("distance", 3'004'098, "0"),
         [](const StravaClient& c) { return outcome(segments::get_segment_streams(c, 42)); },
         "the segment streams answer holds more than 3004096 values"},
        {"a segment stream of 1,000,010 samples", samples("altitude", 1'000'010, "0"),
         [](const StravaClient& c) { return outcome(segments::get_segment_streams(c, 42)); },
         "more than 1000000 samples of altitude"},
        {"a segment stream of 1,000,001 samples", samples("grade_smooth", 1'000'001, "0"),
         [](const StravaClient& c) { return outcome(segments::get_segment_streams(c, 42)); },
         "more than 1000000 samples of grade_smooth"},
        {"a segment stream of a million samples", samples("altitude", 1'000'000, "0"),
         [](const StravaClient& c) { return outcome(segments::get_segment_streams(c, 42)); }, nullptr},
        {"an answer of 200,000 keys none of them a stream", repeated("{", R"("k": 0)", 200'000, "}"),
         [](const StravaClient& c) { return outcome(activities::get_activity_streams(c, 7)); }, nullptr},
        {"1,000,010 positions", samples("latlng", 1'000'010, "[1,2]"),
         [](const StravaClient& c) { return outcome(activities::get_activity_streams(c, 7)); },
         "more than 1000000 samples of latlng"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.body);
        const std::string said = c.request(client());
        if (!c.refused) {
            EXPECT_EQ(said, "read");
            continue;
        }
        EXPECT_EQ(said.rfind("API error: Failed to parse", 0), 0u) << said;
        EXPECT_NE(said.find("the answer costs more than is read: "), std::string::npos) << said;
        EXPECT_NE(said.find(c.refused), std::string::npos) << said;
        // The same answer comes back every time: the words say so, with what was too much.
        const std::string words = in_words(StravaError::api(said));
        EXPECT_EQ(words.rfind("Strava's answer is larger than Corvanta reads (", 0), 0u) << words;
        EXPECT_NE(words.find(c.refused), std::string::npos) << words;
        EXPECT_TRUE(words.ends_with("); a retry will not help")) << words;
    }
}

// The streams answer a typed read refuses is told from one more walk of its text, with nothing
// built: malformed text apart from a shape that does not fit, and the first null sample named in
// the log wherever it stands.
TEST_F(AnswerBudgets, ARefusedStreamsAnswerIsToldWithoutADocumentOfIt) {
    const auto ten = [](const std::string& last_time_sample, const std::string& last_position) {
        std::string body = "{";
        for (const char* name :
             {"distance", "altitude", "heartrate", "cadence", "watts", "temp", "grade_smooth", "velocity_smooth"})
            body += repeated(std::string("\"") + name + R"(": {"data": [)", "1", 2000, "]}, ");
        body += repeated(R"("latlng": {"data": [)", "[1.5,2.5]", 1999, ", " + last_position + "]}, ");
        return body + repeated(R"("time": {"data": [)", "1", 1999, ", " + last_time_sample + "], \"series_type\": \"time\"}}");
    };
    const struct {
        const char* name;
        std::string body;
        const char* said;
        const char* null_stream;  // nullptr: no null sample logged
        const char* null_index;
    } cases[] = {
        {"a null last time sample", ten("null", "[1,2]"), "API error: Failed to parse streams response: invalid type: null",
         "\"time\"", "1999"},
        {"a null in the last position", ten("1", "[0,null]"), "API error: Failed to parse streams response: invalid type: null",
         "\"latlng\"", "1999"},
        {"a text in the last position", ten("1", R"([0,"x"])"),
         "API error: Failed to parse streams response: invalid type: string \"x\"", nullptr, nullptr},
        {"a first null sample", R"({"watts": {"data": [null, 1]}})",
         "API error: Failed to parse streams response: invalid type: null", "\"watts\"", "0"},
        {"text cut off at the end", ten("1", "[1,2]").substr(0, 30000), "API error: Failed to parse response: EOF while parsing",
         nullptr, nullptr},
        {"a brace too many", ten("1", "[1,2]") + "}", "API error: Failed to parse response: trailing characters", nullptr,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture seen;
        auto r = client::activities::read_activity_streams_body(c.body, 3);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().display().rfind(c.said, 0), 0u) << r.error().display();
        const auto nulls = seen.with_message("[STRAVA API] Activity stream has a null sample; the streams are not used");
        ASSERT_EQ(nulls.size(), c.null_stream ? 1u : 0u);
        if (!c.null_stream) continue;
        EXPECT_EQ(nulls[0].field("stream"), c.null_stream);
        EXPECT_EQ(nulls[0].field("index"), c.null_index);
    }
}

}  // namespace
}  // namespace corvanta::strava
