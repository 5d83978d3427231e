#pragma once
// The Lottie celebration drawn behind or beside a segment result card.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compositor/drawing/draw_target.h"
#include "compositor/segment_overlay/state.h"

namespace corvanta::compositor::drawing {

// One rendered celebration frame: premultiplied B, G, R, A bytes, stride width x 4.
struct CelebrationImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> pixels;
};

// The Lottie animations of the drawing target's owner, looked up by key. One thread uses it; the
// player reaches a cache it does not own, so asking for a frame is const.
struct CelebrationPlayer {
    virtual ~CelebrationPlayer() = default;
    // The key's frame at t held on its last frame after the end, with the opacity applied, rendered
    // for a square of `side` pixels; none when nothing is loaded under the key.
    [[nodiscard]] virtual std::optional<CelebrationImage> frame(const std::string& key, double t, float opacity,
                                                                std::uint32_t side) const = 0;
};

}  // namespace corvanta::compositor::drawing

namespace corvanta::compositor::segment_overlay::components::result::celebration {

// The square the animation fills around the card, before any clamping of its side.
[[nodiscard]] drawing::RectF celebration_square(const CelebrationPosition& position, float side, const drawing::RectF& card);
// Draws a Lottie celebration when the result asks for one and alpha is above 0.01. The side is
// size_fraction (kept to 0.05..4) x card height, at most 2,048 px.
void draw_celebration(drawing::DrawTarget& frame, const state::SegmentResult& result, const drawing::RectF& card, float alpha,
                      const drawing::CelebrationPlayer* player, double t);

}  // namespace corvanta::compositor::segment_overlay::components::result::celebration
