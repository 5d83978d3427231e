/*
 * Assembles the left sidebar: a rail of tab buttons beside the panel of the selected tab, or only
 * the rail when collapsed. The selected tab is kept in the editor state as a plain number;
 * left_rail compares it with each tab to mark the button and sends the same number on press, and
 * left_sidebar turns it back into a tab to pick title and content. visible_rail_tabs decides which
 * buttons appear. The chevron sends one toggle message in both forms.
 */
#include "app/views/sidebars/left_sidebar.h"

#include <algorithm>
#include <array>

#include "app/message/message.h"
#include "app/state/editor_view_state.h"
#include "app/views/kit/buttons.h"
#include "app/views/kit/drawer.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/sidebar_icons.h"
#include "app/views/sidebars/animations_panel.h"
#include "app/views/sidebars/compare_panel.h"
#include "app/views/sidebars/files_panel.h"
#include "app/views/sidebars/moves_tab.h"
#include "app/views/sidebars/overlays_tab.h"
#include "app/views/sidebars/strava_panel.h"
#include "ui/timeline/rail_looks.h"

namespace corvanta::app::views {

namespace bs = button_style;
using ui::Length;

namespace {

// Sets the order on screen, separately from the numeric values of the tabs, so buttons can be
// rearranged here without changing what a stored panel number means.
constexpr std::array<RailTab, 6> kRailOrder{RailTab::Files, RailTab::Overlays, RailTab::Animations,
                                            RailTab::Moves, RailTab::Strava,   RailTab::Compare};

Message sidebar_message(SidebarMessage m) { return Message{Message::Sidebar{std::move(m)}}; }

std::string_view rail_icon(RailTab tab) {
    switch (tab) {
        case RailTab::Files: return sidebar_icons::folder();
        case RailTab::Overlays: return sidebar_icons::layers();
        case RailTab::Animations: return sidebar_icons::film_strip();
        case RailTab::Moves: return sidebar_icons::camera();
        case RailTab::Strava: return icons::strava_mark();
        case RailTab::Compare: return sidebar_icons::people();
    }
    // Reached only for a value outside the listed tabs; rail_label and panel_title also fall back
    // to the Files entry.
    return sidebar_icons::folder();
}

// A panel whose own content is not in this column yet: its caption-grey line.
ui::Element panel_placeholder(std::string_view text) { return ui::text(std::string(text)).size(12).color(bs::TEXT_DISABLED); }

// The switch has no default, so compilers that warn about unhandled enumerators can point here
// when a tab is added.
ui::Element tab_content(const AppState& state, RailTab tab) {
    switch (tab) {
        case RailTab::Files: return files_panel(state);
        case RailTab::Overlays: return overlays_tab(state);
        case RailTab::Animations: return animations_panel(state);
        case RailTab::Strava: return strava_panel::panel(state);
        case RailTab::Compare: return compare_panel(state);
        case RailTab::Moves: return moves_panel(state);
    }
    return panel_placeholder("");
}

// The caller picks the arrow, since the message is a toggle and is the same for opening and
// closing.
ui::Element chevron_button(std::string_view svg, ui::Padding padding) {
    auto b = ui::button(svg_icon(svg, 12, bs::TEXT_DISABLED));
    b.padding(padding).style(ui::ButtonStyleFn(bs::icon)).on_press(sidebar_message(SidebarMessage::ToggleLeftSidebar{}));
    return b;
}

ui::Element outer_frame(ui::Element content, Length width) {
    auto outer = ui::container(std::move(content));
    outer.width(width).height(Length::fill()).style(bs::sidebar_panel());
    return outer;
}

}  // namespace

// The label is also the tooltip and part of the element id in left_rail, such as "rail_Files", so
// rewording one changes that id as well.
std::string_view rail_label(RailTab tab) {
    switch (tab) {
        case RailTab::Files: return "Files";
        case RailTab::Overlays: return "Overlays";
        case RailTab::Animations: return "Animations";
        case RailTab::Strava: return "Strava";
        case RailTab::Compare: return "Compare";
        case RailTab::Moves: return "Moves";
    }
    return "Files";
}

std::string_view panel_title(RailTab tab) {
    switch (tab) {
        case RailTab::Files: return "FILES";
        case RailTab::Overlays: return "OVERLAYS";
        case RailTab::Animations: return "ANIMATIONS";
        case RailTab::Strava: return "STRAVA";
        case RailTab::Compare: return "COMPARE";
        case RailTab::Moves: return "MOVES";
    }
    return "FILES";
}

std::vector<RailTab> visible_rail_tabs(const AppState& state) {
    const auto& clips = state.document.timeline.clips;
    // One clip with reframe data is enough to show the Moves tab; an empty timeline gives false
    // and hides it.
    const bool has_360 = std::any_of(clips.begin(), clips.end(), [](const auto& c) { return c.reframe.has_value(); });
    std::vector<RailTab> tabs;
    for (RailTab tab : kRailOrder) {
        if (tab == RailTab::Moves && !has_360) continue;
        if (tab == RailTab::Compare && !state.preferences.labs.multi_track_telemetry) continue;
        tabs.push_back(tab);
    }
    return tabs;
}

ui::Element left_rail(const AppState& state, float width) {
    std::vector<ui::Element> items;
    for (RailTab tab : visible_rail_tabs(state)) {
        // The tab's numeric value is compared here and sent on press below, so both have to use
        // the same cast for the pressed button to light up.
        const bool selected = state.editor.left_panel == static_cast<std::uint8_t>(tab);
        const std::string label(rail_label(tab));
        auto icon_box = ui::container(svg_icon(rail_icon(tab), 22, selected ? bs::ACCENT : bs::TEXT_DISABLED));
        icon_box.id("rail_" + label).width(Length::fill()).height(Length::fill()).center();
        auto b = ui::button(icon_box);
        b.width(40).height(40).padding(ui::Padding(0));
        // The two lambdas have different types, so each is wrapped in ButtonStyleFn to give the
        // conditional a single type.
        b.style(selected
                    ? ui::ButtonStyleFn([](const ui::Theme&, ui::Status s) { return ui::timeline::rail_button_selected(s); })
                    : ui::ButtonStyleFn([](const ui::Theme&, ui::Status s) { return ui::timeline::rail_button_unselected(s); }));
        b.on_press(sidebar_message(SidebarMessage::SelectPanel{static_cast<std::uint8_t>(tab)}));
        auto tip = ui::tooltip(b, tooltip_text(label, 0), ui::TooltipSide::Right);
        tip.gap(8);
        items.push_back(tip);
    }
    // Takes up the spare height, which keeps the tabs at the top of the rail.
    items.push_back(ui::vertical_space());
    items.push_back(ui::space(Length::shrink(), Length::fixed(8)));
    auto col = ui::column(std::move(items));
    // A rail narrower than kRailWidth gets 2 px of side padding: the collapsed width of 44 less 2
    // on each side leaves 40, exactly one button.
    col.spacing(4)
        .padding(ui::Padding(8, width < kRailWidth ? 2 : 0))
        .align_x(ui::Align::Center)
        .width(Length::fill())
        .height(Length::fill());
    auto box = ui::container(col);
    box.width(width).height(Length::fill()).background(bs::FIELD);
    return box;
}

ui::Element left_sidebar(const AppState& state) {
    if (state.editor.left_sidebar_collapsed) {
        // The collapsed column keeps its 44-px width, so the rail narrows to fit inside it.
        // The rail's own filler keeps its tabs at the top and the chevron at the bottom (a second
        // filler here would split the height with it).
        auto col = ui::column({left_rail(state, kCollapsedSidebarWidth), chevron_button(icons::chevron_right(), ui::Padding(8)),
                               ui::space(Length::shrink(), Length::fixed(8))});
        col.align_x(ui::Align::Center).height(Length::fill());
        return outer_frame(col, Length::fixed(kCollapsedSidebarWidth));
    }

    // The stored number is checked before the cast, because the six tabs use 0 to 5: 5 stays 5,
    // while 6 or more becomes 0.
    const auto tab = static_cast<RailTab>(state.editor.left_panel <= 5 ? state.editor.left_panel : 0);
    auto header = ui::row({ui::text(std::string(panel_title(tab))).size(10).color(bs::TEXT_DISABLED), ui::horizontal_space(),
                           chevron_button(sidebar_icons::chevron_left(), ui::Padding(4, 8))});
    header.align_y(ui::Align::Center).width(Length::fill());

    // The lambda runs at once and only chooses the layout. For Overlays the 12-px margins go on
    // the header alone, so the tab's content reaches the panel's edges; the other tabs get 12 px
    // around the whole column.
    ui::Element panel_column = [&] {
        if (tab == RailTab::Overlays) {
            // An empty box whose top padding supplies the 12 px above the header, since this
            // column has no padding of its own.
            auto top = ui::container(ui::space(Length::shrink(), Length::shrink()));
            top.padding(ui::Padding(12, 12, 0, 12));
            auto header_box = ui::container(header);
            header_box.width(Length::fill()).padding(ui::Padding(0, 12));
            auto col = ui::column({top, header_box, ui::space(Length::shrink(), Length::fixed(8)), tab_content(state, tab)});
            col.width(Length::fill()).height(Length::fill());
            return col;
        }
        auto col = ui::column({header, ui::space(Length::shrink(), Length::fixed(8)), tab_content(state, tab)});
        col.padding(ui::Padding(12)).width(Length::fill()).height(Length::fill());
        return col;
    }();
    auto panel = ui::container(panel_column);
    panel.width(Length::fill()).height(Length::fill()).background(bs::SURFACE_CARD);

    // The stored sidebar width covers rail and panel together: the rail takes its own width and
    // the panel fills what is left.
    auto r = ui::row({left_rail(state), panel});
    r.width(Length::fill()).height(Length::fill());
    return outer_frame(r, Length::fixed(state.editor.left_sidebar_width));
}

}  // namespace corvanta::app::views
