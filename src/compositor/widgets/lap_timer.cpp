#include "compositor/widgets/lap_timer.h"

#include <fmt/format.h>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/widgets/lap_formats.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/widget_fonts.h"

namespace corvanta::compositor::drawing {
namespace {

std::string lap_text(const std::optional<telemetry::LapState>& state, const std::optional<double>& value) {
    return state && value ? format_lap_time(*value) : "--";
}

}  // namespace

void draw_lap_timer(DrawTarget& frame, const RectF& rect, const std::optional<telemetry::LapState>& state, float opacity,
                    const ElementStyleContext& style, bool show_panel, bool outline) {
    if (!visible_opacity(opacity)) return;
    const Font font = plain_font(style);
    // A timer too small for its texts to stay legible grows instead of running them into its bar
    // and each other; the column labels are its smallest.
    const RectF r = legible_layout(frame, rect, 0.074f * rect.h, font);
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
    for (const auto& c : columns) {
        text(c.label, x + c.at * w, y + 0.74f * h, 0.074f * h, white(0.4f), HAlign::Center);
        text(lap_text(state, c.value), x + c.at * w, y + 0.87f * h, 0.108f * h, white(0.95f), HAlign::Center);
    }
}

}  // namespace corvanta::compositor::drawing
