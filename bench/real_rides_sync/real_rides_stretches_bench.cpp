// Short rides: stretches of 1, 2, 4 and 8 minutes of each real recording of
// ../shared/data/real-rides (skipped when the folder is missing), cut every five minutes and just
// after each gap in its samples (a ride whose recording begins as a dropout ends), searched whole
// for clips of 30 and 60 s of every other recording cut every two minutes (other-ride clips) and
// for clips of the stretch itself cut every minute with a camera's noise (right-ride clips), every
// clock off UTC and every clip's samples anywhere in the second. Per set of recordings (chosen on,
// held back, pairs of one of each) and noise: the figures of the whole-ride sweep. Goals: no
// other-ride clip accepted, none above 2.5; none accepted a second off, no "High" 0.3 s off.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tbb/global_control.h>

#include "real_rides.h"
#include "video/embedded_gps/cross_correlation.h"

namespace {

using namespace corvanta;
namespace rr = test::real_rides;
namespace sr = test::speed_rides;

void BM_RealRidesStretches(benchmark::State& state) {
    static const std::vector<rr::Recording> all = rr::load_all();
    if (all.empty()) {
        state.SkipWithError("no recordings in ../shared/data/real-rides");
        return;
    }
    const sr::ErrorCase& e = sr::kSweepErrors[static_cast<std::size_t>(state.range(0))];
    const unsigned threads = rr::sweep_threads();
    const tbb::global_control cores(tbb::global_control::max_allowed_parallelism, threads);
    const auto align = [](const telemetry::TelemetryTrack& clip, const telemetry::TelemetryTrack& bike) {
        return video::embedded_gps::cross_correlation::align_speed(clip, bike, 120);
    };
    constexpr double kStretches[] = {60, 120, 240, 480}, kClips[] = {30, 60};
    rr::Tally tallies[3][std::size(kStretches)];
    for (auto _ : state) {
        for (std::size_t b = 0; b < all.size(); ++b)
            for (const double from : rr::stretch_starts(all[b]))
                for (std::size_t s = 0; s < std::size(kStretches); ++s) {
                    const double to = from + kStretches[s];
                    if (to > all[b].ride.seconds()) continue;
                    const telemetry::TelemetryTrack stretch = rr::kept_between(all[b].bike, from, to);
                    if (stretch.points.size() < 30) continue;
                    const unsigned seed = rr::stretch_seed(b, kStretches[s], from, static_cast<std::size_t>(state.range(0)));
                    // Right-ride clips of the stretch: the ride read from the stretch's start on.
                    sr::Ride own;
                    for (double t = from; t <= to + 0.05; t += 0.1) own.truth.push_back(all[b].ride.at(t));
                    const auto own_set = static_cast<std::size_t>(rr::set_of(all[b].name));
                    const double first = stretch.start_time
                                             ? std::chrono::duration<double>(*stretch.start_time - sr::epoch()).count() - from
                                             : 0.0;
                    for (const double length : kClips) {
                        if (length > kStretches[s]) continue;
                        for (rr::Found f : rr::sweep(own, stretch, e.error, length, 60, seed, align, threads)) {
                            // The sweep counts from the clip's ride; the stretch's offsets from its first sample.
                            f.error += first;
                            tallies[own_set][s].own_found(f, 5.0, 10.0);
                            const double off = std::fabs(f.error);
                            if (std::getenv("SYNC_DUMP"))
                                std::printf("  dump %s %.0f %.0f %.0f %.3f %.3f %.2f %.3f\n", all[b].name.c_str(), from,
                                            kStretches[s], length, f.start, f.error, f.confidence, f.spread);
                            if ((f.confidence > 5.0 && off > 1.0) || (f.confidence > 10.0 && off > 0.3))
                                std::printf(
                                    "  right-ride %s stretch %.0f+%.0f s, %.0f s clip at %.2f: %.2f s off, score %.2f, "
                                    "spread %.3f s\n",
                                    all[b].name.c_str(), from, kStretches[s], length, f.start, f.error, f.confidence, f.spread);
                        }
                        // SYNC_RIGHT_ONLY: the right-ride clips alone, for the timing's figures.
                        for (std::size_t a = 0; a < all.size() && !std::getenv("SYNC_RIGHT_ONLY"); ++a) {
                            if (a == b) continue;
                            const auto pair_set = static_cast<std::size_t>(rr::set_of(all[a].name, all[b].name));
                            for (const rr::Found& f :
                                 rr::sweep(all[a].ride, stretch, e.error, length, 120, seed + 3, align, threads)) {
                                tallies[pair_set][s].other_found(f, 5.0);
                                if (f.confidence > 2.5)
                                    std::printf("  other-ride %s %.0f s at %.2f s in %s %.0f+%.0f s: score %.2f\n",
                                                all[a].name.c_str(), length, f.start, all[b].name.c_str(), from, kStretches[s],
                                                f.confidence);
                            }
                        }
                    }
                }
    }
    for (std::size_t set = 0; set < 3; ++set)
        for (std::size_t s = 0; s < std::size(kStretches); ++s) {
            const rr::Tally& t = tallies[set][s];
            std::printf(
                "%-50s %-8s stretch %3.0fs: right %4zu accepted %4zu High %4zu >0.3 %3zu >1 %3zu High>0.3 %3zu beyond 2 "
                "spreads %zu/%zu | other %6zu accepted %3zu >2.5 %3zu best %.2f\n",
                e.name, rr::set_name(static_cast<rr::Set>(set)), kStretches[s], t.own, t.accepted, t.high, t.off_03, t.off_1,
                t.high_off_03, t.beyond_told, t.told, t.other, t.other_accepted, t.other_over_25, t.other_best);
        }
    std::fflush(stdout);
    state.SetLabel(e.name);
}
BENCHMARK(BM_RealRidesStretches)->DenseRange(0, 5, 1)->Unit(benchmark::kMillisecond)->Iterations(1);

// One clip on one stretch, for tracing (cut and seeded as the sweep cuts and seeds it):
// SYNC_STRETCH="ride the clip is cut from,ride searched,stretch start,stretch seconds,length,start,noise"; the
// same ride twice traces a right-ride clip of the stretch; a start below 0 syncs every clip the sweep cuts.
void BM_RealRidesStretchOne(benchmark::State& state) {
    const char* one = std::getenv("SYNC_STRETCH");
    if (!one) {
        state.SkipWithError("SYNC_STRETCH not set");
        return;
    }
    char from[128], in[128];
    double stretch_from = 0, stretch = 0, length = 0, start = 0;
    int noise = 0;
    if (std::sscanf(one, "%127[^,],%127[^,],%lf,%lf,%lf,%lf,%d", from, in, &stretch_from, &stretch, &length, &start, &noise) !=
            7 ||
        noise < 0 || static_cast<std::size_t>(noise) >= std::size(sr::kSweepErrors)) {
        state.SkipWithError("SYNC_STRETCH: ride,ride,stretch start,stretch seconds,length,start,noise 0-5");
        return;
    }
    static const std::vector<rr::Recording> all = rr::load_all();
    std::size_t a = all.size(), b = all.size();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].name == from) a = i;
        if (all[i].name == in) b = i;
    }
    if (a == all.size() || b == all.size()) {
        state.SkipWithError("SYNC_STRETCH: no such recording in ../shared/data/real-rides");
        return;
    }
    const telemetry::TelemetryTrack part = rr::kept_between(all[b].bike, stretch_from, stretch_from + stretch);
    const unsigned seed = rr::stretch_seed(b, stretch, stretch_from, static_cast<std::size_t>(noise));
    const auto align = [](const telemetry::TelemetryTrack& clip, const telemetry::TelemetryTrack& bike) {
        return video::embedded_gps::cross_correlation::align_speed(clip, bike, 120);
    };
    sr::Ride own;
    for (double t = stretch_from; t <= stretch_from + stretch + 0.05; t += 0.1) own.truth.push_back(all[b].ride.at(t));
    const double first =
        part.start_time ? std::chrono::duration<double>(*part.start_time - sr::epoch()).count() - stretch_from : 0.0;
    const bool right = a == b;
    for (auto _ : state)
        for (rr::Found f : rr::sweep(right ? own : all[a].ride, part, sr::kSweepErrors[static_cast<std::size_t>(noise)].error,
                                     length, right ? 60 : 120, right ? seed : seed + 3, align, 1,
                                     start >= 0 ? std::optional<double>(start) : std::nullopt)) {
            f.error += right ? first : 0.0;
            std::printf("clip at %.3f: %.2f s off, score %.2f, spread %.3f\n", f.start, f.error, f.confidence, f.spread);
        }
}
BENCHMARK(BM_RealRidesStretchOne)->Iterations(1);

}  // namespace
