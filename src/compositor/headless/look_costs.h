#pragma once
// What each kind of GPU look cost the export's GL thread, summed over the process's exports
// (figures for benchmarks): the time spent issuing its drawing and the time spent waiting for its
// pixels to come back, with how many of its blits were drawn and how many kept.
#include <chrono>
#include <cstdint>
#include <map>

namespace corvanta::compositor::headless {

struct LookCost {
    std::uint64_t draws = 0;    // a look drawn or kept in one frame counts once
    std::uint64_t drawn = 0;    // blits drawn anew
    std::uint64_t kept = 0;     // blits that kept the pixels they laid last time
    std::uint64_t draw_ns = 0;  // issuing the look's drawing
    std::uint64_t wait_ns = 0;  // reading its new pixels back, the software GL's rasterising included
};

// By render-plan kind (compositor/canvas/render_plan.h).
using LookCosts = std::map<std::uint8_t, LookCost>;

void add_look_draw(std::uint8_t kind, std::chrono::nanoseconds spent);
void add_look_blit(std::uint8_t kind, bool drawn, std::chrono::nanoseconds waited);
// The tally so far; it starts again from nothing.
[[nodiscard]] LookCosts take_look_costs();

}  // namespace corvanta::compositor::headless
