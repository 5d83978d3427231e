#pragma once
// The style settings every overlay of a layout shares (the "styles" of a project's overlay section
// and of a layout preset). Member initializers are the defaults of a fresh project; in a file,
// nine keys are required and every other missing key takes its initializer.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "compositor/layout/overlay_type.h"
#include "compositor/style/style_enums.h"
#include "compositor/style_records/snap_config.h"
#include "compositor/style_records/text_style_records.h"
#include "core/json/record.h"
#include "telemetry/vocabulary.h"

namespace corvanta::compositor::style {

struct OverlayStyles {
    SpeedometerStyle speedometer_style = SpeedometerStyle::Modern;
    CompassStyle compass_style = CompassStyle::Modern;
    MetricStyle hr_style = MetricStyle::Modern;
    telemetry::DisplayAveragingWindow heart_rate_display_average_window = telemetry::DisplayAveragingWindow::Instant;
    telemetry::DisplayAveragingScope heart_rate_display_average_scope = telemetry::DisplayAveragingScope::FullRide;
    MetricStyle power_style = MetricStyle::Modern;
    telemetry::DisplayAveragingWindow power_display_average_window = telemetry::DisplayAveragingWindow::Instant;
    telemetry::DisplayAveragingScope power_display_average_scope = telemetry::DisplayAveragingScope::FullRide;
    MetricStyle cadence_style = MetricStyle::Modern;
    MetricStyle elevation_style = MetricStyle::Modern;
    MetricStyle gradient_style = MetricStyle::Modern;
    MetricStyle temperature_style = MetricStyle::Modern;
    bool sync_metric_styles = true;
    ElevationGraphStyle elevation_graph_style = ElevationGraphStyle::Modern;
    float elevation_scale = 1.0f;
    ElevationViewRange elevation_view_range = ElevationViewRange::FullRide;
    PowerGraphStyle power_graph_style = PowerGraphStyle::Modern;
    bool show_power_graph_watts = true;
    PowerGraphWattsPosition power_graph_watts_position = PowerGraphWattsPosition::OnMarker;
    bool show_power_graph_zone = true;
    HrGraphStyle hr_graph_style = HrGraphStyle::Modern;
    bool show_hr_graph_bpm = true;
    HrGraphBpmPosition hr_graph_bpm_position = HrGraphBpmPosition::OnMarker;
    bool show_hr_graph_zone = true;
    MiniMapStyle minimap_style = MiniMapStyle::Modern;
    SnapConfig snap_config;
    MetricStyle clock_style = MetricStyle::Modern;
    bool use_24h_clock = true;
    bool distance_show_remaining = true;
    bool duration_show_remaining = false;
    bool duration_show_millis = false;
    bool speed_show_decimal = false;
    bool speed_show_dual_units = false;
    std::optional<double> speed_gauge_max_mps;
    bool overlay_bold_labels = false;
    bool overlay_icon_labels = false;
    std::optional<std::string> custom_font_family;
    std::optional<std::uint16_t> custom_font_weight;
    bool avg_speed_show_bar = true;
    bool avg_speed_show_delta = true;
    CumulativeScope average_speed_scope = CumulativeScope::ExportedRange;
    SectionWindowUnit section_window_unit = SectionWindowUnit::Auto;
    std::optional<std::string> accent_color;
    std::optional<std::string> custom_accent_color;
    std::optional<std::string> gradient_accent_color;
    std::optional<std::string> custom_gradient_accent_color;
    float minimap_rotation = 0.0f;
    bool minimap_trim_to_clip = true;
    std::int8_t tilemap_zoom_offset = 0;
    float tilemap_marker_scale = 0.35f;
    float tilemap_opacity = 1.0f;
    std::optional<std::string> minimap_dot_color;
    float minimap_dot_scale = 1.0f;
    bool minimap_show_trail = true;
    std::optional<std::string> minimap_base_color;
    std::optional<std::string> minimap_progress_color;
    MiniMapRouteWidth minimap_route_width = MiniMapRouteWidth::Medium;
    std::uint16_t max_power_display = 1400;
    TileMapStyle tilemap_style = TileMapStyle::Streets;
    MetricStyle power_zone_style = MetricStyle::Modern;
    MetricStyle hr_zone_style = MetricStyle::Modern;
    MetricStyle elevation_summary_style = MetricStyle::Modern;
    MetricStyle finish_projection_style = MetricStyle::Modern;
    MetricStyle pace_vs_target_style = MetricStyle::Modern;
    MetricStyle normalized_power_style = MetricStyle::Modern;
    std::optional<std::uint16_t> normalized_power_gauge_max;
    bool show_np_average = true;
    bool normalized_power_include_zeros = false;
    MetricStyle average_power_style = MetricStyle::Modern;
    bool average_power_include_zeros = true;
    CumulativeScope average_power_scope = CumulativeScope::ExportedRange;
    CumulativeScope normalized_power_scope = CumulativeScope::ExportedRange;
    CumulativeScope tss_scope = CumulativeScope::ExportedRange;
    CumulativeScope kilojoules_scope = CumulativeScope::ExportedRange;
    CumulativeScope variability_index_scope = CumulativeScope::ExportedRange;
    MetricStyle variability_index_style = MetricStyle::Modern;
    MetricStyle kilojoules_style = MetricStyle::Modern;
    MetricStyle power_to_weight_style = MetricStyle::Modern;
    MetricStyle training_stress_style = MetricStyle::Modern;
    bool show_if_bar = true;
    MetricStyle wbal_style = MetricStyle::Modern;
    MetricStyle time_in_zones_style = MetricStyle::Modern;
    MetricStyle distance_left_style = MetricStyle::Modern;
    MetricStyle ride_duration_style = MetricStyle::Modern;
    MetricStyle pace_style = MetricStyle::Modern;
    SplitsStyle splits_style = SplitsStyle::Modern;
    MetricStyle gap_style = MetricStyle::Modern;
    std::map<layout::OverlayType, bool> theme_bg_visible;
    std::map<layout::OverlayType, std::string> overlay_gradient_accent_overrides;
    std::map<layout::OverlayType, std::string> cyberpunk_palette_overrides;
    minimal_text::MinimalTextTheme minimal_text;
    minimal_text::MinimalElevationGraphStyle minimal_elevation_graph;

    bool operator==(const OverlayStyles&) const = default;
};
// Written in table order: the four optional numbers and texts only when set, "minimal_text" only
// when it differs from the default theme, "minimal_elevation_graph" only when one member is set,
// the colour texts as null when unset; "gradient_bg_visible" reads as "theme_bg_visible".
const json::RecordSpec<OverlayStyles>& record_spec(const OverlayStyles*);

// Whether a layout in these styles raises its texts to the narrow files' least size on a square
// file 540 to 720 wide, as on a 540 x 960 one. Only the looks whose elements all keep apart and
// read there, raised, do; the others stay in proportion to the frame. The look is the one its
// speed gauge names (each overlay theme sets its own).
[[nodiscard]] bool raised_on_small_square_file(const OverlayStyles& styles);

}  // namespace corvanta::compositor::style
