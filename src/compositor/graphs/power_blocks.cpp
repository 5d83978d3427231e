// The segmented-LED and cyberpunk power graph looks: columns of the ride's power.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <string>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/graphs/cyberpunk_bars.h"
#include "compositor/graphs/led_cells.h"
#include "compositor/graphs/power_graph.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing::power_graph {

namespace {

using zones::ftp_of;
using zones::zone_of;

// Tells the caller whether there is a line to sample and, if not, writes the reason across the
// rectangle. The series pointer is tested first because the size check reads through it.
bool has_line(DrawTarget& frame, const PowerGraphArgs& a) {
    if (!a.series) return draw_centered_message(frame, a.rect, "Load telemetry", a.opacity, *a.context), false;
    if (a.series->points.size() < 2) return draw_centered_message(frame, a.rect, "No power data", a.opacity, *a.context), false;
    return true;
}

// Replaces the colour's own alpha instead of scaling it; a caller that wants to keep it multiplies
// it into `alpha`.
Rgba rgb(const Rgba& c, float alpha) { return {c.r, c.g, c.b, alpha}; }

}  // namespace

// Samples the ride at 40 even positions, draws each as a stack of ten cells, then writes the
// readout, zone and share of FTP in the header. The panel and title come before the data check, so
// a message for missing data lands on top of them.
void draw_segmented_led(DrawTarget& frame, const PowerGraphArgs& given) {
    const Font mono{GenericFamily::Monospace, FontWeight::Bold, FontStyle::Normal};
    // Too small for its texts to stay legible, the graph grows where it stands until none is
    // raised: by its zone and share line, the smallest, so that the title, that line and the
    // readout over the marked column keep apart and off the cells.
    PowerGraphArgs a = given;
    a.rect = legible_layout(frame, given.rect, 0.065f * given.rect.h, mono);
    const auto [x, y, W, H] = a.rect;
    const float o = a.opacity;
    draw_led_panel(frame, a.rect, o);
    const float margin = 0.03f * W, header = 0.18f * H;
    frame.fill_text(make_run("PWR", {x + margin, y + 0.35f * header}, {0.7f, 0.7f, 0.7f, o}, 0.095f * H, mono, HAlign::Left));
    if (!has_line(frame, a)) return;
    const auto& pts = a.series->points;
    const auto ftp = ftp_of(*a.series);
    // A cell fills 75% of its column's pitch and the rest is the gap: with W = 400 the margin is
    // 12, the pitch 9.4 and the cell 7.05 wide.
    const float cw = (W - 2.0f * margin) / 40.0f, cell_w = 0.75f * cw;
    // The ten rows share the 82% of the height that the header leaves free.
    const float rh = 0.82f * H / 10.0f, cell_h = 0.82f * rh, gm = 0.008f * H;
    const bool valid = a.progress > 0.0f && a.progress <= 1.0f;
    // Progress 0.5 marks column 20. Off the graph it is -1, which equals no column index, so no
    // column is drawn as the playhead.
    const std::int32_t marked = valid ? floor_sat_i32(a.progress * 40.0f) : -1;
    // At least 1, because every column divides by it.
    const float M = static_cast<float>(std::max<std::uint16_t>(a.scale, 1));
    const Rgba accent = a.context->accent_color;
    for (int i = 0; i < 40; ++i) {
        // Dividing by 39 rather than 40 puts the first column at 0 and the last at exactly 1, so
        // both ends of the ride are shown.
        const auto P = zones::sample_at(pts, static_cast<float>(i) / 39.0f).watts;
        // Rounded up, so power above zero lights at least one cell: 350 W on a 1400 scale gives
        // 2.5 and lights three. Power over the scale stops at ten.
        const int n = static_cast<int>(std::ceil(std::fmin(static_cast<float>(P) / M, 1.0f) * 10.0f));
        Rgba base = accent, mid = accent, high = accent;
        if (ftp) {
            base = zone_of(P, *ftp).colour;
            // The upper cells take the zone of a raised power, so a column shifts colour as it
            // climbs: 210 W looks up 241 W here and 273 W for the top cells. The cast keeps the
            // product within 16 bits.
            mid = zone_of(saturating_cast<std::uint16_t>(std::trunc(1.15 * P)), *ftp).colour;
            high = zone_of(saturating_cast<std::uint16_t>(std::trunc(1.3 * P)), *ftp).colour;
        }
        const float left = x + margin + static_cast<float>(i) * cw;
        for (int j = 0; j < 10; ++j) {
            // Row 0 stands on the bottom edge and later rows stack upwards, hence j + 1 for the
            // cell's top.
            const RectF cell{left, y + H - static_cast<float>(j + 1) * rh, cell_w, cell_h};
            // The marked column is drawn in the playhead's look for lit and unlit cells alike, and
            // skips the zone colours.
            if (i == marked) {
                fill_playhead_cell(frame, cell, j < n, gm, o);
                continue;
            }
            Rgba c;
            if (j >= n) {
                c = {0.15f, 0.15f, 0.18f, 0.6f * o};
            } else {
                const float band = static_cast<float>(j) / 10.0f;
                // Rows 0 to 4 take the base colour, 5 to 7 the middle one, 8 and 9 the high one.
                const Rgba& pick = band < 0.5f ? base : (band < 0.75f ? mid : high);
                // Only the accent's own alpha counts here; a zone colour's alpha is dropped.
                c = rgb(pick, (ftp ? 1.0f : accent.a) * 0.7f * o);
            }
            frame.fill(Path::rectangle(cell), c);
        }
    }
    if (!valid) return;
    const auto at_p = zones::sample_at(pts, a.progress).watts;
    if (a.show_watts) {
        // The sample's own power wins when it has one; zone and percentage below stay with the
        // series value.
        const std::uint16_t value = a.sample && a.sample->power_w ? *a.sample->power_w : at_p;
        const auto text = fmt::format("{}W", value);
        TextRun run =
            a.watts_position == style::PowerGraphWattsPosition::TopLeft
                ? make_run(text, {x + W - margin, y + 0.35f * header}, {0.4f, 1.0f, 1.0f, o}, 0.14f * H, mono, HAlign::Right)
                : make_run(text, {x + margin + static_cast<float>(marked) * cw + 0.5f * cell_w, y + header - 0.5f * 0.07f * H},
                           {0.4f, 1.0f, 1.0f, o}, 0.07f * H, mono, HAlign::Center);
        // The glow is the same text one unit right and down, drawn first so that the readout
        // covers it.
        TextRun glow = run;
        glow.position = {run.position.x + 1.0f, run.position.y + 1.0f};
        glow.colour.a = 0.3f * o;
        frame.fill_text(glow);
        frame.fill_text(run);
    }
    if (!ftp) return;
    const double percent = static_cast<double>(at_p) / *ftp * 100.0;
    const auto& z = zone_of(at_p, *ftp);
    if (a.show_zone)
        frame.fill_text(make_run(fmt::format("Z{} {}", z.number, z.name), {x + margin, y + 0.7f * header},
                                 rgb(z.colour, 0.9f * o * z.colour.a), 0.065f * H, mono, HAlign::Left));
    frame.fill_text(make_run(fmt::format("{}% FTP", round_half_away_i32(percent)), {x + W - margin, y + 0.7f * header},
                             {1.0f, 0.78f, 0.3f, o}, 0.065f * H, mono, HAlign::Right));
}

// Fills a CyberpunkBars description and hands it to draw_cyberpunk_bars, which does the drawing
// apart from the background.
void draw_power_graph_cyberpunk(DrawTarget& frame, const PowerGraphArgs& given) {
    // Grown by its zone texts, the smallest, so that the raised readout, label and zone keep apart.
    PowerGraphArgs a = given;
    a.rect = legible_layout(frame, given.rect, 0.065f * given.rect.h, cyberpunk_font(*given.context));
    const float o = a.opacity;
    if (a.dark_background) frame.fill(Path::rectangle(a.rect), {0, 0, 0, 0.55f * o});
    const auto pal = cyberpunk_colours(*a.context);
    if (!has_line(frame, a)) return;
    const auto& pts = a.series->points;
    const auto ftp = ftp_of(*a.series);
    const float gmax = static_cast<float>(std::max<std::uint16_t>(a.scale, 1));
    auto watts_at = [&pts](float t) { return zones::sample_at(pts, t).watts; };
    // A plain palette leaves the colouring to the power zones, or to its primary colour without an
    // FTP. Any other palette is read at the power's share of the scale, capped at 1.
    auto colour_of = [&](std::uint16_t watts) -> Rgba {
        if (pal.plain) return ftp ? zone_of(watts, *ftp).colour : pal.primary;
        return pal.at(std::fmin(static_cast<float>(watts) / gmax, 1.0f));
    };
    CyberpunkBars bars;
    bars.rect = a.rect;
    bars.opacity = o;
    bars.progress = a.progress;
    bars.secondary = pal.secondary;
    // This callback and the next hold references to locals of this function, so `bars` must not be
    // kept beyond this call.
    bars.fraction = [&](float t) { return std::fmin(static_cast<float>(watts_at(t)) / gmax, 1.0f); };
    bars.colour = [&](float t) { return colour_of(watts_at(t)); };
    const auto wp = watts_at(a.progress);
    if (a.show_watts) bars.readout = std::to_string(a.sample && a.sample->power_w ? *a.sample->power_w : wp);
    bars.unit = "W";
    bars.readout_top_left = a.watts_position == style::PowerGraphWattsPosition::TopLeft;
    bars.marker_fraction = std::fmin(static_cast<float>(wp) / gmax, 1.0f);
    bars.label = "POWER";
    bars.font = cyberpunk_font(*a.context);
    if (ftp) {
        const auto& z = zone_of(wp, *ftp);
        if (a.show_zone)
            bars.zone = std::pair{fmt::format("Z{} {}", z.number, upper_full(z.name)),
                                  rgb(pal.plain ? z.colour : colour_of(wp), 0.9f * o)};
        bars.percent = fmt::format("{}% FTP", round_half_away_i32(static_cast<double>(wp) / *ftp * 100.0));
        // A palette that is fully transparent at 0 hides the zone text too; without this the 0.9
        // alpha set above would show it. `bars.zone` is empty when the zone is switched off, so it
        // is tested before use.
        if (!pal.plain && bars.zone && pal.at(0.0f).a == 0.0f) bars.zone->second.a = 0.0f;
    }
    draw_cyberpunk_bars(frame, bars);
}

}  // namespace corvanta::compositor::drawing::power_graph
