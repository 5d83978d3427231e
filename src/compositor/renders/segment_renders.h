#pragma once
// The three segment kinds (banner, progress, result) on both drawing targets: the preview hands
// its copy of the editor's state, the export its tracker's state, and both draw through here.
#include <cstdint>
#include <optional>
#include <span>

#include "compositor/drawing/legible_frame.h"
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
    // The boxes of the other elements shown, which a result card grown on a small frame keeps clear of.
    std::span<const drawing::RectF> keep_clear{};
};

// Whether a result card keeps clear of `other` as a neighbour: another element shown, not a
// result card itself. The preview and the export ask alike.
[[nodiscard]] bool result_card_keeps_clear_of(const layout::OverlayElement& other, const layout::OverlayElement& card);

// The box a result card keeps clear of for a neighbour laid out at `rect` on a frame `width` x
// `height` (`laid_out`: what its elements keep to when laid out in a window of it), `drawn` being
// where its 2-D drawing reaches: a progress element in the Pixel Segment theme draws its panel on
// the GPU, grown past its box for its words.
[[nodiscard]] drawing::RectF neighbour_box(const layout::OverlayElement& other, const drawing::RectF& rect,
                                           const drawing::RectF& drawn, float width, float height,
                                           const std::optional<drawing::Legibility>& laid_out);

// The element's own theme type when it has a segment theme override, else the state's theme.
[[nodiscard]] std::uint8_t segment_theme_choice(const layout::OverlayElement& e);

// Draws a segment element; false for other kinds.
bool render_segment_element(drawing::DrawTarget& frame, const layout::OverlayElement& e, const drawing::RectF& rect,
                            float opacity, const SegmentElementInputs& in);

// Registers the preview renders of the three kinds (UI thread, start-up).
void register_segment_renders();

}  // namespace corvanta::compositor::renders
