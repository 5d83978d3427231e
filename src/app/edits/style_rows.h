#pragma once
// Forms of the style rows (app/message/style_rows.inc) that only the rows use: an element's own
// enum value, the motorsport and graph looks, the 3D Digital look's amounts and the tile map's
// levels.
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/edits/element_edits.h"

namespace corvanta::app::edits {

// A value of E up to `last`, with `none` stored as no value; nothing past `last`. The key pops
// when the value changed.
template <class E>
void own_enum(DocumentEdit& edit, const ElementId& id, OwnValue<E> field, std::uint8_t choice, E last, E none,
              std::string_view label, std::string_view key) {
    if (choice > static_cast<std::uint8_t>(last)) return;
    const auto value = static_cast<E>(choice);
    if (store_own(edit, id, field, value == none ? std::nullopt : std::optional<E>(value), label) && !key.empty()) edit.pop(key);
}

// A motorsport look: the target stores a value of E up to `last`, none for `fallback`; nothing past
// `last` or without a target. The key pops when the value changed.
template <class E>
void motorsport_choice(DocumentEdit& edit, OverlayElement* e, OwnValue<E> own, std::uint8_t choice, E last, E fallback,
                       std::string_view label, std::string_view key) {
    if (!e || choice > static_cast<std::uint8_t>(last)) return;
    const auto value = static_cast<E>(choice);
    if ((e->style.*own).value_or(fallback) == value) return;
    const ElementId id = e->id;
    edit.record(label);
    element_mut(edit.document, id)->style.*own = value == fallback ? std::nullopt : std::optional<E>(value);
    edit.pop(key);
}

// A graph's or route map's look: the selected overlay of the kinds it serves stores a value of E up
// to `last`, none for the layout-wide look, and pops the key when it changed; without one the
// layout-wide look is set, popping the key only when it changed. Nothing past `last`.
template <class E>
void graph_look(DocumentEdit& edit, OverlayElement* selected, E compositor::style::OverlayStyles::*global, OwnValue<E> own,
                std::uint8_t choice, E last, std::string_view key) {
    if (choice > static_cast<std::uint8_t>(last)) return;
    const auto style = static_cast<E>(choice);
    const E layout_value = edit.document.overlay.styles.*global;
    if (selected) {
        if ((selected->style.*own).value_or(layout_value) == style) return;
        const ElementId id = selected->id;
        edit.record("Change Style");
        element_mut(edit.document, id)->style.*own = style == layout_value ? std::nullopt : std::optional<E>(style);
        edit.pop(key);
        return;
    }
    edit.record("Change Style");
    edit.document.overlay.styles.*global = style;
    if (layout_value != style) edit.pop(key);
}

// Balanced is what the 3D Digital look reads for no value, so it is the amount stored as none
// and every other picked amount reads back as picked.
void amount(DocumentEdit& edit, const ElementId& id, OwnValue<compositor::style::VoxelLuxeAmount> field, std::uint8_t choice,
            std::string_view label);

// A tile map level (tile_continuous); the key pops only when an undo step was taken.
void tile_level(DocumentEdit& edit, float value, OwnValue<float> own, float compositor::style::OverlayStyles::*global, float lo,
                float hi, float step, std::string_view label, std::string_view key);

}  // namespace corvanta::app::edits
