// Embedded GPS: a one-hour MP4 with an 18 Hz GPS5 track through extract_embedded_gps, the speed
// cross-correlation of two three-hour 1 Hz tracks and of a 5-minute clip in a 4-hour ride, and
// the accuracy table of the speed sync on real-shaped rides (error percentiles per case).
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

#include "video/clips.h"
#include "video/data_track_mp4.h"
#include "video/embedded_gps/cross_correlation.h"
#include "video/embedded_gps/embedded_gps.h"
#include "video/embedded_gps/speed_likelihood.h"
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
// of 2 minutes and more, and the best score of a clip of another ride: timed where the ride's
// clips are, across the ride's start and end, and (the table's own draw) with its clock off UTC
// so that the whole ride is searched. Goals: 0.2 s for 120 s and 300 s clips, 0.5 s for 60 s
// clips, another ride at most 2.5. The rides' shape is printed beside them: the RMS of the
// speed's change a second and of the straight line's miss half-way between two seconds, m/s.
// With a second argument of 1 every clip starts on the bike's whole second, as when both GPS
// receivers sample at the top of each second (the table's clips start 0.37 to 0.81 s past it).
// A third argument above 1 runs that many draws of the camera's noise (the first is the table's
// own): where a clip's timing spread is near the goal, the worst of one draw is a matter of luck.
// A fourth argument of 1 runs the first table's rough rides instead of the real-shaped ones.
void BM_SpeedSyncAccuracy(benchmark::State& state) {
    namespace sr = test::speed_rides;
    const sr::ErrorCase& e = sr::kErrorCases[static_cast<std::size_t>(state.range(0))];
    const bool whole_seconds = state.range(1) != 0;
    const sr::Placing placing = whole_seconds ? sr::Placing::WholeSeconds : sr::Placing::Spread;
    const auto draws = static_cast<unsigned>(std::max<std::int64_t>(1, state.range(2)));
    const sr::Shape shape = state.range(3) != 0 ? sr::Shape::Rough : sr::Shape::RealShaped;
    struct Prepared {
        sr::Ride ride, other;
        telemetry::TelemetryTrack bike;
        unsigned seed;
    };
    const auto prepare = [](sr::Shape s) {
        std::vector<Prepared> out;
        for (const sr::RideCase& r : sr::kRides) {
            sr::Ride ride = sr::make_ride(r.hours * 3600, r.seed, s);
            auto bike = sr::bike_recording(ride, r.seed + 1000);
            out.push_back({std::move(ride), sr::make_ride(r.hours * 3600, r.seed + 77, s), std::move(bike), r.seed});
        }
        return out;
    };
    static const std::vector<Prepared> real_shaped = prepare(sr::Shape::RealShaped), rough = prepare(sr::Shape::Rough);
    const std::vector<Prepared>& rides = shape == sr::Shape::Rough ? rough : real_shaped;
    const auto align = [](const telemetry::TelemetryTrack& clip, const telemetry::TelemetryTrack& bike) {
        return video::embedded_gps::cross_correlation::align_speed(clip, bike, 120);
    };
    std::vector<double> long_errors, minute_errors;
    double lowest_long = 1e9, other_best = 0, other_ends_best = 0, other_anywhere_best = 0;
    std::size_t syncs = 0;
    for (auto _ : state) {
        long_errors.clear(), minute_errors.clear();
        for (unsigned draw = 0; draw < draws; ++draw)
            for (const Prepared& p : rides)
                for (const double length : sr::kClipLengths) {
                    const unsigned seed = p.seed + 100000 * draw;
                    for (const sr::Found& f : sr::sync_clips(p.ride, p.bike, e.error, length, seed, align, nullptr, placing)) {
                        if (length >= 120)
                            long_errors.push_back(std::fabs(f.error)), lowest_long = std::fmin(lowest_long, f.confidence);
                        else if (length >= 60)
                            minute_errors.push_back(std::fabs(f.error));
                        ++syncs;
                    }
                    for (const sr::Found& f : sr::sync_clips(p.ride, p.bike, e.error, length, seed + 3, align, &p.other, placing))
                        other_best = std::fmax(other_best, f.confidence), ++syncs;
                    if (draw > 0) continue;
                    for (const sr::Found& f :
                         sr::sync_clips(p.ride, p.bike, e.error, length, seed + 3, align, &p.other, sr::Placing::AcrossEnds))
                        other_ends_best = std::fmax(other_ends_best, f.confidence), ++syncs;
                    for (const sr::Found& f :
                         sr::sync_clips(p.ride, p.bike, e.error, length, seed + 3, align, &p.other, placing, true))
                        other_anywhere_best = std::fmax(other_anywhere_best, f.confidence), ++syncs;
                }
    }
    double slope_lo = 1e9, slope_hi = 0, miss_hi = 0;
    for (const Prepared& p : rides)
        for (const sr::Ride* r : {&p.ride, &p.other}) {
            const sr::Figures f = sr::figures(*r);
            slope_lo = std::fmin(slope_lo, f.slope), slope_hi = std::fmax(slope_hi, f.slope);
            miss_hi = std::fmax(miss_hi, f.half_second_miss);
        }
    const auto pct = [](std::vector<double> v, double q) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
    };
    state.SetLabel(std::string(e.name) + (whole_seconds ? ", on whole seconds" : "") +
                   (draws > 1 ? ", " + std::to_string(draws) + " draws" : "") +
                   (shape == sr::Shape::Rough ? ", rough rides" : ""));
    state.counters["long_p50_s"] = pct(long_errors, 0.5);
    state.counters["long_p90_s"] = pct(long_errors, 0.9);
    state.counters["long_p99_s"] = pct(long_errors, 0.99);
    state.counters["long_max_s"] = pct(long_errors, 1.0);
    state.counters["min_p50_s"] = pct(minute_errors, 0.5);
    state.counters["min_p90_s"] = pct(minute_errors, 0.9);
    state.counters["min_max_s"] = pct(minute_errors, 1.0);
    state.counters["long_lowest_score"] = lowest_long;
    state.counters["other_ride_best"] = other_best;
    state.counters["other_ends_best"] = other_ends_best;
    state.counters["other_anywhere_best"] = other_anywhere_best;
    state.counters["ride_slope_lo"] = slope_lo;
    state.counters["ride_slope_hi"] = slope_hi;
    state.counters["ride_half_s_miss"] = miss_hi;
    state.counters["s_per_sync"] =
        benchmark::Counter(static_cast<double>(syncs), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpeedSyncAccuracy)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 5, 1), {0}, {1}, {0}})
    ->ArgsProduct({{1, 3, 5}, {1}, {1}, {0}})
    ->ArgsProduct({{1, 2, 3, 5}, {0, 1}, {21}, {0}})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 5, 1), {0}, {1}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// What the data allow (case as the first argument, whole seconds as the second), over 21 draws of
// the camera's noise: the sync's error beside two timings that know what no sync can, each the
// likeliest lead near the truth. "model" reads both recordings with the state-space likelihood
// given the simulation's own noise figures (the ride's own movement fitted to the bike's samples
// around the clip); "truth" compares the camera's samples with the true speed curve, so only the
// camera's noise is left: the oracle of the 1 Hz goal, the sync's long-clip RMS within 1.25 times
// its own. The counters are the RMS and worst error of clips of 2 minutes and more and of 1-minute
// clips, in how many draws every long clip is within 0.2 s and every 1-minute clip within 0.5 s,
// and the sync's long-clip RMS over each oracle's.
void BM_SpeedSyncBounds(benchmark::State& state) {
    namespace sr = test::speed_rides;
    namespace sl = video::embedded_gps::speed_likelihood;
    using video::embedded_gps::cross_correlation::SpeedPair;
    const sr::ErrorCase& e = sr::kErrorCases[static_cast<std::size_t>(state.range(0))];
    const bool whole_seconds = state.range(1) != 0;
    constexpr unsigned kDraws = 21;
    const auto seconds_of = [](const telemetry::TelemetryTrack& t) {
        std::vector<SpeedPair> out;
        for (const auto& p : t.points)
            out.push_back({std::chrono::duration<double>(*p.timestamp - sr::epoch()).count(), *p.speed_mps});
        return out;
    };
    // The bike's noise is 0.1 m/s white and 0.05 m/s wandering.
    const auto noise_near = [&](const std::vector<SpeedPair>& bike, double from, double to) {
        sl::Model noise = sl::bike_model(bike, from - 300, to + 300);
        noise.bike_noise = 0.11;
        noise.camera_white = std::fmax(0.05, e.error.white), noise.camera_wander = e.error.correlated;
        noise.wander_seconds = 10, noise.scale = e.error.scale;
        return noise;
    };
    const auto likeliest = [](double reach, double step, const auto& likelihood) {
        double best = -std::numeric_limits<double>::infinity(), at = 0;
        for (double lead = -reach; lead <= reach + 1e-9; lead += step)
            if (const double l = likelihood(lead); l > best) best = l, at = lead;
        return at;
    };
    // The camera's samples against the truth: white noise plus the AR(1) wander, by a scalar filter.
    const auto truth_likelihood = [&](const sr::Ride& ride, const std::vector<SpeedPair>& camera, double lead) {
        const double a2 = e.error.correlated * e.error.correlated, w2 = std::fmax(e.error.white * e.error.white, 1e-6);
        double x = 0, p = a2, total = 0, before = camera.front().time;
        for (const SpeedPair& c : camera) {
            const double phi = std::exp(-(c.time - before) / 10.0);
            before = c.time;
            x *= phi, p = phi * phi * p + a2 * (1 - phi * phi);
            const double s = p + w2, innovation = c.speed - e.error.scale * ride.at(c.time + lead) - x;
            total -= 0.5 * (std::log(s) + innovation * innovation / s);
            x += p / s * innovation, p -= p * p / s;
        }
        return total;
    };
    struct Errors {
        double long_sq = 0, long_max = 0, minute_sq = 0, minute_max = 0;
        std::size_t long_n = 0, minute_n = 0;
        unsigned long_draws = 0, minute_draws = 0;
    };
    Errors sync, model, truth;
    for (auto _ : state) {
        sync = model = truth = {};
        for (unsigned draw = 0; draw < kDraws; ++draw) {
            bool long_ok[3] = {true, true, true}, minute_ok[3] = {true, true, true};
            for (const sr::RideCase& r : sr::kRides) {
                const sr::Ride ride = sr::make_ride(r.hours * 3600, r.seed);
                const auto bike = sr::bike_recording(ride, r.seed + 1000);
                const auto bike_samples = seconds_of(bike);
                for (const double length : {60.0, 120.0, 300.0})
                    for (int place = 0; place < sr::kPlaces; ++place) {
                        const double from = sr::clip_start(ride, length, place, whole_seconds);
                        const auto clip = sr::clip_recording(ride, from, length, e.error,
                                                             r.seed + 100000 * draw + 7 * static_cast<unsigned>(place));
                        const auto camera = seconds_of(clip);
                        const auto found = video::embedded_gps::cross_correlation::align_speed(clip, bike, 120);
                        std::vector<SpeedPair> near;
                        for (const SpeedPair& b : bike_samples)
                            if (b.time > from - 15 && b.time < from + length + 15) near.push_back(b);
                        const auto camera_readings = sl::readings(camera, 0.1), bike_readings = sl::readings(near, 0.1);
                        const sl::Model noise = noise_near(bike_samples, from, from + length);
                        const double errors[3] = {
                            found ? found->offset - camera.front().time : 99.0,
                            likeliest(
                                1.5, 0.01,
                                [&](double lead) { return sl::log_likelihood(camera_readings, bike_readings, lead, noise); }),
                            likeliest(1.0, 0.005, [&](double lead) { return truth_likelihood(ride, camera, lead); })};
                        Errors* into[3] = {&sync, &model, &truth};
                        for (int k = 0; k < 3; ++k) {
                            Errors& t = *into[k];
                            const double a = std::fabs(errors[k]);
                            if (length >= 120)
                                t.long_sq += a * a, t.long_max = std::fmax(t.long_max, a), ++t.long_n, long_ok[k] &= a <= 0.2;
                            else
                                t.minute_sq += a * a, t.minute_max = std::fmax(t.minute_max, a), ++t.minute_n,
                                                      minute_ok[k] &= a <= 0.5;
                        }
                    }
            }
            Errors* into[3] = {&sync, &model, &truth};
            for (int k = 0; k < 3; ++k) into[k]->long_draws += long_ok[k], into[k]->minute_draws += minute_ok[k];
        }
    }
    const std::pair<const char*, const Errors*> named[] = {{"sync", &sync}, {"model", &model}, {"truth", &truth}};
    for (const auto& [name, t] : named) {
        const std::string n = name;
        state.counters[n + "_long_rms_s"] = std::sqrt(t->long_sq / static_cast<double>(std::max<std::size_t>(t->long_n, 1)));
        state.counters[n + "_long_max_s"] = t->long_max;
        state.counters[n + "_long_draws_met"] = t->long_draws;
        state.counters[n + "_min_rms_s"] = std::sqrt(t->minute_sq / static_cast<double>(std::max<std::size_t>(t->minute_n, 1)));
        state.counters[n + "_min_max_s"] = t->minute_max;
        state.counters[n + "_min_draws_met"] = t->minute_draws;
    }
    const auto long_rms = [](const Errors& t) {
        return std::sqrt(t.long_sq / static_cast<double>(std::max<std::size_t>(t.long_n, 1)));
    };
    state.counters["sync_over_model_long_rms"] = long_rms(sync) / long_rms(model);
    state.counters["sync_over_truth_long_rms"] = long_rms(sync) / long_rms(truth);
    state.SetLabel(std::string(e.name) + (whole_seconds ? ", on whole seconds" : "") + ", 21 draws");
}
BENCHMARK(BM_SpeedSyncBounds)->ArgsProduct({{1, 2, 3, 5}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);

// A 5-minute 18 Hz clip with white noise cut from the middle of a four-hour town ride, against
// the ride's 1 Hz recording: around the UTC difference (arg 1) or over the whole ride (arg 0).
void BM_AlignTownClipIn4HourRide(benchmark::State& state) {
    namespace sr = test::speed_rides;
    static const sr::Ride ride = sr::make_town_ride(sr::kSweepHours * 3600, sr::kRiders[0]);
    static const auto bike = sr::bike_recording(ride, sr::kRiders[0] + 1000);
    auto clip = sr::clip_recording(ride, 7000.37, 300, sr::kSweepErrors[3].error, 5);
    clip.start_time_unknown = state.range(0) == 0;
    double offset = 0;
    for (auto _ : state) {
        auto r = video::embedded_gps::cross_correlation::align_speed(clip, bike, 120);
        offset = r ? r->offset : -1;
        benchmark::DoNotOptimize(r);
    }
    state.counters["offset_s"] = offset;
}
BENCHMARK(BM_AlignTownClipIn4HourRide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Clips hanging past the start or the end of a town ride (the camera's error case as the first
// argument; the second 1 when the camera's clock is off UTC): 60, 120 and 300 s clips of each
// rider with 10, 20, 30 and 40 % of their length outside the ride, at both ends. Counted: the
// clips accepted (score above 5), those more than 0.2 s off and the worst of them, the lowest
// score of those within 0.2 s. Goal: every accepted clip within 0.2 s, or its score lower.
void BM_SpeedSyncAcrossEnds(benchmark::State& state) {
    namespace sr = test::speed_rides;
    const sr::ErrorCase& e = sr::kSweepErrors[static_cast<std::size_t>(state.range(0))];
    const bool off_utc = state.range(1) != 0;
    static std::vector<std::pair<sr::Ride, telemetry::TelemetryTrack>> riders;
    if (riders.empty())
        for (const unsigned seed : sr::kRiders) {
            sr::Ride ride = sr::make_town_ride(sr::kSweepHours * 3600, seed);
            auto bike = sr::bike_recording(ride, seed + 1000);
            riders.emplace_back(std::move(ride), std::move(bike));
        }
    std::size_t clips = 0, accepted = 0, off = 0;
    double worst = 0, lowest_good = 1e9;
    for (auto _ : state) {
        clips = accepted = off = 0, worst = 0, lowest_good = 1e9;
        for (std::size_t r = 0; r < riders.size(); ++r)
            for (const double length : {60.0, 120.0, 300.0})
                for (const double outside : {0.1, 0.2, 0.3, 0.4})
                    for (const bool at_start : {true, false}) {
                        const sr::Ride& ride = riders[r].first;
                        const double from = at_start ? -outside * length + 0.37 : ride.seconds() - (1 - outside) * length + 0.61;
                        auto clip = sr::clip_recording(ride, from, length, e.error, 11 * static_cast<unsigned>(r) + 3);
                        clip.start_time_unknown = off_utc;
                        const auto a = video::embedded_gps::cross_correlation::align_speed(clip, riders[r].second, 120);
                        ++clips;
                        if (!a || a->confidence <= 5.0) continue;
                        ++accepted;
                        const double error =
                            std::fabs(a->offset - std::chrono::duration<double>(*clip.start_time - sr::epoch()).count());
                        if (error > 0.2)
                            ++off, worst = std::fmax(worst, error);
                        else
                            lowest_good = std::fmin(lowest_good, a->confidence);
                    }
    }
    state.counters["clips"] = static_cast<double>(clips);
    state.counters["accepted"] = static_cast<double>(accepted);
    state.counters["accepted_off"] = static_cast<double>(off);
    state.counters["worst_off_s"] = worst;
    state.counters["lowest_good_score"] = lowest_good;
    state.SetLabel(std::string(e.name) + (off_utc ? ", clock off UTC" : ", clocks on UTC"));
}
BENCHMARK(BM_SpeedSyncAcrossEnds)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 5, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The sweep (the camera's error case as the first argument, the rider pairs as the second, the
// step between clips in seconds as the third): clips of 30, 60, 120 and 300 s cut every step of
// each four-hour town ride, synced with the camera's clock off UTC against the rider's own
// recording and against the other rider's of the pair, both ways. Per length: how many of the
// rider's own clips are accepted (score above 5) and how many of those lie more than 0.2 s off,
// the worst of them, and how many of another rider's clips are accepted and the best score of
// one. Goals: no other rider's clip accepted, none above 2.5; at 18 Hz every accepted clip within
// 0.2 s.
void BM_SpeedSyncSweep(benchmark::State& state) {
    namespace sr = test::speed_rides;
    const sr::ErrorCase& e = sr::kSweepErrors[static_cast<std::size_t>(state.range(0))];
    const auto pairs = static_cast<std::size_t>(std::clamp<std::int64_t>(state.range(1), 1, std::size(sr::kRiders) / 2));
    const double step = static_cast<double>(std::max<std::int64_t>(state.range(2), 1));
    const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    struct Prepared {
        sr::Ride ride;
        telemetry::TelemetryTrack bike;
    };
    static std::vector<Prepared> riders;
    while (riders.size() < 2 * pairs) {
        const unsigned seed = sr::kRiders[riders.size()];
        sr::Ride ride = sr::make_town_ride(sr::kSweepHours * 3600, seed);
        auto bike = sr::bike_recording(ride, seed + 1000);
        riders.push_back({std::move(ride), std::move(bike)});
    }
    const auto align = [](const telemetry::TelemetryTrack& clip, const telemetry::TelemetryTrack& bike) {
        return video::embedded_gps::cross_correlation::align_speed(clip, bike, 120);
    };
    struct Tally {
        std::size_t own = 0, own_accepted = 0, own_off = 0, other = 0, other_accepted = 0;
        double own_worst = 0, other_best = 0;
    };
    std::vector<Tally> tallies(std::size(sr::kClipLengths));
    for (auto _ : state) {
        tallies.assign(std::size(sr::kClipLengths), {});
        for (std::size_t r = 0; r < 2 * pairs; ++r) {
            const std::size_t partner = r ^ 1u;
            const unsigned seed = sr::kRiders[r] * 31 + static_cast<unsigned>(state.range(0));
            for (std::size_t l = 0; l < std::size(sr::kClipLengths); ++l) {
                const double length = sr::kClipLengths[l];
                Tally& t = tallies[l];
                for (const sr::Found& f :
                     sr::sweep_clips(riders[r].ride, riders[r].bike, e.error, length, step, seed, align, threads)) {
                    ++t.own;
                    if (f.confidence <= 5.0) continue;
                    ++t.own_accepted;
                    t.own_off += std::fabs(f.error) > 0.2 ? 1 : 0;
                    t.own_worst = std::fmax(t.own_worst, std::fabs(f.error));
                }
                for (const sr::Found& f :
                     sr::sweep_clips(riders[r].ride, riders[partner].bike, e.error, length, step, seed + 3, align, threads)) {
                    ++t.other;
                    t.other_accepted += f.confidence > 5.0 ? 1 : 0;
                    t.other_best = std::fmax(t.other_best, f.confidence);
                }
            }
        }
    }
    for (std::size_t l = 0; l < std::size(sr::kClipLengths); ++l) {
        const Tally& t = tallies[l];
        const std::string n = std::to_string(static_cast<int>(sr::kClipLengths[l]));
        state.counters["own" + n] = static_cast<double>(t.own);
        state.counters["own_acc" + n] = static_cast<double>(t.own_accepted);
        state.counters["own_off" + n] = static_cast<double>(t.own_off);
        state.counters["own_worst" + n] = t.own_worst;
        state.counters["other" + n] = static_cast<double>(t.other);
        state.counters["other_acc" + n] = static_cast<double>(t.other_accepted);
        state.counters["other_best" + n] = t.other_best;
        std::printf("%-50s %4ss: own %4zu accepted %4zu (off >0.2 s %3zu, worst %.2f s)  other %4zu accepted %3zu best %.2f\n",
                    e.name, n.c_str(), t.own, t.own_accepted, t.own_off, t.own_worst, t.other, t.other_accepted, t.other_best);
    }
    std::fflush(stdout);
    state.SetLabel(std::string(e.name) + ", " + std::to_string(pairs) + " pairs, a clip every " +
                   std::to_string(static_cast<int>(step)) + " s");
}
BENCHMARK(BM_SpeedSyncSweep)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 5, 1), {3}, {60, 240}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
