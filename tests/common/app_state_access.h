#pragma once
// What the shared fixtures read and set in the state's slices, out of line: a fixture header that
// reached into a slice made every test that includes it recompile when the slice gained a field.
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/export_state/analytics_client.h"
#include "app/player/video_player.h"
#include "app/state/app_state.h"
#include "app/ui_animations/ui_animations.h"
#include "app/updater/updater.h"

namespace corvanta::testing {

void set_native_menu_installed(app::AppState& s, bool installed);
void hide_legal_dialog(app::AppState& s);
void mark_tours_completed(app::AppState& s, std::initializer_list<std::string_view> tours);
void select_overlay(app::AppState& s, app::ElementId id);
app::PlayerOpener& player_opener(app::AppState& s);
void install_updater(app::AppState& s, std::shared_ptr<app::updater::UpdateManager> manager);

bool has_unsaved_changes(const app::AppState& s);
const std::optional<app::Path>& project_path(const app::AppState& s);
std::size_t undo_depth(const app::AppState& s);
std::string undo_label(const app::AppState& s);     // empty when there is none
std::string status_notice(const app::AppState& s);  // empty when none shows

// The timeline's drawing: its length and where a time lies across it.
void set_timeline_duration(app::AppState& s, double seconds);
float timeline_x_of(const app::AppState& s, double seconds);
const app::UiAnimations& ui_animations(const app::AppState& s);
void show_clips_on_timeline(app::AppState& s);  // the document's clips, as the timeline draws them

// The export: its dialog, its run, and the file a completed run made (empty, with `failure` told
// why, when the dialog shows no completed run).
bool export_dialog_open(const app::AppState& s);
bool export_running(const app::AppState& s);
std::filesystem::path completed_export(const app::AppState& s, std::string& failure);
void set_export_analytics(app::AppState& s, std::shared_ptr<app::AnalyticsClient> analytics);

}  // namespace corvanta::testing
