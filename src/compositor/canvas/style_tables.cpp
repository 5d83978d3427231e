/*
 * Ties overlay kinds to the layout-wide look that draws them, and converts between the metric,
 * splits and segment theme families of looks. The 24-field group and the per-kind lookup name the
 * same members of OverlayStyles through member pointers, so a theme can write all of them while
 * resolution reads one. Splits stays outside both and crosses over through the two conversion
 * functions. The functions hold no state of their own beyond one constant table; what they change
 * is the OverlayStyles passed in.
 */
#include "compositor/canvas/style_tables.h"

namespace corvanta::compositor::overlay {

using style::MetricStyle;
using style::OverlayStyles;
using K = layout::OverlayType;

// Keep the array size equal to the number of entries: a shorter list still compiles and leaves
// null member pointers, and writing through one is undefined. Each field returned by
// metric_field_of is also listed here, so a theme reaches whatever a kind can read.
const std::array<MetricField, 24>& metric_group_fields() {
    static const std::array<MetricField, 24> fields = {
        &OverlayStyles::hr_style,
        &OverlayStyles::power_style,
        &OverlayStyles::cadence_style,
        &OverlayStyles::elevation_style,
        &OverlayStyles::gradient_style,
        &OverlayStyles::temperature_style,
        &OverlayStyles::distance_left_style,
        &OverlayStyles::power_zone_style,
        &OverlayStyles::hr_zone_style,
        &OverlayStyles::elevation_summary_style,
        &OverlayStyles::finish_projection_style,
        &OverlayStyles::pace_vs_target_style,
        &OverlayStyles::normalized_power_style,
        &OverlayStyles::average_power_style,
        &OverlayStyles::variability_index_style,
        &OverlayStyles::kilojoules_style,
        &OverlayStyles::power_to_weight_style,
        &OverlayStyles::training_stress_style,
        &OverlayStyles::wbal_style,
        &OverlayStyles::time_in_zones_style,
        &OverlayStyles::pace_style,
        &OverlayStyles::gap_style,
        &OverlayStyles::clock_style,
        &OverlayStyles::ride_duration_style,
    };
    return fields;
}

void set_metric_group(OverlayStyles& s, MetricStyle value) {
    for (MetricField f : metric_group_fields()) s.*f = value;
}

// Several kinds share one field, so changing the look of one moves the others: a look set for
// FlightAltitude is also the look of Elevation. With no field, resolve_element_style falls back to
// Modern and the unsynchronised set_metric_style stores nothing.
std::optional<MetricField> metric_field_of(layout::OverlayType kind) {
    switch (kind) {
        case K::HeartRate: return &OverlayStyles::hr_style;
        case K::Power: return &OverlayStyles::power_style;
        case K::Cadence: return &OverlayStyles::cadence_style;
        case K::Elevation:
        case K::FlightAltitude: return &OverlayStyles::elevation_style;
        case K::Gradient:
        case K::SectionAvgGrade: return &OverlayStyles::gradient_style;
        case K::Temperature: return &OverlayStyles::temperature_style;
        case K::DistanceLeft:
        case K::DistanceHome: return &OverlayStyles::distance_left_style;
        case K::PowerZones: return &OverlayStyles::power_zone_style;
        case K::HeartRateZone: return &OverlayStyles::hr_zone_style;
        case K::ElevationGain:
        case K::ElevationGainLoss:
        case K::VerticalSpeed: return &OverlayStyles::elevation_summary_style;
        case K::FinishProjection: return &OverlayStyles::finish_projection_style;
        case K::PaceVsTarget: return &OverlayStyles::pace_vs_target_style;
        case K::NormalizedPower: return &OverlayStyles::normalized_power_style;
        case K::AveragePower: return &OverlayStyles::average_power_style;
        case K::VariabilityIndex: return &OverlayStyles::variability_index_style;
        case K::Kilojoules: return &OverlayStyles::kilojoules_style;
        case K::PowerToWeight: return &OverlayStyles::power_to_weight_style;
        case K::TrainingStress: return &OverlayStyles::training_stress_style;
        case K::WbalGauge: return &OverlayStyles::wbal_style;
        case K::TimeInZones: return &OverlayStyles::time_in_zones_style;
        case K::Pace:
        case K::AveragePace: return &OverlayStyles::pace_style;
        case K::GradeAdjustedPace: return &OverlayStyles::gap_style;
        case K::Clock: return &OverlayStyles::clock_style;
        case K::RideDuration: return &OverlayStyles::ride_duration_style;
        default: return std::nullopt;
    }
}

// ThreeDDigital has no metric counterpart, so this direction loses information: converting its
// result back gives Minimal.
MetricStyle splits_as_metric(style::SplitsStyle s) {
    switch (s) {
        case style::SplitsStyle::Modern: return MetricStyle::Modern;
        case style::SplitsStyle::GradientRing: return MetricStyle::GradientRing;
        case style::SplitsStyle::SegmentedLed: return MetricStyle::SegmentedLed;
        case style::SplitsStyle::Cyberpunk: return MetricStyle::Cyberpunk;
        case style::SplitsStyle::Minimal:
        case style::SplitsStyle::ThreeDDigital: return MetricStyle::Minimal;
    }
    // Reached only by a value outside the enumerators above; the switch has no default, which lets
    // a compiler warn when a new splits look is not handled.
    return MetricStyle::Modern;
}

// The cast is valid only while both enumerations agree on positions 0 to 3. So 3 stays 3, while 4,
// 7 or an out-of-range 200 all give Minimal.
style::SplitsStyle metric_as_splits(std::uint8_t metric) {
    return metric <= 3 ? static_cast<style::SplitsStyle>(metric) : style::SplitsStyle::Minimal;
}

// Moves fewer looks than a theme does: ten fields of the metric group, among them temperature,
// pace and clock, keep their value, as do splits, the heart-rate graph and the compass.
void apply_segment_sync_row(OverlayStyles& s, segment_overlay::ThemeType type) {
    using segment_overlay::ThemeType;
    // The fourteen metric looks that follow the segment theme type.
    static constexpr MetricField kFollowers[] = {
        &OverlayStyles::hr_style,
        &OverlayStyles::power_style,
        &OverlayStyles::cadence_style,
        &OverlayStyles::elevation_style,
        &OverlayStyles::gradient_style,
        &OverlayStyles::distance_left_style,
        &OverlayStyles::power_zone_style,
        &OverlayStyles::normalized_power_style,
        &OverlayStyles::average_power_style,
        &OverlayStyles::variability_index_style,
        &OverlayStyles::kilojoules_style,
        &OverlayStyles::power_to_weight_style,
        &OverlayStyles::training_stress_style,
        &OverlayStyles::wbal_style,
    };
    // Handled apart and left early, because the numeric casts below hold for the first five types
    // alone. Only the speedometer and the elevation graph get a pixel look; the rest fall back to
    // Modern.
    if (type == ThemeType::RetroPixel) {
        s.speedometer_style = style::SpeedometerStyle::PixelGlow;
        for (MetricField f : kFollowers) s.*f = MetricStyle::Modern;
        s.elevation_graph_style = style::ElevationGraphStyle::RetroPixel;
        s.power_graph_style = style::PowerGraphStyle::Modern;
        s.minimap_style = style::MiniMapStyle::Modern;
        return;
    }
    // The first five types take the variant at the same position in every enumeration.
    const auto n = static_cast<std::uint8_t>(type);
    // The number goes into five different enumerations unchecked, so type 2 selects look 2 in
    // each. A new theme type needs a branch of its own above unless every one of these
    // enumerations has a match at its position.
    s.speedometer_style = static_cast<style::SpeedometerStyle>(n);
    for (MetricField f : kFollowers) s.*f = static_cast<MetricStyle>(n);
    s.elevation_graph_style = static_cast<style::ElevationGraphStyle>(n);
    s.power_graph_style = static_cast<style::PowerGraphStyle>(n);
    s.minimap_style = static_cast<style::MiniMapStyle>(n);
}

}  // namespace corvanta::compositor::overlay
