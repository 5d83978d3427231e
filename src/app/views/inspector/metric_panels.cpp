/*
 * Looks up the panel entry of a kind in the kind table and calls the builder that belongs to it.
 * Entries that share a builder also pass the kind, so that the builder can tell them apart. An
 * empty result is not an error but the sign for the caller to try the next group of panels.
 */
#include "app/views/inspector/metric_panels.h"

#include "app/views/inspector/power_panels.h"
#include "app/views/inspector/readout_panels.h"
#include "app/views/inspector/speed_panels.h"

namespace corvanta::app::views::inspector {

std::optional<ui::Element> metric_kind_panel(const AppState& state, OverlayType kind) {
    using P = Panel;
    switch (kind_info(kind).panel) {
        case P::SpeedGauge: return speed_gauge_panel(state);
        case P::AvgSpeed: return avg_speed_panel(state, kind);
        case P::HeartRate:
        case P::HeartRateZone:
        case P::Cadence: return heart_rate_family_panel(state, kind);
        case P::Power: return power_panel(state);
        case P::PowerZone: return power_zone_panel(state);
        case P::NormalizedPower: return normalized_power_panel(state);
        case P::AvgPower:
        case P::VariabilityIndex:
        case P::Kilojoules: return power_summary_panel(state, kind);
        case P::Wbal: return wbal_panel(state);
        case P::PowerToWeight: return power_to_weight_panel(state);
        case P::Tss: return tss_panel(state);
        case P::TimeInZones: return time_in_zones_panel(state);
        case P::Temperature:
        case P::Elevation:
        case P::Grade:
        case P::Distance:
        case P::Timer: return readout_panel(state, kind);
        case P::FinishProjection:
        case P::PaceVsTarget: return race_goal_panel(state, kind);
        case P::Pace:
        case P::AvgPace:
        case P::GradeAdjustedPace: return pace_panel(state, kind);
        case P::Clock: return clock_panel(state);
        // With nothing returned here, overlay_inspector goes on to own_panel. An entry that
        // neither switch lists ends up with the plain head and tail.
        default: return std::nullopt;
    }
}

}  // namespace corvanta::app::views::inspector
