/*
 * Thin builders over the ui elements that fix the inspector's text line height, spacing, alignment
 * and button wiring in one place. They hold no state; the other builders take their elements by
 * value and move them into the result.
 */
#include "app/views/inspector/section_kit.h"

#include "app/views/look/button_style.h"
#include "core/shown_name.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
using ui::Length;

ui::Element label(std::string_view text, float size, ui::Color colour) {
    return ui::text(std::string(text)).size(size).line_height(1.3f).color(colour);
}

ui::Element caption(std::string_view text) { return label(text, 10, bs::TEXT_DISABLED); }

// Fixes the height only, so the space adds nothing to a column's width; hgap does the same for
// rows.
ui::Element gap(float height) { return ui::space(Length::shrink(), Length::fixed(height)); }
ui::Element hgap(float width) { return ui::space(Length::fixed(width), Length::shrink()); }

ui::Element column(std::vector<ui::Element> items, float spacing) {
    auto c = ui::column(std::move(items));
    c.spacing(spacing).width(Length::fill());
    return c;
}

// Sets no width, so a caller that wants a spacer to push items apart has to make the row fill, as
// title_row does.
ui::Element centred_row(std::vector<ui::Element> items, float spacing) {
    auto r = ui::row(std::move(items));
    r.spacing(spacing).align_y(ui::Align::Center);
    return r;
}

ui::Element padded_button(ui::Element content, ui::Padding padding, ui::ButtonStyleFn style, std::optional<Message> message) {
    auto b = ui::button(std::move(content));
    b.padding(padding).style(std::move(style)).on_press_maybe(std::move(message));
    return b;
}

// Row and button both fill the width: the spacer can push the value to the right edge only if the
// row has room to spare.
ui::Element value_toggle_row(std::string_view name, std::string_view value, Message message) {
    auto r = ui::row({label(name, 12, bs::TEXT_MUTED), ui::horizontal_space(), label(value, 12, bs::ACCENT)});
    r.align_y(ui::Align::Center).width(Length::fill());
    auto b = padded_button(r, ui::Padding(8, 16), ui::ButtonStyleFn(bs::secondary), std::move(message));
    b.width(Length::fill());
    return b;
}

std::string display_text(std::string_view text, std::size_t max_chars) { return shown_name(text, max_chars); }

}  // namespace corvanta::app::views::inspector
