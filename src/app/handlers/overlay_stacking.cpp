// The drawing order of the overlays: the four Arrange commands and the drag in the
// active-overlays list, which both end in one stack move.
#include "app/handlers/overlay_stacking.h"

#include <algorithm>
#include <cmath>

#include "app/handlers/document_edit_calls.h"
#include "app/handlers/sidebar.h"
#include "app/state/editor_view_state.h"
#include "core/panic.h"

namespace corvanta::app::handlers::overlay_stacking {

namespace {

constexpr float kRow = 38.0f;
constexpr float kBand = 32.0f;
constexpr std::string_view kReorderKey = "overlay_list.reorder";
constexpr const char* kScrollId = "active-overlays-scroll";

using edits::has_duplicates;
using edits::index_in;

float scroll_now(const EditorViewState& editor) { return editor.list_viewport ? editor.list_viewport->offset : 0.0f; }

// Rows between origin and target make room for the dragged row.
float displacement(const OverlayListDrag& d, std::size_t p) {
    const std::size_t origin = d.source_index, target = d.target_index;
    if (target < origin && target <= p && p < origin) return kRow;
    if (origin < target && origin < p && p <= target) return -kRow;
    return 0.0f;
}

float dragged_offset(const EditorViewState& editor, const OverlayListDrag& d) {
    return (d.pointer_y - d.pointer_start_y) + (scroll_now(editor) - d.scroll_start);
}

void retarget(EditorViewState& editor, const OverlayListDrag& d) {
    for (std::size_t p = 0; p < d.snapshot.size(); ++p) {
        if (d.snapshot[p] == d.start.id) continue;
        editor.ui_animations.ease_element_to(kReorderKey, d.snapshot[p].bytes, displacement(d, p), 0.0f);
    }
}

// Halves away from zero; a non-number counts as no rows.
std::size_t target_row(const EditorViewState& editor, const OverlayListDrag& d) {
    const double rows = std::round(static_cast<double>(dragged_offset(editor, d)) / kRow);
    const double last = static_cast<double>(d.snapshot.size()) - 1.0;
    const double t = static_cast<double>(d.source_index) + (std::isfinite(rows) ? rows : 0.0);
    return static_cast<std::size_t>(std::fmin(std::fmax(t, 0.0), std::fmax(last, 0.0)));
}

void end_drag(EditorViewState& editor) {
    editor.list_drag.reset();
    editor.list_drag_x.reset();
    editor.list_drag_y.reset();
}

// Top of row 0 in window coordinates while the list stands at scroll offset s.
float list_top_at(const OverlayListDrag& d, float s) {
    return d.start.row_y - kRow * static_cast<float>(d.source_index) - (s - d.scroll_start);
}

// The editor closes the list's open entry and selects the moved element.
void select_moved(AppState& state, const ElementId& id) {
    state.editor.expanded_overlay_entry.reset();
    sidebar::select_overlay(state, id);
}

// Moves the row to `target`, recording `label` first, and selects it; false (nothing recorded)
// when it cannot.
bool apply_stack_move(AppState& state, const ElementId& id, std::size_t target, std::string_view label) {
    if (!edit_document(state, [&](edits::DocumentEdit& edit) { return edits::move_in_stack(edit, id, target, label); }))
        return false;
    select_moved(state, id);
    return true;
}

}  // namespace

// Whole state: the moved overlay becomes the editor's selection, which the canvas and menus show.
void arrange_overlay(AppState& state, ElementId id, std::uint8_t command) {
    if (edit_document(state, [&](edits::DocumentEdit& edit) { return edits::arrange_in_stack(edit, id, command); }))
        select_moved(state, id);
}

// Whole state: the pressed row is selected on the canvas and in the menus before the drag starts.
void begin_list_drag(AppState& state, ListDragStart start) {
    if (state.editor.list_drag) return;
    // Rows still gliding home from the last drag take no new one.
    if (state.editor.ui_animations.running_under(kReorderKey)) return;
    const auto rows = stacking_list(state.document);
    if (has_duplicates(rows)) {
        end_drag(state.editor);
        return;
    }
    const auto i = index_in(rows, start.id);
    if (!i) return;
    const bool was_expanded = state.editor.expanded_overlay_entry.has_value();
    sidebar::select_overlay(state, start.id);
    state.editor.expanded_overlay_entry.reset();
    if (was_expanded || rows.size() == 1) return;  // a plain selection click
    if (start.viewport_width > 0) {
        ListViewport vp = state.editor.list_viewport.value_or(ListViewport{});
        vp.x = start.viewport_x, vp.y = start.viewport_y, vp.width = start.viewport_width, vp.height = start.viewport_height;
        state.editor.list_viewport = vp;
    }
    OverlayListDrag d;
    d.start = start;
    d.snapshot = rows;
    d.source_index = d.target_index = *i;
    d.pointer_start_y = d.pointer_y = start.pointer_y;
    d.scroll_start = scroll_now(state.editor);
    state.editor.list_drag = std::move(d);
    state.editor.list_drag_x = start.pointer_x;
    state.editor.list_drag_y = start.pointer_y;
}

// Whole state: the drag is the editor's, the drawing order it must still match is the document's.
void update_list_drag(AppState& state, float x, float y) {
    if (!state.editor.list_drag) return;
    if (stacking_list(state.document) != state.editor.list_drag->snapshot) {
        cancel_list_drag(state.editor);
        return;
    }
    auto& d = *state.editor.list_drag;
    d.pointer_y = y;
    state.editor.list_drag_x = x;
    state.editor.list_drag_y = y;
    bool just_moved = false;
    if (!d.moved) {
        const float dx = x - d.start.pointer_x, dy = y - d.pointer_start_y;
        if (dx * dx + dy * dy < 25.0f) return;
        d.moved = just_moved = true;
    }
    const std::size_t target = target_row(state.editor, d);
    if (just_moved || target != d.target_index) {
        d.target_index = target;
        retarget(state.editor, d);
    }
}

void animate_reorder(EditorViewState& editor, const OverlayListDrag& d) {
    for (std::size_t p = 0; p < d.snapshot.size(); ++p) {
        const auto& id = d.snapshot[p].bytes;
        const float from = d.snapshot[p] == d.start.id
                               ? dragged_offset(editor, d)
                               : editor.ui_animations.element_value_or(kReorderKey, id, displacement(d, p));
        editor.ui_animations.ease_element_to(kReorderKey, id, 0.0f, from);
    }
}

// Whole state: a drop the panel accepts moves the overlay in the document and selects it.
void drop_list_drag(AppState& state) {
    if (!state.editor.list_drag) return;
    const OverlayListDrag d = std::move(*state.editor.list_drag);
    const float x = state.editor.list_drag_x.value_or(d.start.pointer_x);
    end_drag(state.editor);
    if (!d.moved) return;
    const float s = scroll_now(state.editor);
    const float n = static_cast<float>(d.snapshot.size());
    const float top = list_top_at(d, s);
    const auto& vp = state.editor.list_viewport;
    const bool inside = vp && x >= vp->x && x <= vp->x + vp->width && d.pointer_y >= std::fmax(top, vp->y) &&
                        d.pointer_y <= std::fmin(top + n * kRow, vp->y + vp->height);
    const bool accepted = state.screen == Screen::Editor && state.editor.left_panel == kOverlaysPanel &&
                          !state.editor.left_sidebar_collapsed && stacking_list(state.document) == d.snapshot && inside &&
                          d.target_index != d.source_index;
    if (!accepted) {
        animate_reorder(state.editor, d);
        return;
    }
    std::vector<ElementId> order = d.snapshot;
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(d.source_index));
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(d.target_index), d.start.id);
    // Each row starts from where the user saw it, relative to its new place.
    std::vector<float> starts(d.snapshot.size());
    for (std::size_t j = 0; j < d.snapshot.size(); ++j) {
        const auto& id = d.snapshot[j];
        const float seen = id == d.start.id
                               ? dragged_offset(state.editor, d)
                               : state.editor.ui_animations.element_value_or(kReorderKey, id.bytes, displacement(d, j));
        const auto k = index_in(order, id);
        if (!k) panic("drag snapshot ids remain unique");
        starts[j] = seen + (static_cast<float>(j) - static_cast<float>(*k)) * kRow;
    }
    if (!apply_stack_move(state, d.start.id, d.target_index, "Reorder Overlay")) {
        animate_reorder(state.editor, d);
        return;
    }
    for (std::size_t j = 0; j < d.snapshot.size(); ++j)
        state.editor.ui_animations.ease_element_to(kReorderKey, d.snapshot[j].bytes, 0.0f, starts[j]);
}

void cancel_list_drag(EditorViewState& editor) {
    if (!editor.list_drag) {
        end_drag(editor);
        return;
    }
    const OverlayListDrag d = std::move(*editor.list_drag);
    end_drag(editor);
    if (d.moved) animate_reorder(editor, d);
}

void list_viewport_changed(EditorViewState& editor, ListViewport viewport) {
    const float m = viewport.content_height - viewport.height;
    const float largest = std::isfinite(m) ? std::fmax(m, 0.0f) : 0.0f;
    viewport.offset = std::isfinite(viewport.offset) ? std::fmin(std::fmax(viewport.offset, 0.0f), largest) : 0.0f;
    editor.list_viewport = viewport;
    if (!editor.list_drag || !editor.list_drag->moved) return;
    auto& d = *editor.list_drag;
    const std::size_t target = target_row(editor, d);
    if (target != d.target_index) {
        d.target_index = target;
        retarget(editor, d);
    }
}

std::optional<float> autoscroll_step(const EditorViewState& editor) {
    const auto& d = editor.list_drag;
    const auto& vp = editor.list_viewport;
    if (!d || !d->moved || !vp) return std::nullopt;
    const float x = editor.list_drag_x.value_or(d->start.pointer_x);
    if (x < vp->x || x > vp->x + vp->width) return std::nullopt;
    const float y = d->pointer_y, s = vp->offset;
    const float m = std::fmax(vp->content_height - vp->height, 0.0f);
    auto clamp01 = [](float v) { return std::fmin(std::fmax(v, 0.0f), 1.0f); };
    if (s > 0 && y < vp->y + kBand) return -(2.0f + 6.0f * clamp01((vp->y + kBand - y) / kBand));
    if (s < m && y > vp->y + vp->height - kBand) return 2.0f + 6.0f * clamp01((y - (vp->y + vp->height - kBand)) / kBand);
    return std::nullopt;
}

Task autoscroll_list(EditorViewState& editor) {
    const auto delta = autoscroll_step(editor);
    if (!delta) return Task::none();
    return Task::scroll_by(kScrollId, {0.0f, *delta});
}

}  // namespace corvanta::app::handlers::overlay_stacking
