#pragma once
// The overlay elements of the layout: adding, duplicating, removing and showing one, its lock and
// snap, its size on the canvas and its timing bar. Each undoable edit takes its step before it
// changes anything; the editor keeps its selection and menus in step around them
// (handlers/sidebar_edits.cpp, canvas_interaction.cpp, timeline_bars.cpp).
#include <cstddef>
#include <functional>
#include <optional>

#include "app/edits/document_edit.h"

namespace corvanta::app::edits {

// Where an element about to join the layout goes and how large it is there (its own place and size,
// or a size legible in the frame at a place clear of the others).
using Placement = std::function<void(compositor::layout::OverlayElement&)>;

// A visible element of the kind is copied, else a hidden one is shown, else a new one is made; each
// goes where `place` puts it at the size it gives (without one: the copy beside the original, the
// hidden one where it was, the new one at the kind's own place). Answers the element added or shown.
ElementId add_overlay(DocumentEdit& edit, OverlayType kind, const Placement& place = {});
// A visible copy beside the element; nothing when it is gone.
std::optional<ElementId> duplicate_overlay(DocumentEdit& edit, const ElementId& id);
// False when the layout did not hold the element.
bool remove_overlay(DocumentEdit& edit, const ElementId& id);
// The selected element when it has the kind, else the first of the kind, is shown or hidden; with
// none of the kind a new one is placed. Answers the element just hidden.
std::optional<ElementId> toggle_overlay_shown(DocumentEdit& edit, OverlayType kind);

// The canvas's switches on the selected element of the kind, else the first of the kind. The
// visibility answers whether the element now shows, when there was one.
std::optional<bool> toggle_kind_visibility(DocumentEdit& edit, OverlayType kind);
void toggle_kind_lock(DocumentEdit& edit, OverlayType kind);
void toggle_kind_snap(DocumentEdit& edit, OverlayType kind);
// A move or resize on the canvas is one step per gesture. The move answers whether the layout held
// the element.
bool move_overlay(DocumentEdit& edit, const ElementId& id, float x, float y);
void resize_overlay(DocumentEdit& edit, const ElementId& id, float width, std::optional<float> height);

// The element at the layout's index shows from start to end (a new window fades for half a second).
void set_overlay_timing(DocumentEdit& edit, std::size_t element, double start, double end);
// The element at the index shows all the time again. False when there is none.
bool clear_overlay_timing(DocumentEdit& edit, std::size_t element);

}  // namespace corvanta::app::edits
