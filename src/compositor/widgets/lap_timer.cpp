#include "compositor/widgets/lap_timer.h"

#include <algorithm>
#include <fmt/format.h>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/widgets/lap_formats.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"

namespace corvanta::compositor::drawing {
namespace {

std::string lap_text(const std::optional<telemetry::LapState>& state, const std::optional<double>& value) {
    return state && value ? format_lap_time(*value) : "--";
}

// How much a timer too small for its texts at the sizes they are drawn at grows: enough for each
// line's capitals, with the casings round them, to keep clear of the bar above them and of the
// lines beside them, and for the three columns' times to stand apart. 1 when the look's
// proportions hold them.
float timer_growth(const RectF& r, const std::optional<telemetry::LapState>& state, const Font& font) {
    return settled_growth([&](float grow) {
        const float h = r.h * grow, w = r.w * grow;
        if (!(readable_size(0.074f * h, font) > 0.074f * h)) return 0.0f;
        const auto cap = [&](float share) { return readable_cap_height(share * h, font); };
        const float top = cap(0.105f), big = cap(0.285f), label = cap(0.074f), value = cap(0.108f);
        const float clear = legible_px(4.0f);  // two casings and a pixel between them
        const auto apart = [clear](float a, float b, float share) { return (0.5f * (a + b) + clear) / share; };
        const float tall = std::max({(0.5f * top + clear) / (0.17f - 0.101f), apart(top, big, 0.3f), apart(big, label, 0.27f),
                                     apart(label, value, 0.13f), (0.5f * value + clear) / 0.13f});
        const auto width = [&](const std::string& content, float share) {
            return readable_width(make_run(content, {0, 0}, {}, share * h, font, HAlign::Left));
        };
        const auto lap = current_lap_number(state);
        float wide = (width(lap ? fmt::format("LAP {}", *lap) : "LAP --", 0.105f) + width("LIVE", 0.105f) + 0.04f * w) / 0.86f;
        for (const auto& t : {state ? state->previous_lap_time : std::nullopt, state ? state->best_lap_time : std::nullopt,
                              state ? state->optimal_lap_time : std::nullopt})
            wide = std::fmax(wide, (width(lap_text(state, t), 0.108f) + 0.04f * w) / 0.33f);
        return std::fmax(tall / r.h, wide / r.w);
    });
}

}  // namespace

void draw_lap_timer(DrawTarget& frame, const RectF& rect, const std::optional<telemetry::LapState>& state, float opacity,
                    const ElementStyleContext& style, bool show_panel, bool outline) {
    if (!visible_opacity(opacity)) return;
    const Font font = plain_font(style);
    // A timer too small for its texts to stay legible and apart grows where it stands instead of
    // running them into its bar and each other.
    const RectF r = grown_within(frame, rect, timer_growth(rect, state, font));
    const auto [x, y, w, h] = r;
    const Rgba accent = times_alpha(style.accent_color, opacity);
    const auto white = [&](float a) { return Rgba{1, 1, 1, a * opacity}; };
    const auto text = [&](std::string_view content, float tx, float ty, float size, Rgba colour, HAlign align) {
        draw_text(frame, content, tx, ty, colour, size, font, align, VAlign::Center);
    };

    draw_table_panel(frame, r, 0.12f * h, opacity, show_panel, outline);
    frame.fill(rect_path(x + 0.07f * w, y + 0.075f * h, w - 0.14f * w, std::fmax(0.026f * h, 2.0f)), accent);

    const auto lap = current_lap_number(state);
    text(lap ? fmt::format("LAP {}", *lap) : "LAP --", x + 0.07f * w, y + 0.17f * h, 0.105f * h, white(0.62f), HAlign::Left);
    text("LIVE", x + 0.93f * w, y + 0.17f * h, 0.105f * h, accent, HAlign::Right);
    text(state ? format_lap_time(state->elapsed_in_lap) : "--", x + 0.5f * w, y + 0.47f * h, 0.285f * h, white(0.95f),
         HAlign::Center);

    struct Column {
        float at;
        const char* label;
        std::optional<double> value;
    };
    const Column columns[] = {
        {0.17f, "LAST", state ? state->previous_lap_time : std::nullopt},
        {0.5f, "BEST", state ? state->best_lap_time : std::nullopt},
        {0.83f, "OPT", state ? state->optimal_lap_time : std::nullopt},
    };
    // A column's label, small and close over its time, rises to keep a reader's gap from it past
    // both casings (measured on a figure, so the label stays put as the times change).
    float label_y = y + 0.74f * h;
    const auto label_ink = readable_ink(make_run("LAST", {x, label_y}, {}, 0.074f * h, font, HAlign::Center));
    const auto figure_ink = readable_ink(make_run("0", {x, y + 0.87f * h}, {}, 0.108f * h, font, HAlign::Center));
    if (label_ink && figure_ink)
        label_y -= std::fmax(label_ink->y + label_ink->h + legible_px(2.0f * Casing{}.reach + 4.0f) + 1.0f - figure_ink->y, 0.0f);
    for (const auto& c : columns) {
        text(c.label, x + c.at * w, label_y, 0.074f * h, white(0.62f), HAlign::Center);
        text(lap_text(state, c.value), x + c.at * w, y + 0.87f * h, 0.108f * h, white(0.95f), HAlign::Center);
    }
}

}  // namespace corvanta::compositor::drawing
