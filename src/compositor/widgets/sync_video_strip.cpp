/*
 * Formats clock times, chooses the ruler's step and paints the strip from back to front, so that
 * the progress bar and playhead lie over the ticks. Ticks and playhead share one scale, time /
 * duration * width, and without a positive duration both fall back to the left edge.
 */
#include "compositor/widgets/sync_video_strip.h"

#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/instrument_shapes.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text_panels.h"
#include "core/numeric.h"

namespace corvanta::compositor::widgets {
namespace {

using namespace compositor::drawing;

constexpr Rgba kTick{0.3f, 0.3f, 0.32f, 1};
constexpr Rgba kText{0.65f, 0.65f, 0.68f, 1};
constexpr Rgba kOrange{1.0f, 0.42f, 0.21f, 1};

void rect(DrawTarget& f, float x, float y, float w, float h, Rgba c) { f.fill(rect_path(x, y, w, h), c); }

void text(DrawTarget& f, std::string_view s, float x, float y, float size, Rgba c, HAlign h) {
    draw_text(f, s, x, y, c, size, Font{}, h, VAlign::Top);
}

}  // namespace

// Each field is floored on its own: 3729.8 gives 1 hour, 129.8 s left for 2 minutes, and 9
// seconds, so "1:02:09".
std::string strip_time_text(double t) {
    const auto h = count_sat_u32(std::floor(t / 3600.0));
    const auto m = count_sat_u32(std::floor(std::fmod(t, 3600.0) / 60.0));
    const auto s = count_sat_u32(std::floor(std::fmod(t, 60.0)));
    if (h == 0) return fmt::format("{}:{:02}", m, s);
    return fmt::format("{}:{:02}:{:02}", h, m, s);
}

// The limits are strict: 600 s still steps by 10, 601 s by 60. The result is always positive,
// which the loop in draw needs to advance.
double strip_ruler_step(double d) {
    if (d > 7200) return 600;
    if (d > 3600) return 300;
    if (d > 600) return 60;
    if (d > 120) return 10;
    if (d > 30) return 5;
    return 1;
}

void SyncVideoStrip::draw(DrawTarget& frame, SizeF size) const {
    const float W = size.w, H = size.h;
    // A duration that is not a number counts as none, so the ruler below always ends.
    const double D = std::isfinite(duration_s) ? duration_s : 0.0;
    rect(frame, 0, 0, W, H, {0.08f, 0.08f, 0.09f, 1});
    rect(frame, 0, 0, W, 1, kTick);
    text(frame, label, 6, 6, 10, {0.45f, 0.45f, 0.48f, 1}, HAlign::Left);
    text(frame, strip_time_text(position_s) + " / " + strip_time_text(D), W - 6, 6, 10, kText, HAlign::Right);

    const double S = strip_ruler_step(D);
    // At most one tick per pixel: a huge duration would otherwise ask for millions.
    const std::uint64_t max_ticks = std::max<std::uint64_t>(count_sat_u32(std::ceil(W)), 1);
    double t = 0.0;
    // A duration of 0 still gets its one tick at 0; a negative one gets none.
    for (std::uint64_t k = 0; t <= D && k < max_ticks; ++k, t += S) {
        const float x = D <= 0 ? 0.0f : to_f32(t / D) * W;
        // Every fifth tick is tall: at a step of 10 s, one each 50 s.
        if (k % 5 == 0) {
            rect(frame, x, 4, 1, H - 4, kTick);
            // Times are left out near both ends, where the label and the position text share this
            // height; the tick itself stays.
            if (t > 0 && x > 40 && x < W - 60) text(frame, strip_time_text(t), x + 4, 6, 9, kText, HAlign::Left);
        } else {
            rect(frame, x, H - 8, 1, 8, kTick);
        }
    }

    float p = D <= 0 ? 0.0f : to_f32(position_s / D) * W;
    // The position is not checked before this, and a NaN or infinite one must not reach the shapes
    // below.
    if (!std::isfinite(p)) p = 0.0f;
    rect(frame, 0, H - 3, p, 3, times_alpha(kOrange, 0.6f));
    rect(frame, p - 1, 0, 2, H, kOrange);
    frame.fill(playhead_triangle_path(p), kOrange);
}

}  // namespace corvanta::compositor::widgets
