// The service thread driven through its handle against a loopback API and broker.
#include "strava/service/service.h"

#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sstream>

#include "common/log_capture.h"
#include "common/loopback_server.h"
#include "common/source_paths.h"
#include "strava/cache/caches.h"
#include "strava/client/rate_limit.h"
#include "strava/clock.h"
#include "strava/oauth/callback_server.h"
#include "strava/secret_check.h"
#include "strava/settings.h"
#include "strava/token_store.h"

namespace corvanta::strava {
namespace {

using namespace std::chrono;
using test::LoopbackServer;

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(corvanta::testing::fixtures_dir()) + "/strava/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TokenResponse tokens(std::string access = "acc-1") {
    return TokenResponse{std::move(access), "ref-1", 1'710'099'999,
                         Athlete{42, "Ana", "Ruiz", std::nullopt, std::nullopt, std::nullopt}};
}

// An activity with `n` segment efforts (segment ids id * 100 + i) over samples 10..20 of a 100-sample ride.
std::string activity_json(std::int64_t id, int n) {
    std::string efforts;
    // Only the items after the first get a comma, so n = 0 still gives a valid empty list. A
    // doubled brace is how fmt prints a single one.
    for (int i = 0; i < n; ++i)
        efforts += fmt::format(R"({}{{"segment": {{"id": {}, "name": "Climb {}", "distance": 1000.0, "average_grade": 4.5}},
                                   "start_index": 10, "end_index": 20, "elapsed_time": 300, "start_date": "2024-03-05T07:20:00Z"}})",
                               i ? "," : "", id * 100 + i, i);
    return fmt::format(R"({{"id": {}, "name": "Morning Ride", "sport_type": "Ride", "start_date": "2024-03-05T07:12:00Z",
                           "distance": 42195.3, "moving_time": 5400, "total_elevation_gain": 612.0,
                           "segment_efforts": [{}]}})",
                       id, efforts);
}

// The figures are plain so that results can be worked out by hand: sample i lies at i seconds, 10
// * i of distance and 100 + i of altitude, with a grade of 0.1 * i. The same text answers for an
// activity and for a segment.
std::string streams_json(int samples) {
    std::string time, distance, altitude, grade;
    for (int i = 0; i < samples; ++i) {
        const char* sep = i ? "," : "";
        time += fmt::format("{}{}", sep, i);
        distance += fmt::format("{}{}", sep, i * 10.0);
        altitude += fmt::format("{}{}", sep, 100.0 + i);
        grade += fmt::format("{}{}", sep, i * 0.1);
    }
    return fmt::format(R"({{"time": {{"data": [{}]}}, "distance": {{"data": [{}]}}, "altitude": {{"data": [{}]}},
                           "grade_smooth": {{"data": [{}]}}}})",
                       time, distance, altitude, grade);
}

// This ride's effort and an earlier record on activity 55.
const char* kEfforts =
    R"([{"id": 1, "activity": {"id": 100}, "elapsed_time": 320, "start_date": "2024-03-05T07:20:00Z", "average_watts": 240},
                           {"id": 2, "activity": {"id": 55}, "elapsed_time": 290, "start_date": "2024-02-01T07:20:00Z",
                            "start_index": 5, "end_index": 15}])";

// Runs the real service thread against the loopback server, which plays both the API and the token
// broker. A test first sets busy_activity or expire_first if it needs them, then calls spawn(),
// sends commands and collects the events with until(). The server's handler reads those two fields
// without a lock, so they must not change while requests may be running.
class Service : public ::testing::Test {
protected:
    // The variables carry the server's address, so they have to be in place before a test spawns
    // the service. The memory store takes the place of the platform's keyring and lets a test read
    // back what was saved.
    void SetUp() override {
        StravaRateLimit::shared().reset();
        clear_all_caches();
        token_store::set_credential_store(store);
        ::setenv(settings::kApiRootVariable, server.base().c_str(), 1);
        ::setenv(settings::kBrokerVariable, server.base().c_str(), 1);
        ::setenv(settings::kClientIdVariable, "123456", 1);
        server.respond([this](const LoopbackServer::Seen& r) { return api(r); });
    }
    void TearDown() override {
        // The service goes first, while the clock, the store and the variables it works with are
        // still in place, and so that the log check below also covers the lines of its shut-down.
        service.reset();
        set_clock_for_testing({});
        token_store::set_credential_store(nullptr);
        for (const char* v : {settings::kApiRootVariable, settings::kBrokerVariable, settings::kClientIdVariable}) ::unsetenv(v);
        // Runs after every test of the class: none of these tokens and codes may stand in a
        // captured line, whatever else the test looked at.
        testing::expect_no_secrets_logged(logs, {"acc-1", "acc-2", "ref-1", "ref-2", "the-code"});
        StravaRateLimit::shared().reset();
    }

    // A small Strava: activity 100 (20 segments), 200 (2 segments), streams, efforts, the broker.
    LoopbackServer::Reply api(const LoopbackServer::Seen& r) {
        std::vector<std::pair<std::string, std::string>> budget{{"X-RateLimit-Usage", usage(r)},
                                                                {"X-RateLimit-Limit", "600,6000"}};
        // Tested before any path: a POST is taken as a call to the broker, and its answer carries
        // no budget.
        if (r.method == "POST") return {200, fixture("broker_tokens.json"), {}};
        if (r.path == "/activities/100") return {200, activity_json(100, 20), budget};
        if (r.path == "/activities/200") return {200, activity_json(200, 2), budget};
        if (r.path.ends_with("/streams")) return {200, streams_json(100), budget};
        if (r.path.ends_with("/all_efforts")) return {200, kEfforts, budget};
        if (r.path == "/athlete/zones") return {200, fixture("zones.json"), budget};
        if (r.path == "/athlete") return {200, fixture("athlete.json"), budget};
        if (r.path == "/athlete/activities") {
            // Only the listing refuses the old token, and only while expire_first is set; with
            // "acc-2" it answers as usual.
            if (r.header("Authorization") == "Bearer acc-1" && expire_first) return {401, "{}", budget};
            return {200, fixture("activities_page.json"), budget};
        }
        return {404, "{}", budget};
    }
    // Reports 550 of 600 requests used for a path that contains busy_activity, and 10 of 600 for
    // the rest, so one chosen answer can push the service into its pause.
    std::string usage(const LoopbackServer::Seen& r) const {
        return busy_activity && r.path.find(*busy_activity) != std::string::npos ? "550,1000" : "10,100";
    }

    void spawn(ServiceOptions options = {}) {
        auto s = spawn_strava_service(std::move(options));
        ASSERT_TRUE(s);
        service = std::move(*s);
    }
    // Events until one that ends an operation (or `stop` says so).
    std::vector<StravaEvent> until(const std::function<bool(const StravaEvent&)>& stop) {
        std::vector<StravaEvent> got;
        // The 20 seconds apply to each event, not to the whole run. If none comes in that time,
        // the list ends without the event waited for, so callers look at its last entry or its
        // size.
        while (auto e = service->next_event(seconds(20))) {
            got.push_back(std::move(*e));
            if (stop(got.back())) break;
        }
        return got;
    }
    template <typename E>
    static bool is(const StravaEvent& e) {
        return std::holds_alternative<E>(e);
    }
    // Leaves out the efforts, gradient and ghost events that come in between, so that the order of
    // loading and loaded can be compared as a plain list.
    static std::vector<std::string> trace(const std::vector<StravaEvent>& events) {
        std::vector<std::string> out;
        for (const auto& e : events) {
            if (auto* v = std::get_if<event::SegmentLoading>(&e))
                out.push_back(fmt::format("loading {}", v->index));
            else if (auto* d = std::get_if<event::SegmentLoaded>(&e))
                out.push_back(fmt::format("loaded {}", d->index));
        }
        return out;
    }

    std::shared_ptr<platform::MemoryCredentialStore> store = std::make_shared<platform::MemoryCredentialStore>();
    test::LogCapture logs;
    LoopbackServer server;
    std::unique_ptr<StravaService> service;
    std::optional<std::string> busy_activity;
    bool expire_first = false;
};

TEST_F(Service, TwentySegmentsLoadInBatchesOfEight) {
    spawn();
    ASSERT_TRUE(service->load_activity(100, tokens()));
    auto events = until(is<event::SegmentsComplete>);
    ASSERT_GE(events.size(), 3u);
    auto* started = std::get_if<event::ActivityLoadStarted>(&events[0]);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->label, "Morning Ride");
    EXPECT_TRUE(is<event::ActivityLoaded>(events[1]));
    auto* found = std::get_if<event::SegmentsFound>(&events[2]);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->count, 20u);
    ASSERT_TRUE(is<event::SegmentsComplete>(events.back()));
    EXPECT_EQ(std::get<event::SegmentsComplete>(events.back()).count, 20u);

    std::vector<std::string> expected;
    // A batch announces all its segments before the first one is reported loaded, and the next
    // batch is announced only after that: loading 0 to 7, loaded 0 to 7, then loading 8 and on.
    // The last batch has the 4 left over.
    for (auto [s, e] : {std::pair{0, 8}, {8, 16}, {16, 20}}) {
        for (int i = s; i < e; ++i) expected.push_back(fmt::format("loading {}", i));
        for (int i = s; i < e; ++i) expected.push_back(fmt::format("loaded {}", i));
    }
    EXPECT_EQ(trace(events), expected);

    // Every segment: its efforts summary with the earlier record, a derived gradient and the ghost.
    std::size_t efforts = 0, gradients = 0, ghosts = 0;
    for (const auto& e : events) {
        if (auto* s = std::get_if<event::SegmentEffortsLoaded>(&e)) {
            ++efforts;
            // The record is the effort of 1 February on activity 55, earlier than this ride of 5
            // March; the ride's own 320 s is the current effort.
            EXPECT_EQ(s->summary.pr_elapsed_time, 290u);
            EXPECT_EQ(s->summary.current->average_watts, 240.0F);
        }
        gradients += is<event::SegmentGradientLoaded>(e);
        if (auto* g = std::get_if<event::SegmentGhostLoaded>(&e)) {
            ++ghosts;
            // Samples 5 to 15 of the record's streams span 15 - 5 = 10 s and 150 - 50 = 100 of
            // distance.
            EXPECT_EQ(g->ghost.total_time, 10.0F);
            EXPECT_EQ(g->ghost.total_distance, 100.0F);
        }
    }
    EXPECT_EQ(efforts, 20u);
    EXPECT_EQ(gradients, 20u);
    EXPECT_EQ(ghosts, 20u);
    // 42 fits two requests for each of the 20 segments and two more. It is a figure given ahead of
    // the work: the gradients are then derived from the ride's own streams and need no request.
    EXPECT_EQ(logs.with_message("[STRAVA LOAD] Activity loaded - 20 segments found, will make 42 total API calls").size(), 1u);
    EXPECT_EQ(logs.with_message("[STRAVA LOAD] Loading segment batch (8 API calls for 4 segments)").size(), 1u);
    EXPECT_EQ(logs.with_message("[GRADIENT] Derived from activity streams (0 API calls)").size(), 20u);
}

TEST_F(Service, LowBudgetPausesToTheNextQuarterHour) {
    system_clock::time_point t = sys_days{year{2024} / 3 / 5} + hours(10) + minutes(7) + seconds(30);
    // The clock stands still at 10:07:30. The next quarter hour, 10:15:00, is 450 s away, so the
    // expected 455 s holds 5 s on top.
    set_clock_for_testing([&t] { return t; });
    busy_activity = "/activities/100/streams";  // its answer reports 550 of 600 used
    std::vector<std::int64_t> slept;
    ServiceOptions options;
    // Takes the place of the real pause: it notes the length and returns at once, so the load goes
    // on and completes.
    options.sleep = [&](seconds s) { slept.push_back(s.count()); };
    spawn(options);
    ASSERT_TRUE(service->load_activity(100, tokens()));
    auto events = until(is<event::SegmentsComplete>);
    std::vector<std::string> warnings;
    for (const auto& e : events)
        if (auto* w = std::get_if<event::SegmentWarning>(&e)) warnings.push_back(w->message);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0], "Pausing 455 seconds to avoid Strava rate limit (550/600 requests used)");
    ASSERT_FALSE(slept.empty());
    EXPECT_EQ(slept[0], 455);
}

TEST_F(Service, ANewPickAndTheDropEndAPausedLoad) {
    busy_activity = "/activities/100/streams";
    spawn();  // the real pause: a wait that cancel and shut-down end
    ASSERT_TRUE(service->load_activity(100, tokens()));
    // The warning tells that the load has reached its pause, so the next command meets a waiting
    // service and not one still at work.
    until([](const StravaEvent& e) { return is<event::SegmentWarning>(e); });
    ASSERT_TRUE(service->load_activity(200, tokens()));
    auto second = until(is<event::SegmentsComplete>);
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(is<event::ActivityLoadCancelled>(second[0]));
    EXPECT_EQ(std::get<event::SegmentsComplete>(second.back()).activity_id, 200);
    // Segment ids are activity id * 100 + i: activity 100 has 10000 to 10019 and activity 200 has
    // 20000 and 20001, so the prefix picks out only the first ride's requests.
    for (const auto& seen : server.requests())  // activity 100's batches never ran
        EXPECT_FALSE(seen.path.starts_with("/segments/100")) << seen.path;

    ASSERT_TRUE(service->load_activity(100, tokens()));
    until([](const StravaEvent& e) { return is<event::SegmentWarning>(e); });
    // Drops the segment requests made for activity 200, so that the wider prefix checked below can
    // only match new ones.
    server.forget();
    service.reset();  // returns at once although the pause has 15 minutes to run
    for (const auto& seen : server.requests()) EXPECT_FALSE(seen.path.starts_with("/segments/")) << seen.path;
}

TEST_F(Service, ExpiredTokenIsRefreshedOnceForAListing) {
    expire_first = true;
    spawn();
    command::LoadActivities listing{1, 200, std::nullopt, std::nullopt, 2024, 3, tokens()};
    ASSERT_TRUE(service->send(listing));
    auto events = until(is<event::ActivitiesLoaded>);
    ASSERT_EQ(events.size(), 2u);
    // The new tokens are announced before the result, so a caller can hold them before it sends
    // its next command.
    ASSERT_TRUE(is<event::TokensRefreshed>(events[0]));
    EXPECT_EQ(std::get<event::TokensRefreshed>(events[0]).tokens.access_token, "acc-2");
    const auto& loaded = std::get<event::ActivitiesLoaded>(events[1]);
    EXPECT_EQ(loaded.activities.size(), 2u);
    EXPECT_EQ(loaded.month, 3u);
    auto seen = server.requests();
    std::size_t broker_calls = 0;
    for (const auto& r : seen) broker_calls += r.method == "POST";
    EXPECT_EQ(broker_calls, 1u);
    EXPECT_EQ(seen.back().header("Authorization"), "Bearer acc-2");
    auto saved = token_store::load_tokens();
    ASSERT_TRUE(saved && *saved);
    EXPECT_EQ((*saved)->access_token, "acc-2");

    // The broker hands back a token the API refuses as well: one refresh, then the failure.
    server.forget();
    server.respond([this](const LoopbackServer::Seen& r) {
        if (r.method == "POST") return LoopbackServer::Reply{200, fixture("broker_tokens.json"), {}};
        return LoopbackServer::Reply{401, "{}", {}};
    });
    // After the one refresh a second refusal ends the operation, so a broker that keeps handing
    // out refused tokens cannot cause an endless round of refreshes.
    ASSERT_TRUE(service->send(listing));
    events = until(is<event::ActivitiesLoadFailed>);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(std::get<event::ActivitiesLoadFailed>(events.back()).message, "Token expired: Access token is invalid or expired");
    broker_calls = 0;
    for (const auto& r : server.requests()) broker_calls += r.method == "POST";
    EXPECT_EQ(broker_calls, 1u);
}

TEST_F(Service, AthleteFiguresAndMaxHeartRate) {
    spawn();
    ASSERT_TRUE(service->send(command::SyncAthleteFtp{tokens()}));
    ASSERT_TRUE(service->send(command::SyncAthleteProfile{tokens()}));
    // The commands are taken in the order sent, so the FTP event comes first and the heart rate
    // ends the wait.
    auto events = until(is<event::MaxHeartRateLoaded>);
    ASSERT_EQ(events.size(), 2u);
    const auto& ftp = std::get<event::AthleteFtpLoaded>(events[0]);
    EXPECT_EQ(ftp.ftp, 250);
    EXPECT_EQ(ftp.weight_kg, 61.5F);
    EXPECT_EQ(std::get<event::MaxHeartRateLoaded>(events[1]).max_hr, 184);
}

TEST_F(Service, SignInCompletesAlthoughAnEarlierCancelIsStillRaised) {
    ServiceOptions options;
    options.sign_in.callback_timeout = seconds(10);
    // Plays the browser and the user: it takes the redirect address and the state out of the
    // sign-in address and calls back with a code. The state goes back as received, since in OAuth
    // it ties the callback to the request that started it.
    options.sign_in.open_browser = [](const std::string& url) -> Status {
        auto params = oauth::parse_query(url);
        const std::string redirect = params["redirect_uri"];
        // Port 0 in the command leaves the choice of a port to the system, so the real one has to
        // be read from the redirect address. stoi stops at the first non-digit, so a path after
        // the port is ignored.
        httplib::Client browser("127.0.0.1", std::stoi(redirect.substr(redirect.rfind(':') + 1)));
        (void)browser.Get(("/callback?code=the-code&state=" + params["state"]).c_str());
        return ok();
    };
    spawn(options);
    service->cancel();  // nothing runs: the flag stays raised
    ASSERT_TRUE(service->send(command::StartOAuth{StravaOAuthConfig{"123456", redirect_uri_for(0), 0, server.base()}}));
    auto events = until(is<event::OAuthCompleted>);
    ASSERT_EQ(events.size(), 1u);
    const auto& result = std::get<event::OAuthCompleted>(events[0]).result;
    // The result holds either tokens or an error text; the text is read only when the check fails,
    // since gtest evaluates what follows << just then.
    ASSERT_TRUE(std::holds_alternative<TokenResponse>(result)) << std::get<std::string>(result);
    EXPECT_EQ(std::get<TokenResponse>(result).access_token, "acc-2");
    EXPECT_EQ(server.requests().back().body, R"({"code":"the-code","grant_type":"authorization_code"})");
}

TEST_F(Service, ProjectSegmentsRefreshInBatchesOfFour) {
    spawn();
    std::vector<activities::EffortResponse> segments(9);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        segments[i].segment.id = 3000 + static_cast<std::int64_t>(i);
        segments[i].segment.name = fmt::format("S{}", i);
        segments[i].start_index = 10;
        segments[i].end_index = 20;
    }
    ASSERT_TRUE(service->enrich_project_segments(100, segments, tokens()));
    auto events = until(is<event::SegmentsComplete>);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(std::get<event::ActivityLoadStarted>(events[0]).label, "Project segments (9)");
    std::vector<std::string> sizes;
    for (const auto& e : logs.with_message("[PROJECT LOAD] Enriching segment batch")) sizes.push_back(e.field("batch_size"));
    EXPECT_EQ(sizes, (std::vector<std::string>{"4", "4", "1"}));
    // The caller already holds the segments, so nothing announces an activity or a count of
    // segments found.
    for (const auto& e : events) EXPECT_FALSE(is<event::ActivityLoaded>(e) || is<event::SegmentsFound>(e));
}

TEST_F(Service, SendsNeverWaitOnAFullQueue) {
    auto shared = std::make_shared<StravaService::Shared>();
    StravaService idle(shared, std::thread{});  // no thread: nothing takes the commands
    // The queue takes four commands. With no thread to empty it, the fifth send comes back with an
    // error instead of waiting.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(idle.send(command::Cancel{}));
    auto full = idle.send(command::Cancel{});
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().display(), "API error: Failed to send command: channel full");
    // The four commands are still queued here, so a closed queue is reported as closed even when
    // it is full as well.
    shared->commands.close();
    EXPECT_EQ(idle.send(command::Cancel{}).error().display(), "API error: Failed to send command: channel closed");
}

TEST(MaxHeartRate, FromTheLastZones) {
    auto zones = [](std::vector<HrZoneRange> z) { return AthleteZones{HrZonesConfig{std::nullopt, std::move(z)}}; };
    // The lower end of the last zone is taken when it is above 0: 185. When it is 0, the upper end
    // of the zone before is used: 195. With no zone before there is nothing to take, and figures
    // as high as 231 and 240 give no result rather than a capped one.
    EXPECT_EQ(max_heart_rate_from_zones(zones({{150, 170}, {185, -1}})), 185);
    EXPECT_EQ(max_heart_rate_from_zones(zones({{150, 195}, {0, -1}})), 195);
    EXPECT_EQ(max_heart_rate_from_zones(zones({{0, -1}})), std::nullopt);
    EXPECT_EQ(max_heart_rate_from_zones(zones({{150, 240}, {231, -1}})), std::nullopt);
    EXPECT_EQ(max_heart_rate_from_zones(AthleteZones{}), std::nullopt);
}

TEST(Describe, TokensNeverAppear) {
    const TokenResponse t = tokens("acc-secret");
    const std::string texts[] = {fmt::format("{}", t), describe(StravaCommand{command::LoadActivity{17, t}}),
                                 describe(StravaEvent{event::TokensRefreshed{t}}),
                                 describe(StravaEvent{event::OAuthCompleted{t, std::nullopt}})};
    for (const auto& s : texts) {
        EXPECT_EQ(s.find("acc-secret"), std::string::npos) << s;
        EXPECT_EQ(s.find("ref-1"), std::string::npos) << s;
    }
    // An empty text would pass the search above, so one description is also compared in full.
    EXPECT_EQ(texts[1], "LoadActivity { activity_id: 17 }");
}

}  // namespace
}  // namespace corvanta::strava
