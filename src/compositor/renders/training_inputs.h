#pragma once
// What the training, motorsport and segment renders hand their widgets, resolved from the canvas
// and the element. Each resolver is pure and allocates nothing, so the preview and the export
// can ask the same question and tests can pin the answers without drawing.
#include <array>
#include <cstdint>
#include <optional>

#include "compositor/canvas/canvas_records.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/renders/readout_inputs.h"
#include "compositor/style/style_enums.h"
#include "compositor/style_records/overlay_styles.h"
#include "telemetry/point.h"
#include "telemetry/profiles/training_stress_profile.h"

namespace corvanta::compositor::overlay {
class OverlayCanvas;
}

namespace corvanta::compositor::renders {

using TrainingReading = telemetry::TrainingStressReading;

// The six training samples at the playhead (index 0 is slot 1: main series whole ride, then its
// export range; with zeros whole, export; without zeros whole, export) and the two training values.
struct TrainingSlots {
    const std::array<std::optional<TrainingReading>, 6>* samples = nullptr;
    overlay::TrainingValue first;
    overlay::TrainingValue second;

    [[nodiscard]] static TrainingSlots of(const overlay::OverlayCanvas& canvas);
    [[nodiscard]] static TrainingSlots of(const ReadoutInputs& in);
    // Slot 1..6; none when absent or out of range.
    [[nodiscard]] const TrainingReading* slot(int number) const;
};

// ExportedRange takes slot 2 when present; otherwise slot 1; otherwise none.
[[nodiscard]] const TrainingReading* main_slot_sample(const TrainingSlots& slots, style::CumulativeScope scope);

// The average-power widget's sample: the pair (3, 4) when zeros count, else (5, 6), by scope,
// falling back to the main slots. WholeRide never reads an export slot.
[[nodiscard]] const TrainingReading* average_power_sample(const TrainingSlots& slots, style::CumulativeScope scope,
                                                          bool include_zeros);
[[nodiscard]] const TrainingReading* average_power_sample(const TrainingSlots& slots, const style::OverlayStyles& styles,
                                                          const layout::OverlayElement& element);

struct PowerPair {
    float normalized_power = 0.0f;
    float average_power = 0.0f;
    bool buffering = false;  // the normalized-power sample's 30-second window is still filling
    bool operator==(const PowerPair&) const = default;
};

// The normalized-power widget's (normalized power, average power); none without data.
[[nodiscard]] std::optional<PowerPair> normalized_power_pair(const TrainingSlots& slots, style::CumulativeScope scope,
                                                             bool np_include_zeros, bool canvas_avg_include_zeros);
[[nodiscard]] std::optional<PowerPair> normalized_power_pair(const TrainingSlots& slots, const style::OverlayStyles& styles,
                                                             const layout::OverlayElement& element);

// The element's maximum, else the canvas's (each clamped to 100..1000), else a non-zero FTP, else 400.
[[nodiscard]] float normalized_power_gauge_max(const layout::OverlayElement& element, const style::OverlayStyles& styles,
                                               std::optional<std::uint16_t> ftp);

// The sample an element reads: the rider's when the element names a track (none when the map
// has none), else the current sample.
[[nodiscard]] const telemetry::TelemetryPoint* element_sample(const overlay::OverlayCanvas& canvas,
                                                              const layout::OverlayElement& element);

// The heart rate and power the zone widgets get: 0 without a sample or value.
[[nodiscard]] float heart_rate_of(const telemetry::TelemetryPoint* sample);
[[nodiscard]] float power_of(const telemetry::TelemetryPoint* sample);

// ---- motorsport ---------------------------------------------------------------------------------
struct GReading {
    float lateral = 0.0f;
    float longitudinal = 0.0f;
    bool operator==(const GReading&) const = default;
};
// Present only when both axes are present and finite.
[[nodiscard]] std::optional<GReading> g_reading(const telemetry::TelemetryPoint* sample);
// The element's maximum G, else 1.5, clamped to 1..2.
[[nodiscard]] float g_force_max_g(const layout::OverlayElement& element);
// The element's lap-list row limit capped at 20; 0 when unset.
[[nodiscard]] std::uint16_t lap_rows_limit(const layout::OverlayElement& element);
// Seconds a completed lap stays on the sector list: the element's, else 5, clamped to 0..10.
[[nodiscard]] float sector_hold_seconds(const layout::OverlayElement& element);
// The splits look: a Splits override, a Metric override mapped (looks without a splits twin
// become minimal), else the canvas's.
[[nodiscard]] style::SplitsStyle splits_style_of(const layout::OverlayElement& element, style::SplitsStyle canvas_style);

}  // namespace corvanta::compositor::renders
