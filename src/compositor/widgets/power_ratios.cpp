/*
 * Turns a power sample or a training summary into a RatioText, then hands it to the metric readout
 * through one shared helper. The two text functions only compute and touch no frame, so they can
 * be called without drawing. The draw functions test opacity first and skip both the text work and
 * the drawing unless it is above 0.
 */
#include "compositor/widgets/power_ratios.h"

#include <cmath>
#include <fmt/format.h>

#include "compositor/widgets/metric_readout.h"

namespace corvanta::compositor::drawing {

namespace {

constexpr Rgba white{1.0f, 1.0f, 1.0f, 1.0f};

// A limit belongs to the band above it, and the unrounded value decides: 1.96 prints as "2.0" but
// stays grey.
Rgba watts_per_kg_band(float v) {
    if (v < 2.0f) return {0.55f, 0.55f, 0.57f, 1.0f};
    if (v < 3.0f) return {0.3f, 0.85f, 0.45f, 1.0f};
    if (v < 4.0f) return {0.95f, 0.8f, 0.25f, 1.0f};
    if (v < 5.0f) return {0.95f, 0.55f, 0.2f, 1.0f};
    return {0.95f, 0.3f, 0.3f, 1.0f};
}

void draw_with(DrawTarget& frame, const RectF& rect, layout::OverlayType kind, std::string_view label, const RatioText& t,
               float opacity, const MetricLookArgs& look) {
    // A named local, so the reference passed on stays valid for the whole call when the look has
    // no context.
    const ElementStyleContext fallback = ElementStyleContext::default_context();
    draw_metric(frame, rect, kind, label, t.value, t.unit, t.colour, opacity, t.fraction, look.style,
                look.context ? *look.context : fallback, look.dark_background, look.bold_labels, look.icon_labels, look.controls);
}

}  // namespace

RatioText watts_per_kg_text(const telemetry::TelemetryPoint* sample, std::optional<float> weight_kg) {
    const bool weight = weight_kg && *weight_kg > 0.0f;
    RatioText t;
    if (sample == nullptr || !sample->power_w || *sample->power_w == 0) {
        t.value = weight ? "0.0" : "--";
        return t;
    }
    if (!weight) {
        t.value = "--";
        return t;
    }
    // The weight is above 0 by now. 250 W at 70 kg gives 3.57: "3.6", yellow, bar about 0.71 full.
    const float v = static_cast<float>(*sample->power_w) / *weight_kg;
    t.value = fmt::format("{:.1f}", v);
    t.fraction = std::fmin(v / 5.0f, 1.0f);
    t.colour = watts_per_kg_band(v);
    return t;
}

RatioText variability_index_text(const telemetry::TrainingStressReading* s) {
    RatioText t;
    // The negated comparisons also turn away NaN.
    if (s == nullptr || s->np_pending || !(s->normalized_power > 0.0f) || !(s->average_power > 0.0f)) {
        t.value = "--";
        return t;
    }
    const float vi = s->normalized_power / s->average_power;
    if (vi < 1.05f) {
        t.unit = "STD";
        t.colour = {0.3f, 0.85f, 0.45f, 1.0f};
    } else if (vi < 1.15f) {
        t.unit = "VAR";
        t.colour = {0.95f, 0.75f, 0.2f, 1.0f};
    } else {
        t.unit = "SRG";
        t.colour = {0.95f, 0.35f, 0.3f, 1.0f};
    }
    t.value = fmt::format("{:.2f}", vi);
    // The bar spans 1.0 to 1.3: 240 over 200 gives 1.2 and about 0.67, while 0.95 is clamped to 0.
    t.fraction = std::fmin(std::fmax((vi - 1.0f) / 0.3f, 0.0f), 1.0f);
    return t;
}

void draw_watts_per_kg(DrawTarget& frame, const RectF& rect, const telemetry::TelemetryPoint* sample,
                       std::optional<float> weight_kg, float opacity, const MetricLookArgs& look) {
    if (!(opacity > 0.0f)) return;
    draw_with(frame, rect, layout::OverlayType::PowerToWeight, "W/KG", watts_per_kg_text(sample, weight_kg), opacity, look);
}

void draw_variability_index(DrawTarget& frame, const RectF& rect, const telemetry::TrainingStressReading* summary, float opacity,
                            const MetricLookArgs& look) {
    if (!(opacity > 0.0f)) return;
    draw_with(frame, rect, layout::OverlayType::VariabilityIndex, "VI", variability_index_text(summary), opacity, look);
}

}  // namespace corvanta::compositor::drawing
