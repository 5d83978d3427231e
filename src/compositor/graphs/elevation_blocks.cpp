// The cyberpunk and segmented-LED elevation looks: bars and LED cells sampled across the view.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/graphs/elevation_graph.h"
#include "compositor/graphs/elevation_profile.h"
#include "compositor/graphs/elevation_windowing.h"
#include "compositor/graphs/led_cells.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing::elevation {

Rgba cyberpunk_colour(const ElementStyleContext& context, float t, Rgba for_default) {
    const auto& palette = palette_by_id(context.palette_id);
    if (palette.id == "default") return for_default;
    if (palette.stops.empty()) return {0, 0, 0, 0};
    return palette.color_at(t, 1.0f);
}

void draw_cyberpunk(DrawTarget& frame, const ElevationLook& a) {
    const auto [x, y, w, h] = a.rect;
    const float o = a.opacity;
    if (a.dark_background) frame.fill(Path::rectangle(a.rect), {0, 0, 0, 0.55f * o});
    const float bw = std::fmax(0.05f * h, 2.0f), pitch = bw + std::fmax(0.035f * h, 1.5f);
    const float q = 0.94f * w / pitch;
    const int n = std::max(1, std::isnan(q) || q < 0.0f ? 0 : saturating_cast<std::int32_t>(std::floor(q)));
    const Font font = cyberpunk_font(*a.context);
    // The bars stand above the caption row; a value drawn larger to stay legible lifts their foot
    // rather than being drawn over them.
    const float caption = 0.15f * h, raised = readable_size(caption, font);
    const float foot = raised > caption ? std::fmin(0.78f * h, 0.92f * h - readable_cap_height(caption, font) - 2.0f) : 0.78f * h;
    const float base = y + foot, span = raised > caption ? foot - 0.13f * h : 0.65f * h, x0 = x + 0.03f * w, g = 0.06f * h;
    const Rgba played = cyberpunk_colour(*a.context, 0.25f, {0.722f, 0.714f, 0.69f, 1.0f});
    const Rgba current = cyberpunk_colour(*a.context, 0.85f, {0.769f, 0.314f, 0.188f, 1.0f});
    std::optional<float> reading_right;
    if (a.line && a.line->points.size() >= 2) {
        const float pivot = windowing::sample_at(*a.line, a.playhead);
        const float kf = std::floor(a.playhead * static_cast<float>(n));
        const std::int32_t k = kf < 0.0f ? 0 : saturating_cast<std::int32_t>(kf);
        for (int i = 0; i < n; ++i) {
            const float v = windowing::sample_at(*a.line, static_cast<float>(i) / static_cast<float>(n));
            const float bar = std::fmax(g + scaled_height(v, pivot, a.scale) * (span - g), g);
            Rgba c{1, 1, 1, 0.15f};
            if (a.playhead > 0.0f) c = i < k ? played : (i == k ? current : c);
            c.a *= o;
            const float left = x0 + static_cast<float>(i) * pitch;
            frame.fill(zone_bar_path(left, base - bar, bw, base), c);
        }
        if (a.sample && a.sample->elevation_m) {
            const double v = *a.sample->elevation_m * (a.imperial ? 3.28084 : 1.0);
            const std::string number = std::to_string(round_half_away_i64(v));
            const float s1 = 0.15f * h;
            const TextRun value = make_run(number, {x0, y + 0.92f * h}, {1, 1, 1, o}, s1, font, HAlign::Left);
            float unit_x = x0 + static_cast<float>(utf8_scalar_count(number)) * 0.52f * s1 + 0.15f * s1;
            // A value drawn larger to stay legible pushes its unit along rather than under it.
            if (raised > caption) unit_x = std::fmax(unit_x, x0 + readable_width(value) + 0.15f * raised);
            const TextRun unit =
                make_run(a.imperial ? "ft" : "m", {unit_x, y + 0.92f * h}, {0.6f, 0.6f, 0.6f, 0.8f * o}, 0.1f * h, font, HAlign::Left);
            frame.fill_text(value);
            frame.fill_text(unit);
            reading_right = unit_x + readable_width(unit);
        }
    } else {
        static const ElementStyleContext builtin = make_default_named_config().context;
        draw_centered_message(frame, a.rect, "NO DATA", o, builtin);
    }
    // Beside a reading drawn larger to stay legible the title shortens, and where even the short
    // one would run into it the reading keeps the row.
    for (const char* title : {"ELEVATION", "ELEV"}) {
        const TextRun run =
            make_run(title, {x + 0.97f * w, y + 0.92f * h}, {0.6f, 0.6f, 0.6f, 0.8f * o}, 0.1f * h, font, HAlign::Right);
        if (reading_right && x + 0.97f * w - readable_width(run) < *reading_right + std::fmax(2.0f, 0.3f * raised)) continue;
        frame.fill_text(run);
        break;
    }
}

void draw_segmented_led(DrawTarget& frame, const ElevationLook& a) {
    const auto [x, y, w, h] = a.rect;
    const float o = a.opacity, pad = 0.06f * w;
    draw_led_panel(frame, a.rect, o);
    const Font mono{GenericFamily::Monospace, FontWeight::Bold, FontStyle::Normal};
    const TextRun title = make_run("ELEV", {x + pad, y + 0.8f * pad}, {0.7f, 0.7f, 0.7f, o}, 0.1f * h, mono, HAlign::Left, VAlign::Top);
    if (!a.line || a.line->points.size() < 2) {
        frame.fill_text(title);
        return draw_centered_message(frame, a.rect, "NO DATA", o, *a.context);
    }
    std::optional<TextRun> reading;
    if (a.playhead > 0.0f && a.sample && a.sample->elevation_m) {
        const double shown = *a.sample->elevation_m * (a.imperial ? 3.28084 : 1.0);
        reading = make_run(fixed(shown, 0) + (a.imperial ? "ft" : "m"), {x + w - pad, y + 0.8f * pad}, {1, 1, 1, o}, 0.12f * h,
                           mono, HAlign::Right, VAlign::Top);
    }
    const float cur = windowing::sample_at(*a.line, a.playhead);
    // The cells stand below the caption row; a caption drawn larger to stay legible pushes them
    // down rather than being drawn over them, and when title and reading no longer fit side by side
    // the reading keeps the row.
    const float caption = 0.12f * h, raised = readable_size(caption, mono);
    const float head = raised > caption ? std::fmax(1.5f * pad, 0.8f * pad + 1.15f * raised) : 1.5f * pad;
    const bool crowded = raised > caption && reading &&
                         readable_width(title) + readable_width(*reading) + 0.5f * raised > w - 2.0f * pad;
    if (!crowded) frame.fill_text(title);
    const float A = (h - head) / 8.0f, c = (w - 2.0f * pad) / 30.0f;
    std::optional<std::int32_t> current;
    if (a.playhead > 0.0f) current = floor_sat_i32(30.0f * a.playhead);
    const float C = 0.008f * h;
    for (int i = 0; i < 30; ++i) {
        const float v = windowing::sample_at(*a.line, static_cast<float>(i) / 30.0f);
        const float e = cur + (v - cur) * a.scale;
        const int lit = std::isnan(e) ? 0 : static_cast<int>(std::ceil(std::fmin(std::fmax(e, 0.0f), 1.0f) * 8.0f));
        const bool is_current = current && *current == i;
        const float left = x + pad + static_cast<float>(i) * c;
        for (int j = 0; j < 8; ++j) {
            const float top = y + h - static_cast<float>(j + 1) * A;
            const RectF cell{left, top, 0.8f * c, 0.85f * A};
            if (is_current) {
                fill_playhead_cell(frame, cell, j < lit, C, o);
                continue;
            }
            Rgba colour;
            if (j >= lit) {
                colour = {0.15f, 0.15f, 0.18f, 0.7f * o};
            } else {
                const float band = static_cast<float>(j) / 8.0f;
                colour = band < 0.5f ? Rgba{0.2f, 0.8f, 0.3f, 0.7f * o}
                                     : (band < 0.75f ? Rgba{0.9f, 0.8f, 0.2f, 0.7f * o} : Rgba{0.9f, 0.3f, 0.2f, 0.7f * o});
            }
            frame.fill(Path::rectangle(cell), colour);
        }
    }
    if (reading) frame.fill_text(*reading);
}

}  // namespace corvanta::compositor::drawing::elevation
