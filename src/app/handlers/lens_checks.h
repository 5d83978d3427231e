#pragma once
// The lens check of the project's 360 recordings: run in the background when a recording joins the
// project (an import, an opened project) and where playback meets a decode error; a damaged lens is
// told in a notice about its file, which goes when the file leaves the project.
#include <optional>
#include <set>
#include <stop_token>
#include <string>

#include "app/handlers/reframe_jobs.h"
#include "app/state/app_state.h"

namespace corvanta::app::reframe {

// Checks the recording (near a time, or whole) and sends LensDamageChecked.
void lens_check_job(const Path& path, std::optional<double> near, const Send& send, std::stop_token stop);

// Whole state: what the check found joins what is known of the file (the preview draws it), and a
// damaged lens is told in a notice about the file. An answer for a file the project no longer
// holds is dropped.
void handle_lens_checked(AppState& state, Path path, std::optional<double> near, LensDamageList damage);

// "\"VID.insv\": the rear lens cannot be decoded from 0:03.00, so the preview and the export show
// grey in its place from there."
[[nodiscard]] std::string lens_damage_notice(const Path& path, const LensDamageList& damage);

// Whole state: playback met a decode error in the active clip at `media_seconds` of its file: a
// 360 recording whose known damage does not cover that time is checked there.
void playback_met_decode_error(AppState& state, double media_seconds);

// Whole state: an export met damage the check had not found: its dialog says so, and the file is
// checked there for the preview and the notice.
void export_met_lens_damage(AppState& state, const Path& path, const video::insv_frames::LensDamage& damage);

// Every file a clip of the document plays or was recorded as (a 360 clip's recording).
[[nodiscard]] std::set<Path> project_files(const Document& document);

// Whole state: what is known and told of files no clip holds any more goes (its check, its notices).
void forget_files_gone(AppState& state);

}  // namespace corvanta::app::reframe
