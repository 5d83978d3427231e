#include "app/handlers/canvas_interaction.h"

#include <cctype>
#include <optional>
#include <string>

#include "app/edits/animation_clip_edits.h"
#include "app/edits/overlay_edits.h"
#include "app/handlers/animation_tracks.h"
#include "app/handlers/document_edit_calls.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "core/log.h"

namespace corvanta::app::handlers::overlay {

namespace {

constexpr std::string_view kTarget = "corvanta::app::handlers::overlay";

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

// The preview drops its drawn frame of the animation an edit of a clip changed.
template <class Edit, class... Args>
void edit_clip(AppState& state, Edit&& edit, Args&&... args) {
    const auto animation = edit_document(state, [&](edits::DocumentEdit& e) { return edit(e, std::forward<Args>(args)...); });
    if (animation) state.overlay_canvas.evict_lottie_animation(*animation);
}

// One arm per alternative: a new alternative without its arm does not compile.
struct CanvasRouter {
    AppState& state;

    // An edit of the document, run as the dispatch runs one.
    template <class Edit, class... Args>
    void on_document(Edit&& edit, Args&&... args) {
        edit_document(state, [&](edits::DocumentEdit& e) { edit(e, std::forward<Args>(args)...); });
    }

    // The editor lifts the dragged element onto the preview's interaction layer: it moves there
    // and the cached runs are cleared once.
    void operator()(CanvasMessage::MoveOverlay& m) {
        if (edit_document(state, [&](edits::DocumentEdit& edit) { return edits::move_overlay(edit, m.id, m.x, m.y); }))
            state.overlay_canvas.lift_overlay(m.id);
    }
    void operator()(CanvasMessage::ResizeOverlay& r) { on_document(edits::resize_overlay, r.id, r.width, r.height); }
    // The editor reports the switch to the product analytics.
    void operator()(CanvasMessage::ToggleOverlayVisibility& v) {
        const auto now_visible =
            edit_document(state, [&](edits::DocumentEdit& edit) { return edits::toggle_kind_visibility(edit, v.kind); });
        if (now_visible && state.export_session.analytics) {
            json::Value p = json::Value::object();
            p.set("overlay_type", overlay_type_event_name(v.kind));
            p.set("visible", *now_visible);
            state.export_session.analytics->track("overlay_toggled", std::move(p));
        }
    }
    void operator()(CanvasMessage::ToggleOverlayLock& l) { on_document(edits::toggle_kind_lock, l.kind); }
    void operator()(CanvasMessage::ToggleOverlaySnap& s) { on_document(edits::toggle_kind_snap, s.kind); }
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
    void operator()(CanvasMessage::SelectAnimationClip& sc) { sidebar::select_animation_clip(state, sc.clip_id); }
    void operator()(CanvasMessage::MoveAnimationClip& mc) {
        edit_clip(state, edits::place_animation_clip, mc.clip_id, mc.x, mc.y);
    }
    void operator()(CanvasMessage::ResizeAnimationClip& rc) {
        edit_clip(state, edits::resize_animation_clip, rc.clip_id, rc.size);
    }
};

}  // namespace

// Whole state: the canvas's gestures reach the selection, the preview's layers and the analytics.
Task handle_canvas_message(AppState& state, CanvasMessage message) {
    visit(CanvasRouter{state}, message);
    return Task::none();
}

}  // namespace corvanta::app::handlers::overlay
