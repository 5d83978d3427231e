/*
 * Each setter stores its preference, updates any document or editor state that depends on it, then
 * saves, so closing has nothing to commit.
 */
#pragma once
// Handlers of the settings modal; each saves the preferences itself.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::settings {

void close_settings_modal(EditorViewState& editor);
// Also written through the undo history, so undoing another edit keeps these units.
void set_unit_system(AppState& state, corvanta::project::DisplayUnitSystem units);
void set_playhead_centiseconds(AppState& state, bool on);
void set_camera_keyframes(AppState& state, bool on);
void set_auto_sync_on_import(AppState& state, bool on);
void set_strava_segments_on_import(AppState& state, bool on);
// Switching off discards an athlete rename in progress and swaps an open Compare panel for Files.
void set_multi_athlete_beta(AppState& state, bool on);
void set_export_graphics_backend(AppState& state, ExportGraphicsBackend backend);

}  // namespace corvanta::app::handlers::settings
