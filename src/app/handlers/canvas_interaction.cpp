#include "app/handlers/sync.h"
#include "app/handlers/canvas_interaction.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <string>

#include "app/handlers/camera.h"
#include "app/handlers/menu_events.h"
#include "app/handlers/scrub.h"
#include "app/handlers/timeline_edits.h"
#include "app/handlers/undo.h"
#include "core/log.h"

namespace corvanta::app::handlers::overlay {

namespace {

constexpr std::string_view kTarget = "corvanta::app::handlers::overlay";

compositor::layout::OverlayElement* find_element(AppState& state, const ElementId& id) {
    for (auto& e : state.overlay_canvas.layout.elements)
        if (e.id == id) return &e;
    return nullptr;
}

// The selected element when it has the kind, else the first of that kind.
compositor::layout::OverlayElement* target_of_kind(AppState& state, OverlayType kind) {
    if (state.selected_overlay)
        if (auto* e = find_element(state, *state.selected_overlay); e && e->overlay_type == kind) return e;
    for (auto& e : state.overlay_canvas.layout.elements)
        if (e.overlay_type == kind) return &e;
    return nullptr;
}

void push_once_per_gesture(AppState& state, const char* label) {
    if (state.continuous_edit_snapshot_taken) return;
    undo::push_undo_snapshot(state, label);
    state.continuous_edit_snapshot_taken = true;
}

// The kind as analytics names it: "speed_gauge" -> "SpeedGauge".
std::string overlay_type_event_name(OverlayType kind) {
    std::string out;
    bool upper = true;
    for (const char ch : compositor::layout::stored_name(kind)) {
        if (ch == '_') {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        upper = false;
    }
    return out;
}

template <class F>
void toggle_kind(AppState& state, OverlayType kind, const char* label, F flip) {
    undo::push_undo_snapshot(state, label);
    if (auto* e = target_of_kind(state, kind)) {
        flip(*e);
        state.overlay_canvas.invalidate();
        state.has_unsaved_changes = true;
    }
}

// Applies the edit to the clip with the id and hands the tracks to the canvas; an id that is gone
// changes nothing.
template <class F>
void edit_clip(AppState& state, std::uint64_t clip_id, F edit) {
    for (auto& track : state.animation_tracks.tracks)
        for (auto& clip : track.clips)
            if (clip.id == clip_id) {
                edit(clip);
                state.overlay_canvas.lottie_cache.invalidate_cached_frame(clip.animation_id);
                state.overlay_canvas.set_animation_tracks(state.animation_tracks.tracks);
                state.has_unsaved_changes = true;
                return;
            }
}

}  // namespace

Task handle_canvas_message(AppState& state, CanvasMessage message) {
    using C = CanvasMessage;
    if (const auto* m = alternative_if<C::MoveOverlay>(message)) {
        push_once_per_gesture(state, "Move Overlay");
        // The dragged element moves on the interaction layer; the cached runs are cleared once.
        (void)state.overlay_canvas.move_overlay_during_drag(m->id, m->x, m->y);
        state.has_unsaved_changes = true;
    } else if (const auto* r = alternative_if<C::ResizeOverlay>(message)) {
        push_once_per_gesture(state, "Resize Overlay");
        if (auto* e = find_element(state, r->id)) {
            e->size.width = r->width;
            e->size.height = r->height;
            state.overlay_canvas.invalidate();
        }
        state.has_unsaved_changes = true;
        state.overlay_canvas.fit_lap_times_element_height();
    } else if (const auto* v = alternative_if<C::ToggleOverlayVisibility>(message)) {
        std::optional<bool> now_visible;
        toggle_kind(state, v->kind, "Toggle Visibility", [&](auto& e) { now_visible = e.visible = !e.visible; });
        if (now_visible && state.analytics) {
            json::Value p = json::Value::object();
            p.set("overlay_type", overlay_type_event_name(v->kind));
            p.set("visible", *now_visible);
            state.analytics->track("overlay_toggled", std::move(p));
        }
    } else if (const auto* l = alternative_if<C::ToggleOverlayLock>(message)) {
        toggle_kind(state, l->kind, "Toggle Lock", [](auto& e) { e.locked = !e.locked; });
    } else if (const auto* s = alternative_if<C::ToggleOverlaySnap>(message)) {
        toggle_kind(state, s->kind, "Toggle Overlay Snap", [](auto& e) { e.snap_disabled = !e.snap_disabled; });
    } else if (const auto* sel = alternative_if<C::SelectOverlay>(message)) {
        sidebar::select_overlay(state, sel->id);
        if (sel->id) log::info(kTarget, "Overlay selected id={}", sel->id->to_string());
        else log::info(kTarget, "Overlay deselected");
    } else if (alternative_if<C::SliderReleased>(message)) {
        // The end of a canvas gesture: a dragged element goes back into the cached runs.
        state.overlay_canvas.drop_lifted_overlay();
        log::debug(kTarget, "canvas message handled later: {}", CanvasMessage::variant_names[message.index()]);
    } else if (const auto* sc = alternative_if<C::SelectAnimationClip>(message)) {
        state.overlay_canvas.set_selected_animation_clip(sc->clip_id);
    } else if (const auto* mc = alternative_if<C::MoveAnimationClip>(message)) {
        push_once_per_gesture(state, "Move Clip");
        edit_clip(state, mc->clip_id, [&](project::AnimationClip& c) { c.position = {mc->x, mc->y}; });
    } else if (const auto* rc = alternative_if<C::ResizeAnimationClip>(message)) {
        push_once_per_gesture(state, "Resize Clip");
        edit_clip(state, rc->clip_id, [&](project::AnimationClip& c) { c.size = std::fmin(std::fmax(rc->size, 0.05f), 0.5f); });
    } else {
        log::debug(kTarget, "canvas message handled later: {}", CanvasMessage::variant_names[message.index()]);
    }
    return Task::none();
}

}  // namespace corvanta::app::handlers::overlay

namespace corvanta::app::handlers::timeline {

Task handle_timeline_message(AppState& state, TimelineMessage message) {
    using T = TimelineMessage;
    if (const auto* s = alternative_if<T::ScrubTo>(message)) timeline_scrub::scrub_to(state, s->time);
    else if (const auto* e = alternative_if<T::ScrubEnded>(message)) timeline_scrub::end_scrub(state, e->time);
    // The view of the timeline: zoom and scroll the widget asks for.
    else if (const auto* z = alternative_if<T::SetZoomAndScroll>(message)) state.timeline_canvas.set_zoom_and_scroll(z->scroll, z->zoom);
    else if (const auto* f = alternative_if<T::FitToWidth>(message)) state.timeline_canvas.fit_to_width(f->width);
    else if (const auto* sc = alternative_if<T::SetScroll>(message)) state.timeline_canvas.set_scroll(sc->scroll);
    else if (auto* camera_lane = alternative_if<T::Camera>(message)) camera::handle_camera_lane_event(state, std::move(camera_lane->message));
    else if (const auto* a = alternative_if<T::AutoSyncClip>(message)) sync::auto_sync_clip(state, a->clip);
    else if (const auto* m = alternative_if<T::SyncClipToMap>(message)) return sync::enter_sync_mode(state, m->clip);
    else if (auto edit = handle_edit_message(state, message)) return std::move(*edit);
    else log::debug("corvanta::app::handlers::timeline", "timeline message handled later: {}", TimelineMessage::variant_names[message.index()]);
    return Task::none();
}

}  // namespace corvanta::app::handlers::timeline
