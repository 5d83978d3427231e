// Parsing a 10-hour 1 Hz ride (36,000 samples with position, altitude, speed, heart rate,
// cadence, power and temperature) as FIT and as GPX with extensions, a logger's GPX of small
// points and an hour of 30 fps drone subtitles, from memory.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>

#include "telemetry/importers/dji_srt.h"
#include "telemetry/importers/export.h"
#include "telemetry/importers/fit_encoder.h"
#include "telemetry/importers/fit_parser.h"
#include "telemetry/importers/fit_profile.h"
#include "telemetry/importers/gpx_parser.h"
#include "telemetry/importers/xml_events.h"

namespace corvanta::telemetry {
namespace {

// Ten hours at one sample a second. The GPX text below prints i / 3600 as the hour, so more than
// 86,400 samples would run past hour 23.
constexpr int kSamples = 36'000;

// `backward_steps` samples a third and two thirds of the way in go one second back in time.
std::string make_fit_ride(bool backward_steps) {
    namespace bt = fit::base_type;
    test::FitEncoder e;
    // Defines local message 0 as ten fields, each with a number, a size in bytes and a base type.
    // The values passed to e.data pair with them by position, so the two lists must keep the same
    // order, count and widths.
    e.define(0, fit::mesg_num::kRecord,
             {{253, 4, bt::kUInt32},
              {0, 4, bt::kSInt32},
              {1, 4, bt::kSInt32},
              {78, 4, bt::kUInt32},
              {73, 4, bt::kUInt32},
              {5, 4, bt::kUInt32},
              {3, 1, bt::kUInt8},
              {4, 1, bt::kUInt8},
              {7, 2, bt::kUInt16},
              {13, 1, bt::kSInt8}});
    for (int i = 0; i < kSamples; ++i) {
        const double lat = 45.0 + 0.00005 * i, lon = 7.0 + 0.00003 * std::sin(i / 300.0);
        // Marks samples 12,000 and 24,000. Subtracting 2 turns 12,000 into 11,998, one second
        // before the 11,999 just written; subtracting 1 would only repeat that time.
        const bool back = backward_steps && (i == kSamples / 3 || i == 2 * kSamples / 3);
        // Values are stored in the format's integer units. Angles map 180 degrees to 2^31, so 45
        // degrees becomes 536,870,912. Altitude is shifted by 500 and multiplied by 5, so 200 m
        // becomes 3500. Distance grows by 800 hundredths of a metre each second, in line with a
        // speed of about 8000 mm/s.
        e.data(0, {1'000'000'000u + static_cast<std::uint32_t>(i) - (back ? 2u : 0u),
                   static_cast<std::int32_t>(lat / 180.0 * 2147483648.0), static_cast<std::int32_t>(lon / 180.0 * 2147483648.0),
                   static_cast<std::uint32_t>((500 + 200 + 50 * std::sin(i / 600.0)) * 5),
                   static_cast<std::uint32_t>(8000 + i % 500), static_cast<std::uint32_t>(i * 800),
                   static_cast<std::uint8_t>(120 + i % 50), static_cast<std::uint8_t>(80 + i % 20),
                   static_cast<std::uint16_t>(180 + i % 120), static_cast<std::int8_t>(18 + i % 5)});
    }
    return e.finish();
}

// Encoded on first use and then shared, so each benchmark reads the same bytes and takes them
// before its timed loop starts.
const std::string& fit_ride() {
    static const std::string bytes = make_fit_ride(false);
    return bytes;
}

// Made by parsing the FIT ride and writing it out as GPX, so both formats carry the same ride and
// their times can be compared. A change to the FIT reader or the GPX writer therefore changes this
// input too.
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
    // The total of bytes over all passes, from which the library reports throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_FitRide10h)->Unit(benchmark::kMillisecond);

// The same ride with two one-second steps back in time, which makes the track sort its points.
void BM_FitRide10hBackwardSteps(benchmark::State& state) {
    // Keeps its own copy of the ride, apart from fit_ride, so the ordered ride used elsewhere is
    // untouched.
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
        // Counting fields makes the callback touch every message, and the count is handed to
        // DoNotOptimize so the work is not removed. Set against BM_FitRide10h, this shows how much
        // of an import is spent after decoding.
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
        // from_points takes the vector over, so each pass needs a new copy. The copy is made
        // inside the timed loop and is part of the figure.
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
    // Runs over the same text as BM_GpxRide10h, as does the extension pass below, so each can be
    // read as a share of the full import.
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

// A logger's 1 Hz GPX of ten hours: small points (position, height and time, about 100 bytes).
const std::string& gpx_small_points() {
    static const std::string text = [] {
        std::string out =
            R"(<?xml version="1.0" encoding="UTF-8"?><gpx version="1.1" creator="logger" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>)";
        // A point takes about 96 characters, well inside the buffer. Longer markup needs a larger
        // one, because snprintf cuts the text and a cut tag would break the XML.
        char buf[160];
        for (int i = 0; i < kSamples; ++i) {
            // The time comes from the index: i = 35,999 gives 09:59:59, so the whole ride stays
            // within one day.
            std::snprintf(buf, sizeof buf,
                          "\n<trkpt lat=\"%.6f\" lon=\"%.6f\"><ele>%.1f</ele><time>2024-05-01T%02d:%02d:%02dZ</time></trkpt>",
                          45.0 + 0.00005 * i, 7.0 + 0.00003 * std::sin(i / 300.0), 500 + 50 * std::sin(i / 600.0), i / 3600,
                          i / 60 % 60, i % 60);
            out += buf;
        }
        return out + "\n</trkseg></trk></gpx>\n";
    }();
    return text;
}

void BM_GpxSmallPoints10h(benchmark::State& state) {
    const std::string& text = gpx_small_points();
    for (auto _ : state) benchmark::DoNotOptimize(gpx_parser::parse_gpx_text(text, "logger.gpx"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    // The header and closing tags are counted too, but spread over 36,000 points they hardly show.
    state.counters["bytes_per_point"] = static_cast<double>(text.size()) / kSamples;
}
BENCHMARK(BM_GpxSmallPoints10h)->Unit(benchmark::kMillisecond);

// An hour of a current drone's 30 fps subtitles: one block per frame, milliseconds on the date line.
const std::string& dji_srt_hour() {
    static const std::string text = [] {
        std::string out;
        char buf[400];
        // 30 frames x 3600 s gives 108,000 blocks.
        for (int f = 0; f < 30 * 3600; ++f) {
            // Both times are computed from the frame number, so rounding never adds up and each
            // block ends where the next begins: frame 1 runs from 33 to 66 ms, frame 2 from 66 to
            // 100. The int product would overflow after some 2.1 million frames, close to 20
            // hours.
            const int ms = f * 1000 / 30, end = (f + 1) * 1000 / 30;
            // The arguments follow the format strictly: block number, start, end, frame count,
            // date line, then position and heights. The date line uses the start time plus ten
            // hours. A block is about 300 characters, so it fits the buffer.
            std::snprintf(
                buf, sizeof buf,
                "%d\n%02d:%02d:%02d,%03d --> %02d:%02d:%02d,%03d\n<font size=\"28\">FrameCnt: %d, DiffTime: 33ms\n"
                "2024-05-01 %02d:%02d:%02d.%03d\n[iso: 100] [shutter: 1/640.0] [fnum: 2.8] [ev: 0] [color_md: default] "
                "[focal_len: 24.00] [latitude: %.6f] [longitude: %.6f] [rel_alt: %.3f abs_alt: %.3f] [ct: 5500] </font>\n\n",
                f + 1, ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000, end / 3600000, end / 60000 % 60, end / 1000 % 60,
                end % 1000, f + 1, 10 + ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000, 22.5 + f * 1e-7,
                113.9 + f * 1e-7, 30.0 + f % 100 * 0.01, 120.0 + f % 100 * 0.01);
            out += buf;
        }
        return out;
    }();
    return text;
}

void BM_DjiSrt30fpsHour(benchmark::State& state) {
    const std::string& text = dji_srt_hour();
    std::size_t points = 0;
    for (auto _ : state) {
        auto p = telemetry::dji_srt::parse_srt_points(text);
        // Kept outside the loop so the number of points from the last pass can be reported as a
        // counter.
        points = p.size();
        benchmark::DoNotOptimize(p);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_DjiSrt30fpsHour)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvanta::telemetry
