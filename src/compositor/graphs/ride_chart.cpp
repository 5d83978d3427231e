/*
 * Draws one ride metric as a filled area and a line on a dark panel, with a marker at the current
 * progress. The curve is held in fractions 0..1 and mapped into a plot inset by 8 units at the
 * sides and 16 at top and bottom; min and max come in only where a label needs a real value. The
 * marker takes its height from the same points as the line, so dot and curve agree. Later calls
 * paint over earlier ones: background, curve, marker, texts.
 */
#include "compositor/graphs/ride_chart.h"

#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/graphs/graph_paths.h"

namespace corvanta::compositor::graphs {
namespace {

using namespace compositor::drawing;

constexpr Rgba kBlue{0.3f, 0.7f, 1.0f, 1};
constexpr Rgba kOrange{1.0f, 0.42f, 0.21f, 1};
constexpr Rgba kWhite{1, 1, 1, 1};

void text(DrawTarget& f, std::string_view s, float x, float y, float size, Rgba c) {
    draw_text(f, s, x, y, c, size, Font{}, HAlign::Left, VAlign::Top);
}

std::string value_text(double v, const std::string& unit) {
    // Halves round away from zero here, so 2.5 shows as 3; formatting it directly would give 2. A
    // value such as -0.4 becomes -0.0, which equals 0.0 and is replaced below.
    double r = std::round(v);
    if (r == 0.0) r = 0.0;  // no "-0"
    return fmt::format("{:.0f}{}", r, unit);
}

// Right-aligned by estimated width, as the chart's labels never measure text.
float right_aligned_x(float W, const std::string& s) { return W - 8.0f - static_cast<float>(s.size()) * 5.5f; }

}  // namespace

float RideChart::value_fraction_at(float p) const {
    if (points.empty()) return 0.0f;
    if (p >= points.back().x) return points.back().y;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[i + 1];
        if (a.x <= p && p <= b.x) {
            const float dx = b.x - a.x;
            // Two points at almost the same x would divide by nearly zero, so the earlier value is
            // taken. Otherwise, from (0.2, 0.4) to (0.6, 0.8) with p = 0.3, t is 0.25 and the
            // result 0.5.
            const float t = std::fabs(dx) <= 0.0001f ? 0.0f : (p - a.x) / dx;
            return a.y + (b.y - a.y) * t;
        }
    }
    return 0.0f;
}

void RideChart::draw(DrawTarget& frame, SizeF size) const {
    const float W = size.w, H = size.h;
    const float pw = W - 16.0f, ph = H - 32.0f;
    frame.fill(rect_path(0, 0, W, H), {0.06f, 0.06f, 0.07f, 1});

    if (points.size() >= 2) {
        frame.fill(profile_area_path(points, 8.0f, 16.0f, pw, ph), times_alpha(kBlue, 0.2f));
        frame.stroke(profile_line_path(points, 8.0f, pw, 16.0f, ph), Stroke{times_alpha(kBlue, 0.6f), 1.5f});
        if (progress > 0.001f) {
            const float a = value_fraction_at(progress);
            const float mx = 8.0f + pw * progress;
            // y grows downwards: fraction 0 lies at H - 16, fraction 1 at 16.
            const float my = 16.0f + ph - a * ph;
            frame.stroke(line_path({mx, 2.0f}, {mx, H - 2.0f}), Stroke{kOrange, 2.0f});
            frame.fill(Path::circle({mx, my}, 4.0f), kOrange);
            frame.stroke(Path::circle({mx, my}, 5.0f), Stroke{kWhite, 1.5f});
            const float lx = W < mx + 50.0f ? mx - 8.0f : mx + 8.0f;
            // Frames under 44 high cannot honour both limits: the label then keeps to the top one.
            const float ly = std::fmax(std::fmin(my - 6.0f, H - 28.0f), 16.0f);
            // Back from fraction to metric: with min 50, max 250 and a = 0.25 the label reads 100.
            text(frame, value_text(static_cast<double>(a) * (max - min) + min, unit), lx, ly, 11, kWhite);
        }
    }

    text(frame, title, 8, 2, 10, times_alpha(kWhite, 0.4f));
    if (points.empty()) {
        // A ride without this metric has no range: "0W" to "0W" would read as a ride at zero.
        draw_text(frame, "No data", W / 2.0f, H / 2.0f, times_alpha(kWhite, 0.35f), 11, Font{}, HAlign::Center, VAlign::Center);
        return;
    }
    const std::string hi = value_text(max, unit);
    text(frame, hi, right_aligned_x(W, hi), 2, 10, times_alpha(kWhite, 0.35f));
    const std::string lo = value_text(min, unit);
    text(frame, lo, right_aligned_x(W, lo), H - 14.0f, 10, times_alpha(kWhite, 0.35f));
}

}  // namespace corvanta::compositor::graphs
