// Activity streams, segment requests and the cut of segment streams out of an activity.
#include <gtest/gtest.h>

#include "common/log_capture.h"
#include "common/loopback_server.h"
#include "strava/client/activities.h"
#include "strava/client/rate_limit.h"
#include "strava/client/segments.h"
#include "strava/failure_words.h"

namespace corvanta::strava {
namespace {

using test::LoopbackServer;

// gtest builds a new fixture object for each test, so the log capture and the loopback server
// start empty every time. StravaRateLimit::shared() outlives the fixture, which is why SetUp
// resets it: usage counted in one test would otherwise reach the next and could block its
// requests.
class Endpoints : public ::testing::Test {
protected:
    void SetUp() override { StravaRateLimit::shared().reset(); }
    // Sets a standing reply: status 200, this body and no headers, for each request until answer
    // is called again. The lambda captures by value, so the body lives on after this call has
    // returned.
    void answer(std::string body) {
        server.respond([=](const LoopbackServer::Seen&) { return LoopbackServer::Reply{200, body, {}}; });
    }
    StravaClient client() const { return StravaClient("t", server.base()); }
    test::LogCapture logs;
    LoopbackServer server;
};

TEST_F(Endpoints, StreamsAnswerKeysAreLoggedAndOnlyPresentStreamsKept) {
    // series_type is given for time and missing for distance, and both must read. The member other
    // is not a stream and not even an object, yet it must not fail the read.
    answer(R"({"time": {"data": [0, 1], "series_type": "time"}, "distance": {"data": [0.0, 4.5]}, "other": 1})");
    auto streams = client::activities::get_activity_streams(client(), 17);
    ASSERT_TRUE(streams) << streams.error().display();
    EXPECT_EQ(streams->time, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(streams->distance, (std::vector<double>{0.0, 4.5}));
    EXPECT_FALSE(streams->latlng);
    EXPECT_FALSE(streams->heartrate);
    // Pins the whole key list and its order. key_by_type=true asks for an object keyed by stream
    // name, the shape the bodies in these tests have.
    EXPECT_EQ(server.requests().at(0).target,
              "/activities/17/streams?keys=time,latlng,distance,altitude,heartrate,cadence,watts,temp,grade_smooth,"
              "velocity_smooth&key_by_type=true");
    auto keys = logs.with_message("[STRAVA API] Activity streams raw response keys");
    ASSERT_EQ(keys.size(), 1u);
    // The logged list keeps the order of the answer and includes other, so it shows what came in
    // and not what was kept.
    EXPECT_EQ(keys[0].field("returned_keys"), R"(["time", "distance", "other"])");
}

TEST_F(Endpoints, StreamsAnswersThatDoNotFitFail) {
    // Two stages fail with different texts. Valid JSON of the wrong shape gives "Failed to parse
    // streams response", while the cut-off body in the final case is not JSON at all and gives
    // "Failed to parse response". In the latlng case, column 29 is where the third number, 3,
    // stands.
    const std::pair<std::string, std::string> cases[] = {
        {"[1, 2]", "API error: Failed to parse streams response: "},
        {R"({"time": {"series_type": "time"}})", "API error: Failed to parse streams response: missing field `data`"},
        {R"({"time": {"data": [0, 1.5]}})", "API error: Failed to parse streams response: invalid type: floating point `1.5`"},
        // The typed read names the place: a third value where a position holds two.
        {R"({"latlng": {"data": [[1, 2, 3]]}})",
         "API error: Failed to parse streams response: trailing characters at line 1 column 29"},
        {R"({"time": )", "API error: Failed to parse response: "},
    };
    for (const auto& [body, prefix] : cases) {
        answer(body);
        auto r = client::activities::get_activity_streams(client(), 1);
        ASSERT_FALSE(r) << body;
        // rfind with start position 0 can match just at the beginning, so this is a prefix test;
        // the rest of the message is left open.
        EXPECT_EQ(r.error().display().rfind(prefix, 0), 0u) << r.error().display();
    }
    // Record 0 belongs to the first case, [1, 2]. An array has no keys, so the list is empty, and
    // the line is logged even though the read then fails.
    EXPECT_EQ(logs.with_message("[STRAVA API] Activity streams raw response keys").at(0).field("returned_keys"), "[]");
}

// A streams answer well inside the body cap can stand for gigabytes once each short sample is a
// track point: an answer that costs more than is read is refused before any point is made, with
// the failure the activity panel shows for an answer it cannot read.
TEST_F(Endpoints, StreamsAnswersThatCostMoreThanIsReadAreRefused) {
    // `n` samples of `sample` in each stream named.
    const auto answer_of = [](std::initializer_list<const char*> names, std::size_t n, const char* sample) {
        std::string body = "{";
        for (const char* name : names) {
            // The body starts as a single brace, so a size above 1 means a stream has already been
            // written and a comma is due.
            body += std::string(body.size() > 1 ? ", " : "") + "\"" + name + "\": {\"data\": [";
            for (std::size_t i = 0; i < n; ++i) body += i ? std::string(",") + sample : std::string(sample);
            body += "]}";
        }
        return body + "}";
    };
    // The same ten names that the streams request asks for.
    const char* all[] = {"time",    "latlng", "distance", "altitude",     "heartrate",
                         "cadence", "watts",  "temp",     "grade_smooth", "velocity_smooth"};
    const auto ten = [&](std::size_t n) {
        std::string body = "{";
        for (const char* name : all) {
            body += std::string(body.size() > 1 ? ", " : "") + "\"" + name + "\": {\"data\": [";
            // A latlng sample is a pair, the others are single numbers. The string_view makes this
            // compare characters; two const char* would compare addresses.
            const char* sample = std::string_view(name) == "latlng" ? "[1,2]" : "1";
            for (std::size_t i = 0; i < n; ++i) body += (i ? "," : "") + std::string(sample);
            body += "]}";
        }
        return body + "}";
    };
    // Each limit is reached on its own. One sample over a million trips the limit per stream. Ten
    // streams of exactly a million each pass that limit, so the refusal must come from their total
    // size as a track. Twelve million samples also exceed the limit per stream, but the expected
    // text speaks of the whole answer, so that check has to come first. The last two bodies are
    // each about 24 million bytes long.
    const struct {
        const char* name;
        std::string body;
        // When set, this text must appear both in the error and in the words shown to the user.
        const char* refused;  // nullptr: read
    } cases[] = {
        {"a million time samples", answer_of({"time"}, client::activities::kMaxStreamSamples, "0"), nullptr},
        {"one time sample more", answer_of({"time"}, client::activities::kMaxStreamSamples + 1, "0"),
         "1000001 samples of time, at most 1000000"},
        {"one heart rate sample more", answer_of({"heartrate"}, client::activities::kMaxStreamSamples + 1, "0"),
         "1000001 samples of heartrate, at most 1000000"},
        {"ten full streams", ten(client::activities::kMaxStreamSamples), "MB as a track, at most 256 MB"},
        {"twelve million short samples", answer_of({"time"}, 12'000'000, "0"), "the activity streams answer holds more than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls the body reader directly, so these large bodies need not pass through the loopback
        // server.
        auto r = client::activities::read_activity_streams_body(c.body, 5);
        if (!c.refused) {
            ASSERT_TRUE(r) << r.error().display();
            // The limit is inclusive: exactly kMaxStreamSamples samples are read, and all of them
            // are kept.
            EXPECT_EQ(r->time->size(), client::activities::kMaxStreamSamples);
            continue;
        }
        ASSERT_FALSE(r) << c.body.size() << " bytes read";
        EXPECT_EQ(
            r.error().display().rfind("API error: Failed to parse streams response: the answer costs more than is read: ", 0), 0u)
            << r.error().display();
        EXPECT_NE(r.error().display().find(c.refused), std::string::npos) << r.error().display();
        // The same answer comes back every time: the words say so, with what was too much.
        const std::string words = in_words(r.error());
        EXPECT_EQ(words.rfind("Strava's answer is larger than Corvanta reads (", 0), 0u) << words;
        EXPECT_NE(words.find(c.refused), std::string::npos) << words;
        EXPECT_TRUE(words.ends_with("); a retry will not help")) << words;
    }
    // Through the request the activity load makes.
    answer(answer_of({"time"}, client::activities::kMaxStreamSamples + 1, "0"));
    // The loop above skipped the request, so one refusal is also taken through it. The full
    // sentence is compared here, where the loop checks its start, its end and the size in it.
    auto loaded = client::activities::get_activity_streams(client(), 6);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(in_words(loaded.error()),
              "Strava's answer is larger than Corvanta reads (1000001 samples of time, at most 1000000); a retry will not help");
}

TEST_F(Endpoints, LoggedKeysAreBoundedAndEscaped) {
    // Makes 33 keys: one with a quote, one with a line break, one of 70 letters, and x0 to x29.
    // The values have odd shapes on purpose, since unknown keys must not fail the read.
    std::string many = R"({"a\"b": {"data": []}, "line\nbreak": 1, ")" + std::string(70, 'k') + R"(": 1)";
    for (int i = 0; i < 30; ++i) many += ", \"x" + std::to_string(i) + "\": 1";
    answer(many + "}");
    ASSERT_TRUE(client::activities::get_activity_streams(client(), 3));
    const std::string keys = logs.with_message("[STRAVA API] Activity streams raw response keys").at(0).field("returned_keys");
    EXPECT_EQ(keys.rfind(R"(["a\"b", "line\u000abreak", ")" + std::string(64, 'k') + R"(", "x0", )", 0), 0u) << keys;
    // Twenty keys are listed: the three special ones and x0 to x16. That leaves x17 to x29, which
    // is 13.
    EXPECT_NE(keys.find(R"("x16", ... 13 more])"), std::string::npos) << keys;
    EXPECT_EQ(keys.find('\n'), std::string::npos);
}

TEST_F(Endpoints, ANullSampleLosesTheStreamsAndIsNamedInTheLogAndTheWords) {
    const struct {
        const char* body;
        const char* stream;
        // Counted from 0 in the log, while the words count from 1: index 1 is "sample 2". In the
        // latlng case a null inside the pair makes the whole pair the null sample.
        const char* index;
        const char* words;  // what the window says
    } cases[] = {
        {R"({"time": {"data": [0, 1]}, "watts": {"data": [100, null, 120]}})", "\"watts\"", "1",
         "Strava's answer could not be read: sample 2 of its watts stream is empty. Strava sends the same answer every "
         "time, so a retry will not help"},
        {R"({"latlng": {"data": [[1, 2], [3, null]]}})", "\"latlng\"", "1",
         "Strava's answer could not be read: sample 2 of its latlng stream is empty. Strava sends the same answer every "
         "time, so a retry will not help"},
        // A stream of a name no activity has is not named.
        {R"({"x\u0007y": {"data": [null]}, "watts": {"data": [null]}})", "\"x\\u0007y\"", "0",
         "Strava's answer could not be read: sample 1 of a stream is empty. Strava sends the same answer every time, so "
         "a retry will not help"},
    };
    // Log records pile up over the cases of this test, so the expected count grows by one per case
    // and back() is the newest record.
    std::size_t seen = 0;
    for (const auto& c : cases) {
        answer(c.body);
        auto r = client::activities::get_activity_streams(client(), 9);
        ASSERT_FALSE(r) << c.body;
        EXPECT_EQ(r.error().display().rfind("API error: Failed to parse streams response: invalid type: null", 0), 0u)
            << r.error().display();
        auto lines = logs.with_message("[STRAVA API] Activity stream has a null sample; the streams are not used");
        ASSERT_EQ(lines.size(), ++seen) << c.body;
        // The logged name is in quotes and escaped. In the third case both streams hold a null,
        // and the one that stands first in the answer is reported.
        EXPECT_EQ(lines.back().field("stream"), c.stream);
        EXPECT_EQ(lines.back().field("index"), c.index);
        EXPECT_EQ(in_words(r.error()), c.words);
    }
}

TEST_F(Endpoints, SegmentEffortsAndStreams) {
    EXPECT_EQ(client::segments::efforts_endpoint(42), "/segments/42/all_efforts?per_page=200");
    EXPECT_EQ(client::segments::streams_endpoint(42),
              "/segments/42/streams?keys=distance,altitude,grade_smooth&key_by_type=true");

    // The second effort has neither activity nor average_watts. It must still be read, with
    // activity_id empty, and must not drop out of the list.
    answer(R"([{"id": 5, "activity": {"id": 77}, "elapsed_time": 300, "start_date": "2024-03-01T10:00:00Z", "average_watts": 250},
               {"id": 6, "elapsed_time": 310, "start_date": "2024-03-02T10:00:00Z"}])");
    auto efforts = client::segments::get_segment_efforts(client(), 42);
    ASSERT_TRUE(efforts) << efforts.error().display();
    ASSERT_EQ(efforts->size(), 2u);
    EXPECT_EQ((*efforts)[0].effort_id, 5);
    EXPECT_EQ((*efforts)[0].activity_id, 77);
    EXPECT_EQ((*efforts)[0].average_watts, 250.0F);
    EXPECT_EQ((*efforts)[1].effort_id, 6);
    EXPECT_FALSE((*efforts)[1].activity_id);

    // A single effort object where a list is expected is a parse failure, not a list of one.
    answer(R"({"id": 5})");
    auto not_list = client::segments::get_segment_efforts(client(), 42);
    ASSERT_FALSE(not_list);
    EXPECT_EQ(not_list.error().display().rfind("API error: Failed to parse response: ", 0), 0u);

    // A stream missing from the answer stays empty and does not fail the read, as with activity
    // streams.
    answer(R"({"distance": {"data": [0, 10]}, "altitude": {"data": [100, 101]}})");
    auto streams = client::segments::get_segment_streams(client(), 42);
    ASSERT_TRUE(streams);
    EXPECT_EQ(streams->altitude, (std::vector<double>{100, 101}));
    EXPECT_FALSE(streams->grade_smooth);
}

TEST(SegmentStreamsCut, TakesTheEffortsSamplesInclusive) {
    ActivityStreams a;
    a.distance.emplace();
    a.altitude.emplace();
    a.grade_smooth.emplace();
    // The values tell the index: altitude is 100 plus the index and distance is ten times it. A
    // cut of 10 to 20 must thus start at altitude 110, end at distance 200 and hold 11 samples.
    for (int i = 0; i < 100; ++i) {
        a.distance->push_back(i * 10.0);
        a.altitude->push_back(100.0 + i);
        a.grade_smooth->push_back(i * 0.1);
    }
    auto cut = segment_streams_from_activity(a, 10, 20);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->altitude->size(), 11u);
    EXPECT_EQ(cut->altitude->front(), 110.0);
    EXPECT_EQ(cut->distance->back(), 200.0);
    EXPECT_EQ(segment_streams_from_activity(a, 0, 5)->grade_smooth->size(), 6u);
    // No cut is made when the end is not after the start (20-20, 21-20, 0-0) or when it lies past
    // the last sample: with 100 samples the highest index is 99.
    for (auto [s, e] : {std::pair{20u, 20u}, {21u, 20u}, {10u, 100u}, {0u, 0u}})
        EXPECT_FALSE(segment_streams_from_activity(a, s, e)) << s << "-" << e;

    ActivityStreams short_distance = a;
    // Distance now ends at index 14, before the cut's end at 20. The stream is left out whole, not
    // shortened to samples 10 to 14, while the two full streams are still cut.
    short_distance.distance->resize(15);
    auto partial = segment_streams_from_activity(short_distance, 10, 20);
    ASSERT_TRUE(partial);
    EXPECT_FALSE(partial->distance);
    EXPECT_TRUE(partial->altitude && partial->grade_smooth);

    ActivityStreams no_height;
    no_height.distance = a.distance;
    // Distance covers the range, but with neither altitude nor grade beside it there is no cut at
    // all.
    EXPECT_FALSE(segment_streams_from_activity(no_height, 10, 20));
}

}  // namespace
}  // namespace corvanta::strava
