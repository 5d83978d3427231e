// The drawing order of the overlays: the four Arrange commands and the drag in the
// active-overlays list, which both end in one stack move.
#include <algorithm>
#include <cmath>

#include "app/handlers/overlay_stacking.h"
#include "app/handlers/sidebar.h"
#include "app/handlers/undo.h"
#include "core/panic.h"

namespace corvanta::app::handlers::overlay_stacking {

namespace {

using compositor::layout::OverlayType;

constexpr float kRow = 38.0f;
constexpr float kBand = 32.0f;
constexpr std::string_view kReorderKey = "overlay_list.reorder";
constexpr const char* kScrollId = "active-overlays-scroll";

bool is_segment_kind(OverlayType t) {
    return t == OverlayType::SegmentBanner || t == OverlayType::SegmentProgress || t == OverlayType::SegmentResult;
}

bool has_duplicates(std::vector<ElementId> ids) {
    std::sort(ids.begin(), ids.end(), [](const ElementId& a, const ElementId& b) { return a.bytes < b.bytes; });
    return std::adjacent_find(ids.begin(), ids.end()) != ids.end();
}

std::optional<std::size_t> index_in(const std::vector<ElementId>& ids, const ElementId& id) {
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) return std::nullopt;
    return static_cast<std::size_t>(it - ids.begin());
}

float scroll_now(const AppState& state) { return state.list_viewport ? state.list_viewport->offset : 0.0f; }

// Rows between origin and target make room for the dragged row.
float displacement(const OverlayListDrag& d, std::size_t p) {
    if (d.target < d.origin && d.target <= p && p < d.origin) return kRow;
    if (d.origin < d.target && d.origin < p && p <= d.target) return -kRow;
    return 0.0f;
}

float dragged_offset(const AppState& state, const OverlayListDrag& d) {
    return (d.current_y - d.start_y) + (scroll_now(state) - d.scroll_at_start);
}

void retarget(AppState& state, const OverlayListDrag& d) {
    for (std::size_t p = 0; p < d.snapshot.size(); ++p) {
        if (d.snapshot[p] == d.dragged) continue;
        state.ui_animations.ease_element_to(kReorderKey, d.snapshot[p].bytes, displacement(d, p), 0.0f);
    }
}

// Halves away from zero; a non-number counts as no rows.
std::size_t target_row(const AppState& state, const OverlayListDrag& d) {
    const double rows = std::round(static_cast<double>(dragged_offset(state, d)) / kRow);
    const double last = static_cast<double>(d.snapshot.size()) - 1.0;
    const double t = static_cast<double>(d.origin) + (std::isfinite(rows) ? rows : 0.0);
    return static_cast<std::size_t>(std::fmin(std::fmax(t, 0.0), std::fmax(last, 0.0)));
}

void end_drag(AppState& state) {
    state.overlay_list_drag.reset();
    state.list_drag.reset();
    state.list_drag_x.reset();
    state.list_drag_y.reset();
}

bool reorder_running(const AppState& state, const std::vector<ElementId>& rows) {
    for (const auto& id : rows)
        if (state.ui_animations.element_value_or(kReorderKey, id.bytes, 0.0f) != 0.0f ||
            state.ui_animations.element_value_or(kReorderKey, id.bytes, kRow) != kRow ||
            state.ui_animations.element_value_or(kReorderKey, id.bytes, -kRow) != -kRow)
            return true;
    return false;
}

}  // namespace

std::vector<ElementId> stacking_list(const AppState& state) {
    std::vector<ElementId> ids;
    const bool segments = !state.segments.empty();
    const auto& elements = state.overlay_canvas.layout.elements;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (it->visible && (segments || !is_segment_kind(it->overlay_type))) ids.push_back(it->id);
    return ids;
}

bool apply_stack_move(AppState& state, const ElementId& id, std::size_t target, std::string label) {
    const auto rows = stacking_list(state);
    if (has_duplicates(rows)) return false;
    const auto i = index_in(rows, id);
    if (!i || target >= rows.size() || target == *i) return false;
    const auto& elements = state.overlay_canvas.layout.elements;
    std::vector<std::size_t> slots;
    for (const auto& r : rows) {
        const auto it = std::find_if(elements.begin(), elements.end(), [&](const auto& e) { return e.id == r; });
        if (it == elements.end()) return false;
        slots.push_back(static_cast<std::size_t>(it - elements.begin()));
    }
    undo::push_undo_snapshot(state, std::move(label));
    auto& layout = state.overlay_canvas.layout_mut().elements;
    // Rows trade layout slots one step at a time; elements without a row keep theirs.
    for (std::size_t k = *i; k != target;) {
        const std::size_t next = target < k ? k - 1 : k + 1;
        std::swap(layout[slots[k]], layout[slots[next]]);
        k = next;
    }
    state.has_unsaved_changes = true;
    state.expanded_overlay_entry.reset();
    sidebar::select_overlay(state, id);
    return true;
}

void arrange_overlay(AppState& state, ElementId id, std::uint8_t command) {
    const auto rows = stacking_list(state);
    const auto i = index_in(rows, id);
    if (!i) return;
    const std::size_t n = rows.size();
    struct Command {
        bool allowed;
        std::size_t target;
        const char* label;
    };
    const Command commands[] = {
        {*i > 0, *i > 0 ? *i - 1 : 0, "Bring Overlay Forward"},
        {*i + 1 < n, *i + 1, "Send Overlay Backward"},
        {*i > 0, 0, "Bring Overlay to Front"},
        {*i + 1 < n, n - 1, "Send Overlay to Back"},
    };
    if (command >= std::size(commands) || !commands[command].allowed) return;
    apply_stack_move(state, id, commands[command].target, commands[command].label);
}

void begin_list_drag(AppState& state, ListDragStart start) {
    if (state.overlay_list_drag) return;
    const auto rows = stacking_list(state);
    if (reorder_running(state, rows)) return;
    if (has_duplicates(rows)) {
        end_drag(state);
        return;
    }
    const auto i = index_in(rows, start.id);
    if (!i) return;
    const bool was_expanded = state.expanded_overlay_entry.has_value();
    sidebar::select_overlay(state, start.id);
    state.expanded_overlay_entry.reset();
    if (was_expanded || rows.size() == 1) return;  // a plain selection click
    const float s = scroll_now(state);
    OverlayListDrag d;
    d.snapshot = rows;
    d.dragged = start.id;
    d.origin = d.target = *i;
    d.start_x = d.current_x = start.pointer_x;
    d.start_y = d.current_y = start.pointer_y - s;
    d.scroll_at_start = s;
    d.list_top = start.list_top - kRow * static_cast<float>(*i);
    state.overlay_list_drag = std::move(d);
    state.list_drag = start;
    state.list_drag_x = start.pointer_x;
    state.list_drag_y = start.pointer_y - s;
}

void update_list_drag(AppState& state, float x, float y) {
    if (!state.overlay_list_drag) return;
    if (stacking_list(state) != state.overlay_list_drag->snapshot) {
        cancel_list_drag(state);
        return;
    }
    auto& d = *state.overlay_list_drag;
    d.current_x = x;
    d.current_y = y;
    state.list_drag_x = x;
    state.list_drag_y = y;
    bool just_moved = false;
    if (!d.moved) {
        const float dx = x - d.start_x, dy = y - d.start_y;
        if (dx * dx + dy * dy < 25.0f) return;
        d.moved = just_moved = true;
    }
    const std::size_t target = target_row(state, d);
    if (just_moved || target != d.target) {
        d.target = target;
        retarget(state, d);
    }
}

void animate_reorder(AppState& state, const OverlayListDrag& d) {
    for (std::size_t p = 0; p < d.snapshot.size(); ++p) {
        const auto& id = d.snapshot[p].bytes;
        const float from = d.snapshot[p] == d.dragged
                               ? dragged_offset(state, d)
                               : state.ui_animations.element_value_or(kReorderKey, id, displacement(d, p));
        state.ui_animations.ease_element_to(kReorderKey, id, 0.0f, from);
    }
}

void drop_list_drag(AppState& state) {
    if (!state.overlay_list_drag) return;
    const OverlayListDrag d = std::move(*state.overlay_list_drag);
    end_drag(state);
    if (!d.moved) return;
    const float s = scroll_now(state);
    const float n = static_cast<float>(d.snapshot.size());
    const auto& vp = state.list_viewport;
    const bool inside =
        vp && d.current_x >= vp->x && d.current_x <= vp->x + vp->width &&
        d.current_y >= std::fmax(d.list_top - s, vp->y) && d.current_y <= std::fmin(d.list_top - s + n * kRow, vp->y + vp->height);
    const bool accepted = state.screen == Screen::Editor && state.left_panel == kOverlaysPanel &&
                          !state.left_sidebar_collapsed && stacking_list(state) == d.snapshot && inside &&
                          d.target != d.origin;
    if (!accepted) {
        animate_reorder(state, d);
        return;
    }
    std::vector<ElementId> order = d.snapshot;
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(d.origin));
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(d.target), d.dragged);
    // Each row starts from where the user saw it, relative to its new place.
    std::vector<float> starts(d.snapshot.size());
    for (std::size_t j = 0; j < d.snapshot.size(); ++j) {
        const auto& id = d.snapshot[j];
        const float seen = id == d.dragged ? dragged_offset(state, d)
                                           : state.ui_animations.element_value_or(kReorderKey, id.bytes, displacement(d, j));
        const auto k = index_in(order, id);
        if (!k) panic("drag snapshot ids remain unique");
        starts[j] = seen + (static_cast<float>(j) - static_cast<float>(*k)) * kRow;
    }
    if (!apply_stack_move(state, d.dragged, d.target, "Reorder Overlay")) {
        animate_reorder(state, d);
        return;
    }
    for (std::size_t j = 0; j < d.snapshot.size(); ++j)
        state.ui_animations.ease_element_to(kReorderKey, d.snapshot[j].bytes, 0.0f, starts[j]);
}

void cancel_list_drag(AppState& state) {
    if (!state.overlay_list_drag) {
        end_drag(state);
        return;
    }
    const OverlayListDrag d = std::move(*state.overlay_list_drag);
    end_drag(state);
    if (d.moved) animate_reorder(state, d);
}

void list_viewport_changed(AppState& state, ListViewport viewport) {
    const float m = viewport.content_height - viewport.height;
    const float largest = std::isfinite(m) ? std::fmax(m, 0.0f) : 0.0f;
    viewport.offset = std::isfinite(viewport.offset) ? std::fmin(std::fmax(viewport.offset, 0.0f), largest) : 0.0f;
    state.list_viewport = viewport;
    if (!state.overlay_list_drag || !state.overlay_list_drag->moved) return;
    auto& d = *state.overlay_list_drag;
    const std::size_t target = target_row(state, d);
    if (target != d.target) {
        d.target = target;
        retarget(state, d);
    }
}

std::optional<float> autoscroll_step(const AppState& state) {
    const auto& d = state.overlay_list_drag;
    const auto& vp = state.list_viewport;
    if (!d || !d->moved || !vp) return std::nullopt;
    if (d->current_x < vp->x || d->current_x > vp->x + vp->width) return std::nullopt;
    const float y = d->current_y, s = vp->offset;
    const float m = std::fmax(vp->content_height - vp->height, 0.0f);
    auto clamp01 = [](float v) { return std::fmin(std::fmax(v, 0.0f), 1.0f); };
    if (s > 0 && y < vp->y + kBand) return -(2.0f + 6.0f * clamp01((vp->y + kBand - y) / kBand));
    if (s < m && y > vp->y + vp->height - kBand) return 2.0f + 6.0f * clamp01((y - (vp->y + vp->height - kBand)) / kBand);
    return std::nullopt;
}

Task autoscroll_list(AppState& state) {
    const auto delta = autoscroll_step(state);
    if (!delta) return Task::none();
    return Task::scroll_by(kScrollId, {0.0f, *delta});
}

}  // namespace corvanta::app::handlers::overlay_stacking
