#pragma once
// The inspector's style edits: StyleMessage, one alternative per row of style_fields.inc (the
// generic forms among them carry a row id of style_rows.inc), and the Message constructor that
// carries one in Message::Style.
#include "app/message/message.h"

namespace corvanta::app {

// The rows of style_rows.inc by form, named like the edits they are, and how many each form has.
enum class StyleToggle : std::uint8_t {
#define CV_TOGGLE(N, ...) N,
#include "app/message/style_rows.inc"
};
enum class StyleChoice : std::uint8_t {
#define CV_CHOICE(N, ...) N,
#include "app/message/style_rows.inc"
};
enum class StyleNumber : std::uint8_t {
#define CV_NUMBER(N, ...) N,
#include "app/message/style_rows.inc"
};
enum class StyleLevel : std::uint8_t {
#define CV_LEVEL(N, ...) N,
#include "app/message/style_rows.inc"
};
enum class StyleColour : std::uint8_t {
#define CV_COLOUR(N, ...) N,
#include "app/message/style_rows.inc"
};
enum class StyleText : std::uint8_t {
#define CV_TEXT(N, ...) N,
#include "app/message/style_rows.inc"
};
inline constexpr std::size_t kStyleToggleRows = 0
#define CV_TOGGLE(N, ...) +1
#include "app/message/style_rows.inc"
    ;
inline constexpr std::size_t kStyleChoiceRows = 0
#define CV_CHOICE(N, ...) +1
#include "app/message/style_rows.inc"
    ;
inline constexpr std::size_t kStyleColourRows = 0
#define CV_COLOUR(N, ...) +1
#include "app/message/style_rows.inc"
    ;
inline constexpr std::size_t kStyleTextRows = 0
#define CV_TEXT(N, ...) +1
#include "app/message/style_rows.inc"
    ;
inline constexpr std::size_t kStyleNumberRows = 0
#define CV_NUMBER(N, ...) +1
#include "app/message/style_rows.inc"
    ;
inline constexpr std::size_t kStyleLevelRows = 0
#define CV_LEVEL(N, ...) +1
#include "app/message/style_rows.inc"
    ;

// A row's name, what logs and tests call its edit ("ToggleClockFormat"); empty out of range.
std::string_view style_row_name(StyleToggle row);
std::string_view style_row_name(StyleChoice row);
std::string_view style_row_name(StyleNumber row);
std::string_view style_row_name(StyleLevel row);
std::string_view style_row_name(StyleColour row);
std::string_view style_row_name(StyleText row);
// The name of a colour row's chooser ("ChooseRetroPixelFireColor"); empty out of range.
std::string_view style_chooser_name(StyleColour row);

#define CV_FAMILY StyleMessage
#define CV_FAMILY_TABLE "app/message/style_fields.inc"
#define CV_FAMILY_TAG using style_edit = void;
#define CV_FAMILY_HANDLER_COLUMN
#include "app/message/family.inc"

template <StyleEdit T>
Message::Message(T&& edit) : Message(Message::Style{StyleBox(StyleMessage(std::forward<T>(edit)))}) {}

// The style edit V a message carries, else nullptr; whether it carries V.
template <StyleEdit V>
const V* get_if(const Message* m) {
    const auto* style = get_if<Message::Style>(m);
    return style && !style->message.empty() ? get_if<V>(&style->message.edit()) : nullptr;
}
template <StyleEdit V>
V* get_if(Message* m) {
    auto* style = get_if<Message::Style>(m);
    return style && !style->message.empty() ? get_if<V>(&style->message.edit()) : nullptr;
}
template <StyleEdit V>
bool holds(const Message& m) {
    return get_if<V>(&m) != nullptr;
}

// The generic form of a row's edits.
template <class Row>
struct StyleFormOf;
template <>
struct StyleFormOf<StyleToggle> {
    using type = StyleMessage::Toggle;
};
template <>
struct StyleFormOf<StyleChoice> {
    using type = StyleMessage::Choose;
};
template <>
struct StyleFormOf<StyleNumber> {
    using type = StyleMessage::Number;
};
template <>
struct StyleFormOf<StyleLevel> {
    using type = StyleMessage::Level;
};
template <>
struct StyleFormOf<StyleColour> {
    using type = StyleMessage::Colour;
};
template <>
struct StyleFormOf<StyleText> {
    using type = StyleMessage::Text;
};

// The generic style edit a message carries when it is of `Row`, else nullptr.
template <auto Row>
const typename StyleFormOf<decltype(Row)>::type* style_row_if(const Message& m) {
    const auto* edit = get_if<typename StyleFormOf<decltype(Row)>::type>(&m);
    return edit && edit->row == Row ? edit : nullptr;
}

// A choice row's edit of `value`, a value of the row's list (an enum of one byte).
// Version 14 of clang-format joins the requires clause to the declaration.
// clang-format off
template <class E>
    requires(sizeof(E) == 1)
StyleMessage::Choose style_choice(StyleChoice row, E value, ElementId id = {}) {
    return StyleMessage::Choose{row, id, static_cast<std::uint8_t>(value)};
}
// clang-format on

}  // namespace corvanta::app
