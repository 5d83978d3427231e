#include "app/views/kit/buttons.h"

#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"

namespace corvanta::app::views {

namespace bs = button_style;

ui::Element tooltip_text(std::string_view text, float size) {
    auto t = ui::text(std::string(text));
    if (size > 0) t.size(size);
    auto box = ui::container(t);
    box.padding(ui::Padding(5)).style(bs::tooltip_box());
    return box;
}

ui::Element fitted_label(ui::Element text, ui::TooltipSide side) {
    const std::string whole = text.node().text.content;
    const float size = text.node().text.size;
    return ui::fitted_text(std::move(text), tooltip_text(whole, size), side);
}

ui::Element tooltip_above(ui::Element anchor, ui::Element tip) {
    auto box = ui::container(std::move(tip));
    box.padding(ui::Padding(5))
        .style(ui::ContainerStyle{bs::SURFACE, bs::TEXT, ui::Border{bs::BORDER_SUBTLE, 1, ui::Radius(4)}, {}});
    auto t = ui::tooltip(std::move(anchor), box, ui::TooltipSide::Top);
    t.gap(6);
    return t;
}

ui::Element text_button(std::string_view label, OptionalMessage message, ui::ButtonStyleFn style, ui::Color colour) {
    auto b = ui::button(ui::text(std::string(label)).size(12).color(colour));
    b.padding(ui::Padding(10, 18)).style(std::move(style)).on_press_maybe(std::move(message));
    return b;
}

ui::Element full_width_button(std::string_view label, OptionalMessage message, ui::ButtonStyleFn style, ui::Color colour) {
    auto box = ui::container(ui::text(std::string(label)).size(12).color(colour));
    box.width(ui::Length::fill()).align_x(ui::Align::Center);
    auto b = ui::button(box);
    b.width(ui::Length::fill()).padding(ui::Padding(10, 12)).style(std::move(style)).on_press_maybe(std::move(message));
    return b;
}

ui::Element icon_button(std::string_view svg, std::string_view tooltip, OptionalMessage message) {
    auto b = ui::button(svg_icon(svg, 16, bs::TEXT_MUTED));
    b.padding(ui::Padding(8)).style(ui::ButtonStyleFn(bs::icon)).on_press_maybe(std::move(message));
    auto t = ui::tooltip(b, tooltip_text(tooltip, 0), ui::TooltipSide::Bottom);
    t.gap(0);
    return t;
}

ui::Element font_style_toggle(std::string_view letter, std::string_view tooltip, bool selected, ui::FontStyle slant,
                              std::uint16_t weight, OptionalMessage message) {
    auto glyph = ui::text(std::string(letter)).size(12).color(selected ? bs::TEXT : bs::TEXT_MUTED);
    glyph.font(ui::Font{{}, weight, slant});
    auto box = ui::container(glyph);
    box.width(ui::Length::fill()).height(ui::Length::fill()).center();
    auto b = ui::button(box);
    b.width(36).height(32).padding(ui::Padding(0)).style(bs::selectable_swatch(selected)).on_press_maybe(std::move(message));
    auto t = ui::tooltip(b, tooltip_text(tooltip, 10), ui::TooltipSide::Top);
    t.gap(0);
    return t;
}

}  // namespace corvanta::app::views
