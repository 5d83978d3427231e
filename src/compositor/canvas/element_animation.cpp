#include "compositor/canvas/element_animation.h"

#include <algorithm>
#include <cmath>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/legible_frame.h"

namespace corvanta::compositor::overlay {

namespace {

std::uint8_t playback_code(layout::LottiePlaybackMode mode) {
    switch (mode) {
        case layout::LottiePlaybackMode::Loop: return 0;
        case layout::LottiePlaybackMode::ClampToEnd: return 1;
        case layout::LottiePlaybackMode::PlayOnce: return 3;
        case layout::LottiePlaybackMode::PingPong: return 4;
    }
    return 0;
}

// Pixels per unit of the frame: a preview drawn for a denser screen draws the animation denser too.
float pixel_scale(const drawing::DrawTarget& frame) {
    const auto* legible = dynamic_cast<const drawing::LegibleFrame*>(&frame);
    const auto* cairo = dynamic_cast<const drawing::CairoFrame*>(legible ? &legible->inner() : &frame);
    const float scale = cairo ? cairo->device_scale() : 1.0f;
    return scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
}

}  // namespace

std::optional<LottieFrame> element_animation_frame(LottieCache& cache, const layout::OverlayElement& e, double t,
                                                   const drawing::DrawTarget& frame, const drawing::RectF& box) {
    if (!e.lottie_config || e.lottie_config->animation_id.empty()) return std::nullopt;
    const auto& cfg = *e.lottie_config;
    // A timed element plays from the start of its fade-in.
    if (e.visibility_window) t = std::fmax(0.0, t - (e.visibility_window->start - e.visibility_window->fade_in));
    t = (t + cfg.time_offset) * cfg.speed;
    // Asked for at full opacity, which the animation keeps, and faded while drawn.
    // Drawn at the size it is shown, not at the loaded size shrunk each frame.
    const float scale = pixel_scale(frame);
    auto image = cache.render_fitted(cfg.animation_id, t, playback_code(cfg.playback_mode), 1.0f, box.w * scale, box.h * scale);
    if (!image || !image->pixels) return std::nullopt;
    return image;
}

namespace {

struct Content {
    std::uint32_t x, y, width, height;
};

Content content_of(const LottieFrame& image) {
    const bool known = image.content_width > 0 && image.content_height > 0 &&
                       image.content_x + image.content_width <= image.width && image.content_y + image.content_height <= image.height;
    return known ? Content{image.content_x, image.content_y, image.content_width, image.content_height}
                 : Content{0, 0, image.width, image.height};
}

}  // namespace

drawing::RectF fitted_animation_rect(const LottieFrame& image, const drawing::RectF& box) {
    const auto c = content_of(image);
    if (c.width == 0 || c.height == 0 || !(box.w > 0) || !(box.h > 0)) return box;
    // Stretched to the element's box a square animation came out squashed flat: like a picture
    // in a frame, it keeps its shape and the box's spare side stays empty.
    const float k = std::min(box.w / static_cast<float>(c.width), box.h / static_cast<float>(c.height));
    const float w = static_cast<float>(c.width) * k;
    const float h = static_cast<float>(c.height) * k;
    return {box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
}

void draw_element_animation(drawing::DrawTarget& frame, const LottieFrame& image, const drawing::RectF& rect, float opacity) {
    const auto c = content_of(image);
    const std::uint32_t stride = image.width * 4;
    const drawing::ImageRef ref{image.pixels->data() + std::size_t{c.y} * stride + std::size_t{c.x} * 4, c.width, c.height,
                                stride, drawing::PixelFormat::Bgra8Premultiplied};
    drawing::ImageOptions options;
    options.opacity = opacity;
    frame.draw_image(ref, fitted_animation_rect(image, rect), options);
}

}  // namespace corvanta::compositor::overlay
