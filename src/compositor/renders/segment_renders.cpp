#include "compositor/renders/segment_renders.h"

#include <vector>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/drawing/ink_extent.h"
#include "compositor/renders/celebration_player.h"
#include "compositor/voxel_luxe/segment_panel_box.h"

namespace corvanta::compositor::renders {

using layout::OverlayType;

std::uint8_t segment_theme_choice(const layout::OverlayElement& e) {
    if (const auto type = layout::override_segment_theme(e)) return static_cast<std::uint8_t>(*type);
    return drawing::kStateThemeChoice;
}

bool result_card_keeps_clear_of(const layout::OverlayElement& other, const layout::OverlayElement& card) {
    return other.visible && other.visibility_mode != layout::VisibilityMode::Hidden &&
           other.overlay_type != OverlayType::SegmentResult && other.id != card.id;
}

drawing::RectF neighbour_box(const layout::OverlayElement& other, const drawing::RectF& rect, const drawing::RectF& drawn,
                             float width, float height, const std::optional<drawing::Legibility>& laid_out) {
    // As the export picks the GPU panel: by the element's own theme.
    if (other.overlay_type != OverlayType::SegmentProgress ||
        layout::override_segment_theme(other) != segment_overlay::ThemeType::RetroPixel)
        return drawn;
    const auto panel = voxel_luxe::segment_panel_box(rect, width, height, laid_out);
    return panel ? drawing::united(rect, *panel) : rect;
}

bool render_segment_element(drawing::DrawTarget& frame, const layout::OverlayElement& e, const drawing::RectF& rect,
                            float opacity, const SegmentElementInputs& in) {
    const auto choice = segment_theme_choice(e);
    switch (e.overlay_type) {
        case OverlayType::SegmentBanner:
            drawing::draw_segment_banner(frame, in.state, rect, in.time, in.metric, opacity, choice, in.style);
            return true;
        case OverlayType::SegmentProgress:
            drawing::draw_segment_progress(frame, in.state, rect, in.time, in.current_distance, in.metric, opacity, choice,
                                           in.style);
            return true;
        case OverlayType::SegmentResult:
            drawing::draw_segment_result(frame, in.state, rect, in.time, opacity, in.celebration, choice, in.style, in.keep_clear);
            return true;
        default: return false;
    }
}

namespace {
void render(const overlay::ElementRenderArgs& a) {
    const auto& c = a.canvas;
    // A canvas without a segment state draws none of the segment kinds.
    if (!c.segment_state) return;
    std::optional<double> distance;
    if (c.current_sample) distance = c.current_sample->distance_m;
    const LottieCelebrationPlayer celebration(c.lottie_cache);
    // A result card keeps clear of the other elements where the pass draws them, as the export's
    // card does of where the file's draw.
    std::vector<drawing::RectF> others;
    if (a.element.overlay_type == OverlayType::SegmentResult && !c.segment_state->completed.empty()) {
        const auto size = a.frame.size();
        const auto laid_out = c.legibility(size.w, size.h, 1.0f);
        for (const auto& other : c.layout.elements) {
            if (!result_card_keeps_clear_of(other, a.element)) continue;
            const auto rect = c.element_rect(other, size.w, size.h, c.video_aspect_or_default());
            others.push_back(neighbour_box(other, rect, c.drawn_rect(other, size.w, size.h), size.w, size.h, laid_out));
        }
    }
    const SegmentElementInputs in{*c.segment_state,
                                  c.current_time,
                                  distance,
                                  c.unit_system != 1,
                                  {a.context.accent_color, a.context.gradient_accent_color, a.context.font},
                                  &celebration,
                                  others};
    render_segment_element(a.frame, a.element, a.rect, a.opacity, in);
}
}  // namespace

void register_segment_renders() {
    for (const auto kind : {OverlayType::SegmentBanner, OverlayType::SegmentProgress, OverlayType::SegmentResult})
        overlay::register_element_render(kind, render);
}

}  // namespace corvanta::compositor::renders
