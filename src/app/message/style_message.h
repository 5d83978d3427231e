#pragma once
// The inspector's style edits: StyleMessage, one alternative per row of style_fields.inc, and
// the Message constructor that carries one in Message::Style.
#include "app/message/message.h"

namespace corvanta::app {

#define CV_FAMILY StyleMessage
#define CV_FAMILY_TABLE "app/message/style_fields.inc"
#define CV_FAMILY_TAG using style_edit = void;
#include "app/message/family.inc"

template <StyleEdit T>
Message::Message(T&& edit) : Message(Message::Style{StyleBox(StyleMessage(std::forward<T>(edit)))}) {}

// The style edit V a message carries, else nullptr.
template <StyleEdit V>
const V* alternative_if(const Message& m) {
    const auto* style = m.get_if<Message::Style>();
    return style && !style->message.empty() ? alternative_if<V>(style->message.edit()) : nullptr;
}
template <StyleEdit V>
V* alternative_if(Message& m) {
    auto* style = m.get_if<Message::Style>();
    return style && !style->message.empty() ? alternative_if<V>(style->message.edit()) : nullptr;
}
template <StyleEdit V>
bool holds(const Message& m) {
    return alternative_if<V>(m) != nullptr;
}

}  // namespace corvanta::app
