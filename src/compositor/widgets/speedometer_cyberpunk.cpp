/*
 * Draws a bent bar of separate pieces that light up with speed, plus the value and unit beneath
 * it. The layout is written in coordinates of a fixed design box, which is scaled evenly and
 * centred in the target rect. build_segments works on the scaled points and gives each piece a
 * position along the bar. The drawing function compares that position with the speed fraction to
 * choose between lit and unlit, and takes the lit colour from it as well.
 */
#include "compositor/widgets/speedometer_cyberpunk.h"

#include <algorithm>
#include <cmath>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/widgets/cyberpunk_segments.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing::speedometer::cyberpunk {

namespace {

PointF operator+(PointF p, PointF q) { return {p.x + q.x, p.y + q.y}; }
PointF operator-(PointF p, PointF q) { return {p.x - q.x, p.y - q.y}; }
PointF operator*(PointF p, float k) { return {p.x * k, p.y * k}; }

// The design box the look is laid out on.
constexpr float kBoxW = 485.0f;
constexpr float kBoxH = 155.0f;

}  // namespace

std::vector<CyberpunkSegment> build_segments(PointF a, PointF b, float end_x, float piece, float thickness, float gap) {
    std::vector<CyberpunkSegment> out;
    const PointF d = b - a;
    const float len1 = std::hypot(d.x, d.y);
    // Written as a negation so that NaN is turned away along with zero length, before the division
    // below.
    if (!(len1 > 0.0f)) return out;
    const PointF u = d * (1.0f / len1);
    const PointF n = PointF{-u.y, u.x} * (thickness / 2.0f);
    const float len2 = end_x - b.x;
    // Positions are measured along the centre line of both legs, so a piece's fraction is the
    // distance of its centre from a divided by this total.
    const float total = len1 + len2;

    std::vector<float> rising;
    // Collects the centres of whole pieces that end at least half a gap before the corner. For a
    // leg 134.5 long with pieces of 10 and gaps of 3.5 they run from 5 to 126.5, ten in all, the
    // last one ending at 131.5.
    for (float c = piece / 2.0f; c + piece / 2.0f <= len1 - gap / 2.0f; c += piece + gap) rising.push_back(c);
    if (rising.empty()) return out;
    out.reserve(rising.size() + 1 + 32);

    // The last centre is left out here because that piece is stretched to the corner joint further
    // down.
    for (std::size_t i = 0; i + 1 < rising.size(); ++i) {
        const float c = rising[i];
        const PointF m = a + u * c;
        const PointF h = u * (piece / 2.0f);
        out.push_back({{m - h + n, m + h + n, m + h - n, m - h - n}, c / total});
    }

    // The corner joint: two lines across the bisector, g apart, cut the pieces on both sides.
    PointF bis = u + PointF{1.0f, 0.0f};
    const float bl = std::hypot(bis.x, bis.y);
    bis = bl > 0.0f ? bis * (1.0f / bl) : PointF{1.0f, 0.0f};
    const PointF across{-bis.y, bis.x};
    const PointF near_j = b - bis * (gap / 2.0f);
    const PointF far_j = b + bis * (gap / 2.0f);

    const float c_last = rising.back();
    const PointF start = a + u * (c_last - piece / 2.0f);
    const float denom = -(u.x * bis.x + u.y * bis.y);
    // Follows the rising leg's direction from p to the near joint line and returns the crossing. A
    // denominator near zero means the two are parallel, so near_j is returned instead of dividing.
    const auto cut = [&](PointF p) {
        if (std::fabs(denom) < 1e-10f) return near_j;
        const float t = (u.y * (p.x - near_j.x) - u.x * (p.y - near_j.y)) / denom;
        return near_j + across * t;
    };
    out.push_back({{start - n, cut(start - n), cut(start + n), start + n}, c_last / total});

    // The y part of across equals bis.x, so dividing by it gives the point of the far joint line
    // at exactly the given height.
    const auto far_at = [&](float height) {
        if (std::fabs(bis.x) < 1e-10f) return far_j;
        return far_j + across * ((height - far_j.y) / bis.x);
    };
    const float top = b.y - thickness / 2.0f;
    const float bottom = b.y + thickness / 2.0f;
    out.push_back({{far_at(top), {b.x + piece + gap, top}, {b.x + piece + gap, bottom}, far_at(bottom)},
                   (len1 + gap + piece / 2.0f) / total});

    // The joint piece ends at piece + gap past the corner, so the first centre here leaves one
    // more gap before its left edge. Only whole pieces are added, so the bar may stop short of
    // end_x.
    for (float c = gap + (piece + gap) + piece / 2.0f; c + piece / 2.0f <= len2; c += piece + gap) {
        const float x0 = b.x + c - piece / 2.0f;
        const float x1 = b.x + c + piece / 2.0f;
        out.push_back({{PointF{x0, top}, {x1, top}, {x1, bottom}, {x0, bottom}}, (len1 + c) / total});
    }
    return out;
}

void draw_cyberpunk_speedometer(DrawTarget& frame, const RectF& r, std::string_view value, std::string_view unit, float fraction,
                                float op, const ElementStyleContext& context, bool background,
                                std::optional<std::string_view> secondary, bool bold_labels) {
    if (!visible_opacity(op)) return;
    if (background) frame.fill(rect_path(r.x, r.y, r.w, r.h), {0.0f, 0.0f, 0.0f, 0.6f * op});

    const float sw = r.w / kBoxW;
    // The smaller scale fits the whole box without distortion. A rect of 970 by 155 gives scales
    // of 2 and 1, so 1 is used and 242.5 pixels stay free on each side.
    const float s = std::isnan(sw) ? r.h / kBoxH : std::fmin(sw, r.h / kBoxH);
    const PointF origin{r.x + (r.w - kBoxW * s) / 2.0f, r.y + (r.h - kBoxH * s) / 2.0f};
    const auto at = [&](float dx, float dy) { return PointF{origin.x + dx * s, origin.y + dy * s}; };

    const auto pieces = build_segments(at(35, 130), at(125, 30), at(475, 30).x, 10.0f * s, 42.0f * s, 3.5f * s);
    const auto path_of = [](const CyberpunkSegment& p) {
        return segment_path(p.corners[0], p.corners[1], p.corners[2], p.corners[3]);
    };
    // The "default" palette's stops are this look's own grey-white to orange to red gradient.
    const auto& stops = palette_by_id(context.palette_id).stops;
    const float f = clamp_to(finite_or_zero(fraction), 0.0f, 1.0f);
    for (const auto& p : pieces) {
        // A piece lights as a whole once the level reaches its centre, and its colour depends on
        // its place, not on the speed. At a scale of 1 the last centre lies at about 0.964, so the
        // bar is fully lit slightly before 1.
        if (p.fraction <= f)
            frame.fill(path_of(p), GradientPalette::color_at(stops, p.fraction, op));
        else
            draw_unlit_cyberpunk_piece(frame, path_of(p), op);
    }

    const Font font = cyberpunk_font(context);
    const std::size_t chars = utf8_scalar_count(value);
    const float k = chars < 3 ? 1.0f : chars <= 4 ? 0.85f : 0.62f;
    const float size = 72.0f * s * k;
    const PointF centre = at(265, 110);
    // Half the value's width estimated at 0.56 of the size per character. On an upright file under
    // 720 px wide, its texts raised to 8 px, the gap in proportion is too small for the letters as
    // drawn ("64" 2 px from "km/h" at 600x1080): the unit keeps a word's space from the value.
    const auto value_run = make_run(std::string(value), centre, {1, 1, 1, op}, size, font, HAlign::Center);
    // At a scale of 1, "128" has size 61.2 and an estimated half width of 51.4, which puts the
    // unit at 326.4. Counting at least one character keeps the unit off the centre when the value
    // is empty.
    float unit_x = centre.x + 10.0f * s + static_cast<float>(std::max<std::size_t>(chars, 1)) * size * 0.28f;
    if (on_narrow_file()) unit_x = std::fmax(unit_x, centre.x + 0.5f * readable_width(value_run) + word_space(0.5f * size, font));
    draw_run(frame, value_run, op, bold_labels);
    draw_run(frame, make_run(std::string(unit), {unit_x, centre.y}, {1, 1, 1, op}, 0.5f * size, font, HAlign::Left), op,
             bold_labels);
    if (secondary) {
        frame.fill_text(make_run(std::string(*secondary), at(265, 142), {1, 1, 1, 0.6f * op}, 15.0f * s, font, HAlign::Center));
    }
}

}  // namespace corvanta::compositor::drawing::speedometer::cyberpunk
