#include "app/views/sidebars/overlays_tab.h"

#include "app/message/message.h"
#include "app/state/editor_view_state.h"
#include "app/views/kit/drawer.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/sidebar_icons.h"
#include "app/views/sidebars/active_overlays_list.h"

namespace corvanta::app::views {

namespace bs = button_style;
using ui::Length;

namespace {

Message sidebar_message(SidebarMessage m) { return Message{Message::Sidebar{std::move(m)}}; }

}  // namespace

ui::Element overlays_tab(const AppState& state) {
    auto edit =
        state.editor.layout_editing
            ? sidebar_nav_row(icons::check(), "Done editing", true, false, Message{Message::ToggleLayoutEditing{}})
            : sidebar_nav_row(icons::dashed_frame(), "Edit layout", false, false, Message{Message::ToggleLayoutEditing{}});
    const bool nothing_selected = !state.editor.selected_overlay && !state.editor.selected_animation_clip;
    const bool presets_active =
        state.editor.preset_library_open || (state.editor.preset_follow_up && !state.editor.selected_overlay);
    const bool all_active = nothing_selected && !state.editor.preset_follow_up && !state.editor.preset_library_open &&
                            !state.editor.add_overlay_drawer_open;
    auto entries = ui::column({
        sidebar_nav_row(sidebar_icons::grid(), "Presets", presets_active, true,
                        sidebar_message(SidebarMessage::TogglePresetLibrary{})),
        // Like Presets, the entry of an open drawer closes it again.
        sidebar_nav_row(sidebar_icons::plus_square(), "Add Overlay", state.editor.add_overlay_drawer_open, true,
                        state.editor.add_overlay_drawer_open ? sidebar_message(SidebarMessage::CloseDrawers{})
                                                             : sidebar_message(SidebarMessage::OpenAddOverlayDrawer{})),
        all_overlays_row(all_active, sidebar_message(SidebarMessage::CloseAllDrawers{})),
    });
    entries.spacing(2).width(Length::fill());

    auto list = active_overlays_list(state, active_overlay_ids(state));
    auto content = ui::column(
        {edit, ui::space(Length::shrink(), Length::fixed(8)), entries, ui::space(Length::shrink(), Length::fixed(8)), list});
    content.width(Length::fill());
    auto box = ui::container(content);
    box.width(Length::fill()).padding(ui::Padding(0, 12));
    auto scroll = ui::scrollable(box);
    scroll.id(kActiveOverlaysScrollId).width(Length::fill()).height(Length::fill());
    // The list-drag handlers need where the list sits and how far it is scrolled.
    scroll.on_viewport([](const ui::Viewport& v) {
        return sidebar_message(SidebarMessage::ListViewportChanged{
            ListViewport{v.absolute.x, v.absolute.y, v.bounds.width, v.bounds.height, v.offset.y, v.content.height}});
    });
    ui::ScrollbarStyle bar;
    bar.width = 10, bar.margin = 8, bar.scroller = bs::BORDER;
    scroll.style(bar);
    return scroll;
}

}  // namespace corvanta::app::views
