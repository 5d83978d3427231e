/*
 * Builds the inspector panel of one overlay kind as a single column, from the header down to the
 * colours. One element of the kind is looked up at the start, and whatever reads it is left out
 * when there is none, while the captions and the sections that take only the state and the kind
 * remain. The buttons send messages and change nothing themselves.
 */
#include "app/views/inspector/generic_panel.h"

#include <fmt/format.h>

#include "app/state/kind_table.h"
#include "app/views/inspector/colors.h"
#include "app/views/inspector/fonts.h"
#include "app/views/inspector/kind_options.h"
#include "app/views/inspector/overlay_panel.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/inspector/speed_panels.h"
#include "app/views/inspector/timing.h"
#include "app/views/kit/rows.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/inspector_icons.h"
#include "app/views/look/sidebar_icons.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
using ui::Length;

namespace {

// Closing the panel means clearing the selection: the message selects no overlay. The flexible
// space pushes the button to the right end, which needs the row to fill the width.
ui::Element header(OverlayType kind) {
    auto close =
        padded_button(svg_icon(views::icons::close(), 14, bs::TEXT_DISABLED), ui::Padding(4, 8), ui::ButtonStyleFn(bs::icon),
                      Message{Message::Sidebar{SidebarMessage{SidebarMessage::SelectOverlay{std::nullopt}}}});
    auto r = centred_row({svg_icon(overlay_kind_icon(kind), 16, bs::ACCENT), hgap(8),
                          label(compositor::layout::display_name(kind), 14, bs::TEXT), ui::horizontal_space(), close});
    r.width(Length::fill());
    return r;
}

// Icon and the label naming the current state; the active or inactive look.
ui::Element state_button(std::string_view icon, std::string_view text, bool active, Message message) {
    auto content = centred_row({svg_icon(icon, 16, active ? bs::TEXT : bs::TEXT_DISABLED), hgap(8),
                                ui::text(std::string(text)).size(12).line_height(1.3f)});
    return padded_button(content, ui::Padding(8, 16), ui::ButtonStyleFn(active ? bs::ghost_selected : bs::ghost),
                         std::move(message));
}

// Positions are stored as fractions, so 0.25 is shown as 25.0%. The axis names depend on the
// element's anchor.
std::string position_text(const OverlayElement& e) {
    const auto labels = position_labels(e.anchor);
    return fmt::format("{}: {:.1f}%  {}: {:.1f}%", labels.x, static_cast<double>(e.position.x) * 100.0, labels.y,
                       static_cast<double>(e.position.y) * 100.0);
}

}  // namespace

ui::Element generic_panel(const AppState& state, OverlayType kind) {
    // May be null, so each use below has to be guarded.
    const auto* e = inspected_element(state, kind, ElementPolicy::SelectedOrFirst);
    std::vector<ui::Element> items{header(kind), caption("POSITION")};
    if (e) items.push_back(label(position_text(*e), 12, bs::TEXT));
    items.push_back(gap(4));
    items.push_back(caption("SIZE"));
    if (e) items.push_back(label(fmt::format("Width: {:.1f}%", static_cast<double>(e->size.width) * 100.0), 12, bs::TEXT));
    items.push_back(gap(4));
    // The three toggle messages carry only the kind, not the element or the new state.
    if (e) {
        items.push_back(state_button(e->visible ? icons::eye() : icons::eye_off(), e->visible ? "Visible" : "Hidden", e->visible,
                                     Message{Message::Canvas{CanvasMessage{CanvasMessage::ToggleOverlayVisibility{kind}}}}));
        items.push_back(state_button(e->locked ? sidebar_icons::lock_closed() : sidebar_icons::lock_open(),
                                     e->locked ? "Locked" : "Unlocked", e->locked,
                                     Message{Message::Canvas{CanvasMessage{CanvasMessage::ToggleOverlayLock{kind}}}}));
        // The stored flag says that snapping is off. It is turned round so that a lit button means
        // "on", as with the visible and locked buttons.
        const bool snap = !e->snap_disabled;
        items.push_back(state_button(icons::magnet(), snap ? "Snap to Grid" : "Snap Off", snap,
                                     Message{Message::Canvas{CanvasMessage{CanvasMessage::ToggleOverlaySnap{kind}}}}));
    }
    items.push_back(gap(8));
    items.push_back(caption("VISIBILITY TIMING"));
    items.push_back(visibility_timing_section(state, kind));
    items.push_back(gap(8));
    // The null test protects the two dereferences below; a speed graph without an element skips
    // both sections.
    if (kind == OverlayType::SpeedGraph && e) {
        items.push_back(titled_section("UNITS", speed_unit_picker(state, *e)));
        items.push_back(gap(8));
        items.push_back(titled_section("GRAPH", speed_graph_section(state, *e)));
        items.push_back(gap(8));
    }
    items.push_back(caption("STYLE"));
    items.push_back(style_options_section(state, kind));
    // Adds nothing for kinds and looks without effects.
    if (auto effects = style_effects_section(state, kind)) items.push_back(std::move(*effects));
    items.push_back(gap(8));
    items.push_back(colors_section(state, kind));
    return column(std::move(items), 16);
}

}  // namespace corvanta::app::views::inspector
