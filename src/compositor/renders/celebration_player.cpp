/*
 * Fetches an animation's frame for a given time through the Lottie cache and passes its pixels and
 * size on, swapped for a smaller square copy when one is asked for.
 */
#include "compositor/renders/celebration_player.h"

namespace corvanta::compositor::renders {

namespace {
constexpr std::uint8_t kClampToEnd = 1;
}

std::optional<drawing::CelebrationImage> LottieCelebrationPlayer::frame(const std::string& key, double t, float opacity,
                                                                        std::uint32_t side) const {
    auto rendered = lottie::animation::render_from_cache(cache_, key, t, kClampToEnd, opacity);
    if (!rendered || !rendered->pixels) return std::nullopt;
    // Shrinks only: a side of 0, or one not below both dimensions, keeps the full frame.
    if (side > 0 && side < rendered->width && side < rendered->height)
        if (auto small = cache_.scaled_frame(key, *rendered, side, side)) rendered = std::move(small);
    return drawing::CelebrationImage{rendered->width, rendered->height, rendered->pixels};
}

}  // namespace corvanta::compositor::renders
