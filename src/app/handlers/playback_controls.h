#pragma once
// Playback of the preview: play/pause, seeks, clip transitions, the player-clocked tick and the
// telemetry that the overlays show at a timeline position.
#include <optional>
#include <string>

#include "app/state/app_state.h"
#include "app/steps/timecode.h"
#include "app/task.h"

namespace corvanta::app::handlers::playback::controls {

void toggle_playback(AppState& state);
// The media time a seek of `clip` to a timeline position goes to: the start of the frame that
// shows at that position.
[[nodiscard]] double media_time_at(const corvanta::timeline::Clip& clip, double position);
// Whether two timeline positions show the same frame of the active clip; false without one.
[[nodiscard]] bool same_picture(const Document& document, double a, double b);
// Moves the active player to the frame shown at a timeline position; the player's error text.
std::optional<std::string> seek_active_clip(PlaybackSession& playback, const Document& document, double position, bool pause,
                                            bool coarse);
void advance_to_next_clip(AppState& state);
// One tick of the player clock; always the empty task.
Task playback_tick(AppState& state);
// One overlay refresh at a timeline position.
void refresh_playhead_state(AppState& state, double position);
// Completes the seek in flight once the player has arrived there, which lets the latest scrub
// position go next. False while the player has not even started it (it still reports 0).
bool settle_arrived_seek(AppState& state);
// Gives the open players (the active clip's and the one opened ahead) their clips' mirroring.
void mirror_open_players(PlaybackSession& playback, const Document& document);
// After the timeline was replaced (undo, redo): players whose clip is gone or now names another
// file close, the clip under the playhead opens where it was missing, playing if playback was,
// and both players get their clips' mirroring.
void reconcile_open_players(AppState& state);

// Seconds after which the active clip hands over to the next: 1.5 frames + 5 ms, in 20..80 ms.
[[nodiscard]] double end_of_clip_threshold(double fps);
inline constexpr auto kOverlayRefreshInterval = std::chrono::milliseconds(66);

}  // namespace corvanta::app::handlers::playback::controls

namespace corvanta::app::handlers::playback::telemetry {

[[nodiscard]] double telemetry_time_at(const Document& document, double position);
[[nodiscard]] std::optional<corvanta::telemetry::TelemetryPoint> telemetry_sample_at(const Document& document, double position);

}  // namespace corvanta::app::handlers::playback::telemetry

namespace corvanta::app::handlers::overlay {

// The one way a clip's preview player opens: paused, with the clip's rotation and mirroring and
// the preview's decoding choice. A failure is logged and counted as a decode error.
[[nodiscard]] std::optional<VideoPlayer> open_clip_player(AppState& state, const corvanta::timeline::Clip& clip);

// Makes the clip under the playhead the active clip, switching the preview player to it.
void select_clip_at_playhead(AppState& state);
// The clip right after the active one; none without an active clip or when it is the last.
[[nodiscard]] std::optional<corvanta::timeline::ClipId> clip_after_active(const Document& document);
// Opens the clip after the active one ahead of time, paused at its in-point, so that crossing into
// it swaps players instead of opening a file. Failures leave the slot as it was.
void preload_next_clip_player(AppState& state);

}  // namespace corvanta::app::handlers::overlay
