// The speed sync swept over the real device recordings of ../shared/data/real-rides (skipped when
// the folder is missing): clips of 30, 60, 120 and 300 s cut every step of each recording, their
// clocks off UTC, synced against the recording itself with a camera's noise (right-ride clips) and
// against every other recording (other-ride clips). Per noise and length: the right-ride clips
// accepted (score above 5), "High" (above 10), more than 0.2 / 0.3 / 1 s off, "High" more than
// 0.3 s off, accepted ones beyond twice the spread the sync tells; the other-ride clips accepted,
// above 2.5 and the best score; each for the recordings the rules were chosen on, those held back
// and (other-ride clips) pairs of one of each, and the right-ride clips per quarter of the second
// their phase was drawn in. Arguments: the camera's noise (speed_rides::kSweepErrors), the step in
// seconds. Goals: no other-ride clip accepted, none above 2.5; no "High" clip more than 0.3 s
// off; no accepted clip more than 1 s off.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tbb/global_control.h>
#include <thread>

#include "real_rides.h"
#include "video/embedded_gps/cross_correlation.h"

namespace {

using namespace corvanta;
namespace rr = test::real_rides;
namespace sr = test::speed_rides;

constexpr double kAccept = 5.0, kHigh = 10.0;

const std::vector<rr::Recording>& recordings() {
    static const std::vector<rr::Recording> all = [] {
        auto loaded = rr::load_all();
        for (const auto& r : loaded)
            std::printf("%-52s %5zu speed samples over %6.1f min, %zu auto-pauses\n", r.name.c_str(), r.bike.points.size(),
                        r.ride.seconds() / 60, r.ride.paused.size());
        return loaded;
    }();
    return all;
}

// A row of figures: right-ride clips and other-ride clips of one set (and length or phase).
void print_row(const char* noise, const std::string& what, const rr::Tally& t) {
    const double share = t.told > 0 ? 100.0 * static_cast<double>(t.beyond_told) / static_cast<double>(t.told) : 0.0;
    std::printf(
        "%-50s %-22s right %5zu accepted %5zu High %5zu off >0.2 %3zu >0.3 %3zu >1 %3zu High>0.3 %3zu worst %.2f "
        "beyond 2 spreads %zu/%zu (%.1f %%) | other %6zu accepted %3zu >2.5 %3zu best %.2f\n",
        noise, what.c_str(), t.own, t.accepted, t.high, t.off_02, t.off_03, t.off_1, t.high_off_03, t.worst, t.beyond_told,
        t.told, share, t.other, t.other_accepted, t.other_over_25, t.other_best);
}

void BM_RealRidesSweep(benchmark::State& state) {
    const auto& all = recordings();
    if (all.empty()) {
        state.SkipWithError("no recordings in ../shared/data/real-rides");
        return;
    }
    const sr::ErrorCase& e = sr::kSweepErrors[static_cast<std::size_t>(state.range(0))];
    const double step = static_cast<double>(std::max<std::int64_t>(state.range(1), 1));
    const unsigned threads = rr::sweep_threads();
    const tbb::global_control cores(tbb::global_control::max_allowed_parallelism, threads);
    const auto align = [](const telemetry::TelemetryTrack& clip, const telemetry::TelemetryTrack& bike) {
        return video::embedded_gps::cross_correlation::align_speed(clip, bike, 120);
    };
    constexpr std::size_t kSets = 3, kLengths = std::size(sr::kClipLengths), kQuarters = 4;
    // Per set: per length, and the right-ride clips of every length per quarter of the second.
    rr::Tally by_length[kSets][kLengths], by_phase[kSets][kQuarters];
    for (auto _ : state) {
        for (std::size_t a = 0; a < all.size(); ++a)
            for (std::size_t l = 0; l < kLengths; ++l) {
                const double length = sr::kClipLengths[l];
                const unsigned seed = 977 * static_cast<unsigned>(a) + 31 * static_cast<unsigned>(state.range(0)) + 5;
                const auto own_set = static_cast<std::size_t>(rr::set_of(all[a].name));
                for (const rr::Found& f : rr::sweep(all[a].ride, all[a].bike, e.error, length, step, seed, align, threads)) {
                    by_length[own_set][l].own_found(f, kAccept, kHigh);
                    by_phase[own_set][std::min(kQuarters - 1, static_cast<std::size_t>(f.phase() * kQuarters))].own_found(
                        f, kAccept, kHigh);
                    const double off = std::fabs(f.error);
                    if (std::getenv("SYNC_DUMP"))
                        std::printf("  dump %s %.0f %.2f %.2f %.2f %.3f\n", all[a].name.c_str(), length, f.start, f.error,
                                    f.confidence, f.spread);
                    if ((f.confidence > kAccept && off > 1.0) || (f.confidence > kHigh && off > 0.3))
                        std::printf("  right-ride %s %.0f s at %.2f s: %.2f s off, score %.2f, spread %.3f s\n",
                                    all[a].name.c_str(), length, f.start, f.error, f.confidence, f.spread);
                }
                // SYNC_RIGHT_ONLY: the right-ride clips alone (a twelfth of the work), for the timing's figures.
                for (std::size_t b = 0; b < all.size() && !std::getenv("SYNC_RIGHT_ONLY"); ++b) {
                    if (b == a) continue;
                    const auto pair_set = static_cast<std::size_t>(rr::set_of(all[a].name, all[b].name));
                    for (const rr::Found& f :
                         rr::sweep(all[a].ride, all[b].bike, e.error, length, step, seed + 3, align, threads)) {
                        by_length[pair_set][l].other_found(f, kAccept);
                        if (f.confidence > 2.5)
                            std::printf("  other-ride %s %.0f s at %.2f s in %s: score %.2f\n", all[a].name.c_str(), length,
                                        f.start, all[b].name.c_str(), f.confidence);
                    }
                }
            }
    }
    for (std::size_t set = 0; set < kSets; ++set) {
        const char* name = rr::set_name(static_cast<rr::Set>(set));
        for (std::size_t l = 0; l < kLengths; ++l)
            print_row(e.name, std::string(name) + " " + std::to_string(static_cast<int>(sr::kClipLengths[l])) + " s",
                      by_length[set][l]);
        for (std::size_t q = 0; q < kQuarters; ++q)
            print_row(e.name, std::string(name) + " phase " + std::to_string(q * 25) + "-" + std::to_string(q * 25 + 25) + "%",
                      by_phase[set][q]);
    }
    for (std::size_t l = 0; l < kLengths; ++l) {
        rr::Tally t;
        for (std::size_t set = 0; set < kSets; ++set) t += by_length[set][l];
        const std::string n = std::to_string(static_cast<int>(sr::kClipLengths[l]));
        state.counters["acc" + n] = static_cast<double>(t.accepted);
        state.counters["other_acc" + n] = static_cast<double>(t.other_accepted);
        state.counters["other_best" + n] = t.other_best;
    }
    std::fflush(stdout);
    state.SetLabel(std::string(e.name) + ", " + std::to_string(all.size()) + " recordings, a clip every " +
                   std::to_string(static_cast<int>(step)) + " s at phases drawn across the second");
}
BENCHMARK(BM_RealRidesSweep)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 5, 1), {60}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One case, for tracing: SYNC_ONE="ride clip is cut from,ride searched,length,start,noise"; a start
// below 0 syncs every clip the sweep cuts of that ride.
void BM_RealRidesOne(benchmark::State& state) {
    const char* one = std::getenv("SYNC_ONE");
    if (!one) {
        state.SkipWithError("SYNC_ONE not set");
        return;
    }
    char from[128], in[128];
    double length = 0, start = 0;
    int noise = 0;
    if (std::sscanf(one, "%127[^,],%127[^,],%lf,%lf,%d", from, in, &length, &start, &noise) != 5 || noise < 0 ||
        static_cast<std::size_t>(noise) >= std::size(sr::kSweepErrors)) {
        state.SkipWithError("SYNC_ONE: ride,ride,length,start,noise 0-5");
        return;
    }
    const auto& all = recordings();
    if (all.empty()) {
        state.SkipWithError("no recordings in ../shared/data/real-rides");
        return;
    }
    std::size_t a = 0, b = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].name == from) a = i;
        if (all[i].name == in) b = i;
    }
    const sr::ErrorCase& e = sr::kSweepErrors[static_cast<std::size_t>(noise)];
    const unsigned seed = 977 * static_cast<unsigned>(a) + 31 * static_cast<unsigned>(noise) + 5 + (a == b ? 0 : 3);
    for (auto _ : state)
        for (const rr::Found& f : rr::sweep(
                 all[a].ride, all[b].bike, e.error, length, 60, seed,
                 [](const auto&clip, const auto&bike) {
                     return video::embedded_gps::cross_correlation::align_speed(clip, bike, 120);
                 },
                 1, start >= 0 ? std::optional<double>(start) : std::nullopt))
            std::printf("clip at %.3f: %.2f s off, score %.2f, spread %.3f\n", f.start, f.error, f.confidence, f.spread);
}
BENCHMARK(BM_RealRidesOne)->Iterations(1);

}  // namespace
