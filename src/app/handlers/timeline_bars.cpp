// The timing bars of overlays and the animation clips on the timeline, the widget's zoom and
// scroll, its context menu and the segment rows.
#include <algorithm>
#include <cmath>

#include "app/edits/overlay_edits.h"
#include "app/handlers/animation_tracks.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/menu_events.h"
#include "app/handlers/sidebar.h"
#include "app/handlers/timeline_edits.h"
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"

namespace corvanta::app::handlers::timeline {

namespace {

// One snapshot for the whole gesture: the first message takes it.
void push_once_per_gesture(AppState& state, const char* label) {
    edit_document(state, [&](edits::DocumentEdit& edit) { edit.record_once(label); });
}

compositor::layout::OverlayElement* element_at(Document& document, std::size_t index) {
    auto& elements = document.overlay.layout.elements;
    return index < elements.size() ? &elements[index] : nullptr;
}

}  // namespace

namespace overlay_timing {

// Whole state: the gesture's undo step, and the bar's overlay becomes the editor's selection.
void begin_move_overlay_timing(AppState& state, std::size_t element) {
    push_once_per_gesture(state, "Move Overlay Timing");
    if (const auto* e = element_at(state.document, element)) sidebar::select_overlay(state, e->id);
    state.editor.timeline_canvas.clear_cache();
}

// Whole state: the gesture's undo step; the widget draws the resize itself and is asked to again.
void begin_resize_overlay_timing(AppState& state) {
    push_once_per_gesture(state, "Resize Overlay Timing");
    state.editor.timeline_canvas.clear_cache();
}

// The bar goes with the element's selection.
// Whole state: the overlay's selection is dropped on the canvas and in the menus too.
void delete_overlay_timing(AppState& state, std::size_t element) {
    if (!edit_document(state, [&](edits::DocumentEdit& edit) { return edits::clear_overlay_timing(edit, element); })) return;
    sidebar::select_overlay(state, std::nullopt);
}

// Whole state: the bar's overlay is selected on the canvas and in the menus too.
void select_overlay_bar(AppState& state, std::size_t element) {
    if (const auto* e = element_at(state.document, element)) sidebar::select_overlay(state, e->id);
}

}  // namespace overlay_timing

namespace animation_clips {

// Whole state: the gesture's undo step, and the clip's selection reaches the preview canvas.
void begin_move_animation_clip(AppState& state, std::uint64_t clip, std::uint64_t track) {
    push_once_per_gesture(state, "Move Animation Clip");
    selection::clear_other_selections(state);
    state.editor.timeline_canvas.selection.clear();
    state.editor.selected_clips.clear();
    state.editor.selected_animation_clip = WordPair{track, clip};
    state.editor.selected_animation_track = track;
    state.overlay_canvas.set_selected_animation_clip(clip);
    state.overlay_canvas.set_selected_animation_track(track);
    state.editor.timeline_canvas.clear_cache();
}

}  // namespace animation_clips

namespace view {

namespace {

using ui::timeline::TimelineCanvas;

// The track area's width once the widget has been laid out.
std::optional<float> usable_width(const TimelineCanvas& tc) {
    if (!tc.viewport) return std::nullopt;
    return std::fmax(tc.viewport->width - ui::timeline::content_origin, 0.0f);
}

float limited_zoom(const TimelineCanvas& tc, float z) {
    const auto w = usable_width(tc);
    if (!w) return std::fmin(std::fmax(z, 0.01f), 100.0f);
    return std::fmin(std::fmax(z, tc.min_zoom(*w)), 100.0f);
}

// The scroll offset kept within the track at a zoom.
double limited_scroll(const TimelineCanvas& tc, double s, float zoom) {
    const auto w = usable_width(tc);
    const double low = std::fmax(s, 0.0);
    if (!w) return low;
    return std::fmin(low, tc.max_scroll(*w, zoom));
}

double limited_scroll(const TimelineCanvas& tc, double s) { return limited_scroll(tc, s, tc.pixels_per_second); }

}  // namespace

void set_zoom(EditorViewState& editor, float pixels_per_second) {
    auto& tc = editor.timeline_canvas;
    const float zoom = limited_zoom(tc, pixels_per_second);
    if (usable_width(tc))
        tc.set_zoom_and_scroll(limited_scroll(tc, tc.scroll_offset, zoom), zoom);
    else
        tc.set_zoom(zoom);
}

void set_zoom_and_scroll(EditorViewState& editor, float pixels_per_second, double scroll) {
    auto& tc = editor.timeline_canvas;
    const float zoom = limited_zoom(tc, pixels_per_second);
    tc.set_zoom_and_scroll(limited_scroll(tc, scroll, zoom), zoom);
}

void zoom_to_fit(EditorViewState& editor) {
    auto& tc = editor.timeline_canvas;
    const auto w = usable_width(tc);
    const double total = tc.total_duration();
    if (!w)
        tc.request_fit();  // fitted once the widget learns its width
    else if (*w > 0 && total > 0) {
        const float fill = static_cast<float>(0.98 * static_cast<double>(*w) / total);
        tc.pixels_per_second = std::fmin(std::fmax(tc.min_zoom(*w), fill), 100.0f);
        tc.scroll_offset = 0;
    }
    tc.clear_cache();
}

void set_scroll(EditorViewState& editor, double scroll) {
    auto& tc = editor.timeline_canvas;
    tc.set_scroll(limited_scroll(tc, scroll));
}

void scroll_to_fraction(EditorViewState& editor, float fraction) {
    auto& tc = editor.timeline_canvas;
    if (const auto w = usable_width(tc)) {
        const double f = std::fmin(std::fmax(static_cast<double>(fraction), 0.0), 1.0);
        tc.scroll_offset = tc.max_scroll(*w, tc.pixels_per_second) * f;
    }
    tc.clear_cache();
}

}  // namespace view

namespace context_menu {

void show(EditorViewState& editor, std::vector<TimelineMenuEntry> entries, float x, float y) {
    const auto& vp = editor.timeline_canvas.viewport;
    TimelineContextMenu menu;
    menu.entries = std::move(entries);
    menu.x = x + (vp ? vp->x : 0.0f);
    menu.y = y + (vp ? vp->y : 0.0f);
    editor.timeline_context_menu = std::move(menu);
}

// The picture's menu closes the same way: a press beside it.
void close(EditorViewState& editor, CameraEditState& camera) {
    editor.timeline_context_menu.reset();
    camera.picture_menu = {};
}

}  // namespace context_menu

}  // namespace corvanta::app::handlers::timeline
