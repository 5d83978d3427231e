#pragma once
// Small segment entries and states shared by the segment overlay tests.
#include "compositor/segment_overlay/state.h"
#include "compositor/segment_overlay/theme_presets.h"

namespace corvanta::test::segments {

namespace so = compositor::segment_overlay;

// A 1000 m segment from 10 s to 110 s with a constant-pace ghost of 300 s; valid ghost data.
inline so::state::SegmentOverlayEntry entry(std::size_t index = 0) {
    so::state::SegmentOverlayEntry e;
    e.name = "Col";
    e.segment_index = index;
    e.start_time = 10.0;
    e.end_time = 110.0;
    e.start_distance = 2000.0;
    e.end_distance = 3000.0;
    e.distance = 1000.0f;
    e.pr_time_seconds = 300.0f;
    e.pr_ghost = so::state::PrGhost{"PR", so::ghost::linear_pr_ghost(300, 1000.0f), {}};
    e.has_valid_ghost = true;
    return e;
}

inline so::state::SegmentOverlayState state(so::ThemeType type = so::ThemeType::Modern) {
    return so::state::make_state(so::theme_preset(type));
}

// A state whose only entry has been showing progress since `since`.
inline so::state::SegmentOverlayState active_state(double since, so::ThemeType type = so::ThemeType::Modern) {
    auto s = state(type);
    auto e = entry();
    e.phase = so::state::Active{since};
    s.active.push_back(e);
    return s;
}

}  // namespace corvanta::test::segments
