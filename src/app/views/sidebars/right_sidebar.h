#pragma once
// The editor's right column: the inspector of the current selection, with the speed source and
// athlete choices above an overlay's inspector; or a 44-px strip while collapsed.
#include <string>
#include <vector>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views {

// What the column shows, in the order the selection is tested.
enum class InspectorChoice : std::uint8_t {
    AnimationClip,
    MultipleClips,
    VideoClip,
    TelemetryClip,
    Overlay,
    Presets,
    AllOverlays,
    NoSelection
};
[[nodiscard]] InspectorChoice inspector_choice(const EditorViewState& editor);

struct SpeedSourceOption {
    std::string label;  // "GPS · ride.gpx", "Wheel sensor · bike.fit"
    TelemetryTrackId track_id;
    bool operator==(const SpeedSourceOption&) const = default;
};
// The speed-capable tracks of the active track's rider, enabled ones and the active track itself.
[[nodiscard]] std::vector<SpeedSourceOption> speed_source_options(const telemetry::TrackManager& tracks);
// Tracks that can stand for an athlete: from a telemetry file or Strava, never from a video.
[[nodiscard]] std::vector<const telemetry::TelemetryTrackEntry*> athlete_tracks(const telemetry::TrackManager& tracks);

ui::Element right_sidebar(const AppState& state);
// The open column around an inspector's content, `width` wide: its title, and the content in a
// panel that scrolls (`scroll_id` keeps its offset) and shows what fits inside its edges.
ui::Element inspector_column(ui::Element content, std::string scroll_id, float width);

}  // namespace corvanta::app::views
