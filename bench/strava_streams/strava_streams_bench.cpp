// A ten-hour ride's streams answer read and turned into a track; a 20-segment activity load
// against a loopback server with empty caches (time per request, the server's share included).
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <unistd.h>

#include "common/loopback_server.h"
#include "core/log.h"
#include "strava/cache/caches.h"
#include "strava/client/activities.h"
#include "strava/client/rate_limit.h"
#include "strava/service/background.h"
#include "strava/settings.h"
#include "strava/streams_track.h"

namespace {

using namespace corvanta;

// Turns every record down in enabled and drops whatever still reaches write, so log output adds
// nothing to the timings.
struct Quiet : log::Sink {
    bool enabled(log::Level, std::string_view) const override { return false; }
    void write(const log::Record&) override {}
};

// Both benchmarks call this first. The static local makes the setup run once per process,
// whichever of them is selected to run.
void quiet() {
    static const bool done = [] {
        log::install_sink(std::make_shared<Quiet>());
        std::string dir = (std::filesystem::temp_directory_path() / "cv-strava-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, which is why it gets dir's own buffer
        // and why dir then holds the real path. The variable changes only if the directory was
        // made, and setenv keeps its own copy of the text.
        if (::mkdtemp(dir.data())) ::setenv("XDG_STATE_HOME", dir.c_str(), 1);
        return true;
    }();
    (void)done;
}

// 36,000 one-second samples of ten streams, as the service sends them.
std::string ride_streams(int samples) {
    fmt::memory_buffer b;
    // Appends one named stream. The value callback returns finished JSON text, so a number and a
    // [lat, lon] pair go through the same code. Doubled braces are fmt's escape for a literal
    // brace.
    auto list = [&](const char* name, auto value) {
        fmt::format_to(std::back_inserter(b), R"("{}": {{"data": [)", name);
        for (int i = 0; i < samples; ++i) fmt::format_to(std::back_inserter(b), "{}{}", i ? ", " : "", value(i));
        fmt::format_to(std::back_inserter(b), R"(], "series_type": "distance", "original_size": {}, "resolution": "high"}})",
                       samples);
    };
    // The commas between streams are written by hand here, because JSON allows none after the last
    // one; a stream added to the list needs its own separator.
    b.push_back('{');
    list("time", [](int i) { return fmt::format("{}", i); });
    b.push_back(',');
    // Over 36,000 samples the position drifts from 41.9, 2.8 to about 42.37, 3.41, so it stays a
    // valid coordinate. The 14 decimals make this the bulkiest list to read.
    list("latlng", [](int i) { return fmt::format("[{:.14f}, {:.14f}]", 41.9 + i * 1.3e-5, 2.8 + i * 1.7e-5); });
    b.push_back(',');
    list("distance", [](int i) { return fmt::format("{:.6f}", i * 8.317); });
    b.push_back(',');
    // A sawtooth: it climbs from 100 to 357.57 over 600 samples, then drops back to 100.
    list("altitude", [](int i) { return fmt::format("{:.5f}", 100 + (i % 600) * 0.43); });
    b.push_back(',');
    list("heartrate", [](int i) { return fmt::format("{}", 120 + i % 50); });
    b.push_back(',');
    list("cadence", [](int i) { return fmt::format("{}", 80 + i % 20); });
    b.push_back(',');
    list("watts", [](int i) { return fmt::format("{}", 150 + i % 200); });
    b.push_back(',');
    list("temp", [](int i) { return fmt::format("{}", 18 + i % 5); });
    b.push_back(',');
    list("grade_smooth", [](int i) { return fmt::format("{:.5f}", (i % 100) * 0.13 - 5); });
    b.push_back(',');
    list("velocity_smooth", [](int i) { return fmt::format("{:.7f}", 8.3 + (i % 10) * 0.0113); });
    b.push_back('}');
    return fmt::to_string(b);
}

void BM_StreamsAnswerToTrack(benchmark::State& state) {
    quiet();
    // The text is built once outside the loop; each pass then parses it again from scratch and
    // converts the result.
    const std::string body = ride_streams(36'000);
    strava::ActivityResponse activity;
    activity.id = 1;
    activity.name = "Ten hours";
    activity.sport_type = "Ride";
    for (auto _ : state) {
        auto streams = strava::client::activities::read_activity_streams_body(body, 1);
        auto track = strava::streams_to_telemetry_track(*streams, activity);
        benchmark::DoNotOptimize(track->points.data());
    }
    state.counters["MB"] = static_cast<double>(body.size()) / 1e6;
}
BENCHMARK(BM_StreamsAnswerToTrack)->Unit(benchmark::kMillisecond);

// Gives each effort its own segment id, 500 to 519 for n = 20, so no two efforts share a segment.
// With n = 0 the effort list is an empty but valid array.
std::string activity_json(int n) {
    std::string efforts;
    for (int i = 0; i < n; ++i)
        efforts += fmt::format(R"({}{{"segment": {{"id": {}, "name": "Climb {}", "distance": 1000.0, "average_grade": 4.5}},
                                   "start_index": 0, "end_index": 0, "elapsed_time": 300, "start_date": "2024-03-05T07:20:00Z"}})",
                               i ? "," : "", 500 + i, i);
    return fmt::format(R"({{"id": 9, "name": "Ride", "sport_type": "Ride", "start_date": "2024-03-05T07:12:00Z",
                           "distance": 1.0, "moving_time": 1, "total_elevation_gain": 1.0, "segment_efforts": [{}]}})",
                       efforts);
}

void BM_TwentySegmentLoad(benchmark::State& state) {
    quiet();
    const std::string activity = activity_json(20);
    const std::string streams = ride_streams(600);
    // Every segment gets this same list: the loaded activity 9 at 320 s, and activity 55, which is
    // 30 s faster. The index range 5 to 300 lies inside the 600 samples of the streams answer.
    const std::string efforts =
        R"([{"id": 1, "activity": {"id": 9}, "elapsed_time": 320, "start_date": "2024-03-05T07:20:00Z"},
            {"id": 2, "activity": {"id": 55}, "elapsed_time": 290, "start_date": "2024-02-01T07:20:00Z", "start_index": 5, "end_index": 300}])";
    const std::string segment_streams =
        R"({"distance": {"data": [0, 10, 20]}, "altitude": {"data": [1, 2, 3]}, "grade_smooth": {"data": [1, 1, 1]}})";
    // The order of the tests matters: a path under /segments/ that ends in /all_efforts must get
    // the effort list, so that test comes before the general /segments/ one. Any other path gets
    // the activity streams. The answers are captured by reference and are declared before the
    // server, so they outlive it.
    test::LoopbackServer server([&](const test::LoopbackServer::Seen& r) -> test::LoopbackServer::Reply {
        if (r.path == "/activities/9") return {200, activity, {}};
        if (r.path.ends_with("/all_efforts")) return {200, efforts, {}};
        if (r.path.starts_with("/segments/")) return {200, segment_streams, {}};
        return {200, streams, {}};
    });
    ::setenv(strava::settings::kApiRootVariable, server.base().c_str(), 1);
    const strava::TokenResponse tokens{"bench", "bench", 0, {}};
    std::size_t requests = 0;
    double seconds_spent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Caches and the shared rate limit outlast a pass. Without these resets a later pass could
        // be answered from memory or held back by the requests of earlier ones, and the passes
        // would not be comparable.
        strava::clear_all_caches();
        strava::StravaRateLimit::shared().reset();
        // Drops the requests seen so far, so the count read after the load belongs to this pass
        // alone.
        server.forget();
        // The channel, flags and waker are made anew for each pass, so no event or cancel state
        // carries over.
        Channel<strava::StravaEvent> events;
        std::atomic<bool> cancel{false}, running{true};
        strava::Waker waker;
        const strava::service::background::LoadContext ctx{events, cancel, running, waker, {}};
        state.ResumeTiming();
        // A separate clock around the load alone, because the per-request figure below is worked
        // out here and not by the library.
        const auto t0 = std::chrono::steady_clock::now();
        auto outcome = strava::service::background::load_activity_with_efforts(9, tokens, ctx);
        seconds_spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(outcome);
        requests = server.requests().size();
    }
    // This is the count of the last pass, and the next counter multiplies it by the iterations,
    // which relies on each pass making the same number of requests. For example, 4.2 s over 10
    // passes of 42 requests gives 10 ms each.
    state.counters["requests"] = static_cast<double>(requests);
    // Wall time per request, the loopback server's share included.
    state.counters["ms_per_request"] = 1e3 * seconds_spent / static_cast<double>(state.iterations() * requests);
    ::unsetenv(strava::settings::kApiRootVariable);
}
// Real time, because the load spends much of its time waiting on sockets, which CPU time would
// leave out.
BENCHMARK(BM_TwentySegmentLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
