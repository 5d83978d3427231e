#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <vector>

#include "bench/machine_load.h"
#include "telemetry/admission.h"
#include "telemetry/derive_metrics.h"
#include "telemetry/track.h"
#include "telemetry/track_manager.h"

namespace {

using namespace corvanta::telemetry;

UtcTime start() { return UtcTime{std::chrono::sys_days{std::chrono::year{2024} / 5 / 1}}; }

// A raw 1 Hz recording as a reader delivers it: positions, elevation, heart rate, cadence.
std::vector<TelemetryPoint> raw_points(std::size_t n, double lat0) {
    std::vector<TelemetryPoint> pts(n);
    for (std::size_t i = 0; i < n; ++i) {
        TelemetryPoint& p = pts[i];
        p.timestamp = start() + std::chrono::seconds{static_cast<long>(i)};
        p.latitude = lat0 + static_cast<double>(i) * 5e-5;
        p.longitude = 7.0 + std::sin(static_cast<double>(i) / 300.0) * 0.01;
        p.elevation_m = 500.0 + 50.0 * std::sin(static_cast<double>(i) / 900.0);
        p.heart_rate_bpm = static_cast<std::uint8_t>(120 + i % 40);
        p.cadence_rpm = static_cast<std::uint8_t>(80 + i % 15);
    }
    return pts;
}

void BM_BuildTrackWithDerivedMetrics(benchmark::State& state) {
    const auto raw = raw_points(static_cast<std::size_t>(state.range(0)), 45.0);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TelemetryPoint> pts = raw;
        state.ResumeTiming();
        track::derive_missing_metrics(pts);
        TelemetryTrack t = TelemetryTrack::from_points(std::move(pts));
        benchmark::DoNotOptimize(t.total_distance_m);
        state.PauseTiming();
        t = TelemetryTrack{};  // free outside the timed region
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildTrackWithDerivedMetrics)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The admission step over a ride that breaks no rule (what every import and every ride kept in a
// project pays on top of its reading), and over one whose every 100th point jumps and carries a
// broken speed (what it costs to mend).
void BM_AdmitTrack(benchmark::State& state) {
    auto raw = raw_points(static_cast<std::size_t>(state.range(0)), 45.0);
    if (state.range(1) != 0)
        for (std::size_t i = 0; i < raw.size(); i += 100) {
            raw[i].latitude = *raw[i].latitude + (i / 100 % 2 ? 1.0 : -1.0);
            raw[i].speed_mps = 1e30;
        }
    track::derive_missing_metrics(raw);
    const TelemetryTrack ride = TelemetryTrack::from_points(std::move(raw));
    for (auto _ : state) {
        auto admitted = admit_track(ride, "ride");
        benchmark::DoNotOptimize(admitted);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel("load " + corvanta::bench::load_average());
}
// 36,000 and 360,000 points a second apart (the longer still south of the pole).
BENCHMARK(BM_AdmitTrack)->Args({36'000, 0})->Args({36'000, 1})->Args({360'000, 0})->Unit(benchmark::kMillisecond);

void BM_MergedPointAt(benchmark::State& state) {
    constexpr std::size_t n = 36'000;  // 10 h at 1 Hz
    TrackManager m;
    const ProjectTelemetryTrackSource src{ProjectTelemetryTrackSource::File{"bench.fit", "fit"}};
    // GPS head unit, heart-rate watch (no speed), wheel sensor track.
    auto gps = raw_points(n, 45.0);
    track::derive_missing_metrics(gps);
    m.add_track(TelemetryTrackEntry::create(TelemetryTrack::from_points(std::move(gps)), src));
    auto hr = raw_points(n, 45.0);
    for (auto& p : hr) p.latitude.reset(), p.longitude.reset();
    auto hr_entry = TelemetryTrackEntry::create(TelemetryTrack::from_points(std::move(hr)), src);
    hr_entry.offset_seconds = 3.5;
    hr_entry.drift_correction = TelemetryDriftCorrection{0, 36'000, 4};
    m.add_track(std::move(hr_entry));
    auto wheel = raw_points(n, 45.0);
    for (auto& p : wheel) p.speed_mps = 8.0;
    auto wheel_entry = TelemetryTrackEntry::create(TelemetryTrack::from_points(std::move(wheel)), src);
    wheel_entry.track.has_speed_sensor = true;
    m.add_track(std::move(wheel_entry));

    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> dist(-60.0, 36'060.0);
    std::vector<double> times(4096);
    for (double& t : times) t = dist(rng);
    std::size_t i = 0;
    for (auto _ : state) {
        auto p = m.merged_point_at(times[i++ & 4095]);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_MergedPointAt)->Unit(benchmark::kNanosecond);

}  // namespace
