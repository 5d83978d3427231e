#pragma once
// Real device recordings for the speed sync, read from ../shared/data/real-rides beside the checkout
// (never copied into it) with the editor's own readers: each is the bike's recording as imported,
// and the speed it records, read between its samples, is what a camera on that ride would have
// measured. Through an auto-pause the camera sees the rider stand. Clips are cut every `step` seconds with a camera's noise, their clocks off UTC.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/source_paths.h"
#include "speed_rides.h"
#include "telemetry/importers/parse_telemetry_file.h"

namespace corvanta::test::real_rides {

namespace sr = speed_rides;

inline std::filesystem::path folder() { return corvanta::testing::real_rides_dir(); }

// Seconds between two samples past which the recording paused itself while the rider stood, where
// the speed on either side of the gap is below kPausedBelow (m/s); a longer gap at speed is a
// smart recording's, the speed read across it.
constexpr double kStandingGap = 10.0, kPausedBelow = 2.0;

struct Recording {
    std::string name;
    sr::Ride ride;                   // the recorded speed every 0.1 s from its first speed sample
    telemetry::TelemetryTrack bike;  // the recording, its first speed sample at speed_rides::epoch()
};

// The recording at `path`, or none when it cannot be read or holds too few speeds.
inline std::optional<Recording> load(const std::filesystem::path& path) {
    auto imported = telemetry::parse_telemetry_file(path);
    if (!imported) return std::nullopt;
    std::vector<std::pair<double, double>> pairs;  // seconds from the first speed sample, m/s
    std::optional<telemetry::UtcTime> first;
    std::vector<telemetry::TelemetryPoint> points;
    for (const auto& p : imported->points) {
        if (!p.timestamp || !p.speed_mps || !std::isfinite(*p.speed_mps) || *p.speed_mps < 0) continue;
        if (!first) first = *p.timestamp;
        const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(*p.timestamp - *first);
        telemetry::TelemetryPoint q = p;
        q.timestamp = sr::epoch() + since;
        points.push_back(q);
        // A speed worked out from two fixes measured the middle of their span.
        pairs.emplace_back(static_cast<double>(since.count()) / 1000.0 - p.speed_measured_before_s(), *p.speed_mps);
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (pairs.size() < 60) return std::nullopt;
    Recording out;
    out.name = path.filename().string();
    out.bike = telemetry::TelemetryTrack::from_points(std::move(points));
    const double end = pairs.back().first;
    out.ride.truth.reserve(static_cast<std::size_t>(end * 10) + 2);
    std::size_t g = 0;
    for (double t = 0; t <= end + 0.05; t += 0.1) {
        while (g + 1 < pairs.size() && pairs[g + 1].first < t) ++g;
        const auto& a = pairs[g];
        const auto& b = pairs[std::min(g + 1, pairs.size() - 1)];
        const double span = b.first - a.first;
        if (span > kStandingGap && std::fmin(a.second, b.second) < kPausedBelow) {
            // Braking to a stand and pulling away at 1 m/s^2.
            out.ride.truth.push_back(std::fmax(0.0, std::fmax(a.second - (t - a.first), b.second - (b.first - t))));
            if (out.ride.paused.empty() || out.ride.paused.back().first != a.first)
                out.ride.paused.emplace_back(a.first, b.first);
        } else {
            out.ride.truth.push_back(span > 1e-9 ? a.second + (b.second - a.second) * std::clamp((t - a.first) / span, 0.0, 1.0)
                                                 : a.second);
        }
    }
    return out;
}

// Every recording of the folder in name order (none when it is missing), or those named.
inline std::vector<Recording> load_all(const std::vector<std::string>& names = {}) {
    std::vector<Recording> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder(), ec)) return out;
    std::vector<std::filesystem::path> paths;
    if (names.empty()) {
        for (const auto& e : std::filesystem::directory_iterator(folder(), ec))
            if (e.path().extension() != ".md") paths.push_back(e.path());
        std::sort(paths.begin(), paths.end());
    } else {
        for (const auto& n : names) paths.push_back(folder() / n);
    }
    for (const auto& p : paths)
        if (auto r = load(p)) out.push_back(std::move(*r));
    return out;
}

// The recordings every choice of the sync's rules is made on; the other six are held back, looked
// at only to report what those choices give on recordings they never saw. Each set holds three
// recordings sampled about once a second and three smart ones.
inline const std::vector<std::string> kTuningRecordings{"bike-gpx.gpx",        "gtrnctr_power.gpx",     "sbn.gpx",
                                                        "garmin-edge-800.fit", "garmin-oregon-700.fit", "fit-sample.fit"};
inline bool held_out(const std::string& name) {
    return std::find(kTuningRecordings.begin(), kTuningRecordings.end(), name) == kTuningRecordings.end();
}

// The recording's points from `from` to `to` seconds after its first speed sample.
inline telemetry::TelemetryTrack kept_between(const telemetry::TelemetryTrack& bike, double from, double to) {
    std::vector<telemetry::TelemetryPoint> kept;
    for (const auto& p : bike.points) {
        if (!p.timestamp) continue;
        const double t = std::chrono::duration<double>(*p.timestamp - sr::epoch()).count();
        if (t >= from && t <= to) kept.push_back(p);
    }
    return telemetry::TelemetryTrack::from_points(std::move(kept));
}

// Seconds between two samples from which the next sample begins a stretch of its own.
constexpr double kStretchGap = 10.0;

// Where the short-rides sweep's stretches of a recording begin (seconds after its first speed
// sample): every five minutes, and at each sample that follows a gap.
inline std::vector<double> stretch_starts(const Recording& r) {
    std::vector<double> out;
    for (double t = 0; t < r.ride.seconds(); t += 300) out.push_back(t);
    double before = -1;
    for (const auto& p : r.bike.points) {
        if (!p.timestamp) continue;
        const double t = std::chrono::duration<double>(*p.timestamp - sr::epoch()).count();
        if (before >= 0 && t - before > kStretchGap) out.push_back(t);
        before = t;
    }
    return out;
}

// The seed of a stretch's clips in the short-rides sweep: of the recording at `place` among the
// twelve in name order, `stretch` seconds long from `from`, with the camera's noise `noise`.
inline unsigned stretch_seed(std::size_t place, double stretch, double from, std::size_t noise) {
    const unsigned lengths = stretch <= 60 ? 0 : stretch <= 120 ? 1 : stretch <= 240 ? 2 : 3;
    return 977 * static_cast<unsigned>(place) + 131 * lengths + static_cast<unsigned>(from) + 31 * static_cast<unsigned>(noise);
}

struct Found {
    double error = 0;  // found offset minus where the clip was cut, seconds
    double confidence = 0;
    double spread = std::numeric_limits<double>::infinity();  // as the estimator tells it
    double start = 0;                                         // ride seconds the clip was cut at
    // Where the clip's first sample falls in the ride's second (0 to 1): the camera's samples
    // tick on their own clock, anywhere between the ride's.
    [[nodiscard]] double phase() const { return start - std::floor(start); }
};

// Where each clip of `length` seconds starts, one every `step` seconds of a ride `seconds` long:
// its whole second, then a phase drawn from `seed` anywhere within it (a camera at 18 Hz has its
// frame phase drawn with it).
inline std::vector<double> phased_starts(double seconds, double length, double step, unsigned seed) {
    std::mt19937 rng(seed * 2654435761u + 91);
    std::uniform_real_distribution<double> phase(0.0, 1.0);
    std::vector<double> out;
    for (double t = 0; t + 1 + length <= seconds; t += step) out.push_back(std::floor(t) + phase(rng));
    return out;
}

// Clips of `length` seconds cut every `step` seconds of `from` (whole, within it) at phases drawn
// from `seed`, synced with their clocks off UTC against `bike` on `threads` threads. With `only`,
// the clip of its whole second alone, cut at it exactly (its noise as in the sweep).
template <typename Align>
std::vector<Found> sweep(const sr::Ride& from, const telemetry::TelemetryTrack& bike, const sr::CameraError& e, double length,
                         double step, unsigned seed, const Align& align, unsigned threads,
                         std::optional<double> only = std::nullopt) {
    std::vector<double> starts = phased_starts(from.seconds(), length, step, seed);
    if (only)
        for (double& s : starts)
            if (std::floor(s) == std::floor(*only)) s = *only;
    std::vector<std::optional<Found>> found(starts.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t k = next++; k < starts.size(); k = next++) {
            if (only && starts[k] != *only) continue;
            auto clip = sr::clip_recording(from, starts[k], length, e, seed + 7 * static_cast<unsigned>(k));
            clip.start_time_unknown = true;
            const auto a = align(clip, bike);
            if (!a) continue;
            const double first = std::chrono::duration<double>(*clip.start_time - sr::epoch()).count();
            Found f{a->offset - first, a->confidence, std::numeric_limits<double>::infinity(), starts[k]};
            if constexpr (requires { a->spread; }) f.spread = a->spread;
            found[k] = f;
        }
    };
    sr::on_threads(threads, work);
    return sr::present(found);
}

// Threads a sweep runs on: SYNC_THREADS (at most 6), else 4. The clips' threads and the sync's
// own parallel loops share them.
inline unsigned sweep_threads() {
    const char* asked = std::getenv("SYNC_THREADS");
    return static_cast<unsigned>(std::clamp(asked ? std::atoi(asked) : 4, 1, 6));
}

// What a sweep of one length and noise gave.
struct Tally {
    std::size_t own = 0, accepted = 0, high = 0, off_02 = 0, off_03 = 0, off_1 = 0, high_off_03 = 0;
    std::size_t other = 0, other_accepted = 0, other_over_25 = 0;
    double worst = 0, other_best = 0;
    // Accepted clips whose error lies beyond twice the spread told, of those with a spread told.
    std::size_t told = 0, beyond_told = 0;
    void own_found(const Found& f, double accept, double high_score) {
        ++own;
        if (!(f.confidence > accept)) return;
        const double a = std::fabs(f.error);
        ++accepted;
        high += f.confidence > high_score;
        off_02 += a > 0.2, off_03 += a > 0.3, off_1 += a > 1.0;
        high_off_03 += f.confidence > high_score && a > 0.3;
        worst = std::fmax(worst, a);
        if (std::isfinite(f.spread)) ++told, beyond_told += a > 2 * f.spread;
    }
    void other_found(const Found& f, double accept) {
        ++other;
        other_accepted += f.confidence > accept;
        other_over_25 += f.confidence > 2.5;
        other_best = std::fmax(other_best, f.confidence);
    }
    Tally& operator+=(const Tally& t) {
        own += t.own, accepted += t.accepted, high += t.high, off_02 += t.off_02, off_03 += t.off_03, off_1 += t.off_1;
        high_off_03 += t.high_off_03, other += t.other, other_accepted += t.other_accepted, other_over_25 += t.other_over_25;
        worst = std::fmax(worst, t.worst), other_best = std::fmax(other_best, t.other_best);
        told += t.told, beyond_told += t.beyond_told;
        return *this;
    }
};

// Which recordings a figure is of: those the rules were chosen on, those held back, or (for a
// clip of one ride searched in another) one of each.
enum class Set { Tuning, HeldOut, Mixed };
inline const char* set_name(Set s) { return s == Set::Tuning ? "tuning" : s == Set::HeldOut ? "held-out" : "mixed"; }
inline Set set_of(const std::string& name) { return held_out(name) ? Set::HeldOut : Set::Tuning; }
inline Set set_of(const std::string& clip_from, const std::string& searched) {
    const Set a = set_of(clip_from), b = set_of(searched);
    return a == b ? a : Set::Mixed;
}

}  // namespace corvanta::test::real_rides
