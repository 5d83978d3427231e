#pragma once
// The heart-rate graph element and the five heart-rate zones the graph and the zone widgets share.
#include <array>
#include <optional>
#include <cstdint>
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/style/style_enums.h"
#include "telemetry/point.h"
#include "telemetry/sparkline.h"

namespace corvanta::compositor::drawing::hr_graph {

struct HeartRateZone {
    std::uint8_t number;
    std::string_view name;
    Rgba colour;
};
// By share of the maximum heart rate: below 60, 70, 80, 90 %, then 90 % and above.
inline constexpr std::array<HeartRateZone, 5> HEART_RATE_ZONES{{
    {1, "Recovery", {0.45f, 0.55f, 0.70f, 1.0f}},
    {2, "Endurance", {0.20f, 0.50f, 0.95f, 1.0f}},
    {3, "Tempo", {0.20f, 0.80f, 0.40f, 1.0f}},
    {4, "Threshold", {0.95f, 0.70f, 0.15f, 1.0f}},
    {5, "VO2max", {1.00f, 0.25f, 0.25f, 1.0f}},
}};
// Index 0..4 of a share of the maximum heart rate in percent.
[[nodiscard]] std::size_t zone_for_share(float share);
// The zone of a heart rate at a maximum (not 0), and the share in percent.
[[nodiscard]] const HeartRateZone& zone_of(double bpm, std::uint8_t max_hr);
[[nodiscard]] double share_of(double bpm, std::uint8_t max_hr);
// The series' maximum heart rate when zones colour the graph (present and not 0).
[[nodiscard]] std::optional<std::uint8_t> max_hr_of(const telemetry::HeartRateSparkline& series);

struct HrGraphArgs {
    RectF rect;
    const telemetry::HeartRateSparkline* series = nullptr;
    float progress = 0.0f;
    const telemetry::TelemetryPoint* sample = nullptr;
    float opacity = 1.0f;
    style::HrGraphStyle style = style::HrGraphStyle::Modern;
    const ElementStyleContext* context = nullptr;
    bool dark_background = true;
    bool show_bpm = true;
    style::HrGraphBpmPosition bpm_position = style::HrGraphBpmPosition::OnMarker;
    bool show_zone = true;
};

void draw_hr_graph(DrawTarget& frame, const HrGraphArgs& args);
// No cyan column at progress 1: the playhead column is then index 40, past the last one.
void draw_hr_graph_segmented_led(DrawTarget& frame, const HrGraphArgs& args);
void draw_hr_graph_cyberpunk(DrawTarget& frame, const HrGraphArgs& args);
namespace modern {
void draw_modern(DrawTarget& frame, const HrGraphArgs& args);
}
namespace gradient {
void draw_gradient_fill(DrawTarget& frame, const HrGraphArgs& args);
}

}  // namespace corvanta::compositor::drawing::hr_graph
