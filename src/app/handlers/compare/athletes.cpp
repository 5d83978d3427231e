// The Compare panel: other riders' files added as athletes, renamed, recoloured, removed, and the
// main athlete whose track is the primary track.
#include "app/handlers/compare/athletes.h"

#include <algorithm>
#include <fmt/format.h>

#include "app/edits/track_edits.h"
#include "app/handlers/compare.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/notices.h"
#include "app/handlers/refresh.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/telemetry/primary_track.h"
#include "app/handlers/video_import.h"
#include "app/project_io/handler_calls.h"
#include "app/state/editor_view_state.h"
#include "app/tasks/file_dialogs.h"
#include "core/log.h"
#include "project/paths.h"
#include "telemetry/importers/parse_telemetry_file.h"

namespace corvanta::app::handlers::compare {

namespace {
constexpr std::string_view kTarget = "corvanta::app::handlers::compare";
using Entry = corvanta::telemetry::TelemetryTrackEntry;

const Entry* effective_primary_athlete(const Document& document) {
    const Entry* primary = effective_primary_entry(document);
    if (primary && is_eligible_athlete(*primary)) return primary;
    for (const auto& e : document.track_manager.entries)
        if (is_eligible_athlete(e)) return &e;
    return nullptr;
}

void athlete_refresh(AppState& state) {
    refresh_overlay_canvas_at(state, state.playhead_time);
    refresh_timeline_rows(state);
    state.overlay_canvas.invalidate();
}

void ensure_primary_athlete(AppState& state) {
    const Entry* primary = effective_primary_entry(state.document);
    if (!primary || is_eligible_athlete(*primary)) return;
    const auto& entries = state.document.track_manager.entries;
    const auto first = std::find_if(entries.begin(), entries.end(), [](const Entry& e) { return is_eligible_athlete(e); });
    if (first == entries.end()) return;
    state.document.track_manager.primary_track_id = first->id;
    telemetry::tracks::refresh_after_primary_change(state);
}

const char* plural(std::size_t n, const char* one, const char* many) { return n == 1 ? one : many; }
}  // namespace

// The dialog is a task of its own, and playback pauses while it is open.
Task request_rider_files_dialog(PlaybackSession& playback) {
    video_loading::pause_for_dialog(playback);
    return tasks::dialog_task<Message>(tasks::rider_files_dialog(), [](std::optional<PathList> paths) {
        return Message::Compare{CompareMessage::RiderFilesSelected{std::move(paths)}};
    });
}

// The files are read here and their outcome is a notice; the main athlete is the editor's query.
void add_rider_files(AppState& state, std::optional<PathList> paths) {
    if (!paths || paths->empty()) return;
    std::size_t added = 0, failed = 0;
    for (const Path& path : *paths) {
        auto parsed = corvanta::telemetry::parse_telemetry_file(path);
        if (!parsed) {
            log::event(log::Level::Error, kTarget, "Failed to load rider telemetry file",
                       {{"path", corvanta::project::paths::display_text(path)},
                        {"error", corvanta::telemetry::import_error_message(parsed.error())}});
            ++failed;
            continue;
        }
        edits::add_athlete(state.document, std::move(*parsed), path);
        ++added;
    }
    if (added == 0) {
        if (failed > 0)
            notices::set_notice(state, fmt::format("Couldn't load {} {}", failed, plural(failed, "file", "files")),
                                NoticeKind::Error);
        return;
    }
    ensure_primary_athlete(state);
    athlete_refresh(state);
    const char* athletes = plural(added, "athlete", "athletes");
    if (failed > 0)
        notices::set_notice(
            state,
            fmt::format("Added {} {} \u00b7 {} {} couldn't be loaded", added, athletes, failed, plural(failed, "file", "files")),
            NoticeKind::Warning);
    else if (edits::athlete_count(state.document) == 1)
        notices::set_notice(state, "Athlete added \u00b7 add one more to compare", NoticeKind::Success);
    else
        notices::set_notice(state, fmt::format("Added {} {} \u00b7 adjust offsets on the timeline if needed", added, athletes),
                            NoticeKind::Success);
}

// Who the main athlete is, before and after, is the editor's query of the primary track.
void remove_athlete(AppState& state, TelemetryTrackId id) {
    const Entry* before = effective_primary_athlete(state.document);
    const bool was_main = before && before->id == id;
    edits::erase_track(state.document, id);
    if (was_main) ensure_primary_athlete(state);
    athlete_refresh(state);
}

// The editor's draft starts from the document's name.
void begin_rename_athlete(AppState& state, TelemetryTrackId id) {
    state.editor.athlete_rename = id;
    const Entry* e = state.document.track_manager.find(id);
    state.editor.athlete_name_edit = e ? e->name : std::string();
}

void edit_athlete_name(EditorViewState& editor, std::string name) { editor.athlete_name_edit = std::move(name); }

// The draft and the row being renamed are the editor's; the name it gives is the document's.
void commit_athlete_rename(AppState& state) {
    const auto id = std::exchange(state.editor.athlete_rename, std::nullopt);
    std::string draft = std::exchange(state.editor.athlete_name_edit, std::string());
    if (!id) return;
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::rename_athlete(edit, *id, std::move(draft)); });
}

// The primary track's choice selects it in the editor, and the outcome is a notice.
void select_primary_athlete(AppState& state, TelemetryTrackId id) {
    auto& tm = state.document.track_manager;
    const Entry* main = effective_primary_athlete(state.document);
    const bool primary_already = main && main->id == id;
    // The Compare tab marks the active track as the main athlete, so the choice moves both; a
    // rider the Files tab already made primary only needs the mark.
    if (primary_already && tm.active_track_id == id) return;
    const Entry* target = tm.find(id);
    if (!target || !is_eligible_athlete(*target)) return;
    if (!primary_already) telemetry::tracks::set_primary_track(state, id);
    tm.set_active_track_id(id);
    athlete_refresh(state);
    notices::set_notice(state, "Main athlete updated \u00b7 manual offsets unchanged", NoticeKind::Success);
}

}  // namespace corvanta::app::handlers::compare
