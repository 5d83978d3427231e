#include <gtest/gtest.h>

#include "bench/allocation_counter.h"
#include "compositor/segment_overlay/state.h"
#include "compositor/segment_overlay/theme_presets.h"

namespace corvanta::compositor::segment_overlay::state {
namespace {

// The three queries run for every drawn segment element and frame: none may allocate, whichever
// branch they take (ghost track, constant pace, no ghost), across the diagnostics' throttles.
TEST(SegmentQueries, AllocateNothing) {
    auto s = make_state(modern_preset());
    SegmentOverlayEntry tracked;
    tracked.name = "A segment name long enough to live on the heap, not in a short string";
    tracked.start_time = 0;
    tracked.end_time = 100;
    tracked.start_distance = 100;
    tracked.end_distance = 1100;
    tracked.pr_time_seconds = 120;
    tracked.pr_ghost = PrGhost{"PR", {{{0, 0}, {500, 50}, {1000, 120}}, 120, 1000}, {}};
    tracked.has_valid_ghost = true;
    tracked.phase = Active{0};
    auto paced = tracked;
    paced.pr_ghost.reset();
    auto none = paced;
    none.pr_time_seconds.reset();

    float sink = 0;
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const double t = 30.0 + 0.05 * i;
            for (const auto* e : {&tracked, &paced, &none}) {
                const auto [fade, p] = s.progress(*e, t, 100.0 + 10.0 * t);
                sink += fade + p + s.delta_vs_pr(*e, t, p).value_or(0) + s.ghost_progress(*e, t).value_or(0);
                sink += s.progress(*e, t, std::nullopt).second;
            }
        }
    };
    frames(1);  // the logger's one-time set-up
    const auto before = g_allocations.load();
    frames(500);
    EXPECT_EQ(g_allocations.load() - before, 0u);
    EXPECT_NE(sink, 0.0f);
}

}  // namespace
}  // namespace corvanta::compositor::segment_overlay::state
