/*
 * Builds the drawer card and the left panel's rows as element trees, with sizes and colours fixed
 * here. A caller passes in text, icons, a selected flag and the messages to send; these functions
 * hold no state, so a changed selection shows up when the rows are built again. The two navigation
 * rows share one path: nav_content lays out icon, label and chevron, and nav_button wraps the
 * result in a pressable 36 px strip. The drawer takes a ready-made body, makes it scroll under a
 * fixed header and frames both as one card.
 */
#include "app/views/kit/drawer.h"

#include "app/views/kit/rows.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"

namespace corvanta::app::views {

namespace bs = button_style;
using ui::Length;

namespace {

// Lays out icon, label and optional chevron; the stretching space between them pushes the chevron
// to the right edge. Selection brightens the icon and label here, while the row's background comes
// from the style that the caller gives to nav_button.
ui::Element nav_content(std::string_view svg, std::string_view label, bool selected, bool chevron) {
    std::vector<ui::Element> children{svg_icon(svg, 16, selected ? bs::ACCENT : bs::TEXT_MUTED),
                                      ui::text(std::string(label)).size(12).color(selected ? bs::TEXT : bs::TEXT_MUTED),
                                      ui::horizontal_space()};
    if (chevron) children.push_back(svg_icon(icons::chevron_right(), 12, bs::TEXT_DISABLED));
    auto r = ui::row(std::move(children));
    r.spacing(8).align_y(ui::Align::Center);
    // The box fills the button in both directions, so its centre alignment works against the full
    // 36 px height and not just the height of the text.
    auto box = ui::container(r);
    box.width(Length::fill()).height(Length::fill()).padding(ui::Padding(0, 16)).align_y(ui::Align::Center);
    return box;
}

// Padding is zero because nav_content already brings 16 px at the sides; padding here as well
// would indent navigation rows twice.
ui::Element nav_button(ui::Element content, ui::ButtonStyleFn style, Message message) {
    auto b = ui::button(std::move(content));
    b.width(Length::fill()).height(36).padding(ui::Padding(0)).style(std::move(style)).on_press(std::move(message));
    return b;
}

}  // namespace

// The header stays in place because it is a sibling of the scrollable in the card's column, and
// not part of the scrolled body. Both `close` and `header_extra` are moved into the tree.
ui::Element drawer_panel(std::string_view title, Message close, std::optional<ui::Element> header_extra, ui::Element body) {
    auto close_button = ui::button(svg_icon(icons::close(), 14, bs::TEXT_DISABLED));
    close_button.width(24).height(24).padding(ui::Padding(0)).center().style(ui::ButtonStyleFn(bs::icon));
    close_button.on_press(std::move(close));
    std::vector<ui::Element> header{ui::text(std::string(title)).size(14).color(bs::TEXT), ui::horizontal_space()};
    // The spacer adds to the row's own spacing of 8, so the extra element ends 8 + 4 + 8 = 20 px
    // before the close button. Without an extra, neither is pushed and the button simply ends the
    // row.
    if (header_extra) {
        header.push_back(std::move(*header_extra));
        header.push_back(ui::space(Length::fixed(4), Length::shrink()));
    }
    header.push_back(close_button);
    auto header_row = ui::row(std::move(header));
    header_row.spacing(8).height(30).align_y(ui::Align::Center);
    auto header_box = ui::container(header_row);
    // A 30 px row centred in 62 px leaves 16 px above and below, equal to the side padding.
    header_box.width(Length::fill()).height(62).padding(ui::Padding(0, 16)).align_y(ui::Align::Center);

    // The side padding sits inside the scrollable, so the scrollable itself spans the full card
    // width while the body is inset by 16 px on both sides.
    auto body_box = ui::container(std::move(body));
    body_box.width(Length::fill()).padding(ui::Padding(0, 16));
    auto scroll = ui::scrollable(body_box);
    scroll.width(Length::fill()).height(Length::fill());
    ui::ScrollbarStyle bar;
    bar.width = 10, bar.margin = 0, bar.scroller = bs::BORDER;
    scroll.style(bar);

    // The width is fixed and the height fills, so the scrollable gets what remains under the 62 px
    // header. With 16 px of padding on both sides, the body has 480 - 32 = 448 px to lay out in.
    auto card = ui::container(ui::column({header_box, scroll}));
    card.width(480).height(Length::fill());
    card.style(ui::ContainerStyle{bs::SURFACE_CARD, std::nullopt, ui::Border{bs::BORDER, 1, ui::Radius(6)},
                                  ui::Shadow{{0, 0, 0, 0.36f}, {0, 4}, 18}});
    return card;
}

// The button shrinks to its icon and label plus 16 px at both sides. Its height of 30 equals that
// of the drawer's header row, so it fits there as `header_extra`.
ui::Element drawer_header_button(std::string_view svg, std::string_view label, Message message) {
    auto r = ui::row({svg_icon(svg, 11, bs::TEXT_MUTED), ui::text(std::string(label)).size(12).color(bs::TEXT)});
    r.spacing(4).align_y(ui::Align::Center);
    auto box = ui::container(r);
    box.height(Length::fill()).align_y(ui::Align::Center);
    auto b = ui::button(box);
    b.height(30).padding(ui::Padding(0, 16)).style(ui::ButtonStyleFn(bs::secondary)).on_press(std::move(message));
    return b;
}

ui::Element sidebar_nav_row(std::string_view svg, std::string_view label, bool selected, bool chevron, Message message) {
    return nav_button(nav_content(svg, label, selected, chevron), bs::nav_row(selected), std::move(message));
}

ui::Element all_overlays_row(bool selected, Message message) {
    return nav_button(nav_content(icons::sliders(), "All Overlays", selected, false),
                      selected ? ui::ButtonStyleFn(bs::ghost_selected) : ui::ButtonStyleFn(bs::ghost), std::move(message));
}

// The text is drawn exactly as passed, with no change of case. The row sets no spacing, so the
// explicit 8 px space is the whole gap, and the rule takes the remaining width.
ui::Element section_caption(std::string caption) {
    auto r = ui::row(
        {ui::text(std::move(caption)).size(10).color(bs::TEXT_DISABLED), ui::space(Length::fixed(8), Length::shrink()), rule()});
    r.width(Length::fill()).align_y(ui::Align::Center);
    return r;
}

// The row itself cannot be pressed; the message comes from the small button. The name takes all
// spare width, which keeps the 52 px button at the right edge.
ui::Element add_overlay_row(std::string_view svg, std::string_view name, std::string_view button_label, Message message) {
    auto name_text = ui::text(std::string(name)).size(12).color(bs::TEXT);
    name_text.width(Length::fill());
    auto label_box = ui::container(ui::text(std::string(button_label)).size(12));
    label_box.width(Length::fill()).height(Length::fill()).center();
    auto add = ui::button(label_box);
    add.width(52).height(26).padding(ui::Padding(0)).style(ui::ButtonStyleFn(bs::accent_text)).on_press(std::move(message));
    auto r = ui::row({svg_icon(svg, 16, bs::TEXT_MUTED), name_text, add});
    r.spacing(8).align_y(ui::Align::Center).width(Length::fill());
    auto box = ui::container(r);
    box.width(Length::fill()).height(42).padding(ui::Padding(0, 4));
    return box;
}

}  // namespace corvanta::app::views
