/*
 * Finds the layout element an edit should change and converts ids and colours for the style edits.
 * Searches go through the layout in its own order and answer null when nothing fits. The pointers
 * lead into the layout's list, so they must not be kept across a change to that list.
 */
#include "app/edits/element_edits.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "compositor/canvas/overlay_canvas.h"

namespace corvanta::app::edits {

OverlayElement* element_mut(Document& document, const ElementId& id) {
    for (auto& e : document.overlay.layout.elements)
        if (e.id == id) return &e;
    return nullptr;
}

const OverlayElement* selected_of(const Document& document, const std::optional<ElementId>& selected,
                                  std::initializer_list<OverlayType> kinds) {
    if (!selected) return nullptr;
    // The id match ends the search: a selected element of another kind gives null.
    for (const auto& e : document.overlay.layout.elements)
        if (e.id == *selected) return std::find(kinds.begin(), kinds.end(), e.overlay_type) == kinds.end() ? nullptr : &e;
    return nullptr;
}

OverlayElement* selected_of(DocumentEdit& edit, std::initializer_list<OverlayType> kinds) {
    // Casting const away is sound because the edit holds a non-const document.
    return const_cast<OverlayElement*>(selected_of(std::as_const(edit.document), edit.selected_overlay, kinds));
}

const OverlayElement* first_of(const Document& document, OverlayType kind) {
    for (const auto& e : document.overlay.layout.elements)
        if (e.overlay_type == kind) return &e;
    return nullptr;
}

OverlayElement* first_of(Document& document, OverlayType kind) {
    // Without as_const this call would pick this same overload and never end.
    return const_cast<OverlayElement*>(first_of(std::as_const(document), kind));
}

OverlayElement* target_of(DocumentEdit& edit, OverlayType kind) {
    if (OverlayElement* e = selected_of(edit, {kind})) return e;
    return first_of(edit.document, kind);
}

AnimationItemId item_id(const ElementId& id) {
    // Zeroed first, so bytes the id does not fill have a known value.
    AnimationItemId out{};
    std::copy(id.bytes.begin(), id.bytes.end(), out.begin());
    return out;
}

compositor::drawing::Rgba drawing_colour(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Alpha is left out, as the "#RRGGBB" text has no place for it.
bool is_finite(const Color& c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b); }

std::optional<std::string> hex_text(const Color& c) {
    if (!is_finite(c)) return std::nullopt;
    return compositor::overlay::canvas::styles_state::format_hex_color(drawing_colour(c));
}

}  // namespace corvanta::app::edits
