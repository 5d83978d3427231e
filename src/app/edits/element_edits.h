#pragma once
// The steps the document's style edits share: find the element of the layout an edit changes (by
// id, the selected one of some kinds, the first of a kind), name its animations, and write colours
// as the "#RRGGBB" texts a save keeps.
#include <initializer_list>
#include <optional>
#include <string>

#include "app/edits/document_edit.h"
#include "compositor/drawing/geometry.h"

namespace corvanta::app::edits {

using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

// ---- elements ---------------------------------------------------------------------------------
// The element with this id in the document's layout.
[[nodiscard]] OverlayElement* element_mut(Document& document, const ElementId& id);
// The selected overlay when it still exists and is one of `kinds`.
[[nodiscard]] OverlayElement* selected_of(DocumentEdit& edit, std::initializer_list<OverlayType> kinds);
[[nodiscard]] const OverlayElement* selected_of(const Document& document, const std::optional<ElementId>& selected,
                                                std::initializer_list<OverlayType> kinds);
[[nodiscard]] OverlayElement* first_of(Document& document, OverlayType kind);
[[nodiscard]] const OverlayElement* first_of(const Document& document, OverlayType kind);
// The selected overlay when it is of `kind`, else the first of the kind.
[[nodiscard]] OverlayElement* target_of(DocumentEdit& edit, OverlayType kind);
// The undo step under `label`, before the change.
inline void record(DocumentEdit& edit, std::string_view label) { edit.record(label); }
// A per-element animation id.
[[nodiscard]] AnimationItemId item_id(const ElementId& id);

// ---- an element's own values ---------------------------------------------------------------------
template <class T>
using OwnValue = std::optional<T> compositor::style::InstanceStyle::*;

// Stores `value` on the element unless it is stored already. True when it changed.
template <class T>
bool store_own(DocumentEdit& edit, const ElementId& id, OwnValue<T> field, std::optional<T> value, std::string_view label) {
    OverlayElement* e = element_mut(edit.document, id);
    if (!e || e->style.*field == value) return false;
    edit.record(label);
    element_mut(edit.document, id)->style.*field = std::move(value);
    return true;
}

// ---- colours ----------------------------------------------------------------------------------
// "#RRGGBB": channels clamped to 0..1, times 255, truncated. None for a colour with a channel
// that is not a finite number.
[[nodiscard]] std::optional<std::string> hex_text(const Color& color);
[[nodiscard]] bool is_finite(const Color& color);
[[nodiscard]] compositor::drawing::Rgba drawing_colour(const Color& color);

}  // namespace corvanta::app::edits
