#pragma once
// The readout renders of the preview canvas: each resolves its label, value text, unit, value
// colour and bar fraction from the canvas values and hands them to the metric readout (or the
// speed gauge, average and clock widgets) in the element's style.
#include <optional>
#include <string>

#include "compositor/renders/readout_inputs.h"
#include "compositor/widgets/metric_looks.h"

namespace corvanta::compositor::renders {

// The element's drawing context: the kind context with the element's own accent, gradient accent
// (valid "#RRGGBB" only), known cyberpunk palette and minimal-text style merged in.
[[nodiscard]] drawing::ElementStyleContext element_text_context(const drawing::ElementStyleContext& kind_context,
                                                                const layout::OverlayElement& element);

// Settings every readout reads: the element's, else the canvas-wide default.
[[nodiscard]] const style::OverlayStyles& styles_of(const ReadoutInputs& in);
// The athlete's sample (element track) or the playhead sample; null when missing.
[[nodiscard]] const telemetry::TelemetryPoint* athlete_sample(const ReadoutInputs& in, const layout::OverlayElement& e);
// The element's Dark Background, else the kind's entry, else on.
[[nodiscard]] bool theme_background(const ReadoutInputs& in, const layout::OverlayElement& e);
[[nodiscard]] bool bold_of(const ReadoutInputs& in, const layout::OverlayElement& e);
[[nodiscard]] bool icon_of(const ReadoutInputs& in, const layout::OverlayElement& e);

// The element's power (W) and heart rate (bpm) at the playhead as its readout shows them: the
// sample's value for the Instant window, else the average over the element's window and scope;
// none without a reading.
[[nodiscard]] std::optional<double> element_power_w(const ReadoutInputs& in, const layout::OverlayElement& e);
[[nodiscard]] std::optional<double> element_heart_rate_bpm(const ReadoutInputs& in, const layout::OverlayElement& e);

// What a single-value readout shows.
struct MetricText {
    std::string label;
    std::string value;
    std::string unit;
    drawing::Rgba colour;
    float fraction = 0.0f;
    // The texts of the readout that stands beside it as its pair, for looks that choose a form together.
    std::optional<drawing::PairedReading> pair{};
    bool operator==(const MetricText&) const = default;
};

// The reading of a single-value kind (heart rate, power, cadence, temperature, elevation, gains,
// gradients, vertical and drone speeds, angles, distances, paces, finish projection, ride
// duration, lap counter); none for kinds drawn otherwise.
[[nodiscard]] std::optional<MetricText> resolve_metric_text(const ReadoutInputs& in, const ReadoutTarget& t);

// The common tail: draws a reading with the element's context, style and flags.
void render_metric_readout(const ReadoutInputs& in, const ReadoutTarget& t, const MetricText& text);
// The least gap between the readout and the next reading of its row: in the minimal look, whose
// unlabelled readouts a reader tells apart by their gaps alone, clearly wider than the gap it sets
// between its own value and unit. 0 for the other looks, and for a reading without a unit.
[[nodiscard]] float row_reading_gap(const ReadoutInputs& in, const ReadoutTarget& t);

// ---- speed --------------------------------------------------------------------------------------
struct SpeedGaugeText {
    std::string value;
    std::string unit;
    float fraction = 0.0f;
    std::optional<std::string> secondary;
    bool operator==(const SpeedGaugeText&) const = default;
};
[[nodiscard]] SpeedGaugeText resolve_speed_gauge(const ReadoutInputs& in, const layout::OverlayElement& element);

struct AverageSpeedText {
    bool has_value = false;
    double value = 0.0;
    std::string unit;
    float fraction = 0.0f;
    double delta = 0.0;
    bool operator==(const AverageSpeedText&) const = default;
};
[[nodiscard]] AverageSpeedText resolve_average_speed(const ReadoutInputs& in, const layout::OverlayElement& element);
[[nodiscard]] AverageSpeedText resolve_section_avg_speed(const ReadoutInputs& in, const layout::OverlayElement& element);

// Full scale of a speed display in the element's unit (gauge or average tables by sport).
[[nodiscard]] double speed_full_scale(const ReadoutInputs& in, const layout::OverlayElement& element, bool gauge,
                                      std::optional<double> altitude_m);

// The total work of the snapshot the element's cumulative scope chooses (else the global one).
[[nodiscard]] std::optional<float> kilojoules_work(const ReadoutInputs& in, const layout::OverlayElement& element);

// ---- entry --------------------------------------------------------------------------------------
// Draws the element when its kind is one of the readouts here; false for other kinds.
bool render_readout(const ReadoutInputs& in, const ReadoutTarget& t);

}  // namespace corvanta::compositor::renders
