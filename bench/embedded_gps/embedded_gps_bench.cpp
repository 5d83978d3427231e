// Embedded GPS: a one-hour MP4 with an 18 Hz GPS5 track through extract_embedded_gps, the speed
// cross-correlation of two three-hour 1 Hz tracks and of a 5-minute clip in a 4-hour ride, and
// the accuracy table of the speed sync on real-shaped rides (error percentiles per case).
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>

#include "video/clips.h"
#include "video/data_track_mp4.h"
#include "video/embedded_gps/cross_correlation.h"
#include "video/embedded_gps/embedded_gps.h"
#include "video/gpmf_builder.h"
#include "video/speed_rides.h"

namespace {

using namespace corvanta;
namespace g = test::gpmf;

std::string two_digits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

const std::string& hour_of_gpmf() {
    static const std::string path = [] {
        std::vector<std::vector<std::uint8_t>> packets;
        for (int s = 0; s < 3600; ++s) {
            const std::string gpsu = "250716" + two_digits(10 + s / 3600) + two_digits(s / 60 % 60) + two_digits(s % 60) + ".000";
            packets.push_back(g::nest("DEVC", {g::nest("STRM", {g::gps5_scale(), g::gpsf(3), g::gpsp(150), g::gpsu(gpsu),
                                                                g::gps5(18, 46.5 + s * 1e-4, 7.5)})}));
        }
        auto out = test::scratch_dir() / "hour_gpmf.mp4";
        test::write_data_tracks(out, {test::DataTrack{"gpmd", "GoPro MET", packets}}, "mp4");
        return out.string();
    }();
    return path;
}

void BM_ExtractHourOfGpmf(benchmark::State& state) {
    const auto& path = hour_of_gpmf();
    std::size_t points = 0;
    for (auto _ : state) {
        auto data = video::embedded_gps::extract_embedded_gps(path);
        points = data ? data->points.size() : 0;
        benchmark::DoNotOptimize(data);
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_ExtractHourOfGpmf)->Unit(benchmark::kMillisecond);

telemetry::TelemetryTrack three_hours(double shift) {
    std::vector<telemetry::TelemetryPoint> points(3 * 3600);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double t = static_cast<double>(i);
        points[i].timestamp = telemetry::UtcTime{} + std::chrono::hours(480000) + std::chrono::seconds(static_cast<long>(i));
        points[i].speed_mps = 8 + 3 * std::sin((t - shift) / 17.0) + 2 * std::sin((t - shift) / 5.3);
    }
    return telemetry::TelemetryTrack::from_points(std::move(points));
}

void BM_AlignSpeedThreeHours(benchmark::State& state) {
    auto video = three_hours(0), bike = three_hours(10);
    for (auto _ : state) benchmark::DoNotOptimize(video::embedded_gps::cross_correlation::align_speed(video, bike, 120));
}
BENCHMARK(BM_AlignSpeedThreeHours)->Unit(benchmark::kMillisecond);

// A 5-minute clip (10 Hz) against a 4-hour 1 Hz ride: around the UTC difference (arg 1) or, with
// the camera's clock off UTC, over the whole ride (arg 0).
void BM_AlignClipIn4HourRide(benchmark::State& state) {
    const auto speed = [](double t) { return 8 + 3 * std::sin(t / 17.0) + 2 * std::sin(t / 5.3) + std::sin(t / 61.0); };
    std::vector<telemetry::TelemetryPoint> ride(4 * 3600), clip(3000);
    const auto epoch = telemetry::UtcTime{} + std::chrono::hours(480000);
    for (std::size_t i = 0; i < ride.size(); ++i) {
        ride[i].timestamp = epoch + std::chrono::seconds(static_cast<long>(i));
        ride[i].speed_mps = speed(static_cast<double>(i));
    }
    for (std::size_t i = 0; i < clip.size(); ++i) {
        const double t = 7000.3 + 0.1 * static_cast<double>(i);
        clip[i].timestamp = epoch + std::chrono::milliseconds(std::llround(t * 1000));
        clip[i].speed_mps = speed(t);
    }
    const auto bike = telemetry::TelemetryTrack::from_points(std::move(ride));
    auto video = telemetry::TelemetryTrack::from_points(std::move(clip));
    video.start_time_unknown = state.range(0) == 0;
    double offset = 0;
    for (auto _ : state) {
        auto r = video::embedded_gps::cross_correlation::align_speed(video, bike, 120);
        offset = r ? r->offset : -1;
        benchmark::DoNotOptimize(r);
    }
    state.counters["offset_s"] = offset;
}
BENCHMARK(BM_AlignClipIn4HourRide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The accuracy table: per camera error case (the argument), every ride, clip length and place;
// the counters are the found offset's error percentiles in seconds, the lowest score of a clip
// of 2 minutes and more, and the best score of a clip of another ride. Goals: 0.2 s for 120 s
// and 300 s clips, 0.5 s for 60 s clips, another ride at most 2.5.
// With a second argument of 1 every clip starts on the bike's whole second, as when both GPS
// receivers sample at the top of each second (the table's clips start 0.37 to 0.81 s past it).
// A third argument above 1 runs that many draws of the camera's noise (the first is the table's
// own): where a clip's timing spread is near the goal, the worst of one draw is a matter of luck.
void BM_SpeedSyncAccuracy(benchmark::State& state) {
    namespace sr = test::speed_rides;
    const sr::ErrorCase& e = sr::kErrorCases[static_cast<std::size_t>(state.range(0))];
    const bool whole_seconds = state.range(1) != 0;
    const auto draws = static_cast<unsigned>(std::max<std::int64_t>(1, state.range(2)));
    struct Prepared {
        sr::Ride ride, other;
        telemetry::TelemetryTrack bike;
        unsigned seed;
    };
    static const std::vector<Prepared> rides = [] {
        std::vector<Prepared> out;
        for (const sr::RideCase& r : sr::kRides) {
            sr::Ride ride = sr::make_ride(r.hours * 3600, r.seed);
            auto bike = sr::bike_recording(ride, r.seed + 1000);
            out.push_back({std::move(ride), sr::make_ride(r.hours * 3600, r.seed + 77), std::move(bike), r.seed});
        }
        return out;
    }();
    const auto align = [](const telemetry::TelemetryTrack& clip, const telemetry::TelemetryTrack& bike) {
        return video::embedded_gps::cross_correlation::align_speed(clip, bike, 120);
    };
    std::vector<double> long_errors, minute_errors;
    double lowest_long = 1e9, other_best = 0;
    std::size_t syncs = 0;
    for (auto _ : state) {
        long_errors.clear(), minute_errors.clear();
        for (unsigned draw = 0; draw < draws; ++draw)
            for (const Prepared& p : rides)
                for (const double length : sr::kClipLengths) {
                    const unsigned seed = p.seed + 100000 * draw;
                    for (const sr::Found& f :
                         sr::sync_clips(p.ride, p.bike, e.error, length, seed, align, nullptr, whole_seconds)) {
                        if (length >= 120)
                            long_errors.push_back(std::fabs(f.error)), lowest_long = std::fmin(lowest_long, f.confidence);
                        else if (length >= 60)
                            minute_errors.push_back(std::fabs(f.error));
                        ++syncs;
                    }
                    for (const sr::Found& f :
                         sr::sync_clips(p.ride, p.bike, e.error, length, seed + 3, align, &p.other, whole_seconds))
                        other_best = std::fmax(other_best, f.confidence), ++syncs;
                }
    }
    const auto pct = [](std::vector<double> v, double q) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
    };
    state.SetLabel(std::string(e.name) + (whole_seconds ? ", on whole seconds" : "") +
                   (draws > 1 ? ", " + std::to_string(draws) + " draws" : ""));
    state.counters["long_p50_s"] = pct(long_errors, 0.5);
    state.counters["long_p90_s"] = pct(long_errors, 0.9);
    state.counters["long_p99_s"] = pct(long_errors, 0.99);
    state.counters["long_max_s"] = pct(long_errors, 1.0);
    state.counters["min_p50_s"] = pct(minute_errors, 0.5);
    state.counters["min_p90_s"] = pct(minute_errors, 0.9);
    state.counters["min_max_s"] = pct(minute_errors, 1.0);
    state.counters["long_lowest_score"] = lowest_long;
    state.counters["other_ride_best"] = other_best;
    state.counters["s_per_sync"] =
        benchmark::Counter(static_cast<double>(syncs), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpeedSyncAccuracy)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 5, 1), {0}, {1}})
    ->ArgsProduct({{1, 3, 5}, {1}, {1}})
    ->ArgsProduct({{1, 3, 5}, {0, 1}, {21}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
