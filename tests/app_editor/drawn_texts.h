#pragma once
// The texts the preview draws for one element, as a user reads them off the picture.
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

#include "app/state/app_state.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/recording_frame.h"

namespace corvanta::app::editor_testing {

// The texts the preview draws for the canvas's first element of `kind`.
inline std::vector<std::string> drawn_texts(const AppState& s, compositor::layout::OverlayType kind) {
    const auto& elements = s.overlay_canvas.layout.elements;
    std::uint64_t i = 0;
    while (i < elements.size() && elements[i].overlay_type != kind) ++i;
    EXPECT_LT(i, elements.size()) << "the layout has no such element";
    compositor::drawing::RecordingFrame f({1920, 1080});
    compositor::overlay::render_canvas_overlays(s.overlay_canvas, f, 1920, 1080, {},
                                                compositor::overlay::ElementRange{i, i + 1});
    std::vector<std::string> out;
    for (const auto& op : f.ops_of<compositor::drawing::TextOp>()) out.push_back(op.run.content);
    return out;
}

inline bool holds(const std::vector<std::string>& texts, std::string_view t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

}  // namespace corvanta::app::editor_testing
