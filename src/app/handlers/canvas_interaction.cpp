#include "app/handlers/canvas_interaction.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <string>

#include "app/handlers/animation_tracks.h"
#include "app/handlers/undo.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/project_lifecycle_state.h"
#include "core/log.h"

namespace corvanta::app::handlers::overlay {

namespace {

constexpr std::string_view kTarget = "corvanta::app::handlers::overlay";

compositor::layout::OverlayElement* find_element(AppState& state, const ElementId& id) {
    for (auto& e : state.document.overlay.layout.elements)
        if (e.id == id) return &e;
    return nullptr;
}

// The selected element when it has the kind, else the first of that kind.
compositor::layout::OverlayElement* target_of_kind(AppState& state, OverlayType kind) {
    if (state.editor.selected_overlay)
        if (auto* e = find_element(state, *state.editor.selected_overlay); e && e->overlay_type == kind) return e;
    for (auto& e : state.document.overlay.layout.elements)
        if (e.overlay_type == kind) return &e;
    return nullptr;
}

void push_once_per_gesture(AppState& state, const char* label) {
    if (state.lifecycle.continuous_edit_snapshot_taken) return;
    undo::push_undo_snapshot(state, label);
    state.lifecycle.continuous_edit_snapshot_taken = true;
}

// The kind as product analytics names it: "speed_gauge" -> "SpeedGauge".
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
    if (auto* e = target_of_kind(state, kind)) flip(*e);
}

// Applies the edit to the clip with the id; an id that is gone changes nothing.
template <class F>
void edit_clip(AppState& state, std::uint64_t clip_id, F edit) {
    for (auto& track : state.document.animation_tracks.tracks)
        for (auto& clip : track.clips)
            if (clip.id == clip_id) {
                edit(clip);
                state.overlay_canvas.lottie_cache.invalidate_cached_frame(clip.animation_id);
                return;
            }
}

// One arm per alternative: a new alternative without its arm does not compile.
struct CanvasRouter {
    AppState& state;

    void operator()(CanvasMessage::MoveOverlay& m) {
        push_once_per_gesture(state, "Move Overlay");
        // The dragged element moves on the interaction layer; the cached runs are cleared once.
        if (auto* e = find_element(state, m.id)) {
            e->position = {m.x, m.y};
            state.overlay_canvas.lift_overlay(m.id);
        }
    }
    void operator()(CanvasMessage::ResizeOverlay& r) {
        push_once_per_gesture(state, "Resize Overlay");
        if (auto* e = find_element(state, r.id)) {
            e->size.width = r.width;
            e->size.height = r.height;
        }
    }
    void operator()(CanvasMessage::ToggleOverlayVisibility& v) {
        std::optional<bool> now_visible;
        toggle_kind(state, v.kind, "Toggle Visibility", [&](auto& e) { now_visible = e.visible = !e.visible; });
        if (now_visible && state.export_session.analytics) {
            json::Value p = json::Value::object();
            p.set("overlay_type", overlay_type_event_name(v.kind));
            p.set("visible", *now_visible);
            state.export_session.analytics->track("overlay_toggled", std::move(p));
        }
    }
    void operator()(CanvasMessage::ToggleOverlayLock& l) {
        toggle_kind(state, l.kind, "Toggle Lock", [](auto& e) { e.locked = !e.locked; });
    }
    void operator()(CanvasMessage::ToggleOverlaySnap& s) {
        toggle_kind(state, s.kind, "Toggle Overlay Snap", [](auto& e) { e.snap_disabled = !e.snap_disabled; });
    }
    void operator()(CanvasMessage::SelectOverlay& sel) {
        sidebar::select_overlay(state, sel.id);
        if (sel.id)
            log::info(kTarget, "Overlay selected id={}", sel.id->to_string());
        else
            log::info(kTarget, "Overlay deselected");
    }
    void operator()(CanvasMessage::SliderReleased&) {
        // The end of a canvas or slider gesture: a dragged element goes back into the cached runs,
        // and the next slider change is a step of its own.
        state.overlay_canvas.drop_lifted_overlay();
        state.editor.style_edit.fill_opacity_window = {};
        state.editor.style_edit.effect_intensity_window = {};
    }
    void operator()(CanvasMessage::SelectAnimationClip& sc) {
        sidebar::select_animation_clip(state, sc.clip_id);
        animation_tracks::rebuild_animation_rows(state);
    }
    void operator()(CanvasMessage::MoveAnimationClip& mc) {
        push_once_per_gesture(state, "Move Clip");
        edit_clip(state, mc.clip_id, [&](project::AnimationClip& c) { c.position = {mc.x, mc.y}; });
    }
    void operator()(CanvasMessage::ResizeAnimationClip& rc) {
        push_once_per_gesture(state, "Resize Clip");
        edit_clip(state, rc.clip_id, [&](project::AnimationClip& c) { c.size = std::fmin(std::fmax(rc.size, 0.05f), 0.5f); });
    }
};

}  // namespace

Task handle_canvas_message(AppState& state, CanvasMessage message) {
    visit(CanvasRouter{state}, message);
    return Task::none();
}

}  // namespace corvanta::app::handlers::overlay
