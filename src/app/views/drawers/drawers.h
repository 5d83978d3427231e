#pragma once
// Drawers and questions of the editing work: the remove-clip question, the Add Overlay drawer and
// the animation library.
#include <optional>
#include <string>
#include <vector>

#include "app/animation_library/catalogue.h"
#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views {

// The question before a clip leaves the timeline, over a dimmed window.
ui::Element remove_clip_dialog(const EditorViewState& editor);

// One category of the Add Overlay drawer: its caption and the kinds it offers, sorted by name.
struct AddOverlaySection {
    std::string caption;
    std::vector<compositor::layout::OverlayType> kinds;
};
// The categories with something to offer, in display order.
[[nodiscard]] std::vector<AddOverlaySection> add_overlay_sections(const AppState& state);
// The drawer card listing the overlay kinds the project can still add.
ui::Element add_overlay_menu(const AppState& state);
// The entries the animation library shows: the category chip and the search text applied.
[[nodiscard]] std::vector<const animation_library::AnimationLibraryEntry*> library_entries_shown(const EditorViewState& editor);
// "Celebrations (4)": a chip's label with the number of entries in its category.
[[nodiscard]] std::string library_chip_label(std::uint8_t category);
// The modal browser of the built-in animations.
ui::Element animation_library(const EditorViewState& editor);

// The open drawer beside the left rail (the Add Overlay drawer), if one is drawn.
std::optional<ui::Element> side_drawer(const AppState& state);

}  // namespace corvanta::app::views
