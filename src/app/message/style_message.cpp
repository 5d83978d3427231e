// Copying, moving and destroying StyleMessage and the box a message carries it in.
#include "app/message/style_message.h"

#include "app/message/variant_family_members.h"

namespace corvanta::app {

CV_FAMILY_DEFINE_SPECIAL_MEMBERS(StyleMessage)

StyleBox::StyleBox() : edit_(std::make_unique<StyleMessage>()) {}
StyleBox::StyleBox(StyleMessage&& edit) : edit_(std::make_unique<StyleMessage>(std::move(edit))) {}
StyleBox::StyleBox(const StyleBox& other)
    : edit_(other.edit_ ? std::make_unique<StyleMessage>(*other.edit_) : nullptr) {}
StyleBox::StyleBox(StyleBox&& other) noexcept = default;
StyleBox& StyleBox::operator=(const StyleBox& other) {
    if (this != &other) {
        StyleBox copy(other);
        *this = std::move(copy);
    }
    return *this;
}
StyleBox& StyleBox::operator=(StyleBox&& other) noexcept = default;
StyleBox::~StyleBox() = default;

Gesture gesture_of(const StyleBox& box) { return box.empty() ? Gesture::ends : gesture_of(box.edit()); }

std::string_view style_edit_name(const StyleBox& box) {
    return box.empty() ? "Style" : StyleMessage::variant_names[box.edit().index()];
}

}  // namespace corvanta::app
