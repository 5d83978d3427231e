// Building every profile of a 10-hour 1 Hz ride, and sampling each one per frame.
#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "../allocation_counter.h"
#include "telemetry/profiles/display_averaging.h"
#include "telemetry/profiles/elevation_summary_profile.h"
#include "telemetry/profiles/grade_profile.h"
#include "telemetry/profiles/lap_profile.h"
#include "telemetry/profiles/pace_profile.h"
#include "telemetry/profiles/section_stats_profile.h"
#include "telemetry/profiles/splits_profile.h"
#include "telemetry/profiles/training_stress_profile.h"
#include "telemetry/profiles/wbal_profile.h"
#include "telemetry/profiles/zone_profile.h"
#include "telemetry/track_manager.h"

namespace {

using namespace corvanta::telemetry;

// Also sets the number of laps and the time at which bench_query starts over.
constexpr std::size_t ride_seconds = 10 * 3600;

// Builds the ride from formulas and a fixed seed, so every run measures the same input. Both ends
// are included, seconds 0 to 36,000, which makes 36,001 points; hence the one extra in the
// reserve.
TelemetryTrack ten_hour_ride() {
    const UtcTime start{std::chrono::sys_days{std::chrono::year{2024} / 5 / 1}};
    std::vector<TelemetryPoint> points;
    points.reserve(ride_seconds + 1);
    std::uint32_t rng = 12345;
    double distance = 0.0;
    std::vector<LapRecord> laps;
    for (std::size_t i = 0; i <= ride_seconds; ++i) {
        // Linear congruential step that relies on unsigned 32-bit wrap-around. One draw per point
        // feeds speed, elevation, power, heart rate and cadence, so their noise is correlated.
        rng = rng * 1664525U + 1013904223U;
        const double t = static_cast<double>(i);
        TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        // Stays between 5.0 and 11.99, so the distance summed from it grows at every point. The
        // first point already holds one second's travel, not zero.
        const double speed = 8.0 + 3.0 * std::sin(t / 300.0) + static_cast<double>(rng % 100) / 100.0;
        distance += speed;
        p.speed_mps = speed;
        p.distance_m = distance;
        p.elevation_m = 300.0 + 150.0 * std::sin(t / 1800.0) + static_cast<double>(rng % 7) * 0.1;
        // Zero for the first 30 seconds of every ten minutes, else 150 to 349, so the training
        // stress options about zeros have some to act on.
        p.power_w = static_cast<std::uint16_t>(i % 600 < 30 ? 0 : 150 + rng % 200);
        p.heart_rate_bpm = static_cast<std::uint8_t>(120 + rng % 50);
        p.cadence_rpm = static_cast<std::uint8_t>(80 + rng % 20);
        p.motorsport = MotorsportTelemetry{};
        // Integer division, counted from 1: second 179 is in lap 1, second 180 in lap 2. The point
        // at 36,000 gets 201, while the records below end at 200.
        p.motorsport->lap_number = static_cast<std::uint16_t>(i / 180 + 1);  // 3-minute laps
        points.push_back(p);
    }
    // Gives 36,000 / 180 = 200 records. The first and third inner values vary with the lap: lap 1
    // gets 61, 59, 60 and lap 2 gets 62, 59, 61.
    for (std::uint16_t lap = 1; lap <= ride_seconds / 180; ++lap) {
        laps.push_back(LapRecord{{60.0 + lap % 3, 59.0, 61.0 - lap % 2}, 180.0, lap, true});
    }
    TelemetryTrack track;
    track.points = std::move(points);
    track.start_time = start;
    track.end_time = start + std::chrono::seconds(ride_seconds);
    track.lap_timing = LapTiming{};
    track.lap_timing->laps = std::move(laps);
    return track;
}

// Built on the first call and kept until the process exits, so the reference stays valid and all
// profiles read the same ride.
const TelemetryTrack& ride() {
    static const TelemetryTrack track = ten_hour_ride();
    return track;
}

// Holds the same ride as its one track, for the display averaging builder, which takes a manager
// and not a track.
const TrackManager& manager() {
    static const TrackManager m = [] {
        TrackManager tm;
        tm.add_track(TelemetryTrackEntry::create(ride(), ProjectTelemetryTrackSource{}));
        return tm;
    }();
    return m;
}

// Fields not set here keep their defaults; BM_BuildAll alters its own copy to get the other
// variants.
TrainingStressParams tss_params() {
    TrainingStressParams p;
    p.has_ftp = true;
    p.ftp_w = 250.0F;
    return p;
}

template <typename F>
void bench_build(benchmark::State& state, F build) {
    // Forces both statics into being before the loop; otherwise the first iteration would also pay
    // for generating the ride. The built profile is a temporary destroyed inside the iteration, so
    // the time covers building and freeing it.
    ride();
    manager();
    for (auto _ : state) benchmark::DoNotOptimize(build());
}

void BM_BuildDisplayAveraging(benchmark::State& s) {
    bench_build(s, [] { return display_averaging::build_per_second_samples(manager()); });
}
void BM_BuildLap(benchmark::State& s) {
    bench_build(s, [] { return LapProfile::build(ride()); });
}
void BM_BuildSectionStats(benchmark::State& s) {
    bench_build(s, [] { return SectionStatsProfile::build(ride()); });
}
void BM_BuildTrainingStress(benchmark::State& s) {
    bench_build(s, [] { return TrainingStressProfile::build(ride(), tss_params()); });
}
void BM_BuildWbal(benchmark::State& s) {
    bench_build(s, [] { return WbalProfile::build(ride(), 20000.0F, 250.0F); });
}
void BM_BuildElevationSummary(benchmark::State& s) {
    bench_build(s, [] { return ElevationSummaryProfile::build(ride()); });
}
void BM_BuildGrade(benchmark::State& s) {
    bench_build(s, [] { return GradeProfile::build(ride()); });
}
void BM_BuildPace(benchmark::State& s) {
    bench_build(s, [] { return PaceProfile::build(ride()); });
}
void BM_BuildSplits(benchmark::State& s) {
    bench_build(s, [] { return SplitsProfile::build(ride()); });
}
void BM_BuildZones(benchmark::State& s) {
    bench_build(s, [] { return ZoneProfile::build(ride(), 250.0F); });
}

// Everything the edit handlers rebuild after a track change, the three training stress
// variants included.
void BM_BuildAll(benchmark::State& state) {
    ride();
    manager();
    for (auto _ : state) {
        benchmark::DoNotOptimize(display_averaging::build_per_second_samples(manager()));
        benchmark::DoNotOptimize(LapProfile::build(ride()));
        benchmark::DoNotOptimize(SectionStatsProfile::build(ride()));
        // Made anew in each iteration because the lines below change it: first with FTP, then
        // without it and with both zero flags on, then with both off. Declared outside the loop,
        // it would start the second iteration in the last variant.
        auto p = tss_params();
        benchmark::DoNotOptimize(TrainingStressProfile::build(ride(), p));
        p.has_ftp = false;
        p.include_zeros_in_average = p.include_zeros_in_np = true;
        benchmark::DoNotOptimize(TrainingStressProfile::build(ride(), p));
        p.include_zeros_in_average = p.include_zeros_in_np = false;
        benchmark::DoNotOptimize(TrainingStressProfile::build(ride(), p));
        benchmark::DoNotOptimize(WbalProfile::build(ride(), 20000.0F, 250.0F));
        benchmark::DoNotOptimize(ElevationSummaryProfile::build(ride()));
        benchmark::DoNotOptimize(GradeProfile::build(ride()));
        benchmark::DoNotOptimize(PaceProfile::build(ride()));
        benchmark::DoNotOptimize(SplitsProfile::build(ride()));
        benchmark::DoNotOptimize(ZoneProfile::build(ride(), 250.0F));
    }
}

// One query per frame at 30 fps across the ride; reports allocations per query.
template <typename Q>
void bench_query(benchmark::State& state, Q query) {
    double t = 0.0;
    // Read after the caller has built its profile, which keeps the allocations of that build out
    // of the figure.
    const std::uint64_t before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(query(t));
        t += 1.0 / 30.0;
        // One pass is about 36,000 x 30 = 1,080,000 queries; a longer run starts over, so t never
        // goes past the end of the ride.
        if (t > static_cast<double>(ride_seconds)) t = 0.0;
    }
    // Divided by the iterations here, so rare allocations show as a fraction: 5 in 1,000 queries
    // give 0.005.
    state.counters["allocs_per_query"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}

void BM_QueryDisplayAveraging(benchmark::State& s) {
    // The library may call a benchmark function several times while it settles on an iteration
    // count; the static limits the build to the first call. It also lets the lambda use the series
    // without a capture. The same holds for the profiles below.
    static const auto series = display_averaging::build_per_second_samples(manager());
    bench_query(s, [](double t) {
        return display_averaging::averaged_power_and_heart_rate(series, t, DisplayAveragingWindow::Seconds30, false, 0.0,
                                                                DisplayAveragingWindow::Seconds3, true, 100.0);
    });
}
void BM_QueryDisplayAveragingHistory(benchmark::State& s) {
    static const auto series = display_averaging::build_per_second_samples(manager());
    bench_query(s, [](double t) {
        return display_averaging::averaged_series(series.samples, t, DisplayAveragingWindow::Seconds10, false, 0.0,
                                                  display_averaging::AveragingChannel::Power);
    });
}
void BM_QueryLapStateInto(benchmark::State& s) {
    static const auto profile = LapProfile::build(ride());
    // One state serves the whole run, so storage gained in one query is there for the next. It is
    // a local, which is why the lambda below captures by reference.
    LapState state;
    profile.state_into(0.0, state);
    // Warm the lists to their largest size so reuse never grows them.
    profile.state_into(static_cast<double>(ride_seconds) - 1.0, state);
    bench_query(s, [&](double t) { return profile.state_into(t, state); });
}
void BM_QuerySectionStats(benchmark::State& s) {
    static const auto profile = SectionStatsProfile::build(ride());
    bench_query(s, [](double t) { return profile.stats_at(t, 0, 0); });
}
void BM_QueryTrainingStress(benchmark::State& s) {
    static const auto profile = TrainingStressProfile::build(ride(), tss_params());
    bench_query(s, [](double t) { return profile.sample_at(t); });
}
void BM_QueryWbal(benchmark::State& s) {
    // Same parameters as in BM_BuildWbal, so the profile queried is the one whose build is timed.
    static const auto profile = WbalProfile::build(ride(), 20000.0F, 250.0F);
    bench_query(s, [](double t) { return profile.sample_at(t); });
}
void BM_QueryElevationSummary(benchmark::State& s) {
    static const auto profile = ElevationSummaryProfile::build(ride());
    bench_query(s, [](double t) { return profile.sample_at(t); });
}
void BM_QueryGrade(benchmark::State& s) {
    static const auto profile = GradeProfile::build(ride());
    bench_query(s, [](double t) { return profile.sample_at(t); });
}
void BM_QueryPace(benchmark::State& s) {
    static const auto profile = PaceProfile::build(ride());
    bench_query(s, [](double t) { return profile.sample_at(t); });
}
void BM_QuerySplits(benchmark::State& s) {
    static const auto profile = SplitsProfile::build(ride());
    bench_query(s, [](double t) { return profile.splits_at(t, false); });
}
void BM_QueryZones(benchmark::State& s) {
    static const auto profile = ZoneProfile::build(ride(), 250.0F);
    bench_query(s, [](double t) { return profile.sample_at(t); });
}

}  // namespace

// Benchmarks run in the order registered here. Builds are reported in milliseconds; the queries
// set no unit and get the library's default, nanoseconds.
BENCHMARK(BM_BuildAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildDisplayAveraging)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildSectionStats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildTrainingStress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildWbal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildElevationSummary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildGrade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildSplits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildZones)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryDisplayAveraging);
BENCHMARK(BM_QueryDisplayAveragingHistory);
BENCHMARK(BM_QueryLapStateInto);
BENCHMARK(BM_QuerySectionStats);
BENCHMARK(BM_QueryTrainingStress);
BENCHMARK(BM_QueryWbal);
BENCHMARK(BM_QueryElevationSummary);
BENCHMARK(BM_QueryGrade);
BENCHMARK(BM_QueryPace);
BENCHMARK(BM_QuerySplits);
BENCHMARK(BM_QueryZones);
