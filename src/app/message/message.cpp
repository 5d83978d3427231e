/*
 * Gives Message its copying, moving and destruction, and turns a message into text. The payload
 * lives in raw bytes, so destroy, copy_from and move_from switch on the index over
 * message_list.inc to reach its real type. The two fill helpers build straight into the storage
 * and expect no live payload there, which is why move assignment destroys first. describe starts
 * from variant_name and adds the inner variant's name for the families it lists.
 */
#include "app/message/message.h"

namespace corvanta::app {

namespace {

template <class Family>
std::string_view name_in(const Family& f) {
    return Family::variant_names[f.index()];
}

// Appends "(Inner)" when `m` holds the family variant V.
template <class V>
bool append_nested(const Message& m, std::string& out) {
    const V* v = get_if<V>(&m);
    if (!v) return false;
    out += '(';
    // Wrappers keep their family in a field called message or action; the right one is picked at
    // compile time for each V.
    if constexpr (requires { v->message; }) {
        out += name_in(v->message);
    } else {
        out += name_in(v->action);
    }
    out += ')';
    return true;
}

}  // namespace

Message::Message(const Message& other) { copy_from(other); }
Message::Message(Message&& other) noexcept { move_from(std::move(other)); }
Message& Message::operator=(const Message& other) {
    if (this != &other) {
        // The copy is made aside first, so if it throws this message is unchanged; the move that
        // follows is noexcept.
        Message copy(other);
        *this = std::move(copy);
    }
    return *this;
}
Message& Message::operator=(Message&& other) noexcept {
    if (this != &other) {
        // destroy ends the payload but leaves index_ as it was, so move_from must follow at once.
        destroy();
        move_from(std::move(other));
    }
    return *this;
}
Message::~Message() { destroy(); }

void Message::destroy() noexcept {
    switch (index_) {
#define CV_VARIANT(N, ...)                                  \
    case position_of<Message, N>:                           \
        std::launder(reinterpret_cast<N*>(storage_))->~N(); \
        break;
#include "app/message/message_list.inc"
#undef CV_VARIANT
    }
}

void Message::copy_from(const Message& other) {
    switch (other.index_) {
#define CV_VARIANT(N, ...)                    \
    case position_of<Message, N>:             \
        new (storage_) N(*get_if<N>(&other)); \
        break;
#include "app/message/message_list.inc"
#undef CV_VARIANT
    }
    index_ = other.index_;
}

void Message::move_from(Message&& other) noexcept {
    switch (other.index_) {
#define CV_VARIANT(N, ...)                               \
    case position_of<Message, N>:                        \
        new (storage_) N(std::move(*get_if<N>(&other))); \
        break;
#include "app/message/message_list.inc"
#undef CV_VARIANT
    }
    // The source keeps its index and a moved-from payload, which its own destructor still
    // destroys.
    index_ = other.index_;
}

// A style edit goes by its own name: the Style wrapper says nothing a log or a test can use.
std::string_view variant_name(const Message& message) {
    // A moved-from Style message still has this index but an empty box, and is then named "Style".
    if (const auto* style = get_if<Message::Style>(&message)) return style_edit_name(style->message);
    return Message::variant_names[message.index()];
}

// A message holds one alternative, so at most one call appends and || stops there. A family left
// out of this chain shows only its outer name.
std::string describe(const Message& message) {
    std::string out(variant_name(message));
    (void)(append_nested<Message::Playback>(message, out) || append_nested<Message::Export>(message, out) ||
           append_nested<Message::Strava>(message, out) || append_nested<Message::Segments>(message, out) ||
           append_nested<Message::Project>(message, out) || append_nested<Message::Sidebar>(message, out) ||
           append_nested<Message::AnimationTracks>(message, out) || append_nested<Message::Track>(message, out) ||
           append_nested<Message::Compare>(message, out) || append_nested<Message::Settings>(message, out) ||
           append_nested<Message::Preset>(message, out) || append_nested<Message::Updater>(message, out) ||
           append_nested<Message::Legal>(message, out) || append_nested<Message::Audio>(message, out) ||
           append_nested<Message::Camera>(message, out) || append_nested<Message::Sync>(message, out) ||
           append_nested<Message::Kelvo>(message, out) || append_nested<Message::Canvas>(message, out) ||
           append_nested<Message::Timeline>(message, out));
    return out;
}

}  // namespace corvanta::app
