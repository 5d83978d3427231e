#pragma once
// A small Strava on 127.0.0.1 for the editor's Strava handlers, a fake service whose channels the
// test holds, and the states the tests start from.
#include <chrono>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <thread>

#include "app/export_state/analytics_client.h"
#include "app/state/strava_session_state.h"
#include "app_editor/editor_fixtures.h"
#include "common/app_state_access.h"
#include "common/log_capture.h"
#include "common/loopback_server.h"
#include "common/recording_analytics.h"
#include "common/source_paths.h"
#include "strava/cache/caches.h"
#include "strava/client/rate_limit.h"
#include "strava/clock.h"
#include "strava/oauth/callback_server.h"
#include "strava/service/service.h"
#include "strava/settings.h"
#include "strava/token_store.h"

namespace corvanta::app::strava_testing {

namespace cs = ::corvanta::strava;
using namespace std::chrono_literals;

inline std::string fixture(const std::string& name) {
    std::ifstream in(std::string(corvanta::testing::fixtures_dir()) + "/strava/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline cs::TokenResponse tokens(std::string access = "acc-1") {
    return cs::TokenResponse{std::move(access), "ref-1", 1'710'099'999,
                             cs::Athlete{42, "Ana", "Ruiz", std::nullopt, std::nullopt, std::nullopt}};
}

// Today for the Strava side: 8 March 2024, before the fixture tokens expire.
inline std::chrono::system_clock::time_point march_8_2024() {
    using namespace std::chrono;
    return sys_days{year{2024} / 3 / 8} + hours(12);
}

// Activity 100: two segment efforts, the second starting earlier, and `more` short climbs of 2 s
// each from 25 s on; streams of `samples` seconds with positions, altitude and power.
inline std::string activity_json(std::int64_t id, std::string_view late_name = "Late Climb", int more = 0) {
    std::string extra;
    for (int i = 0; i < more; ++i)
        extra += fmt::format(R"(, {{"segment": {{"id": {}, "name": "Ramp {}", "distance": 20.0, "average_grade": 6.0,
            "climb_category": 1}}, "start_index": {}, "end_index": {}, "elapsed_time": 2,
            "start_date": "2024-03-05T07:12:{}Z"}})",
                             7100 + i, i + 1, 25 + 3 * i, 27 + 3 * i, 25 + 3 * i);
    return fmt::format(R"({{"id": {}, "name": "Morning Ride", "sport_type": "Ride", "start_date": "2024-03-05T07:12:00Z",
        "distance": 990.0, "moving_time": 99, "total_elevation_gain": 12.0,
        "segment_efforts": [
          {{"segment": {{"id": 7001, "name": "{}", "distance": 200.0, "average_grade": 4.5, "climb_category": 1}},
            "start_index": 60, "end_index": 80, "elapsed_time": 20, "start_date": "2024-03-05T07:13:00Z"}},
          {{"segment": {{"id": 7002, "name": "Early Sprint", "distance": 100.0, "average_grade": 0.5}},
            "start_index": 10, "end_index": 20, "elapsed_time": 10, "start_date": "2024-03-05T07:12:10Z"}}{}]}})",
                       id, late_name, extra);
}

inline std::string streams_json(int samples) {
    std::string time, latlng, distance, altitude, watts;
    for (int i = 0; i < samples; ++i) {
        const char* sep = i ? "," : "";
        time += fmt::format("{}{}", sep, i);
        latlng += fmt::format("{}[{:.5f},{:.5f}]", sep, 46.0 + i * 0.00009, 7.0 + i * 0.00002);
        distance += fmt::format("{}{}", sep, i * 10.0);
        altitude += fmt::format("{}{}", sep, 500.0 + i * 0.5);
        watts += fmt::format("{}{}", sep, 150 + i % 50);
    }
    return fmt::format(R"({{"time": {{"data": [{}]}}, "latlng": {{"data": [{}]}}, "distance": {{"data": [{}]}},
                           "altitude": {{"data": [{}]}}, "watts": {{"data": [{}]}}}})",
                       time, latlng, distance, altitude, watts);
}

// A listed page of `count` rides in March 2024, "Ride 0" first.
inline std::string rides_page(int count) {
    std::string out = "[";
    for (int i = 0; i < count; ++i)
        out += fmt::format(R"({}{{"id": {}, "name": "Ride {}", "sport_type": "Ride", "start_date": "2024-03-06T07:00:00Z",
            "distance": 1000.0, "moving_time": 600, "total_elevation_gain": 1.0}})",
                           i ? "," : "", 5000 + i, i);
    return out + "]";
}

using ::corvanta::testing::RecordingAnalytics;

// A service without a thread: the test reads the commands and writes the events.
struct FakeService {
    std::shared_ptr<cs::StravaService::Shared> shared = std::make_shared<cs::StravaService::Shared>();
    std::shared_ptr<cs::StravaService> service = std::make_shared<cs::StravaService>(shared, std::thread{});

    std::vector<cs::StravaCommand> commands() {
        std::vector<cs::StravaCommand> out;
        while (auto c = shared->commands.try_recv()) out.push_back(std::move(*c));
        return out;
    }
    void emit(cs::StravaEvent e) { ASSERT_TRUE(shared->events.try_send(std::move(e))); }
};

// The settings, the credential store and the clock of every Strava test.
class StravaAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The editor's test home sets HOME and XDG_*: done here, before any thread of the test
        // reads the environment (setenv beside a running getenv can crash it).
        editor_testing::test_home();
        cs::StravaRateLimit::shared().reset();
        cs::clear_all_caches();
        cs::token_store::set_credential_store(store);
        cs::set_clock_for_testing([] { return march_8_2024(); });
        ::setenv(cs::settings::kApiRootVariable, server.base().c_str(), 1);
        ::setenv(cs::settings::kBrokerVariable, server.base().c_str(), 1);
        ::setenv(cs::settings::kClientIdVariable, "123456", 1);
        server.respond([this](const test::LoopbackServer::Seen& r) { return api(r); });
    }
    void TearDown() override {
        cs::set_clock_for_testing({});
        cs::token_store::set_credential_store(nullptr);
        for (const char* v : {cs::settings::kApiRootVariable, cs::settings::kBrokerVariable, cs::settings::kClientIdVariable})
            ::unsetenv(v);
        // No log line may show a token.
        for (const auto& e : logs.events()) {
            std::string line = e.message;
            for (const auto& [k, v] : e.fields) line += " " + k + "=" + v;
            for (std::string_view secret : {"acc-1", "acc-2", "ref-1", "ref-2", "the-code"})
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
        cs::StravaRateLimit::shared().reset();
    }

    test::LoopbackServer::Reply api(const test::LoopbackServer::Seen& r) {
        if (r.method == "POST") {
            if (broker_status != 200) return {broker_status, R"({"message": "refused"})", {}};
            return {200, fixture("broker_tokens.json"), {}};
        }
        if (r.path == "/athlete/activities") {
            if (listing_status != 200) return {listing_status, R"({"message": "failed"})", {{"Retry-After", "30"}}};
            if (listing_size > 0) return {200, rides_page(listing_size), {}};
            return {200, fixture("activities_page.json"), {}};
        }
        for (const std::int64_t id : {100, 101}) {
            if (r.path == fmt::format("/activities/{}", id)) {
                if (detail_delay.count()) std::this_thread::sleep_for(detail_delay);
                if (detail_failure) return *detail_failure;
                return {200, activity_json(id, late_segment_name, more_efforts), {}};
            }
            if (r.path == fmt::format("/activities/{}/streams", id)) return {200, streams_json(stream_samples), {}};
        }
        if (r.path.ends_with("/all_efforts")) return {efforts_status, efforts_body, {}};
        if (r.path == "/activities/200/streams") return {200, streams_json(100), {}};  // an earlier ride
        if (r.path == "/athlete/zones") return {200, fixture("zones.json"), {}};
        if (r.path == "/athlete") return {200, fixture("athlete.json"), {}};
        return {404, "{}", {}};
    }

    // A real service whose browser answers the sign-in at once.
    static std::shared_ptr<cs::StravaService> real_service() {
        cs::ServiceOptions options;
        options.sleep = [](std::chrono::seconds) {};
        options.sign_in.callback_timeout = 10s;
        options.sign_in.open_browser = [](const std::string& url) -> Status {
            auto params = cs::oauth::parse_query(url);
            const std::string redirect = params["redirect_uri"];
            httplib::Client browser("127.0.0.1", std::stoi(redirect.substr(redirect.rfind(':') + 1)));
            (void)browser.Get(("/callback?code=the-code&state=" + params["state"]).c_str());
            return ok();
        };
        auto s = cs::spawn_strava_service(std::move(options));
        return s ? std::shared_ptr<cs::StravaService>(std::move(*s)) : nullptr;
    }

    // An editor state with sign-in settings on the loopback server and the given service.
    AppState state_with(std::shared_ptr<cs::StravaService> service) {
        AppState s = editor_testing::editor_state();
        s.strava.oauth_config = cs::StravaOAuthConfig{"123456", cs::redirect_uri_for(0), 0, server.base()};
        s.strava.service = std::move(service);
        ::corvanta::testing::set_export_analytics(s, analytics);
        return s;
    }
    AppState connected_with(std::shared_ptr<cs::StravaService> service) {
        AppState s = state_with(std::move(service));
        auto& c = s.strava.connection;
        c.kind = StravaConnectionKind::Connected;
        c.tokens = tokens();
        c.athlete_firstname = "Ana";
        c.athlete_lastname = "Ruiz";
        c.year = 2024;
        c.month = 3;
        return s;
    }

    std::shared_ptr<platform::MemoryCredentialStore> store = std::make_shared<platform::MemoryCredentialStore>();
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    test::LogCapture logs;
    test::LoopbackServer server;
    int listing_status = 200;
    int listing_size = 0;  // above 0: each listed page holds this many rides, else the fixture's page
    std::chrono::milliseconds detail_delay{0};
    std::optional<test::LoopbackServer::Reply> detail_failure;  // the answer to every activity's details
    int broker_status = 200;
    std::string efforts_body = "[]";  // every segment's efforts
    int efforts_status = 200;
    std::string late_segment_name = "Late Climb";  // the name riders gave activity 100's climb
    int more_efforts = 0;                          // short climbs activity 100 holds beside its two
    int stream_samples = 100;                      // samples in the streams of activities 100 and 101
};

}  // namespace corvanta::app::strava_testing
