/*
 * Provides the building blocks of the inspector: headers, captioned sections, value rows, buttons
 * and the shot name field. Small helpers set the shared look, with `label` for coloured text,
 * fill_row for centred full-width lines and `card` for the framed background, and the public
 * functions combine them. Values arrive already formatted and messages are moved into the buttons,
 * so nothing is computed or remembered here. Many rows call stack_when_narrow, because the
 * inspector can be too narrow for label and value side by side.
 */
#include "app/views/kit/rows.h"

#include "app/views/kit/input_limits.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"

namespace corvanta::app::views {

namespace bs = button_style;
using ui::Length;

namespace {

ui::Element label(std::string_view text, float size, ui::Color colour) {
    return ui::text(std::string(text)).size(size).color(colour);
}

// The row claims the full width, which gives stretching children such as horizontal_space room to
// push the others apart.
ui::Element fill_row(std::vector<ui::Element> children, float spacing) {
    auto r = ui::row(std::move(children));
    r.spacing(spacing).align_y(ui::Align::Center).width(Length::fill());
    return r;
}

}  // namespace

// An empty 1 px space gives the container its height, and the container's style paints the line.
// It fills the width it gets, so in a row beside a caption it covers just the remainder.
ui::Element rule() {
    auto r = ui::container(ui::space(Length::fill(), Length::fixed(1)));
    r.width(Length::fill()).style(bs::rule_box());
    return r;
}

// The stretching space keeps the close button at the right edge however short the title is. The
// rule is the last child of the column, so it closes off the header above whatever the caller
// places next.
ui::Element inspector_header(ui::Element kind_icon, std::string_view title, Message close) {
    auto close_button = ui::button(svg_icon(icons::close(), 14, bs::TEXT_DISABLED));
    close_button.padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(bs::icon)).on_press(std::move(close));
    auto title_row = ui::row({std::move(kind_icon), label(title, 14, bs::TEXT), ui::horizontal_space(), close_button});
    title_row.spacing(8).align_y(ui::Align::Center);
    auto col = ui::column({label("INSPECTOR", 10, bs::TEXT_DISABLED), title_row, rule()});
    col.spacing(8);
    return col;
}

// The caption and the rule share one line, so the rule starts 8 px after the title. titled_section
// is the plainer form, without a rule and with a gap of 4 instead of 8.
ui::Element ruled_section(std::string_view title, ui::Element content) {
    auto caption = ui::row({label(title, 10, bs::TEXT_DISABLED), rule()});
    caption.spacing(8).align_y(ui::Align::Center);
    auto col = ui::column({caption, std::move(content)});
    col.spacing(8);
    return col;
}

ui::Element titled_section(std::string_view title, ui::Element content) {
    auto col = ui::column({label(title, 10, bs::TEXT_DISABLED), std::move(content)});
    col.spacing(4);
    return col;
}

ui::Element position_size_cell(std::string_view name, std::string value) {
    // The names take 42 while the cell has room; in a narrow card they give way, never the value.
    auto name_text = label(name, 12, bs::TEXT_DISABLED);
    // Filling with a cap of 42 lets the name shrink below 42 px. A fixed width would hold its 42
    // and take the room from the value instead.
    name_text.width(Length::fill()).max_width(42);
    return fill_row({name_text, ui::text(std::move(value)).size(12).color(bs::TEXT)}, 8);
}

ui::Element position_size_row(PositionSizeReadout x, PositionSizeReadout y, PositionSizeReadout width) {
    // Just the values are moved out of `x` and `y`. Their labels are read again below to choose
    // the layout, so they must stay intact here.
    auto upper = ui::row({position_size_cell(x.label, std::move(x.value)), position_size_cell(y.label, std::move(y.value))});
    upper.spacing(8);
    // "X" and "Y" give way to their values in a narrow card; "Right" or "Bottom" cannot without
    // being cut, so those two cells go one under the other when they do not fit side by side.
    if (x.label.size() > 1 || y.label.size() > 1) upper.stack_when_narrow(8);
    // The width readout sits alone on the second line and gets the full card width, so it needs no
    // stacking rule of its own.
    auto col = ui::column({upper, position_size_cell(width.label, std::move(width.value))});
    col.spacing(8);
    auto card = ui::container(col);
    card.width(Length::fill()).padding(ui::Padding(8)).style(bs::inspector_card());
    return card;
}

// In a narrow inspector the value goes under its label rather than breaking either.
ui::Element label_value_row(std::string_view name, std::string value) {
    auto r = ui::row({label(name, 12, bs::TEXT_MUTED), ui::horizontal_space(), ui::text(std::move(value)).size(12)});
    r.stack_when_narrow(2);
    return r;
}

// The whole row is the button, so a press on the label works as well as one on the value. The
// accent colour on the value sets it apart from the read-only label_value_row.
ui::Element value_button_row(std::string_view name, std::string value, Message message) {
    auto content =
        ui::row({label(name, 12, bs::TEXT_MUTED), ui::horizontal_space(), ui::text(std::move(value)).size(12).color(bs::ACCENT)});
    content.align_y(ui::Align::Center).stack_when_narrow(2);
    auto b = ui::button(content);
    b.width(Length::fill()).padding(ui::Padding(10, 12)).style(ui::ButtonStyleFn(bs::value_text)).on_press(std::move(message));
    return b;
}

// The label box fills the button so that the text is centred in whatever share of the row the
// button receives. One portion per button keeps the four nudge buttons equally wide.
ui::Element nudge_button(std::string_view text, Message message) {
    auto box = ui::container(label(text, 10, bs::TEXT_MUTED));
    box.width(Length::fill()).align_x(ui::Align::Center);
    auto b = ui::button(box);
    b.width(Length::fill_portion(1)).padding(ui::Padding(4, 0)).style(ui::ButtonStyleFn(bs::secondary));
    b.on_press(std::move(message));
    return b;
}

// The value has two portions and the four buttons one each, six in all. In a 316 px row the four
// gaps of 4 leave 300, so a button gets 50 px and the value 100. The step labels are fixed text,
// so the messages passed in must perform exactly those steps.
ui::Element time_nudge_buttons(std::string value, Message minus_one, Message minus_tenth, Message plus_tenth, Message plus_one) {
    auto cell = ui::container(ui::text(std::move(value)).size(12).color(bs::TEXT));
    // Centred across the row by the row's own alignment: a filling height would make the row fill
    // its column.
    cell.width(Length::fill_portion(2)).align_x(ui::Align::Center);
    return fill_row({nudge_button("-1s", std::move(minus_one)), nudge_button("-0.1s", std::move(minus_tenth)), cell,
                     nudge_button("+0.1s", std::move(plus_tenth)), nudge_button("+1s", std::move(plus_one))},
                    4);
}

// The swatch shows `colour` as given, and the caller decides through `show_default` whether there
// is anything to reset. When that is false, the second button is not built and `use_default` is
// dropped unused.
ui::Element custom_color_row(std::string_view name, ui::Color colour, bool show_default, Message custom, Message use_default) {
    auto swatch = ui::container(ui::space(Length::fixed(16), Length::fixed(16)));
    swatch.style(ui::ContainerStyle{colour, std::nullopt, ui::Border{bs::white(0.3f), 1, ui::Radius(4)}, {}});
    auto custom_content =
        ui::row({swatch, ui::space(Length::fixed(8), Length::shrink()), label("Custom...", 12, bs::TEXT_MUTED)});
    custom_content.align_y(ui::Align::Center);
    auto custom_button = ui::button(custom_content);
    custom_button.padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(bs::secondary)).on_press(std::move(custom));
    std::vector<ui::Element> buttons{custom_button};
    if (show_default) {
        auto d = ui::button(label("Use Default", 12, bs::TEXT_MUTED));
        d.padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(bs::secondary)).on_press(std::move(use_default));
        buttons.push_back(d);
    }
    // The buttons form a row of their own with its own stacking, so they can first move under the
    // name as a group and, if still too wide, go one under the other.
    auto line = ui::row(std::move(buttons));
    line.spacing(8).stack_when_narrow(4);
    auto name_text = label(name, 12, bs::TEXT_MUTED);
    // The filling name takes the spare width and so keeps the buttons at the right edge.
    name_text.width(Length::fill());
    // In a narrow inspector the buttons go under the label, which then reads whole.
    auto r = fill_row({name_text, line}, 10);
    r.stack_when_narrow(4);
    return r;
}

// The separating space is added together with the unit: "250" and "W" give "250 W", while an empty
// unit gives "250" with no trailing space.
std::string value_with_unit(std::string_view value, std::string_view unit) {
    std::string out(value);
    if (!unit.empty()) out.append(" ").append(unit);
    return out;
}

namespace {

// Stacks a small caption over the larger value. Value and unit are joined into one text, so they
// share size and colour.
ui::Element value_column(std::string_view name, std::string_view value, std::string_view unit) {
    auto col = ui::column({label(name, 10, bs::TEXT_DISABLED), ui::text(value_with_unit(value, unit)).size(14).color(bs::TEXT)});
    col.spacing(3);
    return col;
}

ui::Element edit_button(Message edit) {
    auto b = ui::button(label("Edit", 12, bs::ACCENT));
    b.padding(ui::Padding(7, 10)).style(ui::ButtonStyleFn(bs::edit_link)).on_press(std::move(edit));
    return b;
}

// Wraps a finished line in the inspector's card look. Both editable rows end here, which keeps
// their padding and frame identical.
ui::Element card(ui::Element line) {
    auto c = ui::container(std::move(line));
    c.width(Length::fill()).padding(ui::Padding(10, 12)).style(bs::inspector_card());
    return c;
}

}  // namespace

// The value is display only; pressing "Edit" just sends the message, and swapping the row for an
// edit form is left to the caller.
ui::Element editable_value_row(std::string_view name, std::string_view value, std::string_view unit, Message edit) {
    auto line = fill_row({value_column(name, value, unit), ui::horizontal_space(), edit_button(std::move(edit))}, 12);
    line.stack_when_narrow(2);
    return card(line);
}

// Meant for values that can be unset. The clear button is always drawn, so a caller with nothing
// to clear should use editable_value_row instead.
ui::Element editable_value_row_with_clear(std::string_view name, std::string_view value, std::string_view unit, Message edit,
                                          Message clear) {
    auto clear_button = ui::button(svg_icon(icons::close(), 12, bs::TEXT_MUTED));
    clear_button.width(30).height(30).padding(ui::Padding(0)).style(ui::ButtonStyleFn(bs::subtle)).on_press(std::move(clear));
    clear_button.align_x(ui::Align::Center).align_y(ui::Align::Center);
    // The two buttons are grouped before they join the line, so stacking moves them together under
    // the value and does not split them over two lines.
    auto buttons = ui::row({edit_button(std::move(edit)), clear_button});
    buttons.spacing(4).align_y(ui::Align::Center);
    auto line = fill_row({value_column(name, value, unit), ui::horizontal_space(), buttons}, 12);
    line.stack_when_narrow(2);
    return card(line);
}

// `checked` affects the icon, the title colour and the row style, but the message is sent
// unchanged in both states. The caller must pass a message that fits the current state, and the
// box changes when the row is rebuilt with the new value.
ui::Element checkbox_row(std::string_view title, std::string_view description, bool checked, Message message) {
    auto box = checked ? svg_icon(icons::box_checked(), 16, bs::ACCENT) : svg_icon(icons::box_empty(), 16, bs::TEXT_DISABLED);
    auto texts = ui::column({label(title, 12, checked ? bs::TEXT : bs::TEXT_MUTED), label(description, 10, bs::TEXT_DISABLED)});
    texts.spacing(3);
    auto b = ui::button(fill_row({box, texts, ui::horizontal_space()}, 12));
    b.width(Length::fill()).padding(ui::Padding(10, 12)).style(bs::selectable_row(checked)).on_press(std::move(message));
    return b;
}

// There is no save step: each edit sends a rename at once, so intermediate text, including an
// empty name, reaches the handler. The callback captures nothing and the message holds only the
// text, so which shot is renamed is settled when the message is handled, not when the field was
// built.
ui::Element shot_name_section(std::string_view title, std::string_view placeholder, std::string_view value) {
    auto field = ui::text_input(std::string(placeholder), std::string(value));
    field.size(12).padding(ui::Padding(9, 12)).width(Length::fill()).style(ui::TextInputStyleFn(bs::text_field));
    field.max_length(kShotNameMaxChars).on_input([](const std::string& text) {
        return Message{Message::Camera{CameraMessage{CameraMessage::EditSelectedShot{ShotEdit{ShotEdit::Rename{text}}}}}};
    });
    return titled_section(title, field);
}

}  // namespace corvanta::app::views
