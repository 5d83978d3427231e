// Animation tracks and their clips as the editor holds them: removing a track or a clip (which
// also lets go of the selection inside it), collapsing a track, selecting a clip. The edits of the
// document alone, the removals included, are app/edits/animation_track_edits.h; the timeline's
// rows are derived from the document after every message (handlers::show_document).
#include "app/handlers/animation_tracks.h"

#include <algorithm>

#include "app/animation_library/catalogue.h"
#include "app/edits/animation_track_edits.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/sidebar.h"
#include "app/steps/animation_rows.h"
#include "app/state/editor_view_state.h"

namespace corvanta::app::handlers::animation_tracks {

namespace {

std::optional<std::uint64_t> selected_clip_id(const EditorViewState& editor) {
    if (!editor.selected_animation_clip) return std::nullopt;
    return editor.selected_animation_clip->second;
}

}  // namespace

std::vector<ui::timeline::AnimationTrackRow> animation_track_rows(const Document& document, const EditorViewState& editor) {
    static const std::vector<timeline_rows::KnownAnimation> known = [] {
        std::vector<timeline_rows::KnownAnimation> names;
        for (const auto& entry : animation_library::catalogue()) names.push_back({std::string(entry.id), std::string(entry.name)});
        return names;
    }();
    const auto& tracks = document.animation_tracks.tracks;
    auto rows = timeline_rows::animation_rows(tracks, known, selected_clip_id(editor));
    // The lanes also draw each clip's fades beside its bar.
    for (std::size_t t = 0; t < rows.size(); ++t)
        for (std::size_t c = 0; c < rows[t].clips.size(); ++c) {
            rows[t].clips[c].fade_in = tracks[t].clips[c].fade_in;
            rows[t].clips[c].fade_out = tracks[t].clips[c].fade_out;
        }
    return rows;
}

void rebuild_animation_rows(EditorViewState& editor, const Document& document) {
    // A row set that already agrees keeps the drawing.
    if (auto rows = animation_track_rows(document, editor); rows != editor.timeline_canvas.animation_tracks)
        editor.timeline_canvas.set_animation_tracks(std::move(rows));
}

// Whole state: the removed track takes the editor's and the preview's selection inside it along.
void remove_animation_track(AppState& state, std::uint64_t track_id) {
    const auto removed =
        edit_document(state, [&](edits::DocumentEdit& edit) { return edits::remove_animation_track(edit, track_id); });
    if (!removed) return;
    const auto selected = selected_clip_id(state.editor);
    const bool held_selected =
        selected && std::any_of(removed->clips.begin(), removed->clips.end(), [&](const auto& c) { return c.id == *selected; });
    if (state.editor.selected_animation_track == track_id) {
        state.editor.selected_animation_track.reset();
        state.overlay_canvas.set_selected_animation_track(std::nullopt);
    }
    if (held_selected) {
        state.editor.selected_animation_clip.reset();
        state.overlay_canvas.set_selected_animation_clip(std::nullopt);
    }
}

void toggle_track_collapsed(EditorViewState& editor, std::uint64_t track_id) {
    auto& set = editor.collapsed_animation_tracks;
    if (!set.erase(track_id)) set.insert(track_id);
}

// Whole state: the removed clip takes the editor's and the preview's selection of it along.
void remove_animation_clip(AppState& state, std::uint64_t clip_id) {
    if (!edit_document(state, [&](edits::DocumentEdit& edit) { return edits::remove_animation_clip(edit, clip_id); })) return;
    if (selected_clip_id(state.editor) == clip_id) {
        state.editor.selected_animation_clip.reset();
        state.overlay_canvas.set_selected_animation_clip(std::nullopt);
    }
}

}  // namespace corvanta::app::handlers::animation_tracks
