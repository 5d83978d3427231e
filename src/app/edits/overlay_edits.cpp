/*
 * Edits the layout's element vector: an element is found by id, index or kind, then changed, or
 * the vector grows or shrinks. Additions are built as complete values first, by offset_copy from
 * an existing element or by new_element from the kind's defaults, and then pushed to the end.
 * Lookup results point into that vector, so they hold only until the next push or erase.
 * Duplicating and removing look the element up before they record a step, while moving, resizing
 * and the toggles record first.
 */
#include "app/edits/overlay_edits.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"

namespace corvanta::app::edits {

namespace {

using compositor::layout::OverlayElement;

OverlayElement* find_element(Document& document, const ElementId& id) {
    for (auto& e : document.overlay.layout.elements)
        if (e.id == id) return &e;
    return nullptr;
}

OverlayElement* element_at(Document& document, std::size_t index) {
    auto& elements = document.overlay.layout.elements;
    return index < elements.size() ? &elements[index] : nullptr;
}

// The selected element when it has the kind, else the first of that kind.
OverlayElement* target_of_kind(DocumentEdit& edit, OverlayType kind) {
    if (edit.selected_overlay)
        if (auto* e = find_element(edit.document, *edit.selected_overlay); e && e->overlay_type == kind) return e;
    // The scan ignores visibility, so a hidden element can be the target; it runs in vector order,
    // which stacking_list treats as back to front.
    for (auto& e : edit.document.overlay.layout.elements)
        if (e.overlay_type == kind) return &e;
    return nullptr;
}

// A visible copy with a fresh id, 0.02 right and down of the source, kept inside the frame.
OverlayElement offset_copy(const OverlayElement& source) {
    OverlayElement copy = source;
    copy.id = ElementId::new_v4();
    // A source at x 0.9 puts the copy at 0.92, but at 0.94 the sum 0.96 is cut to 0.95. fmax
    // prefers 0 to a NaN coordinate, so the copy still gets a usable place.
    copy.position.x = std::fmin(std::fmax(source.position.x + 0.02f, 0.0f), 0.95f);
    copy.position.y = std::fmin(std::fmax(source.position.y + 0.02f, 0.0f), 0.95f);
    copy.visible = true;
    copy.lottie_config.reset();
    return copy;
}

// Aspect here means height over width. Kinds without a fixed width aim at a height of 0.15, so an
// aspect of 0.5 gives 0.3, and 0.1 gives 1.5, cut to 1.2. A zero, negative or NaN aspect, or a
// quotient that overflows, falls back to 0.15.
float default_width(OverlayType kind) {
    if (kind == OverlayType::StatCard) return 0.3f;
    if (kind == OverlayType::RiderBoard) return 0.4f;
    const float aspect = compositor::layout::default_aspect_ratio(kind);
    const float width = aspect > 0 ? 0.15f / aspect : 0.15f;
    return std::fmin(std::fmax(std::isfinite(width) ? width : 0.15f, 0.01f), 1.2f);
}

std::pair<float, float> default_position(OverlayType kind) {
    switch (kind) {
        case OverlayType::GhostDelta: return {0.8f, 0.55f};
        case OverlayType::ClimbProfile: return {0.5f, 0.88f};
        case OverlayType::SprintCallout: return {0.2f, 0.8f};
        case OverlayType::RiderBoard: return {0.78f, 0.3f};
        case OverlayType::GradeProfile: return {0.5f, 0.86f};
        default: return {0.5f, 0.5f};
    }
}

// A new element anchored at its centre; the height follows the kind's aspect ratio.
OverlayElement new_element(OverlayType kind, std::pair<float, float> at) {
    OverlayElement e = OverlayElement::create(kind);
    e.anchor = compositor::layout::Anchor::Center;
    e.position.x = at.first;
    e.position.y = at.second;
    e.size.width = default_width(kind);
    e.size.height.reset();
    return e;
}

// Runs flip at once on the element target_of_kind picks. The step is recorded before that lookup,
// so it is taken even when the layout has no such element.
template <class F>
void toggle_kind(DocumentEdit& edit, OverlayType kind, std::string_view label, F flip) {
    edit.record(label);
    if (auto* e = target_of_kind(edit, kind)) flip(*e);
}

}  // namespace

ElementId add_overlay(DocumentEdit& edit, OverlayType kind, const Placement& place) {
    edit.record("Add Overlay");
    auto& elements = edit.document.overlay.layout.elements;
    const auto visible = std::find_if(elements.begin(), elements.end(),
                                      [&](const OverlayElement& e) { return e.overlay_type == kind && e.visible; });
    const auto hidden = std::find_if(elements.begin(), elements.end(),
                                     [&](const OverlayElement& e) { return e.overlay_type == kind && !e.visible; });
    // A hidden element is reused only when no visible one exists, and it keeps its id. With both
    // present the visible one is copied and the hidden one stays hidden.
    if (hidden != elements.end() && visible == elements.end()) {
        hidden->visible = true;
        if (place) place(*hidden);
        return hidden->id;
    }
    // Held as a separate value because push_back may reallocate and invalidate the iterators
    // above. The end of the vector is the front of the stack.
    OverlayElement added = visible != elements.end() ? offset_copy(*visible) : new_element(kind, default_position(kind));
    if (place) place(added);
    elements.push_back(std::move(added));
    return elements.back().id;
}

std::optional<ElementId> duplicate_overlay(DocumentEdit& edit, const ElementId& id) {
    const auto* source = find_element(edit.document, id);
    if (!source) return std::nullopt;
    const OverlayElement copy = offset_copy(*source);
    edit.record("Duplicate Overlay");
    edit.document.overlay.layout.elements.push_back(copy);
    return copy.id;
}

bool remove_overlay(DocumentEdit& edit, const ElementId& id) {
    if (!find_element(edit.document, id)) return false;
    edit.record("Remove Overlay");
    std::erase_if(edit.document.overlay.layout.elements, [&](const OverlayElement& e) { return e.id == id; });
    return true;
}

std::optional<ElementId> toggle_overlay_shown(DocumentEdit& edit, OverlayType kind) {
    edit.record("Toggle Visibility");
    auto* e = target_of_kind(edit, kind);
    if (!e) {
        // Goes to the middle of the frame, not to default_position, and answers no id because
        // nothing was hidden.
        edit.document.overlay.layout.elements.push_back(new_element(kind, {0.5f, 0.5f}));
        return std::nullopt;
    }
    const bool was_visible = e->visible;
    e->visible = !was_visible;
    log::info("overlay_visibility_debug",
              "sidebar toggle overlay={} was_visible={} now_visible={} opacity={} visibility_mode={} "
              "has_visibility_window={}",
              compositor::layout::display_name(kind), was_visible, e->visible, e->opacity, static_cast<int>(e->visibility_mode),
              e->visibility_window.has_value());
    if (was_visible) return e->id;
    return std::nullopt;
}

std::optional<bool> toggle_kind_visibility(DocumentEdit& edit, OverlayType kind) {
    // Stays empty when the lambda is not run, which tells the caller that the layout has no
    // element of the kind.
    std::optional<bool> now_visible;
    toggle_kind(edit, kind, "Toggle Visibility", [&](OverlayElement& e) { now_visible = e.visible = !e.visible; });
    return now_visible;
}

void toggle_kind_lock(DocumentEdit& edit, OverlayType kind) {
    toggle_kind(edit, kind, "Toggle Lock", [](OverlayElement& e) { e.locked = !e.locked; });
}

void toggle_kind_snap(DocumentEdit& edit, OverlayType kind) {
    toggle_kind(edit, kind, "Toggle Overlay Snap", [](OverlayElement& e) { e.snap_disabled = !e.snap_disabled; });
}

bool move_overlay(DocumentEdit& edit, const ElementId& id, float x, float y) {
    edit.record_once("Move Overlay");
    auto* e = find_element(edit.document, id);
    if (!e) return false;
    e->position = {x, y};
    return true;
}

void resize_overlay(DocumentEdit& edit, const ElementId& id, float width, std::optional<float> height) {
    edit.record_once("Resize Overlay");
    if (auto* e = find_element(edit.document, id)) {
        e->size.width = width;
        e->size.height = height;
    }
}

void set_overlay_timing(DocumentEdit& edit, std::size_t element, double start, double end) {
    auto* e = element_at(edit.document, element);
    if (!e) return;
    // Starting from the existing window keeps its fades when only start and end change. No undo
    // step is recorded here, so a caller that wants one takes it before the call.
    compositor::layout::VisibilityWindow window;
    if (e->visibility_window)
        window = *e->visibility_window;
    else
        window.fade_in = window.fade_out = 0.5f;
    window.start = start;
    window.end = end;
    e->visibility_window = window;
    e->visibility_mode = compositor::layout::VisibilityMode::Timed;
}

bool clear_overlay_timing(DocumentEdit& edit, std::size_t element) {
    edit.record("Delete Overlay Timing");
    auto* e = element_at(edit.document, element);
    if (!e) return false;
    // Dropping the window drops its fades as well, so timing the element again starts from 0.5
    // each way.
    e->visibility_mode = compositor::layout::VisibilityMode::AlwaysOn;
    e->visibility_window.reset();
    return true;
}

}  // namespace corvanta::app::edits
