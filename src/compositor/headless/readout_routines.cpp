#include "compositor/headless/readout_routines.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "compositor/drawing/shapes.h"

namespace corvanta::compositor::headless {

namespace {

using drawing::Rgba;

// Card, label on top, value with its unit in the middle, a bar along the bottom.
void draw_plain(drawing::DrawTarget& target, const drawing::RectF& r, const drawing::ElementStyleContext& text,
                bool theme_background, std::string_view label, std::string_view value, std::string_view unit,
                const Rgba& value_colour, float fraction, bool show_bar, float opacity, bool bold_labels,
                const std::optional<std::string>& secondary) {
    if (!(opacity > 0.0f) || !(r.w > 0.0f) || !(r.h > 0.0f)) return;
    const float radius = std::min(r.w, r.h) * 0.12f;
    if (theme_background) target.fill(drawing::rounded_rect_clamped(r.x, r.y, r.w, r.h, radius), drawing::times_alpha(text.background, opacity));
    const float pad = r.h * 0.08f;
    drawing::Font label_font = text.font.value_or(drawing::Font{});
    label_font.weight = bold_labels ? drawing::FontWeight::Bold : drawing::FontWeight::SemiBold;
    drawing::TextRun label_run;
    label_run.content = std::string(label);
    label_run.position = {r.x + pad, r.y + pad};
    label_run.colour = drawing::times_alpha(text.secondary_text_color, opacity);
    label_run.size = std::min(r.h * 0.16f, r.w * 0.08f);
    label_run.font = label_font;
    if (!label.empty()) target.fill_text(label_run);

    drawing::Font value_font = text.font.value_or(drawing::Font{});
    value_font.weight = drawing::FontWeight::Bold;
    drawing::TextRun value_run;
    value_run.content = std::string(value);
    value_run.position = {r.x + r.w * 0.5f, r.y + r.h * 0.52f};
    value_run.colour = drawing::times_alpha(value_colour, opacity);
    value_run.size = r.h * 0.36f;
    value_run.font = value_font;
    value_run.h_align = drawing::HAlign::Center;
    value_run.v_align = drawing::VAlign::Center;
    target.fill_text(value_run);

    if (!unit.empty()) {
        drawing::TextRun unit_run = label_run;
        unit_run.content = std::string(unit);
        unit_run.position = {r.x + r.w - pad, r.y + pad};
        unit_run.h_align = drawing::HAlign::Right;
        target.fill_text(unit_run);
    }
    if (secondary) {
        drawing::TextRun second = label_run;
        second.content = *secondary;
        second.position = {r.x + r.w * 0.5f, r.y + r.h * 0.74f};
        second.h_align = drawing::HAlign::Center;
        target.fill_text(second);
    }
    if (show_bar) {
        const float bar_h = std::max(2.0f, r.h * 0.05f);
        const float bar_y = r.y + r.h - pad - bar_h;
        const float bar_w = r.w - 2 * pad;
        target.fill(drawing::rect_path(r.x + pad, bar_y, bar_w, bar_h), Rgba{1, 1, 1, 0.2f * opacity});
        const float f = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
        if (f > 0.0f) target.fill(drawing::rect_path(r.x + pad, bar_y, bar_w * f, bar_h), drawing::times_alpha(text.accent_color, opacity));
    }
}

}  // namespace

void draw_plain_metric(drawing::DrawTarget& target, const drawing::RectF& rect, const MetricReadout& r) {
    draw_plain(target, rect, r.text, r.theme_background, r.label, r.value, r.unit, r.colour, r.fraction, true, r.opacity,
               r.bold_labels, std::nullopt);
}

void draw_plain_speedometer(drawing::DrawTarget& target, const drawing::RectF& rect, const SpeedometerReadout& r) {
    draw_plain(target, rect, r.text, r.theme_background, "SPEED", r.value, r.unit, r.text.text, r.fraction, true, r.opacity,
               r.bold_labels, r.secondary);
}

void draw_plain_average_metric(drawing::DrawTarget& target, const drawing::RectF& rect, const AverageMetricReadout& r) {
    const std::string value = r.has_value ? fmt::format("{:.{}f}", r.value, r.show_decimal ? 1 : 0) : std::string("--");
    std::optional<std::string> delta;
    if (r.show_delta && r.has_value) delta = fmt::format("{}{:.1f}", r.delta >= 0 ? "+" : "", r.delta);
    draw_plain(target, rect, r.text, r.theme_background, r.label, value, r.unit, r.text.text, r.fraction, r.show_bar,
               r.opacity, r.bold_labels, delta);
}

std::shared_ptr<const ReadoutRoutines> default_readout_routines() {
    static const auto routines = [] {
        auto r = std::make_shared<ReadoutRoutines>();
        r->draw_metric = draw_plain_metric;
        r->draw_speedometer = draw_plain_speedometer;
        r->draw_average_metric = draw_plain_average_metric;
        r->lap_rows_size = [](float, float, float, const std::optional<telemetry::LapState>&, std::uint16_t) {
            return std::optional<std::pair<float, float>>{};
        };
        r->is_known_palette = [](std::string_view) { return false; };
        return std::shared_ptr<const ReadoutRoutines>(std::move(r));
    }();
    return routines;
}

}  // namespace corvanta::compositor::headless
