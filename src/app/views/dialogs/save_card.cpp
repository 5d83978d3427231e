/*
 * Lays out the card used by the save dialogs and styles its text fields. A caller makes its inputs
 * with text_field, pairs them with labels and hands them to card together with the save and close
 * messages. Nothing typed is kept here: an edit goes out as a message, and the field shows
 * whatever value the caller passes on the next build.
 */
#include "app/views/dialogs/save_card.h"

#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/spacing.h"

namespace corvanta::app::views::save_card {

namespace {

namespace bs = button_style;
using ui::Length;

ui::Element text(std::string s, float size, ui::Color colour) { return ui::text(std::move(s)).size(size).color(colour); }

}  // namespace

// Only the border reacts to the status, turning to the accent colour on focus; the theme is not
// consulted, so the field looks the same under any theme.
ui::TextInputStyle field_style(const ui::Theme&, ui::InputStatus status) {
    ui::TextInputStyle t;
    t.background = bs::SURFACE;
    t.border = ui::Border{status == ui::InputStatus::Focused ? bs::ACCENT : bs::BORDER_SUBTLE, 1, ui::Radius(4)};
    t.placeholder = bs::TEXT_DISABLED;
    t.icon = bs::TEXT_DISABLED;
    t.value = bs::TEXT;
    t.selection = bs::ACCENT;
    return t;
}

ui::Element text_field(std::string placeholder, const std::string& value, std::function<Message(const std::string&)> changed,
                       Message submit, std::string id) {
    auto in = ui::text_input(std::move(placeholder), value);
    in.on_input(std::move(changed))
        .on_submit(std::move(submit))
        .size(14)
        .padding(ui::Padding(8, 16))
        .width(Length::fill())
        .style(ui::TextInputStyleFn(field_style))
        .id(std::move(id));
    return in;
}

// The close button, Cancel and a press on the backdrop all send the same close message, which is
// why it is copied each time and not moved. Element ids grow from the card's id: "save_preset"
// gives "save_preset.close", "save_preset.cancel" and so on.
ui::Element card(Card c, std::vector<Field> fields) {
    auto close_button = ui::button(svg_icon(icons::close(), 16, bs::TEXT_DISABLED));
    close_button.padding(4).style(ui::ButtonStyleFn(bs::icon)).on_press(c.close).id(c.id + ".close");
    auto title = ui::row({std::move(c.icon), hgap(8), text(c.title, 16, bs::TEXT), ui::horizontal_space(), close_button});
    title.align_y(ui::Align::Center).width(Length::fill());

    auto cancel = ui::button(text("Cancel", 12, bs::TEXT_MUTED));
    cancel.padding(ui::Padding(8, 24)).style(ui::ButtonStyleFn(bs::secondary)).on_press(c.close).id(c.id + ".cancel");
    auto save = ui::button(
        ui::row({std::move(c.save_icon), hgap(c.save_icon_gap), text("Save", 12, bs::WHITE)}).align_y(ui::Align::Center));
    save.padding(ui::Padding(8, 24)).style(ui::ButtonStyleFn(bs::primary)).on_press(c.save).id(c.id + ".save");
    auto buttons = ui::row({ui::horizontal_space(), cancel, hgap(8), save});
    buttons.align_y(ui::Align::Center).width(Length::fill());

    std::vector<ui::Element> rows{title, vgap(24)};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The 16 gap separates one field from the next, so the first sits right under the title's
        // 24 gap. Two fields give eleven items in all, from the title to the buttons.
        if (i > 0) rows.push_back(vgap(16));
        rows.push_back(text(fields[i].label, 12, bs::TEXT_MUTED));
        rows.push_back(vgap(4));
        rows.push_back(std::move(fields[i].input));
    }
    rows.push_back(vgap(24));
    rows.push_back(buttons);
    auto content = ui::column(std::move(rows));
    content.width(Length::fill());
    auto panel = ui::container(content);
    panel.width(420).padding(24).style(bs::dialog_panel()).id(c.id + ".card");
    auto layer = ui::modal(panel);
    layer.backdrop({0, 0, 0, 0.6f}).on_backdrop_press(c.close).id(c.id + ".modal");
    return layer;
}

}  // namespace corvanta::app::views::save_card
