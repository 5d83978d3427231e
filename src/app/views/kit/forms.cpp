/*
 * Assembles two cards that collect a decision: a one-field edit form and a confirmation dialog.
 * Neither stores anything; the typed text leaves through `on_text` on each edit and has to come
 * back as `value` when the form is next built. Saving, cancelling and confirming send the messages
 * supplied by the caller, and the form's save message carries no text added here. Both cards fill
 * the width they are given, so the surrounding layout decides how wide they are.
 */
#include "app/views/kit/forms.h"

#include "app/views/kit/buttons.h"
#include "app/views/kit/input_limits.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"

namespace corvanta::app::views {

namespace bs = button_style;
using ui::Length;

// The save message is used twice: `on_submit` gets a copy for Enter, and the button further down
// takes the original by move. The field must therefore be set up first, or Enter would be bound to
// a moved-from message.
ui::Element inline_edit_form(std::string_view label, std::string_view placeholder, std::string_view value, std::string_view unit,
                             std::function<Message(const std::string&)> on_text, Message save, Message cancel) {
    auto field = ui::text_input(std::string(placeholder), std::string(value));
    field.width(Length::fill()).size(14).padding(ui::Padding(7, 10)).style(ui::TextInputStyleFn(bs::text_field));
    // The id is built from the label, so two forms shown together need different labels to have
    // different ids. Input is capped at kFieldMaxChars, which is 64.
    field.max_length(kFieldMaxChars).on_input(std::move(on_text)).on_submit(save).id("inline_edit." + std::string(label));
    std::vector<ui::Element> field_children{field};
    // The unit shares the 136 px line with the field: 28 for the unit and 4 of spacing leave 136 -
    // 28 - 4 = 104 px for typing. With an empty unit the field gets all 136, so the buttons start
    // at the same place either way.
    if (!unit.empty()) {
        auto u = ui::text(std::string(unit)).size(12).color(bs::TEXT_DISABLED);
        u.width(28);
        field_children.push_back(u);
    }
    auto field_line = ui::row(std::move(field_children));
    field_line.width(136).spacing(4).align_y(ui::Align::Center);

    // The label box fills the 68 px button and centres the word inside it. Cancel has no fixed
    // width and is sized by its text and padding.
    auto save_box = ui::container(ui::text("Save").size(12).color(bs::WHITE));
    save_box.width(Length::fill()).align_x(ui::Align::Center);
    auto save_button = ui::button(save_box);
    save_button.width(68).padding(ui::Padding(8, 0)).style(ui::ButtonStyleFn(bs::primary)).on_press(std::move(save));
    auto cancel_button = ui::button(ui::text("Cancel").size(12).color(bs::TEXT_MUTED));
    cancel_button.padding(ui::Padding(8, 6)).style(ui::ButtonStyleFn(bs::subtle)).on_press(std::move(cancel));

    // The buttons sit at the line's right edge; in a panel too narrow for the field beside them
    // (the inspector at its usual width) they go under the field, where they overlapped each other
    // past the panel's edge.
    auto buttons = ui::row({ui::horizontal_space(), save_button, cancel_button});
    buttons.spacing(8).align_y(ui::Align::Center).width(Length::fill());
    auto actions = ui::row({field_line, buttons});
    actions.spacing(8).align_y(ui::Align::Center).width(Length::fill()).stack_when_narrow(7);
    auto col = ui::column({ui::text(std::string(label)).size(10).color(bs::TEXT_DISABLED), actions});
    col.spacing(7);
    auto card = ui::container(col);
    card.width(Length::fill()).padding(ui::Padding(10, 12)).style(bs::inspector_card());
    return card;
}

// The column sets no spacing, so the vertical gaps are explicit elements: 16 under the title and
// 24 above the buttons. A new line added to the card needs its own gap.
ui::Element confirm_dialog(std::string_view title, std::string body, std::optional<std::string> detail,
                           std::string_view cancel_label, std::string_view confirm_label, Message cancel, Message confirm) {
    auto title_line = ui::row({svg_icon(icons::trash(), 16, bs::DANGER), ui::space(Length::fixed(8), Length::shrink()),
                               ui::text(std::string(title)).size(16).color(bs::TEXT)});
    title_line.align_y(ui::Align::Center);
    std::vector<ui::Element> children{title_line, ui::space(Length::shrink(), Length::fixed(16)),
                                      ui::text(std::move(body)).size(14).color(bs::TEXT)};
    // The 4 px gap is added together with the detail. Without a detail the body is followed
    // directly by the 24 px gap, with no stray space.
    if (detail) {
        children.push_back(ui::space(Length::shrink(), Length::fixed(4)));
        children.push_back(ui::text(std::move(*detail)).size(12).color(bs::TEXT_MUTED));
    }
    children.push_back(ui::space(Length::shrink(), Length::fixed(24)));
    // The stretching space pushes both buttons to the right, cancel first. The confirm button
    // always has the danger style, whatever its label says, so this card suits destructive actions
    // and not neutral questions.
    auto buttons = ui::row({ui::horizontal_space(), text_button(cancel_label, std::move(cancel), bs::secondary, bs::TEXT),
                            ui::space(Length::fixed(8), Length::shrink()),
                            text_button(confirm_label, std::move(confirm), bs::danger, bs::WHITE)});
    buttons.align_y(ui::Align::Center).width(Length::fill());
    children.push_back(buttons);
    auto col = ui::column(std::move(children));
    col.width(Length::fill()).padding(ui::Padding(24));
    auto card = ui::container(col);
    card.width(Length::fill());
    card.style(ui::ContainerStyle{bs::SURFACE, std::nullopt, ui::Border{bs::BORDER_SUBTLE, 1, ui::Radius(8)},
                                  ui::Shadow{{0, 0, 0, 0.28f}, {0, 6}, 18}});
    return card;
}

}  // namespace corvanta::app::views
