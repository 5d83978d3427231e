// The 360 camera lane: Shots as trapezoids with their Stops and keys, the Shot about to be
// added, and in the expanded lane the pan and zoom graphs.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "compositor/drawing/path.h"
#include "compositor/drawing/timeline_shapes.h"
#include "core/numeric.h"
#include "timeline/camera_view_at.h"
#include "ui/timeline/drawing.h"
#include "ui/timeline/hit_testing.h"
#include "ui/timeline/paint.h"

namespace corvanta::ui::timeline {

using compositor::drawing::Path;
using compositor::drawing::PathBuilder;
using compositor::drawing::Stroke;
using compositor::drawing::diamond_path;
using compositor::drawing::shot_trapezoid_path;

namespace {

constexpr Rgba k_stop{0.95f, 0.75f, 0.25f, 1};
constexpr Rgba k_key{0.78f, 0.85f, 0.93f, 1};
constexpr Rgba k_key_stroke{0.09f, 0.14f, 0.2f, 1};
// Short curve names of the lane (the inspector's labels are longer).
constexpr const char* k_curve_label[] = {"Smooth", "Late", "Linear", "Cut", "Glide"};

// Carries what the drawing steps of one frame share. The canvas and target are held by reference,
// so a Lane must not outlive the call that built it. Shapes are filled and stroked in call order,
// so later calls cover earlier ones.
struct Lane {
    const TimelineCanvas& c;
    DrawTarget& f;
    float W;

    float x(double t) const { return c.x_of(t); }

    bool row_selected(const CameraShotRow& row) const { return c.selected_shot && c.selected_shot->first == row.shot_key; }

    // A Shot can hold several Stops, so a Stop must also match the selected index, while other
    // keys match by kind alone. Testing row_selected first is what makes the later read of
    // selected_shot valid.
    bool key_selected(const CameraShotRow& row, const CameraKeyRow& k) const {
        if (!row_selected(row) || c.selected_key != k.kind) return false;
        return k.kind != ShotKey::Stop || c.selected_shot->second == k.stop_index;
    }

    // Clamped key xs of a row; nothing when the Shot lies outside the track area.
    std::optional<std::array<float, 4>> clamped(const CameraShotRow& row) const {
        // Times are clamped before conversion, so a Shot reaching past its row's limits ends flush
        // with them. With lo 2, t0 1, 10 px/s and no scroll, the left corner lands at 112 + 20 =
        // 132 instead of 122.
        const std::array<float, 4> xs{x(clamp_to(row.t0, row.lo, row.hi)), x(clamp_to(row.t1, row.lo, row.hi)),
                                      x(clamp_to(row.t2, row.lo, row.hi)), x(clamp_to(row.t3, row.lo, row.hi))};
        // Testing just the outer corners relies on t0 to t3 being in ascending order. A Shot that
        // merely touches an edge still counts as visible.
        if (xs[3] < content_origin || xs[0] > W) return std::nullopt;
        return xs;
    }

    // The first place from the lane's start where a label this wide lies clear of every Shot:
    // the base look is named where it plays, never under a Shot.
    std::optional<float> free_label_x(float width) const {
        std::vector<std::pair<float, float>> spans;
        for (const auto& row : c.camera_shots)
            if (const auto xs = clamped(row)) spans.emplace_back((*xs)[0] - 4, (*xs)[3] + 4);
        // The single pass below needs the spans in ascending order, because the candidate place
        // only ever moves right. With a 34 px label starting at 118, a span 100 to 130 pushes it
        // to 132, and a span 150 to 200 then pushes it to 202.
        std::sort(spans.begin(), spans.end());
        float at = content_origin + 6;
        for (const auto& [a, b] : spans)
            if (a < at + width && b > at) at = b + 2;
        if (at + width > W) return std::nullopt;
        return at;
    }

    void shot(const CameraShotRow& row) {
        const auto xs = clamped(row);
        if (!xs) return;
        const auto [x0, x1, x2, x3] = *xs;
        const bool selected = row_selected(row);
        const Path trap = shot_trapezoid_path(x0, x1, x2, x3, 79, 107);
        const Rgba stroke = selected ? k_accent : Rgba{0.44f, 0.69f, 0.95f, 1};
        f.fill(trap, selected ? Rgba{1, 0.42f, 0.21f, 0.22f} : Rgba{0.24f, 0.55f, 0.85f, 0.28f});
        f.stroke(trap, Stroke(stroke, selected ? 1.6f : 1.2f));
        const float g = x2 - x1 - 10;
        if (g > 24) {
            // Reckons 6.5 px per character. The cap keeps a huge width at extreme zoom within what
            // the integer cast can hold. Since g is above 24, n is at least 3 and n - 1 below
            // cannot wrap. At g = 65, n is 10, so a 14 character name becomes 9 characters and an
            // ellipsis.
            const auto n = static_cast<std::size_t>(std::fmin(std::floor(g / 6.5f), 1e6f));
            std::string name = row.name;
            if (paint::char_count(name) > n) name = paint::first_chars(name, n - 1) + "\u2026";
            // The name sits 11 px lower in the expanded lane, where the top edge at y 79 also
            // carries the curve labels.
            paint::text(f, name, x1 + 6, c.camera_lane_expanded ? 94 : 83, 11,
                        selected ? Rgba{1, 1, 1, 1} : Rgba{0.91f, 0.95f, 1, 1});
        }
        if (!c.camera_lane_expanded)
            collapsed_details(row, *xs, selected, stroke);
        else
            expanded_keys(row);
    }

    void collapsed_details(const CameraShotRow& row, const std::array<float, 4>& xs, bool selected, Rgba stroke) {
        // The dots mark the outer ends of the swings at the trapezoid's bottom corners; a Shot
        // without swings has none to mark.
        if (!row.no_swing) {
            f.fill(Path::circle({xs[0], 107}, 3), stroke);
            f.fill(Path::circle({xs[3], 107}, 3), stroke);
        }
        if (selected) {
            paint::line(f, xs[1], 81, xs[1], 93, {1, 1, 1, 0.6f}, 2);
            paint::line(f, xs[2], 81, xs[2], 93, {1, 1, 1, 0.6f}, 2);
        }
        // The loop index is compared with the stored selection, so stop_times must keep the order
        // in which Stops are numbered there.
        for (std::size_t i = 0; i < row.stop_times.size(); ++i) {
            const bool sel = selected && c.selected_key == ShotKey::Stop && c.selected_shot->second == i;
            const Path d = diamond_path(x(row.stop_times[i]), 79, 5);
            f.fill(d, sel ? Rgba{1, 1, 1, 1} : k_stop);
            f.stroke(d, Stroke(sel ? k_stop : Rgba{0.16f, 0.13f, 0.03f, 1}, 1.5f));
        }
        // Drawn after the Stops, so the round cross button stays on top of a Stop near the end of
        // the hold.
        if (selected) {
            const float cx = xs[2] + 10, cy = 79;
            const Path circle = Path::circle({cx, cy}, 7);
            f.fill(circle, {0.18f, 0.18f, 0.2f, 1});
            f.stroke(circle, Stroke({0.28f, 0.28f, 0.31f, 1}, 1));
            paint::line(f, cx - 2.8f, cy - 2.8f, cx + 2.8f, cy + 2.8f, {1, 1, 1, 1}, 1.4f);
            paint::line(f, cx - 2.8f, cy + 2.8f, cx + 2.8f, cy - 2.8f, {1, 1, 1, 1}, 1.4f);
        }
    }

    static bool swing_key(ShotKey k) { return k == ShotKey::SwingInStart || k == ShotKey::SwingOutEnd; }

    // Draws the curve labels in a first pass and the key diamonds in a second, so a diamond is
    // never hidden by a label's dark plate. Swing ends lie on the bottom line at y 107, other keys
    // on the top edge at y 79.
    void expanded_keys(const CameraShotRow& row) {
        auto point = [&](const CameraKeyRow& k) {
            return compositor::drawing::PointF{x(k.time), swing_key(k.kind) ? 107.0f : 79.0f};
        };
        // A key's curve belongs to the stretch up to the next key, so the last key gets no label.
        // Writing the test as i + 1 < size also keeps an empty row from wrapping below zero.
        for (std::size_t i = 0; i + 1 < row.keys.size(); ++i) {
            const auto& k = row.keys[i];
            if (!k.curve) continue;
            const auto a = point(k), b = point(row.keys[i + 1]);
            // The 38 px plate needs 4 px free on each side. The negated comparison also skips the
            // label when a position is NaN.
            if (!(b.x - a.x >= 46)) continue;
            const float mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
            f.fill(Path::rounded_rectangle({mx - 19, my - 6, 38, 12}, {3, 3, 3, 3}), {0.09f, 0.09f, 0.1f, 0.85f});
            // The curve's numeric value picks the name, so k_curve_label must follow the enum's
            // order. The remainder keeps the index inside the five entries.
            paint::text(f, k_curve_label[static_cast<std::size_t>(*k.curve) % 5], mx, my, 9.5f, {0.65f, 0.65f, 0.68f, 1},
                        paint::HAlign::Center, paint::VAlign::Center);
        }
        for (const auto& k : row.keys) {
            const auto p = point(k);
            const bool sel = key_selected(row, k);
            // Selection wins over the key's kind, then swing ends turn grey and Stops yellow; the
            // rest keep the default colour.
            Rgba fill = k_key;
            if (sel)
                fill = {1, 1, 1, 1};
            else if (swing_key(k.kind))
                fill = {0.36f, 0.39f, 0.44f, 1};
            else if (k.kind == ShotKey::Stop)
                fill = k_stop;
            const Path d = diamond_path(p.x, p.y, 5);
            f.fill(d, fill);
            f.stroke(d, Stroke(sel ? k_accent : k_key_stroke, 1.5f));
        }
    }

    void pending(const PendingShotPreview& p) {
        Stroke dashed(k_accent, 1.4f);
        dashed.dash = {4, 3};
        // Dashes the outline of each Shot that would be replaced. A reference that matches no row,
        // or whose row is out of view, draws nothing.
        for (const ShotRef& ref : p.replaced)
            for (const auto& row : c.camera_shots)
                if (row.shot_key == ref)
                    if (auto xs = clamped(row))
                        f.stroke(shot_trapezoid_path((*xs)[0], (*xs)[1], (*xs)[2], (*xs)[3], 79, 107), dashed);
        // The new Shot's times are used as given, without the clamping that existing rows get.
        const Path own = shot_trapezoid_path(x(p.t0), x(p.t1), x(p.t2), x(p.t3), 79, 107);
        f.fill(own, {0.44f, 0.69f, 0.95f, 0.12f});
        f.stroke(own, dashed);
        paint::text(f, p.replaced.empty() ? p.name : p.name + " \u00b7 replaces", x(p.t1) + 6, 83, 11, k_accent);
    }

    // Fills the band below the lane, from y 116 to 212, with pan above the divider at 172 and zoom
    // below it. The background comes first because it covers the whole band, and the key diamonds
    // follow the curves so they stay visible on them.
    void graphs() {
        paint::rect(f, 0, 116, W, 96, {0.09f, 0.09f, 0.1f, 1});
        for (float y : {155.0f, 144.0f, 133.0f}) paint::line(f, content_origin, y, W, y, {0.17f, 0.17f, 0.19f, 1}, 1);
        // Each label's bottom lies 1 px above its guide line: 132 over 133, 143 over 144, 154 over
        // 155.
        paint::text(f, "right", 116, 132, 9, k_dim_text, paint::HAlign::Left, paint::VAlign::Bottom);
        paint::text(f, "ahead", 116, 143, 9, k_dim_text, paint::HAlign::Left, paint::VAlign::Bottom);
        paint::text(f, "left", 116, 154, 9, k_dim_text, paint::HAlign::Left, paint::VAlign::Bottom);
        paint::text(f, "wider \u2191", 116, 175, 9, k_dim_text);
        curves();
        for (const auto& row : c.camera_shots)
            for (const auto& k : row.keys) {
                if (!k.view) continue;
                const bool sel = key_selected(row, k);
                const Rgba fill = sel ? Rgba{1, 1, 1, 1} : (k.kind == ShotKey::Stop ? k_stop : k_key);
                const Stroke s(sel ? k_accent : k_key_stroke, 1.5f);
                const float kx = x(k.time);
                // A key with a view gets two diamonds at the same x, one in each graph, and both
                // show the selection.
                for (float ky : {hit::pan_y(k.view->yaw_deg), hit::zoom_y(k.view->hfov_deg)}) {
                    const Path d = diamond_path(kx, ky, 4.5f);
                    f.fill(d, fill);
                    f.stroke(d, s);
                }
            }
        paint::line(f, 0, 172, W, 172, {0.2f, 0.2f, 0.22f, 1}, 1);
        paint::line(f, 0, 212, W, 212, {0.2f, 0.2f, 0.22f, 1}, 1);
    }

    // One view per 2 px column; a column where no 360 clip plays breaks both curves.
    void curves() {
        const Stroke pan_stroke({0.44f, 0.69f, 0.95f, 1}, 1.6f), zoom_stroke({1, 0.52f, 0.35f, 1}, 1.6f);
        bool prev_valid = false;
        float prev_pan = 0, prev_zoom = 0;
        PathBuilder pan, zoom;
        bool any_pan = false, any_zoom = false, pan_open = false, zoom_open = false;
        for (float px = content_origin; px <= W; px += 2) {
            const double t = c.time_at(px);
            const CameraClipRow* clip = nullptr;
            // The end is exclusive, so at a cut between two touching clips the later one supplies
            // the view. The curves run on across such a cut, since prev_valid is reset only where
            // no clip is found.
            for (const auto& cr : c.camera_clips)
                if (cr.timeline_start <= t && t < cr.timeline_start + cr.duration) {
                    clip = &cr;
                    break;
                }
            if (!clip) {
                prev_valid = pan_open = zoom_open = false;
                continue;
            }
            // The view is looked up in source time: for a clip placed at 10 s with source_in 3,
            // timeline second 12 reads source second 5.
            const auto view = corvanta::timeline::camera::view_at_time(clip->reframe.base, clip->reframe.me, clip->reframe.shots,
                                                                       t - clip->timeline_start + clip->source_in);
            // Brings the yaw relative to the base look into -180 up to 180. A view at 170 over a
            // base of -170 gives 340 + 540 = 880, remainder 160, minus 180 = -20. A negative
            // remainder, possible for differences below -540, is lifted by a full turn first.
            double r = std::fmod(view.yaw_deg - clip->reframe.base.yaw_deg + 540.0, 360.0);
            if (r < 0) r += 360.0;
            const float py = hit::pan_y(r - 180.0), zy = hit::zoom_y(view.hfov_deg);
            // joined segments run on as one polyline, which the frame can thin out where flat
            if (prev_valid) {
                // Relative yaw jumps where it wraps between 180 and -180. A step of 28 px or more
                // is therefore left open instead of being joined by a steep line. The zoom curve
                // has no wrap and needs no such test.
                if (std::fabs(py - prev_pan) < 28) {
                    if (!pan_open) pan.move_to({px - 2, prev_pan});
                    pan.line_to({px, py});
                    any_pan = pan_open = true;
                } else {
                    pan_open = false;
                }
                if (!zoom_open) zoom.move_to({px - 2, prev_zoom});
                zoom.line_to({px, zy});
                any_zoom = zoom_open = true;
            }
            prev_valid = true;
            prev_pan = py;
            prev_zoom = zy;
        }
        // The path is stroked only if at least one segment was added; a lone valid column leaves
        // nothing to draw.
        if (any_pan) f.stroke(std::move(pan).build(), pan_stroke);
        if (any_zoom) f.stroke(std::move(zoom).build(), zoom_stroke);
    }
};

}  // namespace

// Paints the lane from back to front: background and base line, the base look's label, existing
// Shots, then the pending one over them. The closing line at y 116 comes last because the graph
// background starts at that height and would cover it.
void draw_camera_lane(const TimelineCanvas& c, DrawTarget& f, float W) {
    Lane lane{c, f, W};
    paint::rect(f, 0, 68, W, 48, {0.105f, 0.105f, 0.115f, 1});
    paint::line(f, content_origin, 107, W, 107, {0.23f, 0.23f, 0.25f, 1}, 1);
    if (const auto at = lane.free_label_x(34)) paint::text(f, "Ahead", *at, 104, 10, k_dim_text, paint::HAlign::Left, paint::VAlign::Bottom);
    for (const auto& row : c.camera_shots) lane.shot(row);
    if (c.pending_shot) lane.pending(*c.pending_shot);
    if (c.camera_lane_expanded) lane.graphs();
    paint::line(f, 0, 116, W, 116, {0.2f, 0.2f, 0.22f, 1}, 1);
}

}  // namespace corvanta::ui::timeline
