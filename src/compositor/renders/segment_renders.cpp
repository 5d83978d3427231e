#include "compositor/renders/segment_renders.h"

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/renders/celebration_player.h"

namespace corvanta::compositor::renders {

using layout::OverlayType;

std::uint8_t segment_theme_choice(const layout::OverlayElement& e) {
    if (const auto type = layout::override_segment_theme(e)) return static_cast<std::uint8_t>(*type);
    return drawing::kStateThemeChoice;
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
            drawing::draw_segment_result(frame, in.state, rect, in.time, opacity, in.celebration, choice, in.style);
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
    const SegmentElementInputs in{*c.segment_state,
                                  c.current_time,
                                  distance,
                                  c.unit_system != 1,
                                  {a.context.accent_color, a.context.gradient_accent_color, a.context.font},
                                  &celebration};
    render_segment_element(a.frame, a.element, a.rect, a.opacity, in);
}
}  // namespace

void register_segment_renders() {
    for (const auto kind : {OverlayType::SegmentBanner, OverlayType::SegmentProgress, OverlayType::SegmentResult})
        overlay::register_element_render(kind, render);
}

}  // namespace corvanta::compositor::renders
