// Parsing a 10-hour 1 Hz ride (36,000 samples with position, altitude, speed, heart rate,
// cadence, power and temperature) as FIT and as GPX with extensions, from memory.
#include <benchmark/benchmark.h>

#include <cmath>

#include "telemetry/importers/export.h"
#include "telemetry/importers/fit_parser.h"
#include "telemetry/importers/fit_profile.h"
#include "telemetry/importers/gpx_parser.h"
#include "telemetry/importers/xml_events.h"
#include "telemetry/importers/fit_encoder.h"

namespace corvanta::telemetry {
namespace {

constexpr int kSamples = 36'000;

// `backward_steps` samples a third and two thirds of the way in go one second back in time.
std::string make_fit_ride(bool backward_steps) {
    namespace bt = fit::base_type;
    test::FitEncoder e;
    e.define(0, fit::mesg_num::kRecord,
             {{253, 4, bt::kUInt32}, {0, 4, bt::kSInt32}, {1, 4, bt::kSInt32}, {78, 4, bt::kUInt32}, {73, 4, bt::kUInt32},
              {5, 4, bt::kUInt32}, {3, 1, bt::kUInt8}, {4, 1, bt::kUInt8}, {7, 2, bt::kUInt16}, {13, 1, bt::kSInt8}});
    for (int i = 0; i < kSamples; ++i) {
        const double lat = 45.0 + 0.00005 * i, lon = 7.0 + 0.00003 * std::sin(i / 300.0);
        const bool back = backward_steps && (i == kSamples / 3 || i == 2 * kSamples / 3);
        e.data(0, {1'000'000'000u + static_cast<std::uint32_t>(i) - (back ? 2u : 0u), static_cast<std::int32_t>(lat / 180.0 * 2147483648.0),
                   static_cast<std::int32_t>(lon / 180.0 * 2147483648.0), static_cast<std::uint32_t>((500 + 200 + 50 * std::sin(i / 600.0)) * 5),
                   static_cast<std::uint32_t>(8000 + i % 500), static_cast<std::uint32_t>(i * 800),
                   static_cast<std::uint8_t>(120 + i % 50), static_cast<std::uint8_t>(80 + i % 20),
                   static_cast<std::uint16_t>(180 + i % 120), static_cast<std::int8_t>(18 + i % 5)});
    }
    return e.finish();
}

const std::string& fit_ride() {
    static const std::string bytes = make_fit_ride(false);
    return bytes;
}

const std::string& gpx_ride() {
    static const std::string text = [] {
        auto track = fit_parser::parse_fit_bytes(fit_ride(), "ride.fit");
        return *export_::write_gpx(*track);
    }();
    return text;
}

void BM_FitRide10h(benchmark::State& state) {
    const std::string& bytes = fit_ride();
    for (auto _ : state) {
        auto track = fit_parser::parse_fit_bytes(bytes, "ride.fit");
        benchmark::DoNotOptimize(track);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_FitRide10h)->Unit(benchmark::kMillisecond);

// The same ride with two one-second steps back in time, which makes the track sort its points.
void BM_FitRide10hBackwardSteps(benchmark::State& state) {
    static const std::string bytes = make_fit_ride(true);
    for (auto _ : state) {
        auto track = fit_parser::parse_fit_bytes(bytes, "ride.fit");
        benchmark::DoNotOptimize(track);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_FitRide10hBackwardSteps)->Unit(benchmark::kMillisecond);

// The protocol decoder alone (header, CRC, definitions, every field of every message).
void BM_FitDecodeOnly(benchmark::State& state) {
    const std::string& bytes = fit_ride();
    for (auto _ : state) {
        std::size_t fields = 0;
        auto r = fit::decode(bytes, [&](const fit::Message& m) { fields += m.fields.size(); });
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_FitDecodeOnly)->Unit(benchmark::kMillisecond);

// Building the track from 36,000 ready points (sorting check and motion pass).
void BM_TrackFromPoints36k(benchmark::State& state) {
    const auto track = fit_parser::parse_fit_bytes(fit_ride(), "ride.fit");
    for (auto _ : state) {
        auto points = track->points;
        benchmark::DoNotOptimize(TelemetryTrack::from_points(std::move(points)));
    }
}
BENCHMARK(BM_TrackFromPoints36k)->Unit(benchmark::kMillisecond);

void BM_GpxRide10h(benchmark::State& state) {
    const std::string& text = gpx_ride();
    for (auto _ : state) {
        auto track = gpx_parser::parse_gpx_text(text, "ride.gpx");
        benchmark::DoNotOptimize(track);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_GpxRide10h)->Unit(benchmark::kMillisecond);

// The passes of the GPX reader on their own.
void BM_GpxStrictPass(benchmark::State& state) {
    const std::string& text = gpx_ride();
    for (auto _ : state) benchmark::DoNotOptimize(gpx_parser::parse_gpx_strict(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_GpxStrictPass)->Unit(benchmark::kMillisecond);

void BM_GpxExtensionPass(benchmark::State& state) {
    const std::string& text = gpx_ride();
    for (auto _ : state) benchmark::DoNotOptimize(gpx_parser::read_extensions(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_GpxExtensionPass)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvanta::telemetry
