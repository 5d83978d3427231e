// The timeline router's arms for clip, group, selection, offset and trim edits.
#include "app/handlers/timeline_edits.h"

namespace corvanta::app::handlers::timeline {

namespace {

using T = TimelineMessage;

template <class V, class F>
bool on(TimelineMessage& message, F&& f) {
    auto* v = alternative_if<V>(message);
    if (v) f(*v);
    return v != nullptr;
}

bool track_enabled(const AppState& state, const TelemetryTrackId& id) {
    if (const auto* e = state.track_manager.find(id)) return e->enabled;
    for (const auto& r : state.timeline_canvas.telemetry_tracks)
        if (r.id == id) return r.enabled;
    return true;
}

}  // namespace

std::optional<Task> handle_edit_message(AppState& state, TimelineMessage& message) {
    auto& s = state;
    std::optional<Task> task;
    const bool handled =
        on<T::SplitAtPlayhead>(message, [&](auto&) { clips::split_clip_at_playhead(s); }) ||
        on<T::ReorderClip>(message, [&](auto& m) { clips::reorder_clip(s, m.clip, m.index); }) ||
        on<T::MoveClipToTime>(message, [&](auto& m) { clips::move_clip(s, m.clip, m.time); }) ||
        on<T::BeginClipDrag>(message, [&](auto&) { clips::begin_clip_drag(s); }) ||
        on<T::ClipDropped>(message, [&](auto& m) { clips::drag_clip(s, m.clip, m.reorder, m.index, m.start); }) ||
        on<T::ReplaceClip>(message, [&](auto& m) { task = clips::request_replace_clip(s, m.clip); }) ||
        on<T::ReplaceClipChosen>(message, [&](auto& m) { clips::apply_replacement_clip(s, std::move(m.path), m.clip); }) ||
        on<T::AskRemoveClip>(message, [&](auto& m) { clips::request_remove_clip(s, m.clip); }) ||
        on<T::RemoveClip>(message, [&](auto& m) { clips::remove_clip(s, m.clip); }) ||
        on<T::CancelRemoveClip>(message, [&](auto&) { clips::cancel_remove_clip(s); }) ||
        on<T::FlipHorizontal>(message, [&](auto& m) { clips::flip_horizontal(s, m.clip); }) ||
        on<T::FlipVertical>(message, [&](auto& m) { clips::flip_vertical(s, m.clip); }) ||
        on<T::FlipAllHorizontal>(message, [&](auto&) { clips::flip_all_horizontal(s); }) ||
        on<T::FlipAllVertical>(message, [&](auto&) { clips::flip_all_vertical(s); }) ||
        on<T::CreateGroup>(message, [&](auto& m) { groups::create_group(s, std::move(m.clips)); }) ||
        on<T::Ungroup>(message, [&](auto& m) { groups::ungroup(s, m.group); }) ||
        on<T::AddToGroup>(message, [&](auto& m) { groups::add_to_group(s, m.clip, m.group); }) ||
        on<T::RemoveFromGroup>(message, [&](auto& m) { groups::remove_from_group(s, m.clip); }) ||
        on<T::SetGroupOffset>(message, [&](auto& m) { groups::set_group_offset(s, m.group, m.offset); }) ||
        on<T::ToggleClipSelection>(message, [&](auto& m) { selection::toggle_clip_selection(s, m.clip); }) ||
        on<T::SelectClipRange>(message, [&](auto& m) { selection::extend_clip_selection(s, m.clip); }) ||
        on<T::SelectGroup>(message, [&](auto& m) { selection::select_group_clips(s, m.group); }) ||
        on<T::SetLegacyTelemetryOffset>(message, [&](auto& m) { offset_and_trim::change_offset(s, m.offset); }) ||
        on<T::SetExportRange>(message, [&](auto& m) { offset_and_trim::trim_video(s, m.start, m.end); }) ||
        on<T::SetTelemetryTrim>(message, [&](auto& m) { offset_and_trim::trim_telemetry(s, m.start, m.end); }) ||
        on<T::SelectTelemetryTrack>(message, [&](auto& m) { telemetry_tracks::select_track(s, m.track_id); }) ||
        on<T::SetTrackOffset>(message,
                              [&](auto& m) { telemetry_tracks::change_track_offset(s, m.track_id, m.offset); }) ||
        on<T::TrimTrack>(message, [&](auto& m) { telemetry_tracks::trim_track(s, m.track_id, m.start, m.end); }) ||
        on<T::ToggleTrack>(message, [&](auto& m) {
            telemetry_tracks::toggle_track(s, m.track_id, !track_enabled(s, m.track_id));
        });
    if (!handled) return std::nullopt;
    return task ? std::move(task) : std::optional<Task>(Task::none());
}

}  // namespace corvanta::app::handlers::timeline
