#pragma once
// The "ACTIVE OVERLAYS" section of the Overlays tab: one 38-px row per visible overlay, topmost
// first, that selects, restacks, duplicates, deletes and drags it. The list-drag handlers keep the
// drag and start the glides; this view only draws what the state says.
#include <string>
#include <vector>

#include "app/message/sidebar_message.h"
#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views {

inline constexpr float kOverlayListRowHeight = 38;
inline constexpr const char* kOverlayListGlide = "overlay_list.reorder";

// The overlays the list shows, topmost (last in the layout) first: every visible element, the
// segment kinds only while the project holds segments.
[[nodiscard]] std::vector<ElementId> active_overlay_ids(const Document& document);
// "Speed Gauge", or "Speed Gauge · km/h" for a speed kind with a unit of its own.
[[nodiscard]] std::string overlay_list_label(const compositor::layout::OverlayElement& element);
// A stacking menu entry: enabled ones send `message`, disabled ones show the disabled look.
ui::Element stacking_menu_item(std::string_view text, bool enabled, SidebarMessage message);
// A row that a left press starts dragging (before the row's button sees the press); grab cursor.
ui::Element list_drag_handle(ui::Element row, ElementId id);

ui::Element active_overlays_list(const AppState& state, const std::vector<ElementId>& ids);

}  // namespace corvanta::app::views
