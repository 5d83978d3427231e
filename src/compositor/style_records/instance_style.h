/*
 * Collects the per-element overrides in one flat struct of optionals, so an empty member means no
 * override and any held value, even false, 0 or Off, counts as set. The defaulted comparison
 * covers all members, and is_empty uses it against a fresh instance. record_spec gives the JSON
 * code the description by which the struct is read and written. Nothing here checks ranges or how
 * settings relate to each other.
 */
#pragma once
// An element's own style settings: 113 optional settings, each overriding the layout-wide one of
// the same role (or the widget's default) for that element alone. Only set keys are written;
// nothing set is written as {}.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compositor/style/style_enums.h"
#include "compositor/style_records/angular_side_gauge.h"
#include "compositor/style_records/text_style_records.h"
#include "core/json/record.h"
#include "telemetry/track_id.h"
#include "telemetry/vocabulary.h"

namespace corvanta::compositor::style {

// A new setting should be an optional with no initializer; one that started out set would be part
// of the blank instance too, and is_empty would report true for it.
struct InstanceStyle {
    std::optional<SpeedUnit> speed_unit;
    // An empty list that is set differs from no list: the first is an override with no columns,
    // the second is no override.
    std::optional<std::vector<telemetry::RiderBoardColumn>> rider_board_columns;
    std::optional<UnitSystem> rider_board_unit_system;
    // Holds 0 to 255, and 0 is a real choice of no decimals, distinct from unset.
    std::optional<std::uint8_t> rider_board_decimals;
    std::optional<std::vector<telemetry::RiderBoardColumn>> stat_card_columns;
    std::optional<UnitSystem> stat_card_unit_system;
    std::optional<std::uint8_t> stat_card_decimals;
    std::optional<SpeedometerStyle> speedometer_style;
    // One setting as a whole: a config left at its defaults still counts as set once it is stored
    // here, so is_empty then returns false.
    std::optional<AngularSideGaugeConfig> angular_side_gauge;
    // Setting Off overrides with Off; clear the optional to drop the override.
    std::optional<VoxelLuxeAmount> voxel_luxe_readability;
    std::optional<VoxelLuxeAmount> voxel_luxe_reflection;
    // Colours in this struct are kept as text and are not parsed or checked here.
    std::optional<std::string> voxel_luxe_number_color;
    std::optional<std::string> voxel_luxe_label_color;
    std::optional<std::string> voxel_luxe_side_color;
    std::optional<std::string> voxel_luxe_rim_color;
    std::optional<std::string> voxel_luxe_elevation_label_color;
    std::optional<bool> voxel_luxe_flame_enabled;
    std::optional<std::uint32_t> voxel_luxe_flame_peak_value;
    std::optional<std::string> voxel_luxe_flame_color;
    std::optional<bool> voxel_luxe_wind_enabled;
    std::optional<std::uint32_t> voxel_luxe_wind_peak_value;
    std::optional<std::string> voxel_luxe_wind_color;
    std::optional<bool> voxel_luxe_stars_enabled;
    // Stars and pixel fire have a minimum beside the peak, while flame and wind have a peak alone.
    // The two are set independently, so a minimum above the peak can be stored.
    std::optional<std::uint32_t> voxel_luxe_stars_min_value;
    std::optional<std::uint32_t> voxel_luxe_stars_peak_value;
    std::optional<std::string> voxel_luxe_stars_color;
    std::optional<PixelAnimationAmount> voxel_luxe_pixel_animations;
    std::optional<bool> voxel_luxe_pixel_fire_enabled;
    std::optional<std::uint32_t> voxel_luxe_pixel_fire_min_value;
    std::optional<std::uint32_t> voxel_luxe_pixel_fire_peak_value;
    std::optional<std::string> voxel_luxe_pixel_fire_color;
    std::optional<PixelFontChoice> voxel_luxe_pixel_font;
    std::optional<std::string> voxel_luxe_inner_color;
    std::optional<bool> segment_panel_animations;
    std::optional<bool> three_digital_splits_show_panel;
    std::optional<std::string> three_digital_splits_panel_color;
    // A plain float with no clamping at this level, so values outside 0 to 1 can be held.
    std::optional<float> three_digital_splits_panel_opacity;
    std::optional<std::string> three_digital_splits_title_color;
    std::optional<std::string> three_digital_splits_row_label_color;
    std::optional<std::string> three_digital_splits_row_time_color;
    std::optional<std::string> three_digital_splits_divider_color;
    std::optional<std::string> three_digital_splits_active_row_color;
    std::optional<std::string> accent_color;
    std::optional<std::string> gradient_accent_color;
    std::optional<std::string> cyberpunk_palette;
    std::optional<bool> theme_bg_visible;
    std::optional<bool> show_decimal;
    std::optional<bool> show_dual_units;
    std::optional<minimal_text::MinimalTextOverlayStyle> minimal_text;
    // Window and scope are separate optionals, so one can be overridden while the other is left
    // unset; heart rate has its own pair.
    std::optional<telemetry::DisplayAveragingWindow> power_display_average_window;
    std::optional<telemetry::DisplayAveragingScope> power_display_average_scope;
    std::optional<telemetry::DisplayAveragingWindow> heart_rate_display_average_window;
    std::optional<telemetry::DisplayAveragingScope> heart_rate_display_average_scope;
    // Sixteen bits unsigned, so the largest gauge maximum that fits is 65535.
    std::optional<std::uint16_t> power_gauge_max;
    std::optional<std::uint16_t> normalized_power_gauge_max;
    // Metres per second whatever speed_unit says: a gauge ending at 100 km/h is held as about
    // 27.78.
    std::optional<double> speed_gauge_max_mps;
    std::optional<bool> avg_speed_show_bar;
    std::optional<bool> avg_speed_show_delta;
    // Each cumulative metric has its own scope, so average speed may cover the whole ride while
    // average power covers the exported range.
    std::optional<CumulativeScope> average_speed_scope;
    std::optional<CumulativeScope> average_power_scope;
    // Unset and false differ: false is an explicit request to leave zeros out.
    std::optional<bool> average_power_include_zeros;
    std::optional<CumulativeScope> normalized_power_scope;
    std::optional<bool> normalized_power_include_zeros;
    std::optional<bool> show_np_average;
    std::optional<CumulativeScope> tss_scope;
    std::optional<bool> show_if_bar;
    std::optional<CumulativeScope> kilojoules_scope;
    std::optional<CumulativeScope> variability_index_scope;
    std::optional<ElevationGraphStyle> elevation_graph_style;
    std::optional<float> elevation_scale;
    // Independent of elevation_trim_to_clip, so both can be set on one element.
    std::optional<ElevationViewRange> elevation_view_range;
    std::optional<bool> elevation_trim_to_clip;
    std::optional<PowerGraphStyle> power_graph_style;
    std::optional<bool> show_power_graph_watts;
    std::optional<PowerGraphWattsPosition> power_graph_watts_position;
    std::optional<bool> show_power_graph_zone;
    std::optional<HrGraphStyle> hr_graph_style;
    std::optional<bool> show_hr_graph_bpm;
    std::optional<HrGraphBpmPosition> hr_graph_bpm_position;
    std::optional<bool> show_hr_graph_zone;
    std::optional<GForceStyle> g_force_style;
    std::optional<float> g_force_max_g;
    std::optional<bool> lean_angle_show_max;
    std::optional<LeanAngleStyle> lean_angle_style;
    // Zero fits and counts as set; this struct gives it no special meaning.
    std::optional<std::uint16_t> lap_times_max_rows;
    std::optional<bool> lap_times_show_current_row_highlight;
    std::optional<MotorsportPanelStyle> motorsport_panel_style;
    std::optional<SectorReference> sector_reference;
    std::optional<bool> show_sector_delta;
    // Held in seconds, with fractions allowed.
    std::optional<float> sector_lap_complete_hold_secs;
    std::optional<MiniMapStyle> minimap_style;
    std::optional<float> minimap_rotation;
    std::optional<bool> minimap_trim_to_clip;
    std::optional<std::string> minimap_dot_color;
    std::optional<float> minimap_dot_scale;
    std::optional<bool> minimap_show_trail;
    std::optional<std::string> minimap_base_color;
    std::optional<std::string> minimap_progress_color;
    // Shares its type with speed_graph_line_width below, but the two are separate settings and
    // neither follows the other.
    std::optional<MiniMapRouteWidth> minimap_route_width;
    std::optional<TileMapStyle> tilemap_style;
    // Signed, from -128 to 127, so the zoom can be shifted either way; a set 0 still counts as an
    // override.
    std::optional<std::int8_t> tilemap_zoom_offset;
    std::optional<float> tilemap_marker_scale;
    std::optional<float> tilemap_opacity;
    std::optional<bool> tilemap_show_track;
    std::optional<bool> use_24h_clock;
    std::optional<bool> distance_show_remaining;
    // One of three unit systems here, beside those for the rider board and the stat card; setting
    // one leaves the others alone.
    std::optional<UnitSystem> distance_unit_system;
    std::optional<bool> duration_show_remaining;
    std::optional<bool> duration_show_millis;
    std::optional<std::string> speed_graph_line_color;
    std::optional<std::string> speed_graph_dot_color;
    std::optional<MiniMapRouteWidth> speed_graph_line_width;
    std::optional<telemetry::TelemetryTrackId> telemetry_track_id;

    // True when no setting is set; the element writer then leaves "style" out.
    [[nodiscard]] bool is_empty() const { return *this == InstanceStyle{}; }
    // Being defaulted, it takes in new members by itself, which keeps is_empty correct as settings
    // are added. Each member type must therefore be comparable with ==.
    bool operator==(const InstanceStyle&) const = default;
};
// The pointer only selects the overload. A member added above also needs an entry in this spec,
// since the comparison picks it up automatically but the JSON keys are listed by hand.
const json::RecordSpec<InstanceStyle>& record_spec(const InstanceStyle*);

}  // namespace corvanta::compositor::style
