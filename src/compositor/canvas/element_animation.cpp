#include "compositor/canvas/element_animation.h"

#include <cmath>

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

}  // namespace

std::optional<LottieFrame> element_animation_frame(LottieCache& cache, const layout::OverlayElement& e, double t) {
    if (!e.lottie_config || e.lottie_config->animation_id.empty()) return std::nullopt;
    const auto& cfg = *e.lottie_config;
    // A timed element plays from the start of its fade-in.
    if (e.visibility_window) t = std::fmax(0.0, t - (e.visibility_window->start - e.visibility_window->fade_in));
    t = (t + cfg.time_offset) * cfg.speed;
    // Asked for at full opacity, which the animation keeps, and faded while drawn.
    auto image = cache.render_from_cache(cfg.animation_id, t, playback_code(cfg.playback_mode), 1.0f);
    if (!image || !image->pixels) return std::nullopt;
    return image;
}

void draw_element_animation(drawing::DrawTarget& frame, const LottieFrame& image, const drawing::RectF& rect, float opacity) {
    const drawing::ImageRef ref{image.pixels->data(), image.width, image.height, image.width * 4,
                                drawing::PixelFormat::Bgra8Premultiplied};
    drawing::ImageOptions options;
    options.opacity = opacity;
    frame.draw_image(ref, rect, options);
}

}  // namespace corvanta::compositor::overlay
