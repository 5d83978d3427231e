#pragma once
// The export dialog's handlers: opening it with its defaults and the remembered settings,
// writing the settings back to the preferences, and the export range the views show.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "app/export_state/export_state.h"
#include "app/state/app_state.h"
#include "app/state/export_range.h"

namespace corvanta::app::handlers::export_::dialog {

// What the dialog's defaults depend on outside the state: today's date and the Videos folder.
struct DialogEnvironment {
    std::string date_text;  // "%Y%m%d" of the local date
    std::optional<std::filesystem::path> default_folder;
};

// The local calendar date of `now` as eight digits, formatted without the locale.
std::string local_date_text(std::chrono::system_clock::time_point now);
// `xdg-user-dir VIDEOS`, else $HOME, else none.
std::optional<std::filesystem::path> default_export_folder();
DialogEnvironment current_environment();

// A new dialog: base (or "corvanta") + "_export_" + date, in the default folder.
ExportDialogState default_export_dialog_state(const std::optional<std::string>& base_name, const DialogEnvironment& env);

// Opens the dialog (File > Export Video...): pauses playback, applies the remembered folder and
// settings and the timeline's constraints, keeps a copy of the overlay canvas for the preview.
void open_export_dialog(AppState& state);
void open_export_dialog(AppState& state, const DialogEnvironment& env);

// The size of the frame File > Export writes with the dialog as it opens (the remembered quality
// and form, the timeline's constraints).
[[nodiscard]] std::pair<std::uint32_t, std::uint32_t> opening_export_frame_size(const AppState& state);
// The shape a clip of width x height takes in the file File > Export writes as the dialog opens
// (with the video or overlays only), at the original aspect: the file's frame for a clip of the
// shape of the first clip it writes. None at an output aspect or with no clips.
[[nodiscard]] std::optional<float> opening_picture_aspect(const AppState& state, std::uint32_t width, std::uint32_t height);

// After a remembered setter: saves the open dialog's settings; nothing while it is closed.
void remember_export_settings(AppState& state);
// The preview copy's picture for the dialog's form: the clip's at the playhead laid out as the file
// lays it out at the original aspect, the overlay pass's own frame for the overlay forms at another.
void fit_preview_to_format(AppState& state);
// Stores the folder and the settings (with the project's audio) and writes the preferences.
void save_export_preferences(AppState& state, const ExportDialogState& dialog);

// The project's audio volume as the dialog shows and stores it.
float clamped_volume(float v);

}  // namespace corvanta::app::handlers::export_::dialog
