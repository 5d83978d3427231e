/*
 * Builds the inspector's stepper cards and turns typed threshold text into change messages. Both
 * row builders make a middle cell, let stepper() set it between a minus and a plus button, and
 * pass the result to card_line(), which adds the label and the card frame. No state is kept here,
 * so the caller supplies the shown text and the messages on each build. Threshold text runs from
 * threshold_message() through parse_positive_threshold() to parse_threshold().
 */
#include "app/views/kit/steppers.h"

#include <charconv>

#include "app/message/style_message.h"
#include "app/views/kit/input_limits.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"

namespace corvanta::app::views {

namespace bs = button_style;
using ui::Length;

namespace {

constexpr float kStepperHeight = 34;  // the card is 52 high while its label and stepper share a line

// The label and the stepper on one line when both fit whole; in a narrow inspector the stepper
// goes under the label rather than squeezing it into broken lines.
ui::Element card_line(std::string_view label, ui::Element stepper) {
    auto name = ui::text(std::string(label)).size(12).color(bs::TEXT);
    name.width(Length::fill());
    auto line = ui::row({name, std::move(stepper)});
    line.align_y(ui::Align::Center).stack_when_narrow(6);
    auto card = ui::container(line);
    // The 9 px above and below the stepper give the one-line card its height: 9 + 34 + 9 = 52.
    card.width(Length::fill()).padding(ui::Padding(9, 12)).style(bs::inspector_card());
    return card;
}

// `middle` fills what the buttons leave: `width` less 52 while there is room, less where the
// card is narrower than the stepper.
ui::Element stepper(float width, ui::Element middle, std::optional<Message> minus, std::optional<Message> plus) {
    // Having a message is what enables a button, so a caller at a bound passes nullopt and gets a
    // greyed button that sends nothing.
    const bool has_minus = minus.has_value(), has_plus = plus.has_value();
    auto r = ui::row({stepper_button(icons::minus(), std::move(minus), has_minus), std::move(middle),
                      stepper_button(icons::plus(), std::move(plus), has_plus)});
    // Two 18 px buttons and two 8 px gaps take 52 of `width`: 134 leaves 82 for the middle, 133
    // leaves 81.
    r.width(width).height(kStepperHeight).spacing(8).align_y(ui::Align::Center);
    return r;
}

}  // namespace

ui::Element stepper_button(std::string_view svg, std::optional<Message> message, bool enabled) {
    auto b = ui::button(svg_icon(svg, 8, enabled ? bs::TEXT_MUTED : bs::TEXT_DISABLED));
    b.width(18).height(18).padding(ui::Padding(0)).center().style(ui::ButtonStyleFn(bs::choice));
    // When `enabled` is false the message is dropped, even if the caller passed one.
    if (enabled) b.on_press_maybe(std::move(message));
    return b;
}

ui::Element stepper_row(std::string_view label, std::string_view value, std::optional<Message> minus,
                        std::optional<Message> plus) {
    auto cell = ui::container(ui::text(std::string(value)).size(12).color(bs::TEXT));
    cell.width(Length::fill()).height(Length::fill()).center();
    return card_line(label, stepper(134, cell, std::move(minus), std::move(plus)));
}

ui::Element numeric_input_stepper(std::string_view label, std::string_view placeholder, std::string_view value,
                                  std::string_view unit, std::function<Message(const std::string&)> on_input, Message submit,
                                  std::optional<Message> minus, std::optional<Message> plus) {
    auto field = ui::text_input(std::string(placeholder), std::string(value));
    // The inner widths add up to the 81 px middle cell: 42 for the field, 3 of spacing, 24 for the
    // unit and 6 of padding on each side.
    field.size(12).width(Length::fill()).max_width(42).padding(ui::Padding(0)).style(ui::TextInputStyleFn(bs::bare_text_field));
    field.node().text.align_x = ui::Align::End;
    field.max_length(kFieldMaxChars).on_input(std::move(on_input)).on_submit(std::move(submit));
    auto unit_text = ui::text(std::string(unit)).size(12).color(bs::TEXT_DISABLED);
    unit_text.width(24);
    auto field_line = ui::row({field, unit_text});
    field_line.spacing(3).align_y(ui::Align::Center);
    auto box = ui::container(field_line);
    box.width(Length::fill()).height(Length::fill()).padding(ui::Padding(0, 6)).align_y(ui::Align::Center);
    box.style(ui::ContainerStyle{bs::FIELD, std::nullopt, ui::Border{bs::BORDER, 1, ui::Radius(4)}, {}});
    return card_line(label, stepper(133, box, std::move(minus), std::move(plus)));
}

std::optional<std::uint32_t> parse_threshold(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return std::nullopt;
    // " +250 " is cut to "+250" here and to "250" by the next step. Only one sign is removed, and
    // "+ 5" fails below because a space follows it.
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    if (text.front() == '+') text.remove_prefix(1);
    // A lone "+" is empty by now, so emptiness must be tested before front() is read.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first non-digit, so "12a" parses 12 but leaves `end` short of the
    // text's end. 4294967296 does not fit 32 bits and sets `ec`.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> parse_positive_threshold(std::string_view text) {
    auto v = parse_threshold(text);
    if (v && *v == 0) return std::nullopt;
    return v;
}

}  // namespace corvanta::app::views

namespace corvanta::app::views {

ThresholdSpec threshold_spec(ThresholdField field) {
    switch (field) {
        case ThresholdField::StarsMinimum: return {"Stars above", "always"};
        case ThresholdField::StarsPeak: return {"Full stars at", "auto"};
        case ThresholdField::FireMinimum: return {"Fire above", "always"};
        case ThresholdField::FirePeak: return {"Full fire at", "auto"};
        case ThresholdField::WindPeak: return {"Full wind at", "auto"};
        case ThresholdField::FlamePeak: return {"Full flame at", "auto"};
    }
    return {"", ""};
}

Message threshold_message(ThresholdField field, ElementId id, std::string_view text) {
    // Text without a usable value still produces a message, with `v` empty, so clearing a field is
    // reported like any other edit.
    const auto v = parse_positive_threshold(text);
    switch (field) {
        case ThresholdField::StarsMinimum: return Message{StyleMessage::Number{StyleNumber::ChangeRetroPixelStarsMinimum, id, v}};
        case ThresholdField::StarsPeak: return Message{StyleMessage::Number{StyleNumber::ChangeRetroPixelStarsPeak, id, v}};
        case ThresholdField::FireMinimum: return Message{StyleMessage::Number{StyleNumber::ChangeRetroPixelFireMinimum, id, v}};
        case ThresholdField::FirePeak: return Message{StyleMessage::Number{StyleNumber::ChangeRetroPixelFirePeak, id, v}};
        case ThresholdField::WindPeak: return Message{StyleMessage::Number{StyleNumber::ChangeThreeDDigitalWindPeak, id, v}};
        case ThresholdField::FlamePeak: return Message{StyleMessage::Number{StyleNumber::ChangeThreeDDigitalFlamePeak, id, v}};
    }
    // Reached only if `field` holds a number outside the enumerators.
    return Message{Message::Noop{}};
}

}  // namespace corvanta::app::views
