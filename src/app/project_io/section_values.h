#pragma once
// The project document carries its overlay, Strava and segment-overlay sections as JSON values;
// these are the only places that turn them into records and back.
#include <optional>

#include "compositor/overlay_records/project_overlay.h"
#include "compositor/style_records/segment_overlay_settings.h"
#include "core/json/value.h"
#include "strava/project_strava.h"

namespace corvanta::app::project_io::sections {

// A section that does not read as its record gives none (the loader already checked it).
[[nodiscard]] std::optional<project::overlay::ProjectOverlay> overlay_from_value(const json::Value& v);
[[nodiscard]] json::Value overlay_to_value(const project::overlay::ProjectOverlay& overlay);

[[nodiscard]] std::optional<strava::ProjectStrava> strava_from_value(const json::Value& v);
[[nodiscard]] json::Value strava_to_value(const strava::ProjectStrava& section);

[[nodiscard]] std::optional<compositor::segment_overlay::ProjectSegmentOverlay> segment_overlay_from_value(
    const json::Value& v);
[[nodiscard]] json::Value segment_overlay_to_value(const compositor::segment_overlay::ProjectSegmentOverlay& section);

}  // namespace corvanta::app::project_io::sections
