/*
 * Plain arithmetic that takes an element from a widget's area to a target size and clip-space
 * corners. The picture is fitted first, the element is placed on it, and the result is scaled to
 * pixels and clip coordinates; unusable sizes end as an empty rectangle or no placement.
 */
#include "compositor/gpu_effects/gpu_placement.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"

namespace corvanta::compositor::gpu_effects {

float usable_video_aspect(float aspect) { return std::isfinite(aspect) && aspect > 0.0f ? aspect : kDefaultVideoAspect; }

drawing::RectF fitted_video_rect(float w, float h, float video_aspect) {
    const float W = w > 0.0f ? w : 0.0f;  // NaN fails the test too
    const float H = h > 0.0f ? h : 0.0f;
    if (!(W > 0.0f && H > 0.0f)) return {};
    const float a = usable_video_aspect(video_aspect);
    // A 1000 x 1000 area with aspect 2 gives a picture 500 high at y = 250.
    if (a > W / H) return {0.0f, (H - W / a) / 2.0f, W, W / a};
    return {(W - a * H) / 2.0f, 0.0f, a * H, H};
}

drawing::RectF letterboxed_element_rect(const layout::OverlayElement& element, const drawing::RectF& bounds, float video_aspect) {
    const auto picture = fitted_video_rect(bounds.w, bounds.h, video_aspect);
    auto r = element.pixel_rect(picture.w, picture.h, std::nullopt, std::nullopt);
    r.x += bounds.x + picture.x;
    r.y += bounds.y + picture.y;
    return r;
}

namespace {

std::uint32_t physical(float logical, float scale) {
    // A size that rounds to 0 still gets one pixel.
    return std::max<std::uint32_t>(saturating_cast<std::uint32_t>(std::round(logical * scale)), 1);
}

}  // namespace

std::optional<ClipPlacement> clip_placement(const drawing::RectF& b, std::uint32_t W, std::uint32_t H, float s) {
    // The negated tests turn NaN away as well.
    if (!(b.w >= 1.0f) || !(b.h >= 1.0f)) return std::nullopt;
    const float vw = static_cast<float>(std::max<std::uint32_t>(W, 1));
    const float vh = static_cast<float>(std::max<std::uint32_t>(H, 1));
    ClipPlacement p;
    p.width = physical(b.w, s);
    p.height = physical(b.h, s);
    // On a 1920 x 1080 viewport at scale 1, the point (480, 270) becomes (-0.5, 0.5).
    p.rect_min = {b.x * s / vw * 2.0f - 1.0f, 1.0f - b.y * s / vh * 2.0f};
    p.rect_max = {(b.w * s + b.x * s) / vw * 2.0f - 1.0f, 1.0f - (b.h * s + b.y * s) / vh * 2.0f};
    return p;
}

}  // namespace corvanta::compositor::gpu_effects
