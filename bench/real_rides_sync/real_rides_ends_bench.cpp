// Clips hanging past a real recording's ends: the bike computer kept only the middle half of each
// recording of ../shared/data/real-rides (skipped when the folder is missing), and clips of 60,
// 120 and 300 s cut from the whole recording hang 10, 20, 30 or 40 % of their length before that
// half or after it, their samples anywhere in the kept half's second, synced with the camera's
// clock off UTC. Per set of recordings (chosen on, held back), noise and length: clips, accepted
// (score above 5), "High" (above 10), more than 0.2 / 0.3 / 1 s off, "High" more than 0.3 s off and
// the worst, accepted beyond twice the spread told. Goals: none accepted more than 1 s off, no "High" more than 0.3 s off.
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

void BM_RealRidesAcrossEnds(benchmark::State& state) {
    static const std::vector<rr::Recording> all = rr::load_all();
    if (all.empty()) {
        state.SkipWithError("no recordings in ../shared/data/real-rides");
        return;
    }
    const sr::ErrorCase& e = sr::kSweepErrors[static_cast<std::size_t>(state.range(0))];
    const tbb::global_control cores(tbb::global_control::max_allowed_parallelism, rr::sweep_threads());
    constexpr double kLengths[] = {60, 120, 300};
    // Per set of recordings (those the rules were chosen on, those held back) and length.
    rr::Tally tallies[2][std::size(kLengths)];
    std::size_t clips[2][std::size(kLengths)] = {};
    for (auto _ : state) {
        for (std::size_t a = 0; a < all.size(); ++a) {
            const double whole = all[a].ride.seconds(), kept_from = whole / 4, kept_to = 3 * whole / 4;
            const telemetry::TelemetryTrack bike = rr::kept_between(all[a].bike, kept_from, kept_to);
            const auto set = static_cast<std::size_t>(rr::set_of(all[a].name));
            for (std::size_t l = 0; l < std::size(kLengths); ++l) {
                const double length = kLengths[l];
                for (const double outside : {0.1, 0.2, 0.3, 0.4})
                    for (const bool at_start : {true, false}) {
                        const unsigned seed = 977 * static_cast<unsigned>(a) + 131 * static_cast<unsigned>(l) +
                                              static_cast<unsigned>(outside * 100) + (at_start ? 0 : 7);
                        // The camera's samples anywhere in the kept half's second.
                        const double phase = rr::phased_starts(2, 0, 1, seed).front();
                        const double from =
                            at_start ? kept_from - outside * length + phase : kept_to - (1 - outside) * length + phase;
                        // The clip lies within the recording, and its part inside the kept half no longer than it.
                        if (from < 0 || from + length > whole || (1 - outside) * length > kept_to - kept_from) continue;
                        auto clip = sr::clip_recording(all[a].ride, from, length, e.error, seed);
                        clip.start_time_unknown = true;
                        const auto found = video::embedded_gps::cross_correlation::align_speed(clip, bike, 120);
                        ++clips[set][l];
                        if (!found) continue;
                        // The offset counts from the kept half's first sample.
                        const double first = std::chrono::duration<double>(*clip.start_time - *bike.start_time).count();
                        rr::Found f{found->offset - first, found->confidence, found->spread, from};
                        tallies[set][l].own_found(f, 5.0, 10.0);
                        const double off = std::fabs(f.error);
                        if (std::getenv("SYNC_DUMP"))
                            std::printf("  dump %s %.0f %.0f %s %.2f %.2f\n", all[a].name.c_str(), length, outside * 100,
                                        at_start ? "before" : "after", f.error, f.confidence);
                        if ((f.confidence > 5.0 && off > 1.0) || (f.confidence > 10.0 && off > 0.3))
                            std::printf("  %s %.0f s, %.0f %% %s: %.2f s off, score %.2f, spread %.3f s\n", all[a].name.c_str(),
                                        length, outside * 100, at_start ? "before" : "after", f.error, f.confidence, f.spread);
                    }
            }
        }
    }
    for (std::size_t set = 0; set < 2; ++set)
        for (std::size_t l = 0; l < std::size(kLengths); ++l) {
            const rr::Tally& t = tallies[set][l];
            std::printf(
                "%-50s %-8s %3.0fs: clips %3zu accepted %3zu High %3zu off >0.2 %2zu >0.3 %2zu >1 %2zu High>0.3 %2zu worst %.2f "
                "beyond 2 spreads %zu/%zu\n",
                e.name, rr::set_name(static_cast<rr::Set>(set)), kLengths[l], clips[set][l], t.accepted, t.high, t.off_02,
                t.off_03, t.off_1, t.high_off_03, t.worst, t.beyond_told, t.told);
        }
    std::fflush(stdout);
    state.SetLabel(e.name);
}
BENCHMARK(BM_RealRidesAcrossEnds)->DenseRange(0, 5, 1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
