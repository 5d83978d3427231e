#pragma once
#include <chrono>
// Boot: the AppState the editor starts with.
#include <optional>
#include <string_view>

#include "app/state/app_state.h"

namespace corvanta::app {
struct InspectorSectionSets;
}  // namespace corvanta::app

namespace corvanta::app::state {

// Six hexadecimal digits, optionally after "#": (rr/255, gg/255, bb/255, 1.0). Anything else: none.
std::optional<Color> parse_hex_color(std::string_view text);

InspectorSectionSets default_inspector_section_sets();

}  // namespace corvanta::app::state

namespace corvanta::app::state::defaults {

// Builds the state from the preferences file (defaults when it cannot be read). `crashed` is the
// flag taken from the previous run's crash marker.
AppState build_initial_state(bool crashed);

// The document of a new project, as the editor starts with it: no clips, rides or overlays of its
// own, and the built-in segment theme (the overlay settings are fresh_overlay_settings').
Document fresh_document();

// The document replaced by a fresh one whose timeline is the old timeline object, emptied in place
// (its clip and group counters start over).
void renew_document(Document& document);

// The overlay settings of a new project: the No Telemetry layout with the units, rider values and
// accent colours of the preferences.
compositor::layout::OverlaySettings fresh_overlay_settings(const preferences::AppPreferences& prefs);

// Connected with the saved tokens (the current UTC month shown, page 1), else Disconnected.
void apply_saved_strava_tokens(StravaSessionState& strava, std::optional<::corvanta::strava::TokenResponse> tokens,
                               std::chrono::system_clock::time_point now);

// The same with the preferences already loaded (tests, and the steps after loading).
AppState build_initial_state_from(preferences::AppPreferences prefs, bool crashed);

}  // namespace corvanta::app::state::defaults

namespace corvanta::app {

// Starts the "editor" tour unless it was completed.
void start_editor_tour(EditorViewState& editor);

}  // namespace corvanta::app
