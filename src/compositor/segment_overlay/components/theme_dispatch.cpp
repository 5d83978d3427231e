#include "compositor/segment_overlay/components/theme_dispatch.h"

namespace corvanta::compositor::drawing {

BannerPlacement banner_placement(const RectF& rect, float progress, segment_overlay::SlideDirection slide_from) {
    float dy = 0.0f;
    if (slide_from == segment_overlay::SlideDirection::Top) dy = -(1.0f - progress) * rect.h;
    if (slide_from == segment_overlay::SlideDirection::Bottom) dy = (1.0f - progress) * rect.h;
    return {{rect.x, rect.y + dy, rect.w, rect.h}, {rect.x + 0.02f * rect.w, rect.y + dy, 0.96f * rect.w, rect.h}};
}

RectF result_card_rect(const RectF& rect, const segment_overlay::ResultConfig& config, float scale) {
    const float w = config.width_fraction * rect.w * scale;
    const float h = config.height_fraction * rect.h * scale;
    return {rect.x + (rect.w - w) / 2.0f, rect.y + (rect.h - h) / 2.0f, w, h};
}

// The banner backgrounds and contents of the six looks are painted by the banner painters; until
// they exist the placement is computed and nothing is drawn.
void draw_segment_banner_theme(DrawTarget&, const segment_overlay::state::SegmentOverlayEntry&,
                               const segment_overlay::BannerConfig& banner, const segment_overlay::SegmentColors&,
                               const RectF& rect, float progress, float alpha, bool, segment_overlay::ThemeType,
                               const Rgba&, const Rgba&, const std::optional<Font>&) {
    if (!(progress > 0.0f) || !(alpha > 0.0f)) return;
    [[maybe_unused]] const auto placement = banner_placement(rect, progress, banner.slide_from);
}

// Likewise for the result cards and their celebration.
void draw_segment_result_theme(DrawTarget&, const segment_overlay::state::SegmentOverlayEntry&,
                               const segment_overlay::state::SegmentResult&, const segment_overlay::ResultConfig& config,
                               const segment_overlay::SegmentColors&, const RectF& rect, float scale, float alpha,
                               segment_overlay::ThemeType, const CelebrationPlayer*, double, const Rgba&, const Rgba&,
                               const std::optional<Font>&) {
    if (!(alpha > 0.0f)) return;
    [[maybe_unused]] const auto card = result_card_rect(rect, config, scale);
}

}  // namespace corvanta::compositor::drawing
