/*
 * Turns layout rectangles and pixel sizes into render-target sizes, margins and screen placements,
 * by arithmetic alone. The functions keep no state of their own; the one thing remembered between
 * calls is the PendingResize that the caller owns and resize_now() updates. spill_placement()
 * widens a content rectangle and reports the content's shares of it in the form place() accepts,
 * and place() turns such a rectangle into content pixels, screen pixels and device coordinates.
 * Unusable input mostly yields a neutral result: no extra room, a growth of 1, or no placement.
 */
#include "compositor/voxel_luxe/sizing.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"

namespace corvanta::compositor::voxel_luxe {

namespace {

std::uint32_t round_u32(float v) { return saturating_cast<std::uint32_t>(std::round(static_cast<double>(v))); }

// NaN needs its own branch because std::clamp would hand it back unchanged.
float clamp_fraction(float f) { return std::isnan(f) ? 0.05f : std::clamp(f, 0.05f, 1.0f); }

}  // namespace

Size2 effect_render_size(std::uint32_t width, std::uint32_t height) {
    const float w = static_cast<float>(std::max(width, 16u));
    const float h = static_cast<float>(std::max(height, 16u));
    const float m = std::max(w, h);
    // The longer side is doubled up to 1024, held at 2048 until the input reaches that, kept as is
    // up to 4096 and capped there. 1920 gives 2 * 2048 / 3840, about 1.067, hence 2048.
    const float s = 2.0f * std::min(1.0f, std::min(4096.0f, std::max(2048.0f, m)) / (2.0f * m));
    return {std::max(round_u32(w * s), 16u), std::max(round_u32(h * s), 16u)};
}

Size2 target_size(std::uint32_t width, std::uint32_t height, bool segment_panel) {
    float w, h, scale;
    if (segment_panel) {
        w = static_cast<float>(std::max(width, 1u));
        h = static_cast<float>(std::max(height, 1u));
        const float m = std::max(w, h);
        // Doubles only while the result fits in 4096, so the size steps down past the limit: a
        // longer side of 2048 gives 4096, one of 2049 stays 2049.
        const float sel = 2.0f * m <= 4096.0f ? 2.0f : 1.0f;
        scale = std::min(4096.0f / (m * sel), 1.0f) * sel;
    } else {
        w = static_cast<float>(std::max(width, 16u));
        h = static_cast<float>(std::max(height, 16u));
        const float m = std::max(w, h);
        scale = 2.0f * std::min(1.0f, std::min(4096.0f, std::max(2048.0f, m)) / (2.0f * m));
    }
    return {std::max(round_u32(w * scale), 16u), std::max(round_u32(h * scale), 16u)};
}

float caption_room(float least_cap, float fitted) {
    if (!(least_cap > 0.0f) || !std::isfinite(least_cap) || !(fitted > 0.0f) || !std::isfinite(fitted)) return 0.0f;
    const float px = least_cap / 9.0f;
    const float needed = (9.0f * kCaptionMargin + kCaptionGapPx + 2.0f * kCaptionCasingPx) * px + kCaptionGlowShare * fitted;
    // What the model's own unit, its lift and the view's margin above them already give, a little
    // under what the glyph models have (about 0.28 of the height).
    return std::fmax(0.0f, needed - 0.22f * fitted);
}

float segment_panel_growth(float least_cap, float width, float height) {
    constexpr float kFramedWidth = 12.3f, kFramedHeight = 5.8f, kSmallestCap = 0.125f * 1.8f;
    if (!(least_cap > 0.0f) || !std::isfinite(least_cap) || !(width >= 1.0f) || !(height >= 1.0f) || !std::isfinite(width) ||
        !std::isfinite(height))
        return 1.0f;
    // As the panel scene fits the model: into a view two units high, a little inside either edge.
    const float aspect = std::fmax(width / height, 0.25f);
    const float fit = std::fmin(aspect * 2.0f * 0.93f / kFramedWidth, 1.76f / kFramedHeight);
    // Smallest cap height in pixels: model units times fit, at height / 2 pixels per view unit.
    // For 400 x 100 the height limits the fit to about 0.303, the cap is about 3.4 pixels, and a
    // least_cap of 9 asks for a growth of about 2.6.
    const float cap = kSmallestCap * fit * height / 2.0f;
    return std::fmax(1.0f, least_cap / cap);
}

float segment_panel_ink_top(float width, float height) {
    constexpr float kFramedWidth = 12.3f, kFramedHeight = 5.8f, kPastTop = 0.03f;
    if (!(width >= 1.0f) || !(height >= 1.0f) || !std::isfinite(width) || !std::isfinite(height)) return 0.0f;
    const float aspect = std::fmax(width / height, 0.25f);
    const float fit = std::fmin(aspect * 2.0f * 0.93f / kFramedWidth, 1.76f / kFramedHeight);
    // The view is two units high, the kit centred in it.
    return std::fmax((2.0f - kFramedHeight * fit) / 4.0f - kPastTop, 0.0f);
}

drawing::RectF grown_in_room(const drawing::RectF& rect, const drawing::RectF& room, float grow) {
    if (!(grow > 1.0f) || !std::isfinite(grow) || !(rect.w > 0.0f) || !(rect.h > 0.0f)) return rect;
    if (room.w > 0.0f && room.h > 0.0f && std::isfinite(room.w) && std::isfinite(room.h))
        grow = std::fmin(grow, std::fmax(1.0f, std::fmin(room.w / rect.w, room.h / rect.h)));
    const auto place = [grow](float at, float extent, float origin, float limit) {
        const float grown = extent * grow, free = limit - extent;
        if (!std::isfinite(limit) || !(free > 0.0f) || grown > limit) return at + 0.5f * (extent - grown);
        // Keeps the ratio of the gaps on both sides. In a room from 0 to 100, an extent of 40 at
        // 15 grown by 1.5 lands at 15 / 60 * 40 = 10, so gaps of 15 and 45 become 10 and 30.
        // Without usable free space the growth is centred instead.
        return origin + (at - origin) / free * (limit - grown);
    };
    return {place(rect.x, rect.w, room.x, room.w), place(rect.y, rect.h, room.y, room.h), rect.w * grow, rect.h * grow};
}

SpillPlacement spill_placement(const drawing::RectF& c, bool flame) {
    const float room = flame ? kFlameRoom : 0.0f;
    SpillPlacement p;
    p.rect = {c.x - 0.18f * c.w, c.y - room * c.h, c.w * 1.36f, c.h * (1.3f + room)};
    // The content counted here includes the flame room, leaving 0.3 of the original height below
    // it. top_room is a share of that taller content: a room of 0.25 gives 0.2.
    p.height_fraction = (1.0f + room) / (1.3f + room);
    p.width_fraction = 1.0f / 1.36f;
    p.top_room = room / (1.0f + room);
    return p;
}

std::optional<Placement> place(const drawing::RectF& b, const Viewport& vp, float height_fraction, float width_fraction,
                               bool segment_panel, bool whole_pixels_across) {
    // Written as negated comparisons so that NaN sizes are refused too.
    if (!(b.w >= 1.0f) || !(b.h >= 1.0f)) return std::nullopt;
    const float s = vp.scale_factor;
    Placement p;
    p.height_fraction = clamp_fraction(height_fraction);
    p.width_fraction = clamp_fraction(width_fraction);
    auto side = [](float v) {
        const double r = std::round(static_cast<double>(v));
        return std::isnan(r) ? 1u : std::max(saturating_cast<std::uint32_t>(r), 1u);
    };
    p.content = {side(p.width_fraction * b.w * s), side(p.height_fraction * b.h * s)};
    const float vw = static_cast<float>(std::max(vp.width, 1u));
    const float vh = static_cast<float>(std::max(vp.height, 1u));
    float left, top, right, bottom;
    if (segment_panel) {
        // The rectangle takes its size from the content, not from b, so one content pixel covers
        // one screen pixel.
        left = std::round(b.x * s);
        top = std::round(b.y * s);
        right = left + static_cast<float>(p.content.width);
        bottom = top + static_cast<float>(p.content.height);
    } else {
        left = b.x * s;
        top = b.y * s;
        right = (b.x + b.w) * s;
        bottom = (b.y + b.h) * s;
        if (whole_pixels_across) {
            // The content and the room beside it whole pixels wide from a pixel edge: the blit's
            // layers drawn at the rectangle's size then fall on the picture's pixels too.
            const float span = static_cast<float>(p.content.width);
            const float beside = std::round(0.5f * (right - left) * (1.0f - p.width_fraction));
            // Rounds the content's left edge, then steps back by whole pixels. With x 10.3, width
            // 101, scale 1 and fraction 1 / 1.36, the content is 74 wide, beside is 13, left is 24
            // - 13 = 11 and right is 111. The fraction must then be recomputed, here to 0.74, to
            // match the new width.
            left = std::round(left + 0.5f * (right - left) * (1.0f - p.width_fraction)) - beside;
            right = left + span + 2.0f * beside;
            p.width_fraction = span / (right - left);
        }
    }
    p.pixels = {left, top, right - left, bottom - top};
    // Device y points up here, so ndc_min holds the top edge and has the larger y.
    p.ndc_min = {left / vw * 2.0f - 1.0f, 1.0f - top / vh * 2.0f};
    p.ndc_max = {right / vw * 2.0f - 1.0f, 1.0f - bottom / vh * 2.0f};
    return p;
}

// Unless forced, a new size is accepted on the third consecutive call asking for it; a different
// target restarts the count at 1, and a return to the current size drops it. After true the caller
// must pass the new size as current, or counting begins again.
bool resize_now(PendingResize& pending, Size2 current, Size2 target, bool force) {
    if (target == current) {
        pending.pending = false;
        return false;
    }
    if (force) {
        pending.pending = false;
        return true;
    }
    if (pending.pending && pending.size == target) {
        if (++pending.count >= 3) {
            pending.pending = false;
            return true;
        }
        return false;
    }
    pending = {true, target, 1};
    return false;
}

bool small_figures(std::uint32_t height, float top_room) {
    const float room = std::isfinite(top_room) ? std::clamp(top_room, 0.0f, 0.9f) : 0.0f;
    // Measures the height left below the top room: 48 with a top room of 0.4 leaves 28.8, which
    // counts as small.
    return static_cast<float>(height) * (1.0f - room) < 32.0f;
}

float rim_reach(float least_cap) {
    if (!std::isfinite(least_cap) || least_cap <= 0.0f) return 2.0f;
    // Grows with the cap height between 2 and 4: 9 gives 2, 13.5 gives 3, and 18 or more gives 4.
    return std::fmin(std::fmax(2.0f, std::round(2.0f * least_cap / 9.0f)), 4.0f);
}

}  // namespace corvanta::compositor::voxel_luxe
