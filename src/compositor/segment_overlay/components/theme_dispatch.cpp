#include "compositor/segment_overlay/components/theme_dispatch.h"

#include "compositor/segment_overlay/components/banner.h"
#include "compositor/segment_overlay/components/celebration.h"
#include "compositor/segment_overlay/components/result.h"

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

void draw_segment_banner_theme(DrawTarget& frame, const segment_overlay::state::SegmentOverlayEntry& segment,
                               const segment_overlay::BannerConfig& banner, const segment_overlay::SegmentColors& colours,
                               const RectF& rect, float progress, float alpha, bool metric,
                               segment_overlay::ThemeType type, const Rgba& accent, const Rgba& gradient_accent,
                               const std::optional<Font>& text_font) {
    namespace looks = segment_overlay::components::banner;
    if (!(progress > 0.0f) || !(alpha > 0.0f)) return;
    const auto [b, c] = banner_placement(rect, progress, banner.slide_from);
    switch (type) {
        case segment_overlay::ThemeType::Gradient: {
            const auto palette = AccentPalette::from_accent(gradient_accent);
            looks::gradient::draw_gradient_banner_background(frame, b, alpha, palette);
            looks::gradient::draw_gradient_banner(frame, segment, banner, c.x, c.y, c.w, c.h, alpha, metric, palette);
            return;
        }
        case segment_overlay::ThemeType::Modern:
        case segment_overlay::ThemeType::Minimal:
        case segment_overlay::ThemeType::RetroPixel:
            looks::modern::draw_modern_banner_background(frame, b, alpha);
            looks::modern::draw_modern_banner(frame, segment, banner, c.x, c.y, c.w, c.h, alpha, metric, accent);
            return;
        case segment_overlay::ThemeType::Cyberpunk:
            looks::cyberpunk::draw_cyberpunk_banner_backdrop(frame, b, alpha);
            looks::cyberpunk::draw_cyberpunk_banner(frame, segment, banner, c.x, c.y, c.w, c.h, alpha, metric, text_font);
            return;
        case segment_overlay::ThemeType::LED:
            looks::led::draw_led_banner_background(frame, b, colours, alpha);
            looks::led::draw_led_banner(frame, segment, banner, colours, c.x, c.y, c.w, c.h, alpha, metric);
            return;
    }
}

// The card in the theme's look; the celebration is drawn after it.
void draw_segment_result_theme(DrawTarget& frame, const segment_overlay::state::SegmentOverlayEntry& segment,
                               const segment_overlay::state::SegmentResult& result,
                               const segment_overlay::ResultConfig& config, const segment_overlay::SegmentColors&,
                               const RectF& rect, float scale, float alpha, segment_overlay::ThemeType type,
                               const CelebrationPlayer* celebration, double since_finish, const Rgba& accent,
                               const Rgba& gradient_accent, const std::optional<Font>& text_font) {
    namespace looks = segment_overlay::components::result;
    if (!(alpha > 0.0f)) return;
    const auto card = result_card_rect(rect, config, scale);
    switch (type) {
        case segment_overlay::ThemeType::Gradient:
            looks::draw_gradient_result(frame, segment, result, config, card, alpha,
                                        AccentPalette::from_accent(gradient_accent), text_font);
            break;
        case segment_overlay::ThemeType::Cyberpunk:
            looks::cyberpunk::draw_cyberpunk_result(frame, segment, result, card, alpha, text_font);
            break;
        case segment_overlay::ThemeType::LED:
            looks::draw_led_result(frame, segment, result, config, card, alpha, text_font);
            break;
        case segment_overlay::ThemeType::Modern:
        case segment_overlay::ThemeType::Minimal:
        case segment_overlay::ThemeType::RetroPixel:
            looks::draw_modern_result(frame, segment, result, config, card, alpha, accent, text_font);
            break;
    }
    segment_overlay::components::result::celebration::draw_celebration(
        frame, result, card, alpha, celebration, since_finish);
}

}  // namespace corvanta::compositor::drawing
