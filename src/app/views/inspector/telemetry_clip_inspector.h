#pragma once
// The inspector of the telemetry clip: the recording's source, its export, the ride summary,
// the drift correction of the selected track, the channels and a Strava activity's segments.
#include <string>
#include <vector>

#include "app/state/app_state.h"
#include "telemetry/track.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

ui::Element telemetry_clip_inspector(const AppState& state);

struct SummaryRow {
    std::string_view label;
    std::string value;
};
// The RIDE SUMMARY rows the summary has figures for, in order, in the unit system.
[[nodiscard]] std::vector<SummaryRow> ride_summary_rows(const telemetry::TrackSummary& summary, bool imperial);

}  // namespace corvanta::app::views::inspector
