/*
 * Builds the sidebar's list of active overlays, topmost first, with each row's buttons, stacking
 * menu and drag feedback. The layout stores overlays bottom first, so active_overlay_ids walks it
 * backwards; active_overlays_list takes such ids, numbers equal labels and builds one row for each
 * overlay found. Nothing here changes the state: clicks, menu items and grabs become messages, and
 * the next build shows their effect. During a drag the rows keep their order and are only shifted,
 * by offsets worked out from the drag's snapshot and its source and target places.
 */
#include "app/views/sidebars/active_overlays_list.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <utility>

#include "app/state/editor_view_state.h"
#include "app/views/kit/buttons.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/panel_parts.h"
#include "app/views/look/sidebar_icons.h"

namespace corvanta::app::views {

namespace bs = button_style;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using ui::Length;

namespace {

constexpr ui::Color kDropIndicator = bs::ACCENT;

Message sidebar(SidebarMessage m) { return Message{Message::Sidebar{std::move(m)}}; }

bool is_segment_kind(OverlayType t) {
    return t == OverlayType::SegmentBanner || t == OverlayType::SegmentProgress || t == OverlayType::SegmentResult;
}

// The one test for what belongs in the list. active_overlay_ids and stacking_room share it, so the
// menu offers a move only past overlays that have a row. Segment overlays drop out while the
// document has no segments, even if they are visible.
bool listed(const Document& document, const OverlayElement& e) {
    return e.visible && (!is_segment_kind(e.overlay_type) || !document.segments.empty());
}

// Gives null for an id that is no longer in the layout. The pointer leads into the document's own
// elements and holds only until they change.
const OverlayElement* element_of(const Document& document, const ElementId& id) {
    for (const auto& e : document.overlay.layout.elements)
        if (e.id == id) return &e;
    return nullptr;
}

// Auto gives an empty text, which overlay_list_label takes as no suffix.
std::string_view unit_text(compositor::style::SpeedUnit u) {
    using U = compositor::style::SpeedUnit;
    switch (u) {
        case U::Kmh: return "km/h";
        case U::Mph: return "mph";
        case U::Knots: return "kn";
        case U::Ms: return "m/s";
        case U::Mach: return "Mach";
        case U::Auto: break;
    }
    return {};
}

// For the other kinds a unit set in the style is left out of the label.
bool has_speed_unit(OverlayType t) {
    switch (t) {
        case OverlayType::SpeedGauge:
        case OverlayType::AverageSpeed:
        case OverlayType::SectionAvgSpeed:
        case OverlayType::DroneForwardSpeed:
        case OverlayType::DroneSidewaysSpeed:
        case OverlayType::SpeedGraph:
        case OverlayType::VerticalSpeed: return true;
        default: return false;
    }
}

// The padding of 4 leaves 16 px inside the 24 px button, so that is the largest icon size that
// fits.
ui::Element action_button(std::string_view svg, float size, ui::Color colour, std::string_view tip, Message message) {
    auto b = ui::button(svg_icon(svg, size, colour));
    b.width(24).height(24).padding(ui::Padding(4)).style(ui::ButtonStyleFn(bs::icon)).on_press(std::move(message));
    auto t = ui::tooltip(b, tooltip_text(tip, 0), ui::TooltipSide::Bottom);
    t.gap(0);
    return t;
}

ui::Element section_caption(bool folded) {
    auto content = ui::row({panel_text(folded ? "\u25B8" : "\u25BE", 10, bs::TEXT_DISABLED), panel_gap_x(4),
                            panel_text("ACTIVE OVERLAYS", 10, bs::TEXT_DISABLED)});
    content.align_y(ui::Align::Center);
    auto b = ui::button(content);
    b.padding(ui::Padding(2, 0)).style(ui::ButtonStyleFn(bs::icon));
    // The 0 is the key under which active_overlays_list looks up whether this section is folded;
    // the two must stay the same.
    b.on_press(sidebar(SidebarMessage::ToggleCategoryCollapsed{0}));
    return b;
}

// Rows numbered per label from the top ("Speed Gauge (1)", "Speed Gauge (2)"); unique labels bare.
std::vector<std::pair<const OverlayElement*, std::string>> numbered_rows(const Document& document,
                                                                         const std::vector<ElementId>& ids) {
    // Takes two passes, because the first of several equal labels can be numbered only once the
    // later ones are counted. Labels A, B, A become "A (1)", "B", "A (2)". Ids without an element
    // are dropped.
    std::vector<std::pair<const OverlayElement*, std::string>> rows;
    std::map<std::string, int> count;
    for (const auto& id : ids)
        if (const auto* e = element_of(document, id)) {
            rows.emplace_back(e, overlay_list_label(*e));
            // The key is the full label with its unit, so two gauges that show different units
            // stay unnumbered.
            ++count[rows.back().second];
        }
    std::map<std::string, int> seen;
    // Both maps are read with the bare label, before the number is appended to it.
    for (auto& [e, label] : rows)
        if (count[label] > 1) label += fmt::format(" ({})", ++seen[label]);
    return rows;
}

// (above, below): whether an eligible overlay lies later or earlier in the layout than `id`.
std::pair<bool, bool> stacking_room(const Document& document, const ElementId& id) {
    // Finds the first and last listed places and compares the overlay's own with them. With listed
    // overlays at 0, 2 and 5, the one at 2 gets (true, true) and the one at 5 gets (false, true),
    // even if a hidden overlay lies at 6.
    const auto& elements = document.overlay.layout.elements;
    std::optional<std::size_t> at;
    std::size_t first = elements.size(), last = 0;
    bool any = false;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (!listed(document, elements[i])) continue;
        if (elements[i].id == id) at = i;
        first = std::min(first, i), last = std::max(last, i), any = true;
    }
    // An overlay that is hidden or not in the layout has no room either way, so its four stacking
    // commands stay off.
    if (!at || !any) return {false, false};
    return {*at<last, *at> first};
}

// Without a message the item gets no press handler; stacking_menu_item turns a command off this
// way.
ui::Element menu_item(std::string_view text, std::optional<Message> message) {
    auto b = ui::button(ui::text(std::string(text)).size(12).line_height(1.3f));
    b.width(Length::fill()).padding(ui::Padding(6, 16)).style(ui::ButtonStyleFn(bs::menu_item));
    if (message) b.on_press(std::move(*message));
    return b;
}

// The row's menu: the stacking commands, then the lock and the hiding of the overlay. Opening it
// selected the row's overlay, which the per-kind lock and hide then address.
ui::Element overlay_menu(const Document& document, const OverlayElement& e) {
    const ElementId& id = e.id;
    const auto [above, below] = stacking_room(document, id);
    auto divider = ui::container(ui::space(Length::fill(), Length::fixed(1)));
    divider.width(Length::fill()).height(1).background(bs::white(0.08f));
    // The stacking commands address the overlay by id, the last two by its kind. The fixed ids of
    // those two items stay unique because expanded_overlay_entry names one overlay, so one menu is
    // open at a time.
    auto items = ui::column(
        {stacking_menu_item("Bring Forward", above, SidebarMessage::BringOverlayForward{id}),
         stacking_menu_item("Send Backward", below, SidebarMessage::SendOverlayBackward{id}),
         stacking_menu_item("Bring to Front", above, SidebarMessage::BringOverlayToFront{id}),
         stacking_menu_item("Send to Back", below, SidebarMessage::SendOverlayToBack{id}), divider,
         menu_item(e.locked ? "Unlock Position" : "Lock Position",
                   Message{Message::Canvas{CanvasMessage::ToggleOverlayLock{e.overlay_type}}})
             .id("overlay_menu.lock"),
         menu_item("Hide Overlay", sidebar(SidebarMessage::ToggleOverlayVisibility{e.overlay_type})).id("overlay_menu.hide")});
    items.spacing(1).width(Length::fill());
    auto menu = ui::container(items);
    menu.padding(ui::Padding(4, 8)).width(Length::fill()).style(bs::popup_menu());
    return menu;
}

// Made anew for each build; drag points into the editor state and must not be kept longer.
struct DragView {
    const OverlayListDrag* drag = nullptr;  // a drag in progress
    float scroll = 0;                       // the list's scroll offset now
};

// The row's vertical shift: the dragged row follows the pointer, the rows between its place and
// the target make room, and every row glides back to 0 after a drop.
float row_offset(const EditorViewState& editor, const DragView& d, const ElementId& id) {
    if (!d.drag) return editor.ui_animations.element_value_or(kOverlayListGlide, id.bytes, 0.0f);
    const auto& g = *d.drag;
    // A press that hasn't moved yet shifts nothing, so a plain click leaves the rows still.
    if (!g.moved) return 0;
    // Scrolling carries the row away from the pointer, so the scrolled distance is added back: 30
    // px of pointer travel and 20 px of scrolling give a shift of 50.
    if (id == g.start.id) return (g.pointer_y - g.pointer_start_y) + (d.scroll - g.scroll_start);
    const auto it = std::find(g.snapshot.begin(), g.snapshot.end(), id);
    // A row that wasn't there when the drag's snapshot was taken has no place to make room from,
    // so it stays put.
    if (it == g.snapshot.end()) return 0;
    const auto i = static_cast<std::size_t>(it - g.snapshot.begin());
    const std::size_t a = g.source_index, b = g.target_index;
    float target = 0;
    // Places are those of the snapshot. Dragging from 4 to 1 moves rows 1, 2 and 3 down by one
    // row; dragging from 1 to 3 moves rows 2 and 3 up by one. With equal places no row moves.
    if (b < a && b <= i && i < a)
        target = kOverlayListRowHeight;
    else if (a < b && a < i && i <= b)
        target = -kOverlayListRowHeight;
    // A glide's current value wins over the target, so a row eases into its new place; without one
    // it stands at the target.
    return editor.ui_animations.element_value_or(kOverlayListGlide, id.bytes, target);
}

// Nests the row from the inside out: name button, drag handle, action buttons, right-press area,
// then the shift. The action buttons lie outside the handle, so pressing one begins no drag.
ui::Element overlay_row(const AppState& s, const OverlayElement& e, const std::string& label, const DragView& d,
                        bool drag_possible) {
    const bool selected = s.editor.selected_overlay == e.id;
    const bool menu_open = s.editor.expanded_overlay_entry == e.id;
    const bool dragged = d.drag && d.drag->moved && d.drag->start.id == e.id;

    auto text = fitted_label(panel_text(label, 12, selected ? bs::TEXT : bs::TEXT_MUTED));
    // The name takes what the row leaves: at the sidebar's default width two names of one stem
    // ("Elevation", "Elevation Profile") still read apart; the tip holds a name cut short.
    auto main_content = ui::row({svg_icon(overlay_kind_icon(e.overlay_type), 16, bs::ACCENT), panel_gap_x(6), text});
    main_content.align_y(ui::Align::Center);
    auto main_box = ui::container(main_content);
    main_box.width(Length::fill()).height(Length::fill()).padding(ui::Padding(0, 0, 0, 8)).align_y(ui::Align::Center).clip(true);
    auto main = ui::button(main_box);
    main.width(Length::fill()).height(36).padding(ui::Padding(0));
    main.style(ui::ButtonStyleFn(selected ? bs::ghost_selected : bs::ghost));
    main.on_press(sidebar(SidebarMessage::SelectOverlay{e.id}));
    // Without the handle the name is still a button that selects the overlay; it just can't begin
    // a drag.
    ui::Element main_part = drag_possible ? list_drag_handle(main, e.id) : main;

    std::vector<ui::Element> parts{main_part, panel_gap_x(2),
                                   action_button(sidebar_icons::layers(), 16, menu_open ? bs::ACCENT : bs::TEXT_MUTED,
                                                 "Change stacking order", sidebar(SidebarMessage::ToggleOverlayListEntry{e.id}))};
    // Overlays of the segment kinds get no Duplicate button.
    if (!is_segment_kind(e.overlay_type)) {
        parts.push_back(panel_gap_x(2));
        parts.push_back(action_button(sidebar_icons::copy(), 14, bs::TEXT_DISABLED, "Duplicate overlay",
                                      sidebar(SidebarMessage::DuplicateOverlay{e.id})));
    }
    parts.push_back(panel_gap_x(2));
    parts.push_back(
        action_button(icons::trash(), 14, bs::TEXT_DISABLED, "Delete overlay", sidebar(SidebarMessage::RemoveOverlay{e.id})));
    auto line = ui::row(std::move(parts));
    line.align_y(ui::Align::Center).height(Length::fill());

    auto box = ui::container(line);
    // Row shifts and the drop line are counted in kOverlayListRowHeight, so the box must have
    // exactly this height.
    box.width(Length::fill()).height(kOverlayListRowHeight).padding(ui::Padding(0));
    if (dragged)
        box.background(bs::SURFACE)
            .border({bs::ACCENT.with_alpha(0.75f), 1, ui::Radius(4)})
            .shadow({{0, 0, 0, 0.42f}, {0, 5}, 12});
    box.id("overlay_row." + e.id.to_string());

    // A right press on the row opens (or closes) its menu, as the layers button does.
    auto pressable = ui::mouse_area(box);
    pressable.width(Length::fill()).on_right_press(sidebar(SidebarMessage::ToggleOverlayListEntry{e.id}));
    // The open menu is part of the shifted entry, so it travels with its row.
    ui::Element entry = menu_open ? ui::column({pressable, overlay_menu(s.document, e)}) : ui::Element(pressable);
    auto floating = ui::floating(entry);
    floating.translate(0, row_offset(s.editor, d, e.id));
    if (dragged) floating.scale(1.01f);
    floating.width(Length::fill());
    // Back over its own place the dragged row would land where it began, so no line is shown.
    if (!dragged || d.drag->target_index == d.drag->source_index) return floating;

    // The orange line where the overlay will land, drawn over the rows.
    auto line_box = ui::container(ui::space(Length::fill(), Length::fixed(2)));
    line_box.width(Length::fill()).height(2).background(kDropIndicator);
    auto indicator_row = ui::row({panel_gap_x(8), line_box, panel_gap_x(8)});
    indicator_row.width(Length::fill()).height(2).id("overlay_list.drop_indicator");
    // Both places are converted before subtracting, since unsigned values would wrap on an upward
    // drag: from 3 to 1 must give -2.
    const float rows = static_cast<float>(d.drag->target_index) - static_cast<float>(d.drag->source_index);
    auto indicator = ui::floating(indicator_row);
    // Counted from the dragged row's resting place, as the line is stacked beside the floating row
    // and doesn't take its shift. The 1 px taken off centres the 2 px line on the edge between two
    // rows.
    indicator.translate(0, rows * kOverlayListRowHeight - 1).width(Length::fill());
    auto layers = ui::stack({floating, indicator});
    layers.width(Length::fill());
    return layers;
}

}  // namespace

// Turns the layout's bottom-first order into the list's top-first one: elements A, B, C with B
// hidden give C, A.
std::vector<ElementId> active_overlay_ids(const Document& document) {
    std::vector<ElementId> ids;
    const auto& elements = document.overlay.layout.elements;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (listed(document, *it)) ids.push_back(it->id);
    return ids;
}

std::string overlay_list_label(const OverlayElement& element) {
    std::string label(compositor::layout::display_name(element.overlay_type));
    // The suffix needs both a kind that shows speed and a unit set in the style; a speed gauge in
    // km/h then reads "Speed Gauge · km/h".
    if (has_speed_unit(element.overlay_type) && element.style.speed_unit)
        if (auto unit = unit_text(*element.style.speed_unit); !unit.empty()) label += fmt::format(" \u00B7 {}", unit);
    return label;
}

ui::Element stacking_menu_item(std::string_view text, bool enabled, SidebarMessage message) {
    return menu_item(text, enabled ? std::optional<Message>(sidebar(std::move(message))) : std::nullopt);
}

// Wraps a row so that grabbing it sends BeginListDrag with the pointer, the row's bounds and the
// viewport as they were at the grab.
ui::Element list_drag_handle(ui::Element row, ElementId id) {
    auto area = ui::mouse_area(std::move(row));
    area.interaction(ui::CursorShape::Grab).width(Length::fill()).height(Length::fill());
    // The id is captured by value because the handler runs after this function has returned.
    area.on_grab([id](const ui::GrabInfo& g) {
        ListDragStart start;
        start.id = id;
        start.pointer_x = g.pointer.x, start.pointer_y = g.pointer.y;
        start.row_x = g.bounds.x, start.row_y = g.bounds.y, start.row_width = g.bounds.width;
        start.row_height = g.bounds.height;
        start.viewport_x = g.viewport.x, start.viewport_y = g.viewport.y, start.viewport_width = g.viewport.width;
        start.viewport_height = g.viewport.height;
        return sidebar(SidebarMessage::BeginListDrag{start});
    });
    // A quick click's release can reach the window before the drag's pointer listener runs: the row
    // ends what its press began (a drop after the listener's is a no-op).
    area.on_release(sidebar(SidebarMessage::DropListDrag{}));
    return area;
}

// Expects ids in display order, as active_overlay_ids gives them. The folded caption shows their
// number, which also counts an id whose overlay is gone, though that one gets no row.
ui::Element active_overlays_list(const AppState& state, const std::vector<ElementId>& ids) {
    const bool folded = state.editor.collapsed_categories.contains(0);
    if (folded) {
        auto r = ui::row(
            {section_caption(true), ui::horizontal_space(), panel_text(std::to_string(ids.size()), 10, bs::TEXT_DISABLED)});
        r.align_y(ui::Align::Center).width(Length::fill());
        return r;
    }
    std::vector<ui::Element> out{section_caption(false), panel_gap_y(3)};
    if (ids.empty()) {
        auto none = ui::container(panel_text("No active overlays", 12, bs::TEXT_DISABLED));
        none.padding(ui::Padding(8, 16));
        out.push_back(none);
    } else {
        // Until the list's viewport is known, its scroll offset counts as 0.
        const DragView d{state.editor.list_drag ? &*state.editor.list_drag : nullptr,
                         state.editor.list_viewport ? state.editor.list_viewport->offset : 0.0f};
        // No new drag while one runs or rows are still gliding into place.
        const bool drag_possible = !d.drag && !state.editor.ui_animations.running_under(kOverlayListGlide);
        // Rows are keyed by overlay id and not by label, since a label's number can change when
        // overlays are added, removed or moved.
        std::vector<std::pair<std::string, ui::Element>> rows;
        for (const auto& [e, label] : numbered_rows(state.document, ids))
            rows.emplace_back(e->id.to_string(), overlay_row(state, *e, label, d, drag_possible));
        auto list = ui::keyed_column(std::move(rows));
        list.width(Length::fill());
        out.push_back(list);
    }
    auto col = ui::column(std::move(out));
    col.width(Length::fill());
    return col;
}

}  // namespace corvanta::app::views
