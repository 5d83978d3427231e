#include "compositor/widgets/sector_times.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing {
namespace {

using Times = std::vector<std::optional<double>>;

std::optional<double> entry(const Times& list, std::size_t i) { return i < list.size() ? list[i] : std::nullopt; }

std::optional<double> difference(std::optional<double> a, std::optional<double> b) {
    if (!a || !b) return std::nullopt;
    return *a - *b;
}

Rgba delta_colour(double delta) {
    if (!std::isfinite(delta) || std::fabs(delta) <= 0.05) return {1, 1, 1, 0.95f};
    if (delta < 0.0) return {0.42f, 0.796f, 0.467f, 1.0f};
    return {0.941f, 0.416f, 0.416f, 1.0f};
}

std::string delta_text(double delta) {
    // Hundredths, halves away from zero, the sign always written.
    const std::int64_t c = round_half_away_i64(delta * 100.0);
    const std::int64_t a = c < 0 ? -c : c;
    return fmt::format("{}{}.{:02}", c < 0 ? '-' : '+', a / 100, a % 100);
}

constexpr std::string_view kPlaceholder = "--";

// The line of a text whose ink is one thin stroke (a placeholder's dashes), moved by under half a
// pixel of the file so that the stroke's middle lies on a pixel row's middle: there one row holds
// it whole. Falling between two rows, each held it at half its colour and it sank into the plate.
float on_a_whole_row(std::string_view s, float x, float y, float size, const Font& font, HAlign h) {
    const auto ink = readable_ink(make_run(std::string(s), {x, y}, {1, 1, 1, 1}, size, font, h));
    if (!ink) return y;
    const auto file = file_frame_lines();
    const float px = file && file->scale > 0.0f ? file->scale : 1.0f;
    const float middle = (ink->y + 0.5f * ink->h) / px;
    return y + (std::floor(middle) + 0.5f - middle) * px;
}

}  // namespace

std::string format_sector_time(double seconds) {
    if (!std::isfinite(seconds)) return "--";
    const std::int64_t t = round_half_away_i64(std::fmax(seconds, 0.0) * 10.0);
    if (t < 600) return fmt::format("{}.{}", t / 10, t % 10);
    return fmt::format("{}:{:02}.{}", t / 600, (t / 10) % 60, t % 10);
}

SectorLists sector_lists(const telemetry::LapState& state) {
    SectorLists out;
    for (const auto& s : state.sectors) out.current.push_back(s.completed ? std::optional(s.sector_time) : std::nullopt);
    while (!out.current.empty() && !out.current.back()) out.current.pop_back();
    out.previous = state.previous_lap_sector_times;
    out.best = state.best_sector_times;
    out.elapsed_in_lap = state.elapsed_in_lap;
    return out;
}

std::size_t sector_row_count(const std::optional<SectorLists>& lists) {
    if (!lists) return 3;
    const std::size_t n = std::max({lists->current.size(), lists->previous.size(), lists->best.size()});
    return n == 0 ? 3 : n;
}

bool sector_hold_mode(const std::optional<SectorLists>& lists, float hold_seconds) {
    if (!lists || !(hold_seconds > 0.0f) || !(lists->elapsed_in_lap <= hold_seconds)) return false;
    if (entry(lists->current, 0)) return false;
    return std::any_of(lists->previous.begin(), lists->previous.end(), [](const auto& t) { return t.has_value(); });
}

void draw_sector_times(DrawTarget& frame, const RectF& rect, const std::optional<SectorLists>& lists, float opacity,
                       const ElementStyleContext& style, const SectorTimesOptions& o) {
    if (!visible_opacity(opacity)) return;
    const Font font = plain_font(style);
    // The columns hold their texts at the sizes laid out for them: a table too small for its
    // texts to stay legible grows instead of letting them run into each other.
    const std::size_t rows = sector_row_count(lists);
    RectF grown = legible_layout(frame, rect, std::fmin(0.075f, 0.34f * 0.64f / static_cast<float>(rows)) * rect.h, font);
    // A narrow square file is short for its column: grown about its share of the room, the table
    // rose into the lap timer grown down above it. There it grows down from its place while the
    // room holds it.
    if (const RectF room = layout_room(frame);
        on_narrow_file() && room.h <= room.w + 0.5f && grown.h > rect.h && rect.y + grown.h <= room.y + room.h)
        grown.y = std::fmax(grown.y, rect.y);
    const auto [X, Y, Wd, Ht] = grown;
    const float I = X + 0.08f * Wd;
    const float w = Wd - 2 * 0.08f * Wd;
    const auto white = [&](float a) { return Rgba{1, 1, 1, a * opacity}; };
    const auto text = [&](std::string_view s, float x, float y, float size, Rgba c, HAlign h) {
        if (s == kPlaceholder) y = on_a_whole_row(s, x, y, size, font, h);
        draw_text(frame, s, x, y, c, size, font, h, VAlign::Center);
    };
    const float header_size = 0.075f * Ht;
    const std::size_t n = rows;
    const float h = 0.64f * Ht / static_cast<float>(n);

    // Each row's texts first: the columns are set by what they hold.
    struct Row {
        std::string prev, cur, delta;
        Rgba prev_colour, cur_colour, delta_colour;
    };
    const bool hold = sector_hold_mode(lists, std::fmin(o.hold_seconds, 10.0f));
    static const Times kNone;
    const Times& current = lists ? lists->current : kNone;
    const Times& previous = lists ? lists->previous : kNone;
    const Times& best = lists ? lists->best : kNone;
    std::vector<Row> table(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::optional<double> prev_col, cur_col, delta;
        if (hold) {
            cur_col = entry(previous, i);
            delta = difference(entry(previous, i), entry(best, i));
        } else {
            prev_col = entry(previous, i);
            cur_col = entry(current, i);
            delta = difference(cur_col, o.reference_last ? entry(previous, i) : entry(best, i));
        }
        const auto value = [&](std::optional<double> t, float alpha, std::string& out, Rgba& colour) {
            out = t ? format_sector_time(*t) : "--";
            colour = white(t ? alpha : 0.62f);
        };
        Row& r = table[i];
        value(prev_col, 0.58f, r.prev, r.prev_colour);
        value(cur_col, 0.95f, r.cur, r.cur_colour);
        if (!delta || !std::isfinite(*delta)) {
            r.delta = "--";
            r.delta_colour = delta ? times_alpha(delta_colour(*delta), opacity) : white(0.62f);
        } else {
            r.delta = delta_text(*delta);
            r.delta_colour = times_alpha(delta_colour(*delta), opacity);
        }
    }

    // The columns stand at the look's proportions, each moved where it would come within an em of
    // the next (more than a word's space, or a heading reads as one with the next: "LAST CURRENT"),
    // as drawn. A table too narrow for that (one or two rows draw their times large) sets its
    // rows' texts smaller until the columns fit; one whose headings alone leave less spaces its
    // columns evenly.
    const auto width_of = [&](std::string_view s, float size) {
        return readable_width(make_run(std::string(s), {0, 0}, {1, 1, 1, 1}, size, font, HAlign::Right));
    };
    const std::string_view delta_heading = o.reference_last ? "LAST" : "BEST";
    const float delta_edge = I + w;
    float value_size = 0.46f * h, small_size = 0.34f * h, cur_edge = delta_edge, prev_edge = I;
    for (float k = 1.0f; k >= 0.4f; k -= 0.05f) {
        value_size = 0.46f * h * k, small_size = 0.34f * h * k;
        // Each column's width: its heading or its widest text.
        float labels = 0.0f, prev = 0.0f, cur = 0.0f, delta = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            labels = std::fmax(labels, width_of(fmt::format("S{}", i + 1), small_size));
            prev = std::fmax(prev, width_of(table[i].prev, value_size));
            cur = std::fmax(cur, width_of(table[i].cur, value_size));
            if (o.show_delta) delta = std::fmax(delta, width_of(table[i].delta, small_size));
        }
        const bool rows_widen = labels > width_of("SECTORS", header_size) || prev > width_of("LAST", header_size) ||
                                cur > width_of("CURRENT", header_size) || delta > width_of(delta_heading, header_size);
        labels = std::fmax(labels, width_of("SECTORS", header_size));
        prev = std::fmax(prev, width_of("LAST", header_size));
        cur = std::fmax(cur, width_of("CURRENT", header_size));
        if (o.show_delta) delta = std::fmax(delta, width_of(delta_heading, header_size));
        const float em = std::fmax(readable_size(header_size, font), readable_size(value_size, font));
        const float gaps = o.show_delta ? 3.0f : 2.0f, room = w - labels - prev - cur - delta;
        if (room >= gaps * em) {
            cur_edge = std::fmin(I + (o.show_delta ? 0.78f : 1.0f) * w, delta_edge - (o.show_delta ? delta + em : 0.0f));
            prev_edge = std::fmax(std::fmin(I + (o.show_delta ? 0.5f : 0.58f) * w, cur_edge - cur - em), I + labels + em + prev);
            cur_edge = std::fmax(cur_edge, prev_edge + em + cur);
            break;
        }
        const float g = room / gaps;
        prev_edge = I + labels + g + prev;
        cur_edge = prev_edge + g + cur;
        if (!rows_widen) break;
    }

    draw_table_panel(frame, RectF{X, Y, Wd, Ht}, 0.075f * Ht, opacity, o.show_panel, o.outline);
    const float header_y = Y + 0.14f * Ht;
    text("SECTORS", I, header_y, header_size, white(0.58f), HAlign::Left);
    text("LAST", prev_edge, header_y, header_size, white(0.58f), HAlign::Right);
    text("CURRENT", cur_edge, header_y, header_size, white(0.58f), HAlign::Right);
    if (o.show_delta) text(delta_heading, delta_edge, header_y, header_size, white(0.58f), HAlign::Right);

    for (std::size_t i = 0; i < n; ++i) {
        const float cy = Y + 0.28f * Ht + (static_cast<float>(i) + 0.5f) * h;
        const Row& r = table[i];
        text(fmt::format("S{}", i + 1), I, cy, small_size, white(0.62f), HAlign::Left);
        text(r.prev, prev_edge, cy, value_size, r.prev_colour, HAlign::Right);
        text(r.cur, cur_edge, cy, value_size, r.cur_colour, HAlign::Right);
        if (o.show_delta) text(r.delta, delta_edge, cy, small_size, r.delta_colour, HAlign::Right);
        if (i + 1 < n) frame.fill(rect_path(I, Y + 0.28f * Ht + static_cast<float>(i + 1) * h, w, 1.0f), white(0.08f));
    }
}

void draw_sector_times(DrawTarget& frame, const RectF& rect, const std::optional<telemetry::LapState>& state, float opacity,
                       const ElementStyleContext& style, const SectorTimesOptions& options) {
    std::optional<SectorLists> lists;
    if (state) lists = sector_lists(*state);
    draw_sector_times(frame, rect, lists, opacity, style, options);
}

}  // namespace corvanta::compositor::drawing
