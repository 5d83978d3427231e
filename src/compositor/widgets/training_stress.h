#pragma once
// The training-stress widget: the score and intensity factor of the ride so far, coloured by the
// intensity band, in the element's look; a message card (or a "--" readout) while there is
// nothing to show.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/style/style_enums.h"
#include "compositor/widgets/metric_looks.h"
#include "telemetry/profiles/training_stress_profile.h"

namespace corvanta::compositor::drawing {

struct IntensityBand {
    std::string_view name;
    std::uint8_t index = 0;
    Rgba colour;
    bool operator==(const IntensityBand&) const = default;
};

// The five bands by intensity factor, lower bounds 0.75, 0.85, 0.95 and 1.05 inclusive.
inline constexpr std::array<IntensityBand, 5> INTENSITY_BANDS{{
    {"Recovery", 0, {0.20f, 0.60f, 0.95f, 1.0f}},
    {"Endurance", 1, {0.20f, 0.80f, 0.40f, 1.0f}},
    {"Tempo", 2, {0.95f, 0.85f, 0.20f, 1.0f}},
    {"Threshold", 3, {1.00f, 0.50f, 0.15f, 1.0f}},
    {"VO2max+", 4, {1.00f, 0.25f, 0.25f, 1.0f}},
}};

// An intensity factor that is not a number falls in the last band.
[[nodiscard]] const IntensityBand& intensity_band(float intensity_factor);

// The TSS rounded half away from zero ("100" for 99.5); the IF with two decimals ("0.87").
[[nodiscard]] std::string rounded_tss(float tss);
[[nodiscard]] std::string two_decimal_if(float intensity_factor);
// The share of the IF bar and the LED row: IF 0.5 is empty, 1.3 full.
[[nodiscard]] float intensity_fraction(float intensity_factor);
// Lit cells of the ten-cell LED row: at least one.
[[nodiscard]] std::uint32_t lit_led_cells(float intensity_factor);

struct TrainingStressLook {
    style::MetricStyle style = style::MetricStyle::Modern;
    bool show_if_bar = true;
    const ElementStyleContext* context = nullptr;
    bool dark_background = true;
    bool bold_labels = false;
    bool icon_labels = false;
    std::optional<VoxelLuxeControls> controls{};
};

// The entry: placeholders for a missing FTP (<= 0), a missing sample and a sample still being
// calculated, else the look of the style.
void draw_training_stress(DrawTarget& frame, const RectF& rect, const telemetry::TrainingStressReading* sample, float ftp,
                          float opacity, const TrainingStressLook& look);

namespace training_stress::led {
void draw_training_stress_led(DrawTarget& frame, const RectF& rect, const telemetry::TrainingStressReading& sample,
                              const IntensityBand& band, float opacity, const ElementStyleContext& context, bool bold_labels,
                              bool icon_labels);
}
void draw_training_stress_cyberpunk(DrawTarget& frame, const RectF& rect, const telemetry::TrainingStressReading& sample,
                                    const IntensityBand& band, float opacity, bool dark_background,
                                    const ElementStyleContext& context, bool bold_labels, bool icon_labels);
void draw_training_stress_modern(DrawTarget& frame, const RectF& rect, const telemetry::TrainingStressReading& sample,
                                 const IntensityBand& band, float opacity, bool show_if_bar, const ElementStyleContext& context,
                                 bool bold_labels, bool icon_labels);
// Five band sectors around the centre with the current band lit, the TSS and "IF" line inside.
void draw_training_stress_gradient_ring(DrawTarget& frame, const RectF& rect, const telemetry::TrainingStressReading& sample,
                                        const IntensityBand& band, float opacity, bool dark_background,
                                        const ElementStyleContext& context, bool bold_labels, bool icon_labels);
void draw_training_stress_message(DrawTarget& frame, const RectF& rect, float opacity, style::MetricStyle style,
                                  std::string_view title, std::string_view message, const ElementStyleContext& context);

}  // namespace corvanta::compositor::drawing
