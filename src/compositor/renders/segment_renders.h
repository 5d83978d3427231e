#pragma once
// The three segment kinds (banner, progress, result) on both drawing targets: the preview hands
// its copy of the editor's state, the export its tracker's state, and both draw through here.
#include <cstdint>
#include <optional>

#include "compositor/layout/overlay_element.h"
#include "compositor/segment_overlay/elements.h"

namespace corvanta::compositor::renders {

struct SegmentElementInputs {
    const segment_overlay::state::SegmentOverlayState& state;
    double time = 0.0;                       // on the clock of the state's entries
    std::optional<double> current_distance;  // metres along the track
    bool metric = true;
    drawing::SegmentDrawStyle style;
    const drawing::CelebrationPlayer* celebration = nullptr;  // none: cards without their celebration
};

// The element's own theme type when it has a segment theme override, else the state's theme.
[[nodiscard]] std::uint8_t segment_theme_choice(const layout::OverlayElement& e);

// Draws a segment element; false for other kinds.
bool render_segment_element(drawing::DrawTarget& frame, const layout::OverlayElement& e, const drawing::RectF& rect,
                            float opacity, const SegmentElementInputs& in);

// Registers the preview renders of the three kinds (UI thread, start-up).
void register_segment_renders();

}  // namespace corvanta::compositor::renders
