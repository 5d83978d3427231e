#pragma once
// Rides shaped like real ones for the speed sync: climbs, descents with braking, stops, sprints and
// rolling cruising, kept every 0.1 s; recorded by a bike computer at 1 Hz with its own GPS noise and
// by a camera at 1 or 18 Hz with white, correlated and scale error and short dropouts; clips of the
// ride, and of another ride timed where the clips would be, within the ride or across its ends.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "telemetry/importers/time_text.h"
#include "telemetry/track.h"

namespace corvanta::test::speed_rides {

struct Ride {
    std::vector<double> truth;  // m/s every 0.1 s from ride time 0
    // Ride seconds the bike computer did not record: it pauses itself while the rider stands.
    std::vector<std::pair<double, double>> paused;
    [[nodiscard]] double at(double t) const {
        const double i = std::clamp(t * 10.0, 0.0, static_cast<double>(truth.size() - 2));
        const auto k = static_cast<std::size_t>(i);
        return truth[k] + (truth[k + 1] - truth[k]) * (i - static_cast<double>(k));
    }
    [[nodiscard]] double seconds() const { return static_cast<double>(truth.size() - 1) / 10.0; }
};

// How the speed moves from one tenth of a second to the next. Real-shaped: the rider's effort and
// the ground change the acceleration over seconds, not the speed every tenth of one: the wander
// is pushed by an acceleration with a memory of under a second, and the speed closes on its target
// within 1.2 s at most 0.7 m/s^2 up (1.0 in a sprint) and 1.2 down, the acceleration following in
// 0.3 s. So, like real rides, the speed changes by 0.17-0.30 m/s RMS from one second to the next,
// and the straight line between two whole seconds misses it by about 0.02 m/s half-way between
// them (see `figures`). Rough: the rides of the first accuracy table, whose wander moves the speed
// itself every tenth of a second (0.34-0.45 m/s RMS a second, 0.08-0.10 m/s half-way).
enum class Shape { RealShaped, Rough };

// Climbs, descents with braking for corners, stops, sprints and rolling cruising.
inline Ride make_ride(double seconds, unsigned seed, Shape shape = Shape::RealShaped) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::normal_distribution<double> gauss(0.0, 1.0);
    Ride ride;
    ride.truth.reserve(static_cast<std::size_t>(seconds * 10) + 2);
    enum class Part { Cruise, Climb, Descent, Stop, Sprint } part = Part::Cruise;
    double speed = 0, accel = 0, base = 7, until = 0, wander = 0, push = 0, corner_at = 0, corner_target = 0;
    constexpr double dt = 0.1;
    for (double t = 0; t <= seconds + 0.05; t += dt) {
        if (t >= until) {
            const double r = u(rng);
            part = r < 0.35   ? Part::Cruise
                   : r < 0.55 ? Part::Climb
                   : r < 0.72 ? Part::Descent
                   : r < 0.85 ? Part::Stop
                              : Part::Sprint;
            switch (part) {
                case Part::Cruise: base = 6 + 4 * u(rng), until = t + 60 + 400 * u(rng); break;
                case Part::Climb: base = 2.5 + 2.5 * u(rng), until = t + 180 + 600 * u(rng); break;
                case Part::Descent: base = 11 + 6 * u(rng), until = t + 60 + 240 * u(rng); break;
                case Part::Stop: base = 0, until = t + 5 + 85 * u(rng); break;
                case Part::Sprint: base = 13 + 3 * u(rng), until = t + 10 + 12 * u(rng); break;
            }
            corner_at = t + 10 + 40 * u(rng);
        }
        // Terrain and effort: a slow random wander plus rolling ground.
        if (shape == Shape::RealShaped) {
            push = 0.88 * push + 0.1 * gauss(rng);
            wander = 0.985 * wander + push * dt;
        } else {
            wander = 0.995 * wander + 0.05 * gauss(rng);
        }
        double target = base;
        if (part != Part::Stop)
            target = std::fmax(1.5, base + wander + 0.6 * std::sin(t / 23.0 + seed) + 0.4 * std::sin(t / 7.1 + 2.0 * seed));
        if (part == Part::Descent && t >= corner_at) {
            // Braking for a corner, then back up to speed.
            if (corner_target == 0) corner_target = 5 + 3 * u(rng);
            target = corner_target;
            if (speed <= corner_target + 0.2) corner_at = t + 15 + 40 * u(rng), corner_target = 0;
        }
        if (shape == Shape::RealShaped) {
            const double up = part == Part::Sprint ? 1.0 : 0.7, down = 1.2;  // m/s^2
            const double wanted = std::clamp((target - speed) / 1.2, -down, up);
            accel += (wanted - accel) * dt / 0.3;
            speed += accel * dt;
            if (speed < 0) speed = 0, accel = std::fmax(accel, 0.0);
            ride.truth.push_back(speed);
        } else {
            const double up = part == Part::Sprint ? 0.25 : 0.12, down = 0.3;  // per 0.1 s
            speed += std::clamp(target - speed, -down, up);
            ride.truth.push_back(std::fmax(0.0, speed));
        }
    }
    return ride;
}

// The two figures a ride's shape is told by: how far the straight line between the speeds at two
// whole seconds misses the speed half-way between them, and how much the speed changes from one
// second to the next (both RMS over the ride, m/s).
struct Figures {
    double half_second_miss = 0;
    double slope = 0;  // m/s per second
};
inline Figures figures(const Ride& ride) {
    double miss = 0, slope = 0, n = 0;
    for (std::size_t k = 0; k + 10 < ride.truth.size(); k += 10) {
        const double a = ride.truth[k], b = ride.truth[k + 10];
        miss += std::pow(ride.truth[k + 5] - 0.5 * (a + b), 2), slope += (b - a) * (b - a), n += 1;
    }
    return {std::sqrt(miss / n), std::sqrt(slope / n)};
}

// A rider of the town rides: how fast they cruise, how hard they pull away and brake, how often
// lights and junctions stop them, and whether their bike computer pauses while they stand.
struct Rider {
    double cruise = 7;   // m/s
    double pull = 0.8;   // m/s^2 up
    double brake = 1.2;  // m/s^2 down
    double stops_per_hour = 20;
    bool auto_pause = false;
};
inline Rider rider_of(unsigned seed) {
    std::mt19937 rng(seed * 2654435761u + 17);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    return {5.5 + 4 * u(rng), 0.5 + 0.7 * u(rng), 0.8 + 0.8 * u(rng), 10 + 40 * u(rng), u(rng) < 0.5};
}

// A ride through town and country: cruising at 5-10 m/s with small changes of pace, traffic
// lights and junctions that stop the rider for 5 to 60 s, climbs and descents; the bike computer
// of half the riders pauses itself after 3 s of standing until the rider moves on.
inline Ride make_town_ride(double seconds, unsigned seed) {
    const Rider rider = rider_of(seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::normal_distribution<double> gauss(0.0, 1.0);
    Ride ride;
    ride.truth.reserve(static_cast<std::size_t>(seconds * 10) + 2);
    enum class Part { Cruise, Climb, Descent, Stop } part = Part::Cruise;
    double speed = 0, accel = 0, base = rider.cruise, until = 0, wander = 0, push = 0, corner_at = 0, corner_target = 0;
    double standing = 0, pause_from = -1, stop_for = 0, ground = 0;
    constexpr double dt = 0.1;
    for (double t = 0; t <= seconds + 0.05; t += dt) {
        if (t >= until) {
            const double r = u(rng);
            // Stops come at the rider's rate, one in so many minutes of the other parts.
            const double stop_share = std::fmin(0.6, rider.stops_per_hour / 60.0);
            const Part before = part;
            part = before != Part::Stop && r < stop_share ? Part::Stop
                   : u(rng) < 0.6                         ? Part::Cruise
                   : u(rng) < 0.5                         ? Part::Climb
                                                          : Part::Descent;
            switch (part) {
                case Part::Cruise:
                    // A new pace a little off the last, around the rider's own.
                    base = std::clamp(0.5 * base + 0.5 * rider.cruise + 1.2 * (u(rng) - 0.5), 5.0, 10.0);
                    until = t + 20 + 100 * u(rng);
                    break;
                case Part::Climb: base = 2.5 + 2.5 * u(rng), until = t + 60 + 540 * u(rng); break;
                case Part::Descent: base = 10 + 5 * u(rng), until = t + 30 + 210 * u(rng); break;
                // Counted from where the rider stands, not from where the braking began.
                case Part::Stop: base = 0, stop_for = 5 + 55 * u(rng), until = seconds + 1; break;
            }
            corner_at = t + 10 + 40 * u(rng);
        }
        // Effort and ground: a wander pushed by an acceleration with a memory of under a second,
        // and rolling ground with a memory of about a minute; neither repeats.
        push = 0.88 * push + 0.06 * gauss(rng);
        wander = 0.985 * wander + push * dt;
        ground = 0.9983 * ground + 0.0175 * gauss(rng);
        double target = 0;
        if (part != Part::Stop) target = std::fmax(1.5, base + wander + ground);
        if (part == Part::Descent && t >= corner_at) {
            if (corner_target == 0) corner_target = 5 + 3 * u(rng);
            target = corner_target;
            if (speed <= corner_target + 0.2) corner_at = t + 15 + 40 * u(rng), corner_target = 0;
        }
        const double wanted = std::clamp((target - speed) / 1.2, -rider.brake, rider.pull);
        accel += (wanted - accel) * dt / 0.3;
        speed += accel * dt;
        if (speed < 0 || (target == 0 && speed < 0.05)) speed = 0, accel = std::fmax(accel, 0.0);
        ride.truth.push_back(speed);
        if (part == Part::Stop && speed == 0 && until > seconds) until = t + stop_for;
        standing = speed < 0.3 ? standing + dt : 0;
        if (rider.auto_pause && t > 10) {
            if (pause_from < 0 && standing >= 3) pause_from = t;
            if (pause_from >= 0 && speed > 0.5) ride.paused.emplace_back(pause_from, t), pause_from = -1;
        }
    }
    if (pause_from >= 0) ride.paused.emplace_back(pause_from, seconds + 1);
    return ride;
}

inline const telemetry::UtcTime& epoch() {
    static const telemetry::UtcTime e = *telemetry::time_text::parse_rfc3339("2025-07-16T08:00:00Z");
    return e;
}

// The bike computer: a sample every whole second of ride time, GPS speed with its own noise.
inline telemetry::TelemetryTrack bike_recording(const Ride& ride, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 0.1);
    std::vector<telemetry::TelemetryPoint> points;
    double ar = 0;
    for (double t = 0; t <= ride.seconds(); t += 1.0) {
        ar = 0.8 * ar + 0.03 * noise(rng) / 0.1;
        if (std::any_of(ride.paused.begin(), ride.paused.end(), [&](const auto& g) { return t >= g.first && t < g.second; }))
            continue;
        telemetry::TelemetryPoint p;
        p.timestamp = epoch() + std::chrono::seconds(std::llround(t));
        p.speed_mps = std::fmax(0.0, ride.at(t) + noise(rng) + ar);
        points.push_back(p);
    }
    return telemetry::TelemetryTrack::from_points(std::move(points));
}

struct CameraError {
    double rate_hz = 18;
    double white = 0;       // m/s
    double correlated = 0;  // m/s, the stationary deviation of an AR(1) error with a 10 s memory
    double scale = 1;       // the camera's speed against the truth
    bool dropouts = false;  // three gaps of 2 to 8 s inside the clip
};

// The camera's GPS: samples of `ride` from `from` for `length` seconds, timed on the ride clock
// from `timed_from` (a clip of another ride timed where this one's clip would be), else from `from`.
inline telemetry::TelemetryTrack clip_recording(const Ride& ride, double from, double length, const CameraError& e, unsigned seed,
                                                std::optional<double> timed_from = std::nullopt) {
    const double shift = timed_from ? *timed_from - from : 0.0;
    std::mt19937 rng(seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double step = 1.0 / e.rate_hz;
    const double memory = std::exp(-step / 10.0);
    double ar = e.correlated * gauss(rng);
    std::vector<std::pair<double, double>> gaps;
    if (e.dropouts)
        for (int k = 0; k < 3; ++k) {
            const double at = from + length * (0.15 + 0.3 * k + 0.1 * u(rng));
            gaps.emplace_back(at, at + 2 + 6 * u(rng));
        }
    std::vector<telemetry::TelemetryPoint> points;
    for (double t = from; t < from + length; t += step) {
        ar = memory * ar + e.correlated * std::sqrt(1 - memory * memory) * gauss(rng);
        if (std::any_of(gaps.begin(), gaps.end(), [&](const auto& g) { return t >= g.first && t < g.second; })) continue;
        telemetry::TelemetryPoint p;
        p.timestamp = epoch() + std::chrono::microseconds(std::llround((t + shift) * 1e6));
        p.speed_mps = std::fmax(0.0, e.scale * ride.at(t) + e.white * gauss(rng) + ar);
        points.push_back(p);
    }
    return telemetry::TelemetryTrack::from_points(std::move(points));
}

}  // namespace corvanta::test::speed_rides

namespace corvanta::test::speed_rides {

// The cases of the accuracy table: what the camera's GPS gives.
struct ErrorCase {
    const char* name;
    CameraError error;
};
inline const ErrorCase kErrorCases[] = {
    {"18 Hz clean", {18, 0, 0, 1, false}},
    {"1 Hz, white 0.2 m/s", {1, 0.2, 0, 1, false}},
    {"18 Hz, correlated 0.25 + white 0.1 m/s, scale 2 %", {18, 0.1, 0.25, 1.02, false}},
    {"1 Hz, correlated 0.25 + white 0.1 m/s, scale 2 %", {1, 0.1, 0.25, 1.02, false}},
    {"18 Hz, white 0.1 m/s, dropouts", {18, 0.1, 0, 1, true}},
    {"1 Hz, correlated 0.25 + white 0.1 m/s, scale 2 %, dropouts", {1, 0.1, 0.25, 1.02, true}},
};
struct RideCase {
    double hours;
    unsigned seed;
};
inline const RideCase kRides[] = {{1.3, 41}, {4.0, 42}};
inline const double kClipLengths[] = {30, 60, 120, 300};
constexpr int kPlaces = 5;

// Where the clips of one length start: spread over the ride, off the whole second (the table's
// 0.37 to 0.81 s past it), on it (as when both GPS receivers sample at the top of each second), or
// across the ride's start and end, a quarter, half and three quarters of the clip outside it.
enum class Placing { Spread, WholeSeconds, AcrossEnds };
inline std::vector<double> clip_starts(const Ride& ride, double length, Placing placing) {
    std::vector<double> out;
    if (placing == Placing::AcrossEnds) {
        for (const double outside : {0.25, 0.5, 0.75}) out.push_back(-outside * length + 0.37);
        for (const double outside : {0.25, 0.5, 0.75}) out.push_back(ride.seconds() - (1 - outside) * length + 0.61);
        return out;
    }
    for (int place = 0; place < kPlaces; ++place) {
        const double from = (place + 0.5) / kPlaces * (ride.seconds() - length - 20) + 0.37 + 0.11 * place;
        out.push_back(placing == Placing::WholeSeconds ? std::round(from) : from);
    }
    return out;
}
inline double clip_start(const Ride& ride, double length, int place, bool whole_seconds = false) {
    return clip_starts(ride, length, whole_seconds ? Placing::WholeSeconds : Placing::Spread)[static_cast<std::size_t>(place)];
}

struct Found {
    double error = 0;  // found offset minus the truth, seconds
    double confidence = 0;
    double spread = std::numeric_limits<double>::infinity();  // as the sync tells it
};

// Every clip of one length and error case, cut from `ride` and synced against `bike`; with
// `other`, cut from another ride (at its own spread places) and timed where those clips would be;
// with `start_unknown`, the clip's clock is not on UTC, so the whole ride is searched. Clips with
// too few samples give nothing.
template <typename Align>
std::vector<Found> sync_clips(const Ride& ride, const telemetry::TelemetryTrack& bike, const CameraError& e, double length,
                              unsigned seed, const Align& align, const Ride* other = nullptr, Placing placing = Placing::Spread,
                              bool start_unknown = false) {
    std::vector<Found> out;
    const std::vector<double> starts = clip_starts(ride, length, placing);
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const unsigned clip_seed = seed + 7 * static_cast<unsigned>(k);
        auto clip = other ? clip_recording(*other, clip_start(*other, length, static_cast<int>(k % kPlaces)), length, e,
                                           clip_seed, starts[k])
                          : clip_recording(ride, starts[k], length, e, clip_seed);
        clip.start_time_unknown = start_unknown;
        const auto a = align(clip, bike);
        if (!a) continue;
        const double first = std::chrono::duration<double>(*clip.start_time - epoch()).count();
        out.push_back({a->offset - first, a->confidence, a->spread});
    }
    return out;
}

}  // namespace corvanta::test::speed_rides

namespace corvanta::test::speed_rides {

// The sweep: four-hour town rides of different riders, clips cut every minute of one synced with
// the camera's clock off UTC (so the whole ride is searched) against its own recording and
// against another rider's.
inline const unsigned kRiders[] = {501, 502, 503, 504, 505, 506};
inline constexpr double kSweepHours = 4;
inline const ErrorCase kSweepErrors[] = {
    {"1 Hz clean", {1, 0, 0, 1, false}},
    {"18 Hz clean", {18, 0, 0, 1, false}},
    {"1 Hz, white 0.2 m/s", {1, 0.2, 0, 1, false}},
    {"18 Hz, white 0.2 m/s", {18, 0.2, 0, 1, false}},
    {"1 Hz, correlated 0.25 + white 0.1 m/s, scale 2 %", {1, 0.1, 0.25, 1.02, false}},
    {"18 Hz, correlated 0.25 + white 0.1 m/s, scale 2 %", {18, 0.1, 0.25, 1.02, false}},
};

// Runs `work` on `threads` threads, this one among them, until every one has returned.
template <typename Work>
void on_threads(unsigned threads, const Work& work) {
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
}

// The clips a sweep placed, in the order they were cut.
template <typename T>
std::vector<T> present(const std::vector<std::optional<T>>& found) {
    std::vector<T> out;
    for (const auto& f : found)
        if (f) out.push_back(*f);
    return out;
}

// Clips of `length` seconds cut every `step` seconds of `ride`, each synced against `bike` with
// its clock off UTC, on `threads` threads; a clip's error is its found offset minus where it was
// cut (meaningless against another rider's recording). In the order the clips were cut.
template <typename Align>
std::vector<Found> sweep_clips(const Ride& ride, const telemetry::TelemetryTrack& bike, const CameraError& e, double length,
                               double step, unsigned seed, const Align& align, unsigned threads) {
    std::vector<double> starts;
    for (double from = 0.37; from + length <= ride.seconds(); from += step) starts.push_back(from);
    std::vector<std::optional<Found>> found(starts.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t k = next++; k < starts.size(); k = next++) {
            auto clip = clip_recording(ride, starts[k], length, e, seed + 7 * static_cast<unsigned>(k));
            clip.start_time_unknown = true;
            const auto a = align(clip, bike);
            if (!a) continue;
            const double first = std::chrono::duration<double>(*clip.start_time - epoch()).count();
            found[k] = Found{a->offset - first, a->confidence};
        }
    };
    on_threads(threads, work);
    return present(found);
}

}  // namespace corvanta::test::speed_rides
