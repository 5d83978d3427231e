// The whole timeline: background, ruler with the export range, the video row, the In and Out
// brackets, groups, then the lane and row sections, the range shade, markers, playhead, header.
#include "ui/timeline/drawing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "compositor/drawing/path.h"
#include "compositor/drawing/timeline_shapes.h"
#include "core/log.h"
#include "core/numeric.h"
#include "ui/timeline/paint.h"

namespace corvanta::ui::timeline {

using compositor::drawing::Path;
using compositor::drawing::SizeF;
using compositor::drawing::Stroke;

namespace {

constexpr Rgba k_green{0.3f, 0.78f, 0.55f, 1};
constexpr Rgba k_tick{0.3f, 0.3f, 0.32f, 1};
constexpr Rgba k_row_label{0.95f, 0.95f, 0.96f, 1};

// group_colour() takes the id modulo 6, so the palette's length and that 6 must change together.
// Groups 1 and 7 both get the second entry.
constexpr Rgba k_group_palette[6] = {{0.3f, 0.7f, 0.95f, 1},  {0.7f, 0.45f, 0.9f, 1}, {0.35f, 0.8f, 0.6f, 1},
                                     {0.9f, 0.55f, 0.65f, 1}, {0.85f, 0.7f, 0.3f, 1}, {0.5f, 0.75f, 0.85f, 1}};
// Picked by a clip's place in the row, modulo 3, so neighbours differ in shade. The colour belongs
// to the position, not the clip: moving a clip can change it.
constexpr Rgba k_clip_colours[3] = {{0.25f, 0.45f, 0.75f, 1}, {0.35f, 0.55f, 0.8f, 1}, {0.2f, 0.4f, 0.7f, 1}};

// Groups are drawn in the palette colour of their id, whatever colour they store.
Rgba group_colour(std::uint64_t id) { return k_group_palette[id % 6]; }

// std::min(v, W) would return the NaN, and the right edges computed with this would then fail
// every comparison that follows.
float fmin_w(float v, float W) { return std::fmin(v, W); }  // NaN gives W

// A height of zero means the section takes no room, so its label is left out rather than drawn
// over its neighbour.
void draw_row_label(DrawTarget& f, const char* text, float y, float height) {
    if (height > 0) paint::text(f, text, 14, y + height / 2, 13, k_row_label, paint::HAlign::Left, paint::VAlign::Center);
}

// The caller names the width it tested against, so the log entry shows which limit was missed. An
// absent telemetry duration is written as "none", which keeps it distinct from a duration of 0.
void debug_outside(const TimelineCanvas& c, const char* message, float x, std::string_view width_name, float width) {
    log::event(log::Level::Debug, "timeline_debug", message,
               {{"position", c.position},
                {"x", x},
                {width_name, width},
                {"content_origin", content_origin},
                {"scroll_offset", c.scroll_offset},
                {"pixels_per_second", c.pixels_per_second},
                {"video_duration", c.video_duration},
                {"telemetry_duration", c.telemetry_duration ? fmt::format("{}", *c.telemetry_duration) : "none"},
                {"telemetry_offset", c.telemetry_offset},
                {"total_duration", c.total_duration()}});
}

// Lives for one draw call and only holds references, so the canvas, target and interaction must
// outlive it. The bands are computed once and shared by the steps here. The one state passed
// between steps is `labels`: ruler() fills it and hint_left() reads it, so ruler() has to run
// before export_range().
struct Painter {
    const TimelineCanvas& c;
    DrawTarget& f;
    const TimelineInteraction& in;
    float W, H;
    Bands b;
    std::vector<std::pair<float, float>> labels = {};  // the ruler's time labels, left to right: from x, to x

    float x(double t) const { return c.x_of(t); }

    void ruler() {
        paint::rect(f, 0, 0, W, 28, {0.08f, 0.08f, 0.09f, 1});
        const double pps = c.pixels_per_second;
        const double track = std::fmax(W - content_origin, 0.0f);
        // The negated test also catches a NaN zoom, which `pps <= 0` would let through. The
        // strip's background is already painted by then, so an unusable zoom leaves an empty
        // ruler, not a hole.
        if (!(pps > 0) || !std::isfinite(pps) || !std::isfinite(c.scroll_offset)) return;
        const double visible = track / pps;
        // Seconds between ticks, coarser as more time is in view. A 1000 px track at 10 px per
        // second shows 100 s, which gives a tick each 5 s, 50 px apart, and a major one each 25 s.
        double interval = 1;
        if (visible > 7200)
            interval = 600;
        else if (visible > 3600)
            interval = 300;
        else if (visible > 600)
            interval = 60;
        else if (visible > 120)
            interval = 10;
        else if (visible > 30)
            interval = 5;
        // Rounded down to a multiple of the interval so that ticks stay on round times while
        // scrolling. With an offset of 12 s and an interval of 5 s the first is 10 s.
        const double first = std::floor(c.scroll_offset / interval) * interval;
        // at most one tick per pixel of the track, plus the ends
        const double steps = std::fmin((visible + interval) / interval + 1, track + 3);
        // Counting steps bounds the loop even at a huge scroll offset, where adding the interval
        // might no longer change `t`. Multiplying by k also avoids the rounding error that
        // repeated addition would build up.
        for (double k = 0; k <= steps; k += 1) {
            const double t = first + k * interval;
            if (t > c.scroll_offset + visible + interval) break;
            const float xt = x(t);
            // Drops ticks under the header or past the right edge, and a NaN position as well.
            if (!(xt >= content_origin && xt <= W)) continue;
            // Each fifth tick is major. The tolerance absorbs rounding in `t`; with an interval of
            // 5 s the major ticks are at 0, 25, 50 and so on.
            const bool major = std::fabs(std::fmod(t, 5 * interval)) < 0.001;
            paint::line(f, xt, major ? 4 : 20, xt, 28, k_tick, 1);
            if (major) {
                std::string label = paint::short_time(t);
                // The width is an estimate of 6 px per character, not a measurement: five
                // characters at xt 200 are recorded as 204 to 234. This has to come before the
                // next line, which moves the string away.
                labels.push_back({xt + 4, xt + 4 + 6.0f * static_cast<float>(paint::char_count(label))});
                paint::text(f, std::move(label), xt + 4, 4, 10, k_label_text);
            }
        }
    }

    // The trim hint's left edge: at the range's middle, or where a time label stands there, in the
    // gap between labels nearest the middle that holds it; none where no gap does.
    std::optional<float> hint_left(float xs, float xe) const {
        // The hint is taken as 144 px wide with 12 px free on both sides, so a gap needs at least
        // 168 px. That minimum also keeps std::clamp's lower bound from exceeding its upper one.
        // For a range of 200 to 800 and a label at 490 to 520, the left gap gives 334 (centre 406,
        // 94 px off the middle) and the right gives 532 (centre 604, 104 px off), so 334 wins.
        constexpr float half = 72, clear = 12;
        const float mid = (xs + xe) / 2;
        std::optional<float> best;
        float from = xs;
        auto consider = [&](float to) {
            if (to - from < 2 * (half + clear)) return;
            const float left = std::clamp(mid - half, from + clear, to - clear - 2 * half);
            if (!best || std::fabs(left + half - mid) < std::fabs(*best + half - mid)) best = left;
        };
        // Walks the gaps in front of each label, which relies on the labels being in left to right
        // order. Labels before xs yield a negative width and are rejected; those past xe are cut
        // to xe. `from` never moves back, so overlapping labels leave no false gap.
        for (const auto& [a, b] : labels) {
            consider(std::fmin(a, xe));
            from = std::fmax(from, b);
        }
        // The gap after the last label, or the whole range when there are no labels.
        consider(xe);
        return best;
    }

    // True once either end is more than 10 ms away from the full video. The tolerance keeps
    // rounding in the stored times from counting as a trim.
    bool custom_range() const { return c.export_start > 0.01 || std::fabs(c.export_end - c.video_duration) > 0.01; }

    void export_range() {
        if (!(c.video_duration > 0)) return;
        // Both ends are cut to the visible track, so a range scrolled wholly out of view ends up
        // with xs not below xe and draws nothing.
        const float xs = std::fmax(content_origin, x(c.export_start));
        const float xe = fmin_w(x(c.export_end), W);
        if (!(xs < xe)) return;
        // The handle being dragged is opaque, and green while snapped. Hover only raises the
        // opacity of one that is not being dragged, from 0.85 to 0.95.
        auto handle_colour = [&](Side side) -> Rgba {
            if (in.range_drag && in.range_drag->side == side) return in.snap_indicator ? k_green : Rgba{1, 1, 1, 1};
            return {1, 1, 1, in.hovered_range_handle == side ? 0.95f : 0.85f};
        };
        const bool custom = custom_range();
        if (custom) {
            if (xs > content_origin) paint::rect(f, content_origin, 16, xs - content_origin, 11, {0, 0, 0, 0.3f});
            if (W > xe) paint::rect(f, xe, 16, W - xe, 11, {0, 0, 0, 0.3f});
        }
        paint::rect(f, xs, 16, xe - xs, 11, {1, 0.42f, 0.21f, 0.8f});
        range_handle(xs, false, handle_colour(Side::Start));
        range_handle(xe, true, handle_colour(Side::End));
        // The length and the hint share the same strip, so only one is drawn. The length also
        // shows during a drag that has not yet moved the range off its full extent.
        if (custom || in.range_drag) {
            export_duration_label(xs, xe);
        } else if (xe - xs > 160) {
            if (const auto left = hint_left(xs, xe)) paint::text(f, "Drag ends to trim export", *left, 5, 10, {1, 1, 1, 0.4f});
        }
    }

    void range_handle(float hx, bool end, Rgba colour) {
        // Both handles lie inside the range: the start one grows rightwards from its edge, the end
        // one leftwards.
        paint::rect(f, end ? hx - 4 : hx, 16, 4, 11, colour);
        using compositor::drawing::HandleSide;
        const Path chevron =
            compositor::drawing::range_handle_chevron_path(end ? HandleSide::End : HandleSide::Start, hx, 4, 21.5f, 2.5f, 2);
        f.stroke(chevron, Stroke(colour, 1));
    }

    void export_duration_label(float xs, float xe) {
        // Read as the header and the export dialog read the same range.
        const auto len =
            corvanta::timeline::shown_whole_seconds(corvanta::timeline::range_length(c.clip_rows, c.export_start, c.export_end));
        const std::string text = "Export: " + paint::short_time(static_cast<double>(len));
        const float w = 6.0f * static_cast<float>(paint::char_count(text)) + 10;
        // The label is left out unless 12 px remain besides it. Twelve characters make w 82, so
        // the range must be wider than 94 px.
        if (8 + w + 4 >= xe - xs) return;
        const float left = (xs + xe) / 2 - w / 2;
        paint::rect(f, left, 3, w, 12, {0, 0, 0, 0.75f});
        paint::text(f, text, left + 5, 4, 9, {1, 0.52f, 0.35f, 1});
    }

    Rgba track_colour(const TrackId& id) const {
        for (const auto& r : c.telemetry_tracks)
            if (r.id == id) return r.colour;
        // Fully transparent, so a clip synced to a track that has no row shows no visible strip.
        return {0, 0, 0, 0};
    }

    void clips() {
        paint::rect(f, 0, 28, W, 40, {0.12f, 0.12f, 0.13f, 1});
        for (std::size_t i = 0; i < c.clip_rows.size(); ++i) clip(i);
        // Drawn after the whole row, so the ghosts lie over clips that come later in the list too.
        if (in.clip_drag) clip_drag_preview(*in.clip_drag);
        if (c.selection.clips.size() > 1) {
            paint::rect(f, W - 80, 34, 70, 18, {0.2f, 0.5f, 0.9f, 0.9f});
            paint::text(f, fmt::format("{} selected", c.selection.clips.size()), W - 74, 37, 11, {1, 1, 1, 1});
        }
    }

    void clip(std::size_t i) {
        const auto& row = c.clip_rows[i];
        const float x0 = x(row.timeline_start), x1 = x(row.timeline_start + row.duration);
        // Comes before the visibility test because a gap can be in view while the clip behind it
        // is not.
        if (i > 0 && row.gap_before > 0) gap(x(row.timeline_start - row.gap_before), x0);
        if (!(x1 < 0 || x0 > W)) {
            // The cut rectangle is used for all that follows, so the width limits below apply to
            // the visible part and the label moves along when the clip's start is scrolled off.
            const float left = std::fmax(x0, 0.0f), right = fmin_w(x1, W);
            if (left < right) {
                const bool active = c.active_clip == row.id;
                paint::rect(f, left, 32, right - left, 32, active ? Rgba{0.4f, 0.65f, 0.95f, 1} : k_clip_colours[i % 3]);
                if (active) paint::stroke_rect(f, left, 32, right - left, 32, {0.6f, 0.8f, 1, 1}, 2);
                if (c.selection.contains(row.id))
                    paint::stroke_rect(f, left, 32, right - left, 32,
                                       c.selection.anchor == row.id ? k_accent : Rgba{1, 0.42f, 0.21f, 0.7f}, 2.5f);
                for (const auto& g : c.groups)
                    if (std::find(g.clip_ids.begin(), g.clip_ids.end(), row.id) != g.clip_ids.end()) {
                        paint::stroke_rect(f, left, 32, right - left, 32, group_colour(g.id), 2);
                        // A clip gets one group outline at most, that of the first group listing
                        // it.
                        break;
                    }
                // With a single track there is nothing to tell apart, so the strip appears only
                // from two tracks on.
                if (row.telemetry_sync_track_id && c.telemetry_tracks.size() > 1) {
                    const float sw = std::fmin(right - left, 6.0f);
                    if (sw > 0) paint::rect(f, left, 32, sw, 32, track_colour(*row.telemetry_sync_track_id));
                }
                if (right - left > 40) {
                    const std::string n = std::to_string(i + 1);
                    // The number is the place in the row, counted from 1. The third clip shows "3"
                    // at 60 px and "3. " with its name at 120 px.
                    paint::text(f, right - left > 100 ? n + ". " + row.name : n, left + 8, 43, 10, {1, 1, 1, 1});
                }
            }
        }
        if (i > 0 && x0 > 0 && x0 < W) paint::line(f, x0, 30, x0, 66, {0, 0, 0, 0.5f}, 2);
    }

    void gap(float g0, float x0) {
        if (!(x0 > 0 && g0 < W)) return;
        const float left = std::fmax(g0, 0.0f), right = std::fmin(x0, W);
        if (!(left < right)) return;
        paint::rect(f, left, 32, right - left, 32, {0.3f, 0.3f, 0.35f, 0.5f});
        // Each stroke leans 6 px to the left on its way down. Starting 8 px in keeps the first
        // one's foot inside the gap: from 100 to 130 the strokes start at 108, 116 and 124.
        for (float p = left + 8; p < right; p += 8) paint::line(f, p, 32, p - 6, 64, {0.5f, 0.5f, 0.5f, 0.3f}, 1);
    }

    // A translucent copy of a clip at a proposed time. Outline and label are 0.2 more opaque than
    // the fill so they stay readable at the fainter 0.4 used for group members.
    void ghost(double start, double duration, const std::string& label, float alpha, bool snapped) {
        const float xa = x(start), xb = x(start + duration);
        if (xa > W || xb < 0) return;
        const float left = std::fmax(xa, 0.0f), right = fmin_w(xb, W);
        if (!(left < right)) return;
        paint::rect(f, left, 32, right - left, 32, {0.4f, 0.65f, 0.95f, alpha});
        paint::stroke_rect(f, left, 32, right - left, 32, snapped ? Rgba{0.3f, 0.78f, 0.55f, alpha + 0.2f} : Rgba{1, 1, 1, alpha},
                           2);
        if (right - left > 40) paint::text(f, label, left + 8, 43, 10, {1, 1, 1, alpha + 0.2f});
    }

    // Returns a pointer into clip_rows, valid only until the rows are rebuilt, and null when no
    // row has the id. Callers skip the missing clip.
    const TimelineClipRow* row_of(ClipId id) const {
        for (const auto& r : c.clip_rows)
            if (r.id == id) return &r;
        return nullptr;
    }

    void clip_drag_preview(const ClipDrag& d) {
        const TimelineClipRow* dragged = row_of(d.clip);
        if (!dragged) return;
        // The rows keep their old times during a drag, so the rest of the group is shown by adding
        // this shift. A drag from 10 s to 12.5 s puts a member at 20 s at 22.5 s.
        const double delta = d.new_start - d.start;
        ghost(d.new_start, d.duration, dragged->name, 0.6f, d.snapped);
        bool others = false;
        float span_l = x(d.new_start), span_r = x(d.new_start + d.duration);
        for (ClipId id : d.group_others) {
            const TimelineClipRow* o = row_of(id);
            if (!o) continue;
            others = true;
            ghost(o->timeline_start + delta, o->duration, o->name, 0.4f, false);
            span_l = std::fmin(span_l, x(o->timeline_start + delta));
            span_r = std::fmax(span_r, x(o->timeline_start + o->duration + delta));
        }
        // The bar joins the dragged clip with its group, so it needs at least one other member
        // that still has a row. Its end ticks are drawn only where the true end is on the canvas;
        // a bar cut at the border has none there.
        if (others && !(span_r < 0 || span_l > W)) {
            const float l = std::fmax(span_l, 0.0f);
            paint::rect(f, l, 25, std::fmin(span_r, W) - l, 4, {0.3f, 0.7f, 0.95f, 0.5f});
            if (span_l >= 0 && span_l <= W) paint::rect(f, span_l, 25, 2, 6, {0.3f, 0.7f, 0.95f, 0.5f});
            if (span_r >= 0 && span_r <= W) paint::rect(f, span_r - 2, 25, 2, 6, {0.3f, 0.7f, 0.95f, 0.5f});
        }
        const float xs = x(d.new_start);
        // Moves of 10 ms or less show no figure. Green means later, red earlier.
        if (xs >= 0 && xs <= W && std::fabs(delta) > 0.01)
            paint::text(f, paint::signed_seconds(delta), std::fmax(xs, 8.0f), 16, 10,
                        delta > 0 ? Rgba{0.5f, 0.9f, 0.5f, 1} : Rgba{0.9f, 0.5f, 0.5f, 1});
        if (d.snapped) {
            const float xg = x(d.snap_time);
            if (xg >= 0 && xg <= W) paint::line(f, xg, 0, xg, b.T + 40, {0.3f, 0.78f, 0.55f, 0.8f}, 1);
        }
        if (d.reorder) {
            // the clip list without the dragged one, as the index counts it
            std::vector<const TimelineClipRow*> rest;
            // With clips A, B, C and A dragged, index 1 marks the start of C and index 2 the end
            // of C. If the dragged clip is the only one, `t` stays 0. Using the full list would
            // put the mark one clip off for places after the dragged one.
            for (const auto& r : c.clip_rows)
                if (r.id != d.clip) rest.push_back(&r);
            double t = 0;
            if (d.insert_index < rest.size())
                t = rest[d.insert_index]->timeline_start;
            else if (!rest.empty())
                t = rest.back()->timeline_start + rest.back()->duration;
            const float xi = x(t);
            if (xi >= 0 && xi <= W) paint::rect(f, xi - 2, 30, 4, 36, k_accent);
        }
    }

    void brackets() {
        if (!(c.video_duration > 0)) return;
        for (Side side : {Side::Start, Side::End}) {
            const bool end = side == Side::End;
            const float bx = x(end ? c.export_end : c.export_start);
            // A bracket's bar is 6 px wide, so this margin keeps one that is partly over the
            // canvas edge.
            if (!(bx > -6 && bx < W + 6)) continue;
            const TrimHandle h{TrimKind::Video, side};
            const bool dragged = in.trim_drag && in.trim_drag->handle == h;
            // The snap flag belongs to the interaction as a whole, so it is passed on only for the
            // bracket being dragged.
            draw_edge_bracket(f, bx, 32, end, in.hovered_trim == h, dragged, dragged && in.snap_indicator,
                              end ? c.export_end : c.export_start);
        }
    }

    void group_bars() {
        for (const auto& g : c.groups) {
            bool any = false;
            float g0 = 0, g1 = 0;
            // The span runs from the earliest start to the latest end of the group's clips,
            // whatever their order, and so also covers clips in between that are not members.
            // `any` makes the first match set both ends, as 0 is itself a valid position; a group
            // with no matching row is skipped.
            for (const auto& r : c.clip_rows) {
                if (std::find(g.clip_ids.begin(), g.clip_ids.end(), r.id) == g.clip_ids.end()) continue;
                const float a = x(r.timeline_start), e = x(r.timeline_start + r.duration);
                g0 = any ? std::fmin(g0, a) : a;
                g1 = any ? std::fmax(g1, e) : e;
                any = true;
            }
            if (!any || g1 < 0 || g0 > W) continue;
            const float left = std::fmax(g0, 0.0f), right = std::fmin(g1, W);
            if (!(left < right)) continue;
            const Rgba col = group_colour(g.id);
            paint::rect(f, left, 25, right - left, 4, col);
            if (g0 >= 0 && g0 <= W) paint::rect(f, g0, 25, 2, 6, col);
            if (g1 >= 0 && g1 <= W) paint::rect(f, g1 - 2, 25, 2, 6, col);
            // Offsets up to 1 ms count as none and get a grey badge without a figure. Hover
            // overrides either colour.
            const bool offset = std::fabs(g.telemetry_offset_seconds) > 0.001;
            Rgba badge = offset ? k_accent : Rgba{0.45f, 0.45f, 0.48f, 1};
            if (in.hovered_group == g.id) badge = {1, 0.52f, 0.35f, 1};
            f.fill(compositor::drawing::diamond_path(g1 - 8, 27, 4), badge);
            if (offset)
                paint::text(f, paint::forced_sign_seconds(g.telemetry_offset_seconds), g1 - 38, 14, 9, k_label_text,
                            paint::HAlign::Right);
            if (right - left > 60) {
                // The name stands over the export range's orange bar: a dark chip keeps it legible.
                const float w = std::fmin(6.0f * static_cast<float>(paint::char_count(g.name)) + 6, right - left - 6);
                paint::rect(f, left + 3, 13, w, 12, k_group_chip);
                paint::text(f, g.name, left + 6, 14, 10, k_group_name);
            }
        }
    }

    // Darkens what lies outside the export range from the ruler's lower edge to the bottom of the
    // last band. It is a translucent layer, so it must be drawn after the rows it dims.
    void range_shade() {
        if (!(c.video_duration > 0) || !custom_range()) return;
        const float xs = x(c.export_start), xe = x(c.export_end);
        if (xs > content_origin)
            paint::rect(f, content_origin, 28, std::fmin(xs, W) - content_origin, b.B - 28, {0, 0, 0, 0.25f});
        if (xe < W) {
            const float l = std::fmax(xe, 0.0f);
            paint::rect(f, l, 28, W - l, b.B - 28, {0, 0, 0, 0.25f});
        }
    }

    void markers() {
        for (const auto& m : c.switchpoints) {
            const float xm = x(m.time);
            if (!(xm >= 0 && xm <= W)) continue;
            // The wider dark line underneath gives the marker an edge, so it stands out even on a
            // row of the same colour.
            paint::line(f, xm, 28, xm, b.B, {0.02f, 0.02f, 0.03f, 0.7f}, 5);
            paint::line(f, xm, 28, xm, b.B, m.colour, 2);
            f.fill(Path::rounded_rectangle({xm - 5, 27, 10, 6}, {2, 2, 2, 2}), m.colour);
        }
    }

    void playhead() {
        const float xp = x(c.position);
        // Also true for a NaN position, which is then logged like one that is scrolled away.
        if (!(xp >= content_origin && xp <= W)) {
            debug_outside(c, "timeline playhead skipped because it is outside visible canvas", xp, "canvas_width", W);
            return;
        }
        paint::line(f, xp, 0, xp, b.B, k_accent, 2);
        const std::string label = c.playhead_text(c.position);
        // The label's pill is a rectangle with a circle of radius 8 at both ends, hence the extra
        // 16 px. Eight characters make it 64 px wide with a 48 px rectangle.
        const float p = 6.0f * static_cast<float>(paint::char_count(label)) + 16;
        // The pill stops at the track's edges while the line stays at the exact time. The inner
        // fmax keeps the upper limit from falling below the lower one on a canvas too narrow for
        // the label.
        const float left = clamp_to(xp - p / 2, content_origin, std::fmax(W - p, content_origin));
        paint::rect(f, left + 8, 0, p - 16, 16, k_accent);
        f.fill(Path::circle({left + 8, 8}, 8), k_accent);
        f.fill(Path::circle({left + p - 8, 8}, 8), k_accent);
        paint::text(f, label, left + 8, 2, 10, {1, 1, 1, 1});
    }

    // Painted last because the clips and bars are cut at 0, not at content_origin: this opaque
    // column covers whatever they leave beneath the labels.
    void header() {
        const float hw = std::fmin(W, content_origin);
        if (!(hw > 0) || !(b.B > 0)) return;
        paint::rect(f, 0, 0, hw, H, {0.09f, 0.09f, 0.105f, 1});
        paint::rect(f, 0, 0, hw, 28, {0.07f, 0.07f, 0.08f, 1});
        paint::line(f, hw - 0.5f, 0, hw - 0.5f, H, {0.28f, 0.29f, 0.32f, 1}, 1);
        draw_row_label(f, "Video", 28, 40);
        if (c.has_camera_lane) {
            paint::text(f, "Camera", 14, 92, 13, k_row_label, paint::HAlign::Left, paint::VAlign::Center);
            const Path button = Path::rounded_rectangle({82, 82, 20, 20}, {4, 4, 4, 4});
            f.fill(button, {0.14f, 0.14f, 0.16f, 1});
            f.stroke(button, Stroke({0.28f, 0.28f, 0.31f, 1}, 1));
            // The two strokes form a plus sign around (92, 92), the centre of the button's square,
            // and have to move with it.
            paint::line(f, 87.5f, 92, 96.5f, 92, k_row_label, 1.5f);
            paint::line(f, 92, 87.5f, 92, 96.5f, k_row_label, 1.5f);
            if (c.camera_lane_expanded) {
                paint::text(f, "Pan", 14, 144, 12, k_label_text, paint::HAlign::Left, paint::VAlign::Center);
                paint::text(f, "Zoom", 14, 192, 12, k_label_text, paint::HAlign::Left, paint::VAlign::Center);
            }
        }
        // The height follows the row count in the bands, not the number of tracks, so the label is
        // centred on the rows that have been given space.
        draw_row_label(f, "Telemetry", b.T, 40.0f * static_cast<float>(b.telemetry_rows));
        if (!c.segments.empty()) draw_row_label(f, "Segments", b.S, b.hs);
        if (!c.overlay_bars.empty()) draw_row_label(f, "Overlays", b.O, b.ho);
        if (!c.animation_tracks.empty())
            draw_row_label(f, c.animation_tracks.size() == 1 ? "Animation" : "Animations", b.A,
                           32.0f * static_cast<float>(c.animation_tracks.size()));
        // Edges outside the bands are skipped. Where two sections share an edge the rule is simply
        // drawn twice.
        for (float y : {28.0f, 68.0f, b.T, b.S, b.O, b.A, b.B})
            if (y > 0 && y <= b.B) paint::line(f, 0, y, hw, y, k_rule, 1);
    }
};

}  // namespace

// `x` is the exact edge in time and the bracket grows inwards from it, rightwards for a start and
// leftwards for an end. Dragged takes precedence over hovered, and `snapped` has an effect only
// while dragged.
void draw_edge_bracket(DrawTarget& f, float x, float y, bool end, bool hovered, bool dragged, bool snapped, double time) {
    Rgba bar{1, 1, 1, 0.4f}, ticks{1, 1, 1, 0.6f};
    if (dragged) {
        bar = snapped ? Rgba{0.3f, 0.78f, 0.55f, 0.9f} : Rgba{1, 0.42f, 0.21f, 0.9f};
        ticks = snapped ? Rgba{0.4f, 0.88f, 0.65f, 1} : Rgba{1, 0.52f, 0.35f, 1};
    } else if (hovered) {
        bar = {1, 0.42f, 0.21f, 0.7f};
        ticks = k_accent;
    }
    paint::rect(f, end ? x - 6 : x, y, 6, 32, bar);
    const float inner = end ? x - 6 : x + 6, tip = end ? x - 10 : x + 10;
    paint::line(f, inner, y, tip, y, ticks, 2);
    paint::line(f, inner, y + 32, tip, y + 32, ticks, 2);
    if (hovered || dragged) {
        const std::string label = paint::short_time(time);
        const float p = 6.5f * static_cast<float>(paint::char_count(label)) + 8;
        // The time label keeps to the same side as the bracket: it begins at a start edge and
        // finishes at an end edge.
        const float left = end ? x - p : x;
        paint::rect(f, left, y - 16, p, 14, {0, 0, 0, 0.8f});
        paint::text(f, label, left + 4, y - 14, 10, dragged ? Rgba{1, 0.52f, 0.35f, 1} : Rgba{1, 1, 1, 1});
    }
}

void TimelineCanvas::draw(DrawTarget& f, SizeF size, const TimelineInteraction& in) const {
    // Draws without sparkline layers and at a device scale of 1.
    draw_timeline(*this, f, size, in, nullptr, 1);
}

// The order of the calls is the stacking order. The shade follows the rows it darkens, markers and
// playhead follow the shade so they keep their full colour, and the header covers all that runs
// under it.
void draw_timeline(const TimelineCanvas& c, DrawTarget& f, SizeF size, const TimelineInteraction& in, SparklineLayers* layers,
                   float device_scale) {
    // Filled by position, so the arguments must match the order of Painter's members; `labels`
    // starts empty.
    Painter p{c, f, in, size.w, size.h, c.bands()};
    const float W = size.w;
    paint::rect(f, 0, 0, W, size.h, {0.09f, 0.09f, 0.10f, 1});
    p.ruler();
    p.export_range();
    paint::line(f, 0, 28, W, 28, k_tick, 1);
    p.clips();
    p.brackets();
    paint::line(f, 0, 68, W, 68, k_rule, 1);
    p.group_bars();
    if (c.has_camera_lane) draw_camera_lane(c, f, W);
    draw_telemetry_rows(c, f, W, in, layers, device_scale);
    draw_sections(c, f, W, in);
    p.range_shade();
    p.markers();
    p.playhead();
    p.header();
}

}  // namespace corvanta::ui::timeline
