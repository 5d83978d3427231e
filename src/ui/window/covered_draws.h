#pragma once
// Draw commands hidden under an opaque primitive drawn after them. On a software rasteriser each
// background fill under the video costs as much as the video itself, and none of it is seen.
#include <imgui.h>
#include <vector>

#include "ui/geometry.h"

namespace corvanta::ui::window {

// An opaque primitive's draw: its callback command's data and the box it paints (logical pixels).
struct OpaqueDraw {
    const void* callback_data = nullptr;
    Rect box;
};

// The parts of `clip` (x0, y0, x1, y1) outside `cover`: none, the clip itself, or up to four bands.
[[nodiscard]] std::vector<ImVec4> uncovered_parts(const ImVec4& clip, const Rect& cover);

// The parts of `area` that no opaque draw paints: what a repaint of it must clear first.
[[nodiscard]] std::vector<ImVec4> uncleared_parts(const Rect& area, const std::vector<OpaqueDraw>& covers);

// For one render of `data`: each draw command that an opaque draw later in the same list covers
// is replaced by its uncovered parts (dropped when nothing is left). Callbacks stay as they are.
// The lists are put back as they were when this is destroyed.
class CoveredDrawSkip {
public:
    CoveredDrawSkip(ImDrawData* data, const std::vector<OpaqueDraw>& covers);
    ~CoveredDrawSkip();
    CoveredDrawSkip(const CoveredDrawSkip&) = delete;
    CoveredDrawSkip& operator=(const CoveredDrawSkip&) = delete;

private:
    std::vector<std::pair<ImDrawList*, ImVector<ImDrawCmd>>> saved_;
};

}  // namespace corvanta::ui::window
