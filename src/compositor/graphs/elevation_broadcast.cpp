// The minimal and race-broadcast elevation looks.
#include <algorithm>
#include <cmath>
#include <limits>
#include <fmt/format.h>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/static_layers.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/graphs/elevation_graph.h"
#include "compositor/graphs/elevation_profile.h"
#include "compositor/graphs/elevation_windowing.h"
#include "compositor/graphs/graph_paths.h"
#include "compositor/layout/minimal_text_theme.h"
#include "compositor/widgets/text_runs.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing::elevation {

namespace {

// Returns true once it has drawn a message in place of the graph, and the look must then stop.
// After a false, a.line is non-null and has at least two points, which the looks rely on without
// testing again.
bool shows_placeholder(DrawTarget& frame, const ElevationLook& a, bool need_distance) {
    if (!a.line) {
        draw_centered_message(frame, a.rect, "Load telemetry", a.opacity, *a.context);
        return true;
    }
    // The race-broadcast look turns heights into grades over real distance, so it also needs a
    // positive distance_scale. The negated comparison counts NaN as missing too.
    if (a.line->points.size() < 2 || (need_distance && !(a.line->distance_scale > 0.0))) {
        draw_centered_message(frame, a.rect, "No elevation data", a.opacity, *a.context);
        return true;
    }
    return false;
}

Rgba rgb255(int r, int g, int b, float a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}

}  // namespace

// Finds the two stops around the grade and blends linearly between them; beyond either end the end
// colour holds. The stops must stay sorted by rising grade. A grade of 4 lies halfway from 3 to 5,
// so its red is (183 + 242) / 2 = 212.5, over 255.
Rgba grade_colour(float grade) {
    struct Stop {
        float grade;
        int r, g, b;
    };
    static constexpr Stop stops[] = {{-5, 58, 175, 228}, {-2, 76, 199, 190}, {0, 111, 170, 51}, {3, 183, 186, 43},
                                     {5, 242, 195, 29},  {8, 235, 122, 32},  {12, 226, 75, 45}, {15, 199, 43, 54}};
    // Written as a negation so that NaN also takes the first stop. Beyond this test the grade lies
    // above the first stop, so the loop can start at 1 and read stops[i - 1].
    if (!(grade > stops[0].grade)) return rgb255(stops[0].r, stops[0].g, stops[0].b, 1.0f);
    for (std::size_t i = 1; i < std::size(stops); ++i) {
        if (grade <= stops[i].grade) {
            const auto& lo = stops[i - 1];
            const auto& hi = stops[i];
            const float t = (grade - lo.grade) / (hi.grade - lo.grade);
            auto mix = [t](int a, int b) {
                return (static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t) / 255.0f;
            };
            return {mix(lo.r, hi.r), mix(lo.g, hi.g), mix(lo.b, hi.b), 1.0f};
        }
    }
    const auto& last = stops[std::size(stops) - 1];
    return rgb255(last.r, last.g, last.b, 1.0f);
}

// The height at the playhead serves both as the pivot for the profile and as the marker's height,
// so the two must come from the same sample.
void draw_minimal(DrawTarget& frame, const ElevationLook& a) {
    if (shows_placeholder(frame, a, false)) return;
    const auto [x, y, w, h] = a.rect;
    const float o = a.opacity;
    static const minimal_text::MinimalElevationGraphStyle unset;
    const auto theme = a.context->text_theme ? *a.context->text_theme : minimal_text::MinimalTextTheme::make_default();
    const auto colours = minimal_text::resolve_element_text_colors(
        a.context->minimal_elevation_graph ? *a.context->minimal_elevation_graph : unset, theme);
    // The least line and marker in the file's pixels: a preview smaller than its file keeps them in
    // the file's proportion.
    const auto file = file_frame_lines();
    // Without a file scale the least sizes count in plain pixels. At a scale of 0.5 the least line
    // is 1 pixel wide and the least marker radius 1.5.
    const float px = file && file->scale > 0.0f ? file->scale : 1.0f;
    const PlotArea plot{x + 0.05f * w, y + 0.12f * h, 0.9f * w, 0.76f * h};
    const float lw = std::fmax(0.025f * h, 2.0f * px);
    // The outline width holds as given at a height of 220 and grows with the graph: at 440, k is 2
    // and a width of 1.5 gives r = 3. The factor does not drop below 0.1.
    float k = h / 220.0f;
    k = std::isnan(k) ? 0.1f : std::fmax(0.1f, k);
    const float ow = std::isnan(colours.outline_width) ? 0.0f : std::fmax(colours.outline_width, 0.0f);
    const float r = ow * k;
    const bool outline = colours.outline_enabled && r > 0.0f;
    const float pivot = windowing::sample_at(*a.line, a.playhead);
    const Rgba line = times_alpha(colours.line_color, o), edge = times_alpha(colours.outline_color, o);
    // The outline goes down first and wider by r on each side, so the line drawn over it leaves
    // just that rim showing.
    if (outline) profile_path(frame, *a.line, plot, edge, 2.0f * r + lw, a.scale, pivot, std::nullopt);
    profile_path(frame, *a.line, plot, line, lw, a.scale, pivot, std::nullopt);
    // NaN fails this test as well, so the marker shows only for a playhead above 0 and up to 1.
    if (!(a.playhead > 0.0f && a.playhead <= 1.0f)) return;
    const PointF c{plot.left + a.playhead * plot.width, plot.top + plot.height - clamp_to(pivot, 0.0f, 1.0f) * plot.height};
    const float R = std::fmax(0.045f * h, 3.0f * px);
    if (outline) frame.fill(Path::circle(c, R + r), edge);
    frame.fill(Path::circle(c, R), line);
}

// Paints back to front: grade columns, playhead line and marker, then the grade box with its
// pointer and label. The marker's place has to be known before the box can be laid out around it.
// The look's scale is not applied here.
void draw_race_broadcast(DrawTarget& frame, const ElevationLook& a) {
    if (shows_placeholder(frame, a, true)) return;
    // The file's pixels as the picture drawn shows them: a preview smaller than its file keeps the
    // graph's columns, marker and grade box in the file's proportion, not at the file's least sizes.
    const auto file = file_frame_lines();
    const float px = file && file->scale > 0.0f ? file->scale : 1.0f;
    const auto [x, y, w, h] = a.rect;
    const float o = a.opacity;
    // The unit for marker, pointer and box: 1 at a height of 166. With px at 1, a height of 83
    // would give 0.5 and is held at 0.62.
    const float j = clamp_to(h / 166.0f, 0.62f * px, 2.0f * px);
    // The lowest a box of what stands above reaches over x0..x1, and a gap: a readout's plate grown
    // for its raised texts reaches down past the graph's top.
    const float cased = std::fmax(legible_px(1.75f), 1.75f * px);
    // Boxes that merely touch the range at an edge do not count. With none over it the result is
    // minus infinity, which the fmax and comparisons below then ignore.
    const auto floor_over = [&](float x0, float x1) {
        float low = -std::numeric_limits<float>::infinity();
        for (const RectF& b : a.under)
            if (b.x < x1 && x0 < b.x + b.w) low = std::fmax(low, b.y + b.h + 2.0f * px);
        return low;
    };
    const float left = x + 0.01f * w, right = x + 0.99f * w, bottom = y + 0.94f * h;
    // The graph's top comes down as far as keeps the marker on its highest point, cased, under
    // them, by no more than half the graph's height.
    const float laid_top = y + 0.3f * h;
    // The range is widened by the marker's radius of 13 j, as the marker can stand at either end.
    // For y = 0 and h = 100, laid_top is 30 and bottom 94, so the top comes down to 62 at most.
    const float top = clamp_to(floor_over(left - 13.0f * j, right + 13.0f * j) + 13.0f * j + cased, laid_top,
                               laid_top + 0.5f * (bottom - laid_top));
    const float gw = right - left, gh = bottom - top;
    if (!(gw >= 1.0f && gh >= 1.0f)) return;
    const auto& line = *a.line;
    const double span = line.max_value - line.min_value;
    // A range under 3 is drawn as a level line near the base, so that small wobbles are not
    // stretched to the full height. The column colours still come from the sampled heights.
    const bool flat = std::fabs(span) < 3.0;
    const float flat_top = bottom - std::fmin(gh, 8.0f * px);
    const float tw = std::fmax(0.006f * h, 1.0f), ew = std::fmax(0.012f * h, 1.0f);
    // One column for each 56 file pixels, within 12 to 32: a width of 1120 at px = 1 gives 20
    // columns, and 560 gives 12 rather than 10.
    const int n = clamp_to(round_half_away_i32(gw / (56.0f * px)), 12, 32);
    auto top_at = [&](float v) { return flat ? flat_top : bottom - clamp_to(v, 0.0f, 1.0f) * gh; };
    // The grade columns and their base are the same every frame: kept once and put back, their
    // casing in the casing pass as drawn directly.
    const auto columns = [&](DrawTarget& target) {
        for (int i = 0; i < n; ++i) {
            const float ca = static_cast<float>(i) / static_cast<float>(n),
                        cb = static_cast<float>(i + 1) / static_cast<float>(n);
            // A column holding a break is left out rather than bridged. Its left edge is excluded
            // and its right included, so a break on a shared edge drops one column: with 20
            // columns, x = 0.5 falls in column 9, not 10. Indexes outside the points are ignored.
            const bool gap = std::any_of(line.breaks.begin(), line.breaks.end(), [&](std::size_t b) {
                return b > 0 && b < line.points.size() && line.points[b].x > ca && line.points[b].x <= cb;
            });
            if (gap) continue;
            const float ya = windowing::sample_at(line, ca), yb = windowing::sample_at(line, cb);
            const float ta = top_at(ya), tb = top_at(yb);
            // The extra half pixel laps each column over the next, so no seam shows between their
            // fills.
            const float xa = left + ca * gw, xb = left + cb * gw + 0.5f;
            const double run = static_cast<double>(cb - ca) * line.distance_scale;
            double grade = 0.0;
            if (run > 2.220446049250313e-16 && std::isfinite(run)) {
                // Heights are shares of span and positions shares of distance_scale, so both go
                // back to real lengths first. With a span of 200, a scale of 10000 and 20 columns,
                // a step of 0.1 is 20 over 500, or 4 percent. A result that is not finite counts
                // as level.
                grade = static_cast<double>(yb - ya) * span / run * 100.0;
                if (!std::isfinite(grade)) grade = 0.0;
            }
            target.fill(segment_area_path(xa, bottom, ta, xb, tb),
                        times_alpha(grade_colour(static_cast<float>(grade)), 0.88f * o));
            if (i > 0) target.stroke(Path::line({xa, ta}, {xa, bottom}), Stroke{{1, 1, 1, 0.15f * o}, tw, LineCap::Square});
            target.stroke(Path::line({xa, ta}, {xb, tb}), Stroke{{1, 1, 1, o}, ew, LineCap::Round});
        }
        target.stroke(Path::line({left, bottom}, {right, bottom}), Stroke{rgb255(247, 244, 236, 0.35f * o), tw, LineCap::Square});
    };
    // The lambda takes its target as an argument so that the same drawing serves the kept layer
    // and, on a false return, the frame itself.
    if (!draw_static_layer_whole(frame, StaticLayer::GradeColumns, a.rect, columns)) columns(frame);

    // Unlike the minimal look, this one draws its marker for every playhead: NaN goes to the start
    // and values outside 0..1 to the nearer end.
    const float p = std::isnan(a.playhead) ? 0.0f : clamp_to(a.playhead, 0.0f, 1.0f);
    const float xp = left + p * gw, yp = top_at(windowing::sample_at(line, p));
    const Rgba blue = rgb255(59, 188, 241, o);
    // The line comes before the discs so that they cover its upper end; each smaller disc leaves a
    // ring of the one below.
    frame.stroke(Path::line({xp, yp}, {xp, bottom}), Stroke{blue, std::fmax(0.012f * h, 2.0f), LineCap::Square});
    frame.fill(Path::circle({xp, yp}, 13.0f * j), {1, 1, 1, o});
    frame.fill(Path::circle({xp, yp}, 8.0f * j), blue);
    frame.fill(Path::circle({xp, yp}, 3.0f * j), {1, 1, 1, o});

    const bool compact = w < 320.0f * px;
    const float ph = (compact ? 8.0f : 12.0f) * j, size = (compact ? 17.0f : 22.0f) * j;
    std::optional<float> grade;
    // The sample's own gradient wins when it is finite. Otherwise the slope is taken over 0.005 of
    // the line on each side of the playhead, cut short at the ends, and if that fails too the
    // label reads "--%".
    if (a.sample && a.sample->gradient_pct && std::isfinite(*a.sample->gradient_pct)) {
        grade = static_cast<float>(*a.sample->gradient_pct);
    } else {
        const float ga = std::fmax(0.0f, p - 0.005f), gb = std::fmin(1.0f, p + 0.005f);
        const double run = line.distance_scale * static_cast<double>(gb - ga);
        if (run > 2.220446049250313e-16 && std::isfinite(run)) {
            const double g =
                span * static_cast<double>(windowing::sample_at(line, gb) - windowing::sample_at(line, ga)) / run * 100.0;
            if (std::isfinite(g)) grade = static_cast<float>(g);
        }
    }
    // Made without a position, since the box is sized from the label's drawn width and the label
    // is centred in the box at the end.
    TextRun label =
        make_run(grade && std::isfinite(*grade) ? fixed(*grade, 1) + "%" : std::string("--%"), {}, rgb255(247, 244, 236, o), size,
                 Font::named("Barlow Condensed", FontWeight::SemiBold), HAlign::Center, VAlign::Center);
    // The box holds its label as drawn, raised to stay legible on a small graph, a clear room from
    // its sides.
    const float drawn = readable_size(size, label.font);
    const float bw =
        std::fmax((compact ? 54.0f : 90.0f) * j, readable_width(label) + 2.0f * std::fmax(0.3f * drawn, legible_px(6.0f)));
    const float bh = std::fmax((compact ? 28.0f : 42.0f) * j, 1.3f * drawn);
    // The inner fmax keeps the upper limit from falling below x when the box is wider than the
    // graph; the box then starts at the left edge.
    float bx = clamp_to(xp - bw / 2.0f, x, std::fmax(x, x + w - bw));
    // Stacks upwards from the marker's centre: its radius, a gap of 10 j, the pointer and the box,
    // stopping at the graph's top.
    float by = std::fmax(yp - 13.0f * j - 10.0f * j - ph - bh, y);
    // Its rim and casing reach past its edge.
    const float rim = std::fmax(j, 1.0f), box_reach = rim / 2.0f + cased;
    PathBuilder pointer;
    if (by < floor_over(bx, bx + bw) + box_reach) {
        // No room above the marker under what stands above: the box stands beside it, on the
        // right while it fits there, its pointer towards the marker.
        const float off = 13.0f * j + 10.0f * j + ph;
        // The left side is taken only when the box does not fit on the right and does fit on the
        // left.
        const bool on_right = xp + off + bw <= x + w || xp - off - bw < x;
        bx = on_right ? xp + off : xp - off - bw;
        by = std::fmax(std::fmin(yp - bh / 2.0f, y + h - bh), std::fmax(floor_over(bx, bx + bw) + box_reach, y));
        // The pointer's half width of 7 j and the corner radius of up to 3 j make 10 j, so its
        // foot stays on the straight part of the side.
        const float tip = clamp_to(yp, by + 10.0f * j, by + bh - 10.0f * j);
        const float side = on_right ? bx : bx + bw;
        pointer.move_to({side, tip - 7.0f * j}).line_to({side, tip + 7.0f * j}).line_to({on_right ? side - ph : side + ph, tip});
    } else {
        const float tip = clamp_to(xp, bx + 10.0f * j, bx + bw - 10.0f * j);
        pointer.move_to({tip - 7.0f * j, by + bh}).line_to({tip + 7.0f * j, by + bh}).line_to({tip, by + bh + ph});
    }
    pointer.close();
    const Rgba dark = rgb255(7, 15, 20, 0.94f * o);
    // The pointer goes under the box, whose rim is then stroked across the join. The builder is
    // moved from here and must not be used again.
    frame.fill(std::move(pointer).build(), dark);
    const Path box = rounded_rect_path(bx, by, bw, bh, std::fmin(3.0f * j, std::fmin(bw / 2.0f, bh / 2.0f)));
    frame.fill(box, dark);
    frame.stroke(box, Stroke{{1, 1, 1, 0.5f * o}, rim});

    label.position = {bx + bw / 2.0f, by + bh / 2.0f};
    frame.fill_text(label);
}

}  // namespace corvanta::compositor::drawing::elevation
