// Below the telemetry rows: the Strava segment markers, the overlay timing bars and the
// animation tracks, with the previews of the gestures that move them.
#include <algorithm>
#include <cmath>

#include "compositor/drawing/path.h"
#include "compositor/drawing/timeline_shapes.h"
#include "compositor/widgets/svg_icons/icon_path.h"
#include "core/numeric.h"
#include "ui/timeline/drawing.h"
#include "ui/timeline/paint.h"

namespace corvanta::ui::timeline {

using compositor::drawing::Path;
using compositor::drawing::Stroke;

namespace {

// A cup with two handles on a stem and a foot, in a 256-unit box.
constexpr std::string_view k_trophy_svg =
    R"(<svg viewBox="0 0 256 256"><path d="M64 32 H192 V96 C192 136 164 160 140 164 V192 H172 V224 H84 V192 H116 V164 )"
    R"(C92 160 64 136 64 96 Z M40 48 H64 V64 H54 C56 88 62 102 72 110 L64 124 C46 112 38 90 40 48 Z )"
    R"(M216 48 H192 V64 H202 C200 88 194 102 184 110 L192 124 C210 112 218 90 216 48 Z"/></svg>)";

// Indexed by the numeric value of the bar's category, like the labels below, so both tables must
// keep the same order. The lookups take the index modulo 12, which keeps them within the arrays.
constexpr Rgba k_category[12] = {{0.2f, 0.6f, 1.0f, 1}, {1.0f, 0.3f, 0.3f, 1}, {1.0f, 0.8f, 0.2f, 1}, {0.4f, 0.8f, 0.4f, 1},
                                 {0.6f, 0.4f, 0.2f, 1}, {0.8f, 0.5f, 0.2f, 1}, {0.5f, 0.7f, 0.3f, 1}, {0.3f, 0.7f, 0.7f, 1},
                                 {0.9f, 0.6f, 0.2f, 1}, {0.6f, 0.6f, 0.8f, 1}, {0.8f, 0.3f, 0.8f, 1}, {0.5f, 0.5f, 0.5f, 1}};
constexpr const char* k_category_label[12] = {"Speed", "HR",  "Power", "Cadence", "Elev", "Grade",
                                              "Graph", "Map", "Zones", "Clock",   "Anim", "Other"};

Rgba with_alpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }

// The first match wins, so the order sets the priority: a segment that is both KOM and PR takes
// the KOM colour, and the climb category counts only when none of the three flags is set.
Rgba segment_colour(const SegmentRow& s) {
    if (s.is_kom) return {1, 0.84f, 0, 1};
    if (s.is_pr) return {0.2f, 0.8f, 0.4f, 1};
    if (s.has_kom_rank) return {0.4f, 0.6f, 1.0f, 1};
    switch (s.climb_category) {
        case 1: return {0.8f, 0.8f, 0.3f, 1};
        case 2: return {1.0f, 0.7f, 0.2f, 1};
        case 3: return {1.0f, 0.5f, 0.2f, 1};
        case 4: return {0.9f, 0.3f, 0.3f, 1};
        case 5: return {0.8f, 0.2f, 0.2f, 1};
        default: return {0.5f, 0.5f, 0.5f, 0.8f};
    }
}

// Carries what all sections need during one draw_sections call. It holds references to the canvas,
// the target and the gesture state, so it must not outlive them. The vertical bands are computed
// once, so the sections agree on their offsets.
struct Sections {
    const TimelineCanvas& c;
    DrawTarget& f;
    float W;
    const TimelineInteraction& in;
    Bands b;

    float x(double t) const { return c.x_of(t); }

    // The header strip with its triangle and Show/Hide button is drawn in both states; collapsing
    // leaves out only the lanes. Lanes start 30 below the section's top and are 24 apart, so lane
    // 2 begins at 78, and a 20-high segment leaves a gap of 4.
    void segments() {
        const float S = b.S;
        paint::rect(f, 0, S, W, b.hs, {0.12f, 0.12f, 0.13f, 1});
        paint::rect(f, 0, S, W, 28, {0, 0, 0, 0.25f});
        f.fill(compositor::drawing::disclosure_triangle_path(c.segments_collapsed, S + 14), {1, 1, 1, 0.85f});
        const bool collapsed = c.segments_collapsed;
        paint::rect(f, W - 60, S + 4, 52, 20, collapsed ? Rgba{1, 0.42f, 0.21f, 0.85f} : Rgba{1, 1, 1, 0.12f});
        paint::text(f, collapsed ? "Show" : "Hide", W - 47, S + 8, 11, collapsed ? Rgba{1, 1, 1, 1} : Rgba{1, 1, 1, 0.9f});
        if (!collapsed)
            for (const auto& [i, lane] : c.segment_lanes().lanes)
                segment(c.segments[i], S + 30 + 24.0f * static_cast<float>(lane));
        paint::line(f, 0, S + b.hs, W, S + b.hs, k_rule, 1);
    }

    // Draws one segment in one of three looks: its own colour when shown and enabled, a muted mix
    // when shown but not enabled, and plain grey when hidden or when its track is off.
    void segment(const SegmentRow& s, float y) {
        const float x0 = x(s.start), x1 = x(s.end);
        if (x0 > W || x1 < 0) return;
        // Icons and text are placed within the visible part, so a segment running from -50 to 120
        // is treated as 120 wide and keeps its name readable when scrolled partly out of view.
        const float left = std::fmax(x0, 0.0f), right = std::fmin(x1, W);
        // Also drops segments of zero width and those that merely touch a canvas edge.
        if (!(left < right)) return;
        const float w = right - left;
        const bool shown = s.visible && s.track_enabled;
        const Rgba col = segment_colour(s);
        Rgba fill{0.35f, 0.35f, 0.38f, 0.5f}, text{0.6f, 0.6f, 0.6f, 0.7f};
        if (shown && s.enabled) {
            fill = col;
            text = {1, 1, 1, 1};
        } else if (shown) {
            // Mixes the colour half and half with mid grey: a channel of 1.0 becomes 0.75 and one
            // of 0 becomes 0.25.
            fill = {col.r * 0.5f + 0.25f, col.g * 0.5f + 0.25f, col.b * 0.5f + 0.25f, 0.6f};
            text = {0.85f, 0.85f, 0.85f, 0.8f};
        }
        paint::rect(f, left, y, w, 20, fill);
        // Widths reserved for the trophy on the left and the offline mark on the right. They are
        // set even if the segment is too narrow for the icon to be drawn, and the name's room is
        // reduced by them either way.
        float icon = 0, hidden = 0;
        if (s.is_pr && shown) {
            icon = 20;
            if (w > 22)
                f.fill(compositor::svg_icons::parse_path(k_trophy_svg, left + 11, y + 10, 18),
                       s.enabled ? Rgba{1, 0.85f, 0, 1} : Rgba{0.6f, 0.55f, 0.3f, 0.7f});
        }
        // A segment that is shown while Strava is not connected carries the offline mark: a crossed-out
        // cloud. Its overlays still play and export, so it is no hidden segment's eye.
        if (shown && !s.enabled) {
            hidden = 16;
            if (w > 40) {
                const float bx = right - 16, by = y + 4;
                f.fill(compositor::drawing::cloud_path(bx, by, 12), {1, 1, 1, 0.7f});
                f.stroke(compositor::drawing::offline_slash_path(bx, by, 12), Stroke({1, 0.4f, 0.4f, 0.9f}, 1.5f));
            }
        }
        // For a 120-wide segment with both icons, 120 - 20 - 16 - 8 leaves 76, which fits 12
        // characters at 6 each.
        const float room = w - icon - hidden - 8;
        if (room > 20) {
            std::string label = paint::fitted_label(s.name, room, 6, 0);  // k = floor(room / 6)
            if (!label.empty()) paint::text(f, label, left + 4 + icon, y + 3, 11, text);
        }
    }

    // Lanes are 20 apart and bars 16 high, which leaves 4 between neighbouring lanes. The bars and
    // their drag previews both take their y from here.
    float bar_row(std::size_t lane) const { return b.O + 2 + 20.0f * static_cast<float>(lane); }

    void hatch(float left, float width, float y, Rgba c0, bool forwards) {
        const Stroke s(with_alpha(c0, 0.2f), 1);
        if (forwards)
            for (float p = left; p < left + width; p += 4) f.stroke(Path::line({p, y}, {p - 8, y + 16}), s);
        else
            for (float p = left + width; p > left; p -= 4) f.stroke(Path::line({p, y}, {p + 8, y + 16}), s);
    }

    void overlay_bars() {
        paint::rect(f, 0, b.O, W, b.ho, {0.1f, 0.1f, 0.12f, 1});
        // One copy of the lane assignment serves both loops, so a preview lands in the same lane
        // as its bar.
        const auto lanes = c.overlay_lanes().lanes;
        for (const auto& [i, lane] : lanes) bar(c.overlay_bars[i], bar_row(lane));
        // A second pass, so that a preview lies above all bars and is not covered by one drawn
        // later.
        for (const auto& [i, lane] : lanes) {
            const auto& row = c.overlay_bars[i];
            const Rgba col = k_category[static_cast<std::size_t>(row.category) % 12];
            const float y = bar_row(lane);
            if (in.bar_move && in.bar_move->element == row.element) {
                const auto& d = *in.bar_move;
                // The grey ghost marks where the bar was when the drag began, and the coloured one
                // where it would land now.
                ghost(d.start, d.end, y, {0.5f, 0.5f, 0.5f, 0.2f}, std::nullopt, std::nullopt);
                ghost(d.cur_start, d.cur_end, y, with_alpha(col, 0.6f), Rgba{1, 1, 1, 0.8f}, row.name);
                delta_label(d.cur_start - d.start, x(d.cur_start), y);
            }
            if (in.bar_resize && in.bar_resize->element == row.element) {
                const auto& d = *in.bar_resize;
                // The dragged edge replaces one end and the other stays. For a bar from 10 to 20,
                // pulling the end to 23 gives 10 to 23, and pulling the start to 8 gives 8 to 20.
                const double ns = d.side == Side::End ? d.start : d.edge, ne = d.side == Side::End ? d.edge : d.end;
                ghost(d.start, d.end, y, {0.5f, 0.5f, 0.5f, 0.2f}, std::nullopt, std::nullopt);
                ghost(ns, ne, y, with_alpha(col, 0.6f), Rgba{1, 1, 1, 0.8f}, row.name);
                const float xd = x(d.edge);
                if (xd >= 0 && xd <= W) paint::line(f, xd, y - 2, xd, y + 18, {1, 0.42f, 0.21f, 1}, 3);
                // Shows the change in length, not the movement of the edge: pulling the start from
                // 10 back to 8 reads "+2.0s", because the bar grew.
                delta_label((ne - ns) - (d.end - d.start), xd, y);
            }
        }
        paint::line(f, 0, b.O + b.ho, W, b.O + b.ho, k_rule, 1);
    }

    // Fades lie outside the bar's start and end. A bar from 10 to 20 with a fade-in of 2 and a
    // fade-out of 3 covers 8 to 23.
    void bar(const OverlayBarRow& row, float y) {
        const Rgba col = k_category[static_cast<std::size_t>(row.category) % 12];
        const float xa = x(row.start - row.fade_in), xs = x(row.start), xe = x(row.end), xb = x(row.end + row.fade_out);
        // Tests the outer ends of the fades, so a fade still shows when the solid part is out of
        // view.
        if (xb < 0 || xa > W) return;
        if (row.fade_in > 0 && xs > 0) {
            const float l = std::fmax(xa, 0.0f), r = std::fmin(xs, W);
            if (l < r) {
                paint::rect(f, l, y, r - l, 16, with_alpha(col, 0.3f));
                hatch(l, r - l, y, col, true);
            }
        }
        const float l = std::fmax(xs, 0.0f), r = std::fmin(xe, W);
        if (l < r) {
            paint::rect(f, l, y, r - l, 16, with_alpha(col, row.selected ? 0.9f : 0.75f));
            if (row.selected) paint::stroke_rect(f, l, y, r - l, 16, {1, 1, 1, 1}, 1.5f);
            // Up to 60 pixels the short category label stands in for the name. At 50 pixels seven
            // characters fit, just enough for "Cadence"; at 26 only three do, so "Map" shows but
            // "Speed" gives no label.
            if (r - l > 25) {
                // A kind without a class of its own keeps its name: "Other" would not tell which it is.
                const bool own_name = r - l > 60 || row.category == OverlayBarCategory::Other;
                const std::string label = paint::fitted_label(
                    own_name ? row.name : k_category_label[static_cast<std::size_t>(row.category) % 12], r - l, 5.5f, 8);
                if (!label.empty()) paint::text(f, label, l + 4, y + 2, 10, {1, 1, 1, 1});
            }
        }
        if (row.fade_out > 0 && xb > 0) {
            const float fl = std::fmax(xe, 0.0f), fr = std::fmin(xb, W);
            if (fl < fr) {
                paint::rect(f, fl, y, fr - fl, 16, with_alpha(col, 0.3f));
                hatch(fl, fr - fl, y, col, false);
            }
        }
    }

    void ghost(double start, double end, float y, Rgba fill, std::optional<Rgba> outline, std::optional<std::string> label) {
        const float xa = x(start), xb = x(end);
        if (xa > W || xb < 0) return;
        const float l = std::fmax(xa, 0.0f), r = std::fmin(xb, W);
        if (!(l < r)) return;
        paint::rect(f, l, y, r - l, 16, fill);
        if (outline) paint::stroke_rect(f, l, y, r - l, 16, *outline, 2);
        if (label && r - l > 25) paint::text(f, *label, l + 4, y + 2, 10, {1, 1, 1, 0.8f});
    }

    void delta_label(double delta, float xd, float y) {
        // Changes of up to 0.01 s show no text, so a drag that has barely moved is not labelled.
        if (!(xd >= 0 && xd <= W) || !(std::fabs(delta) > 0.01)) return;
        // The text starts at least 8 from the left edge. Positive changes are green and negative
        // ones red, so -0.34 reads "-0.3s" in red.
        paint::text(f, paint::signed_seconds(delta), std::fmax(xd, 8.0f), y - 12, 10,
                    delta > 0 ? Rgba{0.5f, 0.9f, 0.5f, 1} : Rgba{0.9f, 0.5f, 0.5f, 1});
    }

    // Rows are 32 high and shaded alternately. The previews follow after all rows, so the next
    // row's background cannot paint over them.
    void animation_tracks() {
        for (std::size_t i = 0; i < c.animation_tracks.size(); ++i) {
            const auto& track = c.animation_tracks[i];
            const float y = b.A + 32.0f * static_cast<float>(i);
            paint::rect(f, 0, y, W, 32, i % 2 == 0 ? Rgba{0.1f, 0.1f, 0.12f, 1} : Rgba{0.11f, 0.11f, 0.13f, 1});
            for (const auto& clip : track.clips) animation_clip(track, clip, y);
            paint::line(f, 0, y + 32, W, y + 32, k_rule, 1);
        }
        if (in.animation_drag) animation_drag_preview(*in.animation_drag);
        // The time must be present before the call, because library_drop dereferences it without a
        // check of its own.
        if (c.pending_animation_drop && c.pending_animation_drop->time) library_drop(*c.pending_animation_drop);
    }

    void animation_clip(const AnimationTrackRow& track, const AnimationClipRow& clip, float y) {
        const Rgba col = track.colour;
        // The clip being dragged is dimmed to 0.3 at its old place while its preview is drawn
        // separately.
        const float k = in.animation_drag && in.animation_drag->clip == clip.id ? 0.3f : 1.0f;
        const float xs = x(clip.start), xe = x(clip.end);
        if (xs > W || xe < 0) return;
        const float left = std::fmax(xs, 0.0f), right = std::fmin(xe, W);
        if (right > left) {
            paint::rect(f, left, y + 3, right - left, 26, with_alpha(col, (clip.selected ? 0.9f : 0.7f) * k));
            if (clip.selected) paint::stroke_rect(f, left, y + 3, right - left, 26, {1, 1, 1, k}, 1.5f);
        }
        // Holds for clips that are not being dragged; the dimmed original goes without fade
        // hatching.
        if (k > 0.5f) {
            const Stroke s(with_alpha(col, 0.2f * k), 1);
            // Unlike on overlay bars, fades here lie inside the clip: one starting at 10 with a
            // fade-in of 2 is hatched from 10 to 12.
            if (clip.fade_in > 0)
                for (float p = left; p < std::fmin(x(clip.start + clip.fade_in), W); p += 4)
                    f.stroke(Path::line({p, y + 3}, {p - 13, y + 29}), s);
            if (clip.fade_out > 0)
                for (float p = right; p > std::fmax(x(clip.end - clip.fade_out), 0.0f); p -= 4)
                    f.stroke(Path::line({p, y + 3}, {p + 13, y + 29}), s);
        }
        if (right - left > 25) {
            const std::string label = paint::fitted_label(clip.name, right - left, 5.5f, 8);
            if (!label.empty()) paint::text(f, label, left + 4, y + 6, 10, {1, 1, 1, k});
        }
    }

    // Finds the dragged clip by track id and then clip id, to get its row, name and colour. If
    // either is missing, nothing is drawn. The position and length come from the drag itself, so
    // the stored clip is left as it was.
    void animation_drag_preview(const AnimationClipDrag& d) {
        for (std::size_t i = 0; i < c.animation_tracks.size(); ++i) {
            const auto& track = c.animation_tracks[i];
            if (track.id != d.track) continue;
            const auto it = std::find_if(track.clips.begin(), track.clips.end(), [&](const auto& a) { return a.id == d.clip; });
            if (it == track.clips.end()) return;
            const float y = b.A + 32.0f * static_cast<float>(i);
            const float xs = x(d.cur_start), xe = x(d.cur_start + d.duration);
            if (xe < 0 || xs > W) return;
            const float left = std::fmax(xs, 0.0f), right = std::fmin(xe, W);
            // Red marks a position the drag reports as blocked; otherwise the preview takes the
            // track's colour.
            paint::rect(f, left, y + 3, right - left, 26, d.blocked ? Rgba{1, 0.3f, 0.3f, 0.5f} : with_alpha(track.colour, 0.6f));
            paint::stroke_rect(f, left, y + 3, right - left, 26, d.blocked ? Rgba{1, 0.3f, 0.3f, 0.9f} : Rgba{1, 1, 1, 0.9f}, 2);
            if (right - left > 30) paint::text(f, it->name, left + 4, y + 6, 10, {1, 1, 1, 0.9f});
            return;
        }
    }

    void library_drop(const AnimationDropPreview& drop) {
        // Starts at the row just below the last track, which stands for a new track. With two
        // tracks that is 64 below the first row's top. The same row is used when the wanted track
        // id is not found.
        std::size_t row = c.animation_tracks.size();
        bool existing = false;
        if (drop.into_existing)
            for (std::size_t i = 0; i < c.animation_tracks.size(); ++i)
                if (c.animation_tracks[i].id == drop.track_id) {
                    row = i;
                    existing = true;
                    break;
                }
        const float y = b.A + 32.0f * static_cast<float>(row);
        const double t = *drop.time;
        const float xs = x(t), xe = x(t + 3);  // a dropped animation shows 3 s long
        if (xe < 0 || xs > W) return;
        const float left = std::fmax(xs, 0.0f), right = std::fmin(xe, W);
        paint::rect(f, left, y + 3, right - left, 26, {0.3f, 0.7f, 1, 0.4f});
        paint::stroke_rect(f, left, y + 3, right - left, 26, {0.3f, 0.7f, 1, 0.8f}, 2);
        if (right - left > 30) paint::text(f, drop.name, left + 6, y + 4, 10, {1, 1, 1, 0.9f});
        // The tint over the full row shows which existing track receives the drop; a new track has
        // no row to highlight.
        if (existing) paint::rect(f, 0, y, W, 32, {0.3f, 0.7f, 1, 0.1f});
    }
};

}  // namespace

// Sections without content are skipped entirely, including their background and rule.
void draw_sections(const TimelineCanvas& c, DrawTarget& f, float W, const TimelineInteraction& in) {
    Sections s{c, f, W, in, c.bands()};
    if (!c.segments.empty()) s.segments();
    if (!c.overlay_bars.empty()) s.overlay_bars();
    if (!c.animation_tracks.empty()) s.animation_tracks();
}

}  // namespace corvanta::ui::timeline
