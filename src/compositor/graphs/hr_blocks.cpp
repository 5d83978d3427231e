// The segmented-LED and cyberpunk heart-rate graph looks.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <string>

#include "compositor/drawing/legible_frame.h"
#include "compositor/graphs/cyberpunk_bars.h"
#include "compositor/graphs/graph_paths.h"
#include "compositor/graphs/hr_graph.h"
#include "compositor/graphs/led_cells.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing::hr_graph {

namespace {

// Keeps the colour and replaces its alpha outright, so a caller that wants c's own alpha to count
// multiplies it in first, as the cells and the zone text do.
Rgba rgb(const Rgba& c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// The context font at bold (a weight other than normal kept), else `fallback` bold.
Font bold_or(const ElementStyleContext& c, Font fallback) {
    // The fallback goes back untouched, so its caller has to pass it bold already.
    if (!c.font) return fallback;
    Font f = *c.font;
    // Only the normal weight is raised; a light or black font from the context keeps its weight,
    // while an italic one is set upright below.
    if (f.weight == FontWeight::Normal) f.weight = FontWeight::Bold;
    f.style = FontStyle::Normal;
    return f;
}

}  // namespace

// Draws 40 columns of 10 cells under a title strip, then the readouts over them. The context is
// dereferenced unchecked, so the call has to come through draw_hr_graph or with a context set.
// Without a line the panel and title still appear.
void draw_hr_graph_segmented_led(DrawTarget& frame, const HrGraphArgs& given) {
    const Font font = bold_or(*given.context, Font{GenericFamily::Monospace, FontWeight::Bold, FontStyle::Normal});
    // Too small for its texts to stay legible, the graph grows where it stands until none is
    // raised: by its zone and share line, the smallest, so that the title, that line and the
    // readout over the marked column keep apart and off the cells.
    HrGraphArgs a = given;
    a.rect = legible_layout(frame, given.rect, 0.065f * given.rect.h, font);
    const auto [X, Y, W, H] = a.rect;
    const float o = a.opacity;
    draw_led_panel(frame, a.rect, o);
    const float m = 0.03f * W, T = 0.18f * H;
    frame.fill_text(make_run("HR", {X + m, Y + 0.35f * T}, {0.7f, 0.7f, 0.7f, o}, 0.095f * H, font, HAlign::Left));
    const bool has_line = a.series && a.series->points.size() >= 2;
    const auto max_hr = a.series ? max_hr_of(*a.series) : std::nullopt;
    // J and Q are the column and row pitch; cells fill 0.75 and 0.82 of them and the rest is the
    // gap. For W = 400 the margin is 12 and J is 376 / 40 = 9.4, so a cell is 7.05 wide.
    const float J = (W - 2.0f * m) / 40.0f, Q = (H - T) / 10.0f, P = 0.008f * H;
    // Written so that a NaN progress also counts as invalid; marked is then -1, which matches no
    // column.
    const bool valid = a.progress > 0.0f && a.progress <= 1.0f;
    const std::int32_t marked = valid ? floor_sat_i32(40.0f * a.progress) : -1;
    const Rgba accent = a.context->accent_color;
    if (has_line) {
        for (int c = 0; c < 40; ++c) {
            // Dividing by 39 puts the first column on the start of the series and the last one
            // exactly on its end.
            const auto s = sample_at(*a.series, static_cast<float>(c) / 39.0f);
            // NaN is caught before the cast, since converting it to int is undefined. Rounding up
            // lights a cell for the smallest positive height: 0.01 gives 1, 0.42 gives 5, and 0
            // gives none.
            const int n = std::isnan(s.value) ? 0 : std::clamp(static_cast<int>(std::ceil(s.value * 10.0f)), 0, 10);
            Rgba base = accent, mid = accent, top = accent;
            if (max_hr) {
                base = zone_of(s.bpm, *max_hr).colour;
                // The upper cells look ahead to the zones of a higher rate, capped at 255: at 160
                // bpm rows 5 to 7 take the zone of 172 and rows 8 and 9 that of 184.
                mid = zone_of(std::trunc(std::fmin(s.bpm * 1.08, 255.0)), *max_hr).colour;
                top = zone_of(std::trunc(std::fmin(s.bpm * 1.15, 255.0)), *max_hr).colour;
            }
            const float left = X + m + static_cast<float>(c) * J;
            for (int r = 0; r < 10; ++r) {
                // Row 0 is the bottom one, so r < n lights the column from the baseline upwards.
                const RectF cell{left, Y + H - static_cast<float>(r + 1) * Q, 0.75f * J, 0.82f * Q};
                // The playhead's column takes its cyan cells in place of the zone colours, with
                // the same count of lit cells.
                if (c == marked) {
                    fill_playhead_cell(frame, cell, r < n, P, o);
                    continue;
                }
                Rgba colour;
                if (r < n) {
                    const Rgba& pick = r < 5 ? base : (r < 8 ? mid : top);
                    colour = rgb(pick, 0.7f * pick.a * o);
                } else {
                    colour = {0.15f, 0.15f, 0.18f, 0.6f * o};
                }
                frame.fill(Path::rectangle(cell), colour);
            }
        }
    }
    // The cells do not need a position, the texts below do.
    if (!valid) return;
    const auto at_p = a.series ? sample_at(*a.series, a.progress) : HrSample{};
    const bool sample_hr = a.sample && a.sample->heart_rate_bpm;
    if (a.show_bpm && (sample_hr || has_line)) {
        // The rate of the current sample wins over the interpolated one of the series, which is
        // read only when has_line holds.
        const auto text = fmt::format("{}bpm", sample_hr ? *a.sample->heart_rate_bpm : at_p.bpm);
        // The readout sits in the title strip at the right, or centred over the marked column:
        // 0.375 J is half of a cell's 0.75 J width.
        TextRun run = a.bpm_position == style::HrGraphBpmPosition::TopLeft
                          ? make_run(text, {X + W - m, Y + 0.35f * T}, {0.4f, 1.0f, 1.0f, o}, 0.14f * H, font, HAlign::Right)
                          : make_run(text, {X + m + (static_cast<float>(marked) + 0.375f) * J, Y + T - 0.035f * H},
                                     {0.4f, 1.0f, 1.0f, o}, 0.07f * H, font, HAlign::Center);
        // The glow is the same run moved one pixel right and down, drawn first so that the text
        // lies on top.
        TextRun glow = run;
        glow.position = {run.position.x + 1.0f, run.position.y + 1.0f};
        glow.colour.a = 0.3f * o;
        frame.fill_text(glow);
        frame.fill_text(run);
    }
    if (!(max_hr && has_line)) return;
    // Zone and share follow the series' rate at the playhead, even where the readout shows the
    // sample's own rate.
    const auto& z = zone_of(at_p.bpm, *max_hr);
    if (a.show_zone)
        frame.fill_text(make_run(fmt::format("Z{} {}", z.number, z.name), {X + m, Y + 0.7f * T},
                                 rgb(z.colour, 0.9f * z.colour.a * o), 0.065f * H, font, HAlign::Left));
    // The share is drawn whether or not show_zone is set.
    frame.fill_text(make_run(fmt::format("{}% MHR", round_half_away_i32(share_of(at_p.bpm, *max_hr))), {X + W - m, Y + 0.7f * T},
                             {1.0f, 0.78f, 0.3f, o}, 0.065f * H, font, HAlign::Right));
}

// Fills in a CyberpunkBars description and hands it over for drawing. Its two callbacks refer to
// locals of this function, so the bars must be drawn before it returns.
void draw_hr_graph_cyberpunk(DrawTarget& frame, const HrGraphArgs& given) {
    // Grown by its zone texts, the smallest, so that the raised readout, label and zone keep apart.
    HrGraphArgs a = given;
    a.rect = legible_layout(frame, given.rect, 0.065f * given.rect.h, cyberpunk_font(*given.context));
    const float o = a.opacity;
    // Comes before the series check, so an element without a line still shows its backdrop.
    if (a.dark_background) frame.fill(Path::rectangle(a.rect), {0, 0, 0, 0.55f * o});
    if (!a.series || a.series->points.size() < 2) return;
    const auto pal = cyberpunk_colours(*a.context);
    const auto& s = *a.series;
    const auto max_hr = max_hr_of(s);
    // A plain palette colours by zone, or with its primary colour when no maximum is known.
    // Otherwise the ramp is read at the share of the maximum, 150 of 200 giving 0.75, or at the
    // sample's height without a maximum.
    auto colour_of = [&](const HrSample& q) -> Rgba {
        if (pal.plain) return max_hr ? zone_of(q.bpm, *max_hr).colour : pal.primary;
        const float t = max_hr ? static_cast<float>(q.bpm) / static_cast<float>(*max_hr) : q.value;
        return pal.at(clamp_to(t, 0.0f, 1.0f));
    };
    CyberpunkBars bars;
    bars.rect = a.rect;
    bars.opacity = o;
    bars.progress = a.progress;
    bars.secondary = pal.secondary;
    bars.fraction = [&s](float t) { return sample_at(s, t).value; };
    bars.colour = [&](float t) { return colour_of(sample_at(s, t)); };
    const auto at_p = sample_at(s, a.progress);
    if (a.show_bpm) bars.readout = std::to_string(a.sample && a.sample->heart_rate_bpm ? *a.sample->heart_rate_bpm : at_p.bpm);
    bars.unit = "bpm";
    bars.readout_top_left = a.bpm_position == style::HrGraphBpmPosition::TopLeft;
    bars.marker_fraction = at_p.value;
    bars.label = "HEART RATE";
    bars.font = cyberpunk_font(*a.context);
    if (max_hr) {
        const auto& z = zone_of(at_p.bpm, *max_hr);
        // A rate above the maximum stays on the ramp's last colour.
        Rgba zc = pal.plain ? z.colour : pal.at(std::fmin(static_cast<float>(at_p.bpm) / static_cast<float>(*max_hr), 1.0f));
        if (a.show_zone)
            bars.zone = std::pair{fmt::format("Z{} {}", z.number, upper_full(z.name)), rgb(zc, zc.a > 0.0f ? 0.9f * o : 0.0f)};
        bars.percent = fmt::format("{}% MHR", round_half_away_i32(share_of(at_p.bpm, *max_hr)));
    }
    draw_cyberpunk_bars(frame, bars);
}

}  // namespace corvanta::compositor::drawing::hr_graph
