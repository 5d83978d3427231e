/*
 * Lays one rendered animation frame on a square placed relative to the result card. The side is
 * settled first from the card's height, then used both to request the frame and to position it.
 */
#include "compositor/segment_overlay/components/celebration.h"

#include <algorithm>
#include <cmath>

namespace corvanta::compositor::segment_overlay::components::result::celebration {

drawing::RectF celebration_square(const CelebrationPosition& p, float l, const drawing::RectF& card) {
    const auto [X, Y, W, H] = card;
    using K = CelebrationPosition::Kind;
    const float cx = X + (W - l) / 2.0f;
    const float cy = Y + (H - l) / 2.0f;
    switch (p.kind) {
        case K::BehindCard: return {cx, cy, l, l};
        case K::LeftOfCard: return {X - l - 20.0f, cy, l, l};
        case K::RightOfCard: return {X + W + 20.0f, cy, l, l};
        case K::AboveCard: return {cx, Y - l - 20.0f, l, l};
        case K::BelowCard: return {cx, Y + H + 20.0f, l, l};
        case K::Custom:
            // At 0.5 the square is centred on the card; 0 and 1 shift it by a whole card width or
            // height. With X = 100, W = 400 and p.x = 1 its centre is at 700.
            return {X + W / 2.0f + 2.0f * (p.x - 0.5f) * W - l / 2.0f, Y + H / 2.0f + 2.0f * (p.y - 0.5f) * H - l / 2.0f, l, l};
    }
    return {cx, cy, l, l};
}

void draw_celebration(drawing::DrawTarget& frame, const state::SegmentResult& result, const drawing::RectF& card, float alpha,
                      const drawing::CelebrationPlayer* player, double t) {
    if (!player || !(alpha > 0.01f)) return;
    if (result.celebration.kind != CelebrationMode::Kind::Lottie || !result.celebration.lottie) return;
    const auto& config = *result.celebration.lottie;
    // A project's size is kept in range and the side capped, so no value can ask rlottie for a
    // huge buffer.
    const float fraction = std::isnan(config.size_fraction) ? 1.0f : std::clamp(config.size_fraction, 0.05f, 4.0f);
    const float side = std::fmin(fraction * card.h, 2048.0f);
    // Stops sides under one pixel, negative ones included, before the conversion to unsigned.
    if (!(side >= 1.0f)) return;
    const auto image = player->frame(config.animation_id, t, alpha, static_cast<std::uint32_t>(std::lround(side)));
    // The drawing call gets a bare pointer, so the buffer must hold the full size, computed in
    // size_t to avoid 32-bit overflow.
    if (!image || !image->pixels || image->width == 0 || image->height == 0 ||
        image->pixels->size() < std::size_t{image->width} * image->height * 4)
        return;
    // Borrows the pixels; image has to stay alive until the draw returns.
    const drawing::ImageRef ref{image->pixels->data(), image->width, image->height, image->width * 4,
                                drawing::PixelFormat::Bgra8Premultiplied};
    // The fade is already in the frame.
    frame.draw_image(ref, celebration_square(config.position, side, card), drawing::ImageOptions{});
}

}  // namespace corvanta::compositor::segment_overlay::components::result::celebration
