#include "compositor/widgets/normalized_power.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "compositor/drawing/ink_extent.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/widgets/cyberpunk_segments.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/svg_icons/icons.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing {

namespace {

using layout::OverlayType;
using style::MetricStyle;

constexpr Rgba kStatusBlue{0.2f, 0.6f, 0.95f, 1.0f};

struct Ctx {
    DrawTarget& frame;
    const RectF& r;
    float op;
    const NormalizedPowerLook& look;
    const ElementStyleContext& style;
};

std::string average_text(float average) { return "AVG " + no_decimals(average) + "W"; }

void text(const Ctx& c, std::string content, float x, float y, Rgba colour, float size, const Font& font, HAlign h, bool shadow) {
    draw_run(c.frame, make_run(std::move(content), {x, y}, colour, size, font, h), c.op, shadow);
}

void card(const Ctx& c) {
    const Path p = rounded_rect_path(c.r.x, c.r.y, c.r.w, c.r.h, std::fmin(0.15f * c.r.h, std::fmin(0.5f * c.r.w, 0.5f * c.r.h)));
    c.frame.fill(p, {0.15f, 0.15f, 0.17f, 0.78f * c.op});
    c.frame.stroke(p, Stroke({1, 1, 1, 0.08f * c.op}, 1.0f));
}

void readout(const Ctx& c, std::string_view value, std::string_view unit, Rgba colour, float fraction, MetricStyle style,
             bool dark, bool controls) {
    draw_metric(c.frame, c.r, OverlayType::NormalizedPower, "NP", value, unit, colour, c.op, fraction, style, c.style, dark,
                c.look.bold_labels, c.look.icon_labels, controls ? c.look.controls : std::nullopt);
}

Rgba accent_at(const ElementStyleContext& s, float k) { return with_alpha(s.accent_color, s.accent_color.a * k); }

// What the readout draws under the status: the lowest ink of its texts, and the top of the bars
// below them (the card's foot where there are none).
struct ReadoutFoot {
    float text_bottom;
    float bar_top;
};

// The status line centred under the card's value. Where the card is narrower than the line (an
// upright file's cards are), the average goes on a line of its own under the status, both raised
// so the last stands where the one line would, rather than running past the card and the frame.
// Raised into the ink of the value above (voxel luxe's deep "--" in an upright card), the lines go
// down below it instead, as far as the card's foot allows. Lying on the bar under them (race
// broadcast's), they rise clear of it, as far as the value above allows.
void centred_status(const Ctx& c, std::string_view status, std::optional<float> average, Rgba colour, const Font& font,
                    const ReadoutFoot& foot) {
    const RectF& r = c.r;
    const float size = 0.11f * r.h;
    const float x = r.x + 0.5f * r.w, y = r.y + 0.85f * r.h;
    const std::string full = normalized_power_status_text(status, average);
    const auto width = [&](const std::string& t) { return readable_width(make_run(t, {x, y}, colour, size, font, HAlign::Center)); };
    std::vector<std::string> lines{full};
    if (average && width(full) > 0.92f * r.w) lines = {std::string(status), average_text(*average)};
    const float step = 1.2f * size;
    float first = y - static_cast<float>(lines.size() - 1) * step;
    const auto ink = [&](const std::string& t, float at) { return readable_ink(make_run(t, {x, at}, colour, size, font, HAlign::Center)); };
    const float gap = legible_px(2.0f * Casing{}.reach + 2.0f);
    if (const auto top = ink(lines.front(), first), last = ink(lines.back(), y); top && last) {
        if (lines.size() > 1) {
            const float down = std::fmin(foot.text_bottom + gap - top->y, r.y + r.h - gap - (last->y + last->h));
            if (foot.text_bottom + gap > top->y && down > 0.0f) first += down;
        }
        const float moved = first - (y - static_cast<float>(lines.size() - 1) * step);
        const float over = last->y + last->h + moved + gap - foot.bar_top;
        const float up = std::fmin(over, top->y + moved - (foot.text_bottom + gap));
        if (over > 0.0f && up > 0.0f) first -= up;
    }
    for (std::size_t i = 0; i < lines.size(); ++i)
        text(c, lines[i], x, first + static_cast<float>(i) * step, colour, size, font, HAlign::Center, c.look.bold_labels);
}

// The foot of what the readout draws: its texts' lowest ink, and the top of the filled rectangles
// (a bar, a track) wholly below it.
ReadoutFoot readout_foot(const Ctx& c, std::string_view value, std::string_view unit, bool controls) {
    RecordingFrame measured(c.frame.size());
    readout({measured, c.r, c.op, c.look, c.style}, value, unit, kStatusBlue, 0.0f, c.look.style, c.look.dark_background,
            controls);
    ReadoutFoot foot{c.r.y, c.r.y + c.r.h};
    for (const auto& op : measured.ops_of<TextOp>())
        if (const auto ink = readable_ink(op.run)) foot.text_bottom = std::fmax(foot.text_bottom, ink->y + ink->h);
    const auto straight = [](PathVerb v) { return v == PathVerb::MoveTo || v == PathVerb::LineTo || v == PathVerb::Close; };
    for (const auto& op : measured.ops_of<FillOp>()) {
        const auto points = op.path.points();
        if (points.size() != 4 || !std::all_of(op.path.verbs().begin(), op.path.verbs().end(), straight)) continue;
        const float top = std::min_element(points.begin(), points.end(), [](PointF a, PointF b) { return a.y < b.y; })->y;
        if (top > foot.text_bottom) foot.bar_top = std::fmin(foot.bar_top, top);
    }
    return foot;
}

// The modern status card's title, status and average, centred one under another. A card narrower
// than the title sets it smaller, never below the status under it, and on two lines where one would
// have to be smaller still; a status wider than the card breaks between its words, the average
// under its last line.
void modern_status(const Ctx& c, std::string_view status, std::optional<float> average) {
    const RectF& r = c.r;
    const Font plain = default_font();
    const float x = r.x + 0.5f * r.w, room = 0.92f * r.w;
    const auto width = [&](const std::string& t, float size) {
        return readable_width(make_run(t, {x, r.y}, {}, size, plain, HAlign::Center));
    };
    const float title_size = 0.18f * r.h, status_size = 0.12f * r.h;
    const auto fitted = [&](const std::string& t) {
        const float w = width(t, title_size);
        return w > room ? title_size * room / w : title_size;
    };
    std::vector<std::string> title{"Normalized Power"};
    float size = fitted(title.front());
    if (size < status_size) {
        title = {"Normalized", "Power"};
        size = std::fmax(status_size, std::fmin(fitted(title[0]), fitted(title[1])));
    }
    const float title_step = 1.15f * size;
    for (std::size_t i = 0; i < title.size(); ++i)
        c.frame.fill_text(make_run(title[i], {x, r.y + 0.4f * r.h - static_cast<float>(title.size() - 1 - i) * title_step},
                                   {1, 1, 1, 0.95f * c.op}, size, plain, HAlign::Center));
    const auto lines = wrapped_lines(status, [&](const std::string& t) { return width(t, status_size) <= room; });
    const float step = 1.2f * status_size;
    for (std::size_t i = 0; i < lines.size(); ++i)
        c.frame.fill_text(make_run(lines[i], {x, r.y + 0.58f * r.h + static_cast<float>(i) * step}, accent_at(c.style, c.op),
                                   status_size, plain, HAlign::Center));
    if (average)
        c.frame.fill_text(make_run(average_text(*average), {x, r.y + 0.73f * r.h + static_cast<float>(lines.size() - 1) * step},
                                   {1, 1, 1, 0.55f * c.op}, 0.1f * r.h, plain, HAlign::Center));
}

// The gradient ring's status, left-aligned in the column its label stands in beside the ring. A
// line too wide for the room right of the ring breaks (the average first), the lines raised so the
// last stands where the one line would, and moves left as far as the ring where it must. A card
// whose status row lies under the ring (an upright one) gives the lines its whole width, going down.
void ring_status(const Ctx& c, const std::string& full, Rgba colour, const Font& font) {
    const RectF& r = c.r;
    const float size = 0.11f * r.h, step = 1.2f * size;
    // The ring as the readout fits it round "--", and the room it keeps from the texts beside it.
    const RingFit fit = fit_ring_value(r, "--", false, font, c.look.bold_labels);
    const float part_r = 0.45f * std::fmin(0.4f * r.w, r.h);
    const float clear = std::fmax(legible_px(6.0f), std::fmax(legible_px(3.0f), 0.06f * part_r));
    const float pad = legible_px(4.0f);
    const float right = r.x + r.w - pad;
    const float last_y = r.y + 0.78f * r.h;
    const float half = 0.5f * readable_cap_height(size, font);
    const bool beside = last_y - half - clear < r.y + 0.5f * r.h + fit.radius;
    const float left = beside ? r.x + 0.5f * r.w + fit.radius + clear : r.x + pad;
    const auto width = [&](const std::string& t) {
        return readable_width(make_run(t, {r.x, last_y}, colour, size, font, HAlign::Left));
    };
    const auto lines = wrapped_lines(full, [&](const std::string& t) { return width(t) <= right - left; });
    float widest = 0.0f;
    for (const auto& l : lines) widest = std::fmax(widest, width(l));
    const float x = std::fmax(left, std::fmin(r.x + 0.75f * r.w, right - widest));
    const float n = static_cast<float>(lines.size() - 1);
    const float first = beside ? last_y - n * step : std::fmin(last_y, r.y + r.h - pad - half - n * step);
    for (std::size_t i = 0; i < lines.size(); ++i)
        text(c, lines[i], x, first + static_cast<float>(i) * step, colour, size, font, HAlign::Left, c.look.bold_labels);
}

// Cyberpunk's status, right-aligned on the row the readout's label starts. A line too wide for the
// card breaks (the average first), the lines raised so the last stands where the one line would; a
// last line that would run into the label rises a line clear of it.
void cyberpunk_status(const Ctx& c, const std::string& full, Rgba colour, const Font& font) {
    const RectF& r = c.r;
    const float size = 0.1f * r.h, step = 1.2f * size;
    const float right = r.x + 0.97f * r.w;
    const float left = r.x + std::fmax(0.025f * r.w, legible_px(5.0f));
    const auto width = [&](const std::string& t) {
        return readable_width(make_run(t, {right, r.y}, colour, size, font, HAlign::Right));
    };
    const auto lines = wrapped_lines(full, [&](const std::string& t) { return width(t) <= right - left; });
    const float label_w =
        c.look.icon_labels
            ? 0.156f * r.h
            : readable_width(make_run("NP", {left, r.y}, colour, 0.12f * r.h, cyberpunk_font(c.style), HAlign::Left));
    const bool rises = width(lines.back()) > right - (left + label_w + legible_px(5.0f));
    const float last_y = r.y + 0.88f * r.h - (rises ? step : 0.0f);
    for (std::size_t i = 0; i < lines.size(); ++i)
        text(c, lines[i], right, last_y - static_cast<float>(lines.size() - 1 - i) * step, colour, size, font, HAlign::Right,
             c.look.bold_labels);
}

// The gradient ring's average, left-aligned under the readout's unit as the readout draws it (a
// small readout raises its unit, and the average keeps a clear gap under it). A line too wide for
// the room right of where the unit starts breaks between its words; a word still too wide moves
// left, no further than the ring beside it, else the lines go under the ring.
void ring_average(const Ctx& c, const std::string& value, const std::string& average) {
    const RectF& r = c.r;
    RecordingFrame measured(c.frame.size());
    readout({measured, r, c.op, c.look, c.style}, value, "W", {}, 0.0f, MetricStyle::GradientRing, c.look.dark_background,
            false);
    std::optional<TextRun> unit;
    float ring_right = r.x, ring_bottom = r.y;
    const auto take = [&](const Path& path, float reach) {
        for (const auto& pt : path.points()) {
            ring_right = std::fmax(ring_right, pt.x + reach);
            ring_bottom = std::fmax(ring_bottom, pt.y + reach);
        }
    };
    for (const auto& op : measured.ops()) {
        if (const auto* t = std::get_if<TextOp>(&op); t && t->run.content == "W") unit = t->run;
        if (const auto* f = std::get_if<FillOp>(&op)) take(f->path, 0.0f);
        if (const auto* s = std::get_if<StrokeOp>(&op)) take(s->path, 0.5f * s->stroke.width);
    }
    if (!unit) return;
    const Font font = label_font(c.style, c.look.bold_labels);
    const float size = 0.11f * r.h, step = 1.2f * readable_size(size, font);
    const float half = 0.5f * readable_cap_height(size, font);
    const float clear = std::fmax(legible_px(7.0f), 0.04f * r.h);
    const float right = r.x + r.w;
    float x = unit->position.x;
    float y = r.y + 0.78f * r.h;
    if (const auto ink = readable_ink(*unit)) y = std::fmax(y, ink->y + ink->h + clear + half);
    const auto width = [&](const std::string& t) { return readable_width(make_run(t, {x, y}, {}, size, font, HAlign::Left)); };
    const auto fitting = [&](float left) {
        auto lines = wrapped_lines(average, [&](const std::string& t) { return width(t) <= right - left; });
        float widest = 0.0f;
        for (const auto& l : lines) widest = std::fmax(widest, width(l));
        return std::pair{lines, widest};
    };
    auto [lines, widest] = fitting(x);
    if (widest > right - x) {
        const float beside = ring_right + clear;
        if (const auto [l, w] = fitting(beside); w <= right - beside) {
            lines = l;
            x = std::fmax(beside, right - w);
        } else {
            const float left = r.x + legible_px(4.0f);
            std::tie(lines, widest) = fitting(left);
            x = std::fmax(left, std::fmin(x, right - widest));
            y = std::fmax(y, ring_bottom + clear + half);
        }
    }
    for (std::size_t i = 0; i < lines.size(); ++i)
        text(c, lines[i], x, y + static_cast<float>(i) * step, {1, 1, 1, 0.58f * c.op}, size, font, HAlign::Left,
             c.look.bold_labels);
}

void draw_status(const Ctx& given, std::string_view status, std::optional<float> average) {
    const auto& look = given.look;
    // The card's status line under its title: a card too small for its smallest line to stay
    // legible grows where it stands instead of running the lines together.
    Font status_font = label_font(given.style, look.bold_labels);
    if (!look.bold_labels)
        status_font = look.style == MetricStyle::Cyberpunk ? cyberpunk_font(given.style) : plain_font(given.style);
    const RectF grown = look.style == MetricStyle::Modern
                            ? legible_layout(given.frame, given.r, (average ? 0.1f : 0.12f) * given.r.h, default_font())
                        : look.style == MetricStyle::SegmentedLed
                            ? given.r
                            : legible_layout(given.frame, given.r,
                                             (look.style == MetricStyle::Cyberpunk ? 0.1f : 0.11f) * given.r.h, status_font);
    const Ctx c{given.frame, grown, given.op, look, given.style};
    if (look.style == MetricStyle::Modern) {
        card(c);
        modern_status(c, status, average);
        return;
    }
    const std::string full = normalized_power_status_text(status, average);
    const bool led = look.style == MetricStyle::SegmentedLed;
    readout(c, "--", led ? full : "", kStatusBlue, 0.0f, look.style, look.dark_background, true);
    if (led) return;
    const Font font = status_font;
    const Rgba colour = accent_at(c.style, 0.9f * c.op);
    if (look.style == MetricStyle::GradientRing)
        ring_status(c, full, colour, font);
    else if (look.style == MetricStyle::Cyberpunk)
        cyberpunk_status(c, full, colour, font);
    else
        centred_status(c, status, average, colour, font, readout_foot(c, "--", "", true));
}

// The modern card: its labels down the left, the value right-aligned beside them. A value too
// wide for the room the labels leave (a sprint's four digits, a narrow card) is set smaller, never
// below 0.3 of the card's height; where it would have to be smaller still it takes a line of its own
// under the label, right-aligned, set no wider than the card.
void draw_modern(const Ctx& c, const NormalizedPowerReading& reading) {
    const RectF& r = c.r;
    const bool bold = c.look.bold_labels;
    card(c);
    const Rgba label{0.86f, 0.86f, 0.87f, (bold ? 0.85f : 0.6f) * c.op};
    const Font lf = label_font(c.style, bold);
    const Font plain = default_font();
    const float x0 = r.x + 0.07f * r.w, right = r.x + 0.93f * r.w;
    const std::string value = whole_watts(reading.normalized_power);
    const std::string avg = "avg " + whole_watts(reading.average_power) + "w";
    const float icon = 0.16875f * r.h;
    const auto width = [&](const std::string& t, float size, const Font& font) {
        return readable_width(make_run(t, {x0, r.y}, {}, size, font, HAlign::Left));
    };
    // A label wider than the card (an upright one) is set smaller to fit it.
    const auto fitted = [&](const std::string& t, float size, const Font& font) {
        const float w = width(t, size, font);
        return w > right - x0 ? size * (right - x0) / w : size;
    };
    const float label_size = fitted("NORMALIZED", 0.135f * r.h, lf), watts_size = fitted("watts", 0.12f * r.h, lf);
    const float avg_size = fitted(avg, 0.11f * r.h, plain);
    float column = c.look.icon_labels ? icon : width("NORMALIZED", label_size, lf);
    column = std::fmax(column, width("watts", watts_size, lf));
    if (c.look.show_average) column = std::fmax(column, width(avg, avg_size, plain));
    const float gap = std::fmax(legible_px(6.0f), 0.05f * r.h);
    float size = 0.42f * r.h;
    const float wide = width(value, size, plain);
    if (const float room = right - (x0 + column + gap); wide > room) size *= room / wide;
    float label_y = r.y + 0.28f * r.h, watts_y = r.y + 0.48f * r.h, avg_y = r.y + 0.75f * r.h, value_y = r.y + 0.38f * r.h;
    if (size < 0.3f * r.h) {
        // Stacked: the label, the value, then "watts" and the average, each a gap under the last.
        size = std::fmin(0.42f * r.h, 0.42f * r.h * (right - x0) / wide);
        const float label_h = c.look.icon_labels ? icon : readable_cap_height(label_size, lf);
        const float value_h = readable_cap_height(size, plain);
        label_y = r.y + 0.1f * r.h + 0.5f * label_h;
        value_y = label_y + 0.5f * label_h + gap + 0.5f * value_h;
        watts_y = value_y + 0.5f * value_h + gap + 0.5f * readable_cap_height(watts_size, lf);
        avg_y = watts_y + 1.2f * readable_size(avg_size, plain);
    }
    if (c.look.icon_labels) {
        svg_icons::fill_icon(c.frame, svg_icons::icon_for_label("NORMALIZED"), x0 + 0.5f * icon, label_y, icon, label, c.op,
                             bold);
    } else {
        text(c, "NORMALIZED", x0, label_y, label, label_size, lf, HAlign::Left, bold);
    }
    text(c, "watts", x0, watts_y, accent_at(c.style, c.op), watts_size, lf, HAlign::Left, bold);
    if (c.look.show_average) text(c, avg, x0, avg_y, {1, 1, 1, 0.55f * c.op}, avg_size, plain, HAlign::Left, bold);
    text(c, value, right, value_y, {1, 1, 1, 0.95f * c.op}, size, plain, HAlign::Right, bold);
}

void draw_cyberpunk(const Ctx& c, const NormalizedPowerReading& reading, float f) {
    const RectF& r = c.r;
    const bool bold = c.look.bold_labels;
    if (c.look.dark_background) c.frame.fill(rect_path(r.x, r.y, r.w, r.h), {0, 0, 0, 0.6f * c.op});
    const GradientPalette& palette = palette_by_id(c.style.palette_id);
    const bool plain_palette = palette.id == "default";
    const Rgba base = plain_palette ? Rgba{0.6f, 0.6f, 0.6f, 1.0f} : palette.color_at(0.18f, 1.0f);
    const Rgba colour = with_alpha(base, 0.8f * c.op);
    const Font font = cyberpunk_font(c.style);
    // Clear of the plate's side however narrow a small frame makes it.
    const float x0 = r.x + std::fmax(0.03f * r.w, legible_px(5.0f));
    const std::string np = no_decimals(reading.normalized_power);
    const auto width = [&](const std::string& t, float size) {
        return readable_width(make_run(t, {x0, r.y}, {}, size, font, HAlign::Left));
    };
    // A value and unit wider than the plate between its sides (a narrow card) are set smaller to
    // fit it, and so is the average.
    const float room = r.w - 2.0f * (x0 - r.x);
    float v = 0.48f * r.h, u = 0.15f * r.h;
    if (const float w = width(np, v) + word_space(u, font) + width("W", u); w > room) {
        v *= room / w;
        u *= room / w;
    }
    const float wide = width(np, v);
    // The lowest ink of the rows above the bar.
    float above = r.y;
    const auto row = [&](const std::string& t, float x, float y, Rgba rgba, float size) {
        const TextRun run = make_run(t, {x, y}, rgba, size, font, HAlign::Left);
        if (const auto ink = readable_ink(run)) above = std::fmax(above, ink->y + ink->h);
        draw_run(c.frame, run, c.op, bold);
    };
    row(np, x0, r.y + 0.3f * r.h, {1, 1, 1, c.op}, v);
    // The unit after the value as shaped, a word's space on.
    row("W", x0 + wide + word_space(u, font), r.y + 0.3f * r.h, colour, u);
    if (c.look.show_average) {
        const std::string avg = "AVG " + no_decimals(reading.average_power);
        const float a = std::fmin(0.14f * r.h, 0.14f * r.h * room / width(avg, 0.14f * r.h));
        row(avg, x0, r.y + 0.58f * r.h, colour, a);
    }

    // The label (or its icon) stands at the card's foot and the bar between it and the rows above,
    // a clear gap from each, rising from 0.72 of the height towards them to keep its height where
    // it can: at 0.88 of the height the label lay over the bar's segments (0.72 to 0.94).
    const float clear = std::fmax(legible_px(5.0f), 0.04f * r.h);
    const float icon = 0.15f * r.h;
    TextRun label_run = make_run("NORMALIZED", {x0, r.y + 0.88f * r.h}, colour, 0.12f * r.h, font, HAlign::Left);
    std::optional<RectF> label_ink = readable_ink(label_run);
    if (c.look.icon_labels) {
        RecordingFrame measured(c.frame.size());
        svg_icons::fill_icon(measured, svg_icons::icon_for_label("NORMALIZED"), x0 + 0.5f * icon, label_run.position.y, icon,
                             colour, c.op, false);
        label_ink.reset();
        for (const auto& op : measured.ops_of<FillOp>())
            for (const auto& pt : op.path.points()) {
                const RectF at{pt.x, pt.y, 0.0f, 0.0f};
                label_ink = label_ink ? united(*label_ink, at) : at;
            }
    }
    float label_top = label_run.position.y;
    if (label_ink) {
        const float down = r.y + r.h - clear - (label_ink->y + label_ink->h);
        label_run.position.y += down;
        label_top = label_ink->y + down;
    }
    const float sh = 0.22f * r.h;
    const float bar_top = std::fmax(above + clear, std::fmin(r.y + 0.72f * r.h, label_top - clear - sh));
    const float bar_h = std::fmax(std::fmin(sh, label_top - clear - bar_top), std::fmin(sh, legible_px(3.0f)));
    const float sw = std::fmax(0.35f * sh, 3.0f);
    const float pitch = sw + std::fmax(0.15f * sh, 1.5f);
    const std::uint32_t raw = saturating_cast<std::uint32_t>(std::floor((r.w - 2.0f * (x0 - r.x)) / pitch));
    const std::uint32_t n = std::max(raw, 1u);
    const float fc = std::fmin(std::fmax(finite_or_zero(f), 0.0f), 1.0f);
    const std::uint32_t lit = fc > 0.0f ? saturating_cast<std::uint32_t>(std::ceil(static_cast<float>(n) * fc)) : 0u;
    for (std::uint32_t i = 0; i < n; ++i) {
        const RectF cell{x0 + static_cast<float>(i) * pitch, bar_top, sw, bar_h};
        if (i >= lit) {
            draw_unlit_cyberpunk_segment(c.frame, cell, c.op);
            continue;
        }
        const float t = std::fmin(raw < 2 ? fc : static_cast<float>(i) / static_cast<float>(n - 1), 1.0f);
        c.frame.fill(Path::rectangle(cell),
                     plain_palette ? with_alpha(normalized_power_intensity_color(t), c.op) : palette.color_at(t, c.op));
    }
    if (c.look.icon_labels) {
        svg_icons::fill_icon(c.frame, svg_icons::icon_for_label("NORMALIZED"), x0 + 0.5f * icon, label_run.position.y, icon,
                             colour, c.op, bold);
    } else {
        draw_run(c.frame, label_run, c.op, bold);
    }
}

}  // namespace

std::string whole_watts(float watts) { return fmt::format("{}", round_half_away_i32(watts)); }

std::string no_decimals(float watts) { return fmt::format("{:.0f}", std::isfinite(watts) ? watts : 0.0f); }

std::string normalized_power_status_text(std::string_view status, std::optional<float> average) {
    if (!average) return std::string(status);
    return fmt::format("{}  {}", status, average_text(*average));
}

Rgba normalized_power_intensity_color(float fraction) {
    const float f = std::fmin(std::fmax(finite_or_zero(fraction), 0.0f), 1.0f);
    constexpr Rgba blue{0.2f, 0.6f, 0.95f, 1.0f}, green{0.2f, 0.8f, 0.4f, 1.0f}, yellow{0.95f, 0.85f, 0.2f, 1.0f},
        orange{1.0f, 0.5f, 0.15f, 1.0f};
    if (f < 0.75f) return mix_rgb(blue, green, f / 0.75f, 1.0f);
    if (f < 0.9f) return mix_rgb(green, yellow, (f - 0.75f) / 0.15f, 1.0f);
    if (f < 1.0f) return mix_rgb(yellow, orange, (f - 0.9f) / 0.1f, 1.0f);
    return {1.0f, 0.25f, 0.25f, 1.0f};
}

void draw_normalized_power(DrawTarget& frame, const RectF& rect, const std::optional<NormalizedPowerReading>& reading,
                           float opacity, const NormalizedPowerLook& look) {
    if (!visible_opacity(opacity)) return;
    const ElementStyleContext fallback = ElementStyleContext::default_context();
    const Ctx c{frame, rect, opacity, look, look.context ? *look.context : fallback};
    if (!reading) return draw_status(c, "No power data", std::nullopt);
    if (reading->buffering) {
        std::optional<float> average;
        if (look.show_average && reading->average_power > 0.0f) average = reading->average_power;
        return draw_status(c, "30s buffer", average);
    }
    const float np = reading->normalized_power;
    const float f = look.gauge_max > 0.0f && np > 0.0f ? std::fmin(np / look.gauge_max, 1.0f) : 0.0f;
    const Rgba intensity = normalized_power_intensity_color(f);
    switch (look.style) {
        case MetricStyle::Modern:
        case MetricStyle::Apex:
        case MetricStyle::Anime: {
            // A card too small for its smallest text to stay legible grows where it stands, as its
            // status card does, rather than running its raised texts together.
            const RectF grown = legible_layout(frame, rect, (look.show_average ? 0.11f : 0.12f) * rect.h, default_font());
            return draw_modern({frame, grown, opacity, look, c.style}, *reading);
        }
        case MetricStyle::GradientRing:
            readout(c, no_decimals(np), "W", intensity, f, look.style, look.dark_background, false);
            if (look.show_average) ring_average(c, no_decimals(np), average_text(reading->average_power));
            return;
        case MetricStyle::SegmentedLed: {
            const std::string unit = look.show_average ? "W  " + average_text(reading->average_power) : std::string("W");
            readout(c, no_decimals(np), unit, intensity, f, look.style, false, false);
            return;
        }
        case MetricStyle::Cyberpunk: {
            const RectF grown = legible_layout(frame, rect, 0.12f * rect.h, cyberpunk_font(c.style));
            return draw_cyberpunk({frame, grown, opacity, look, c.style}, *reading, f);
        }
        case MetricStyle::Minimal:
            draw_metric_minimal(frame, rect, OverlayType::NormalizedPower, "NP", whole_watts(np), "W", std::nullopt, opacity,
                                c.style);
            return;
        case MetricStyle::Editorial:
        case MetricStyle::RaceBroadcast:
            readout(c, whole_watts(np), "W", intensity, f, look.style, look.dark_background, false);
            return;
        case MetricStyle::VoxelLuxe:
        case MetricStyle::RetroPixel:
            readout(c, whole_watts(np), "W", intensity, f, look.style, look.dark_background, true);
            return;
    }
}

}  // namespace corvanta::compositor::drawing
