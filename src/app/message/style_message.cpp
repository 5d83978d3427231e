// Copying, moving and destroying StyleMessage and the box a message carries it in.
#include "app/message/style_message.h"

#include "app/message/variant_family_members.h"

namespace corvanta::app {

// The members are defined here, out of line, because their bodies need the templates of
// variant_family_members.h, instantiated over all the alternatives of StyleMessage.
CV_FAMILY_DEFINE_SPECIAL_MEMBERS(StyleMessage)

StyleBox::StyleBox() : edit_(std::make_unique<StyleMessage>()) {}
StyleBox::StyleBox(StyleMessage&& edit) : edit_(std::make_unique<StyleMessage>(std::move(edit))) {}
// Allocates a second edit, so two boxes never share one; an empty box copies to an empty box.
StyleBox::StyleBox(const StyleBox& other) : edit_(other.edit_ ? std::make_unique<StyleMessage>(*other.edit_) : nullptr) {}
// Defaulted here rather than in the header, where StyleMessage is only declared: deleting through
// unique_ptr needs the complete type. The pointer changes hands and leaves the source empty.
StyleBox::StyleBox(StyleBox&& other) noexcept = default;
StyleBox& StyleBox::operator=(const StyleBox& other) {
    if (this != &other) {
        // If the allocation or the edit's copy throws, this box still holds its old edit.
        StyleBox copy(other);
        *this = std::move(copy);
    }
    return *this;
}
StyleBox& StyleBox::operator=(StyleBox&& other) noexcept = default;
StyleBox::~StyleBox() = default;

// edit() dereferences the pointer unchecked, so the empty box is answered before it is called.
Gesture gesture_of(const StyleBox& box) { return box.empty() ? Gesture::ends : gesture_of(box.edit()); }

namespace {

// A row is a one-byte enum that can carry a number past its last enumerator, so the index is
// checked here. With 3 names, 2 gives the last one and 3 gives an empty view.
template <std::size_t N>
std::string_view name_at(const std::string_view (&names)[N], std::size_t i) {
    return i < N ? names[i] : std::string_view{};
}

}  // namespace

// The table expands the same CV_TOGGLE rows as the StyleToggle enum, in the same order, so a row's
// value is its index here. The other overloads pair up with their enums in the same way.
std::string_view style_row_name(StyleToggle row) {
    static constexpr std::string_view names[] = {
#define CV_TOGGLE(N, ...) #N,
#include "app/message/style_rows.inc"
    };
    return name_at(names, static_cast<std::size_t>(row));
}

std::string_view style_row_name(StyleNumber row) {
    static constexpr std::string_view names[] = {
#define CV_NUMBER(N, ...) #N,
#include "app/message/style_rows.inc"
    };
    return name_at(names, static_cast<std::size_t>(row));
}

std::string_view style_row_name(StyleLevel row) {
    static constexpr std::string_view names[] = {
#define CV_LEVEL(N, ...) #N,
#include "app/message/style_rows.inc"
    };
    return name_at(names, static_cast<std::size_t>(row));
}

std::string_view style_row_name(StyleColour row) {
    static constexpr std::string_view names[] = {
#define CV_COLOUR(N, ...) #N,
#include "app/message/style_rows.inc"
    };
    return name_at(names, static_cast<std::size_t>(row));
}

// Reads the second column of the colour rows, so one StyleColour value leads to both a row name
// and a chooser name.
std::string_view style_chooser_name(StyleColour row) {
    static constexpr std::string_view names[] = {
#define CV_COLOUR(N, CHOOSER, ...) #CHOOSER,
#include "app/message/style_rows.inc"
    };
    return name_at(names, static_cast<std::size_t>(row));
}

std::string_view style_row_name(StyleText row) {
    static constexpr std::string_view names[] = {
#define CV_TEXT(N, ...) #N,
#include "app/message/style_rows.inc"
    };
    return name_at(names, static_cast<std::size_t>(row));
}

std::string_view style_row_name(StyleChoice row) {
    static constexpr std::string_view names[] = {
#define CV_CHOICE(N, ...) #N,
#include "app/message/style_rows.inc"
    };
    return name_at(names, static_cast<std::size_t>(row));
}

// A generic edit goes by its row's name, like the edit it stands for (by its form's name when
// the row is out of range).
std::string_view style_edit_name(const StyleBox& box) {
    if (box.empty()) return "Style";
    // An empty name does not return but falls through to the last line: a Toggle with an
    // out-of-range row matches none of the later forms and ends up as "Toggle".
    if (const auto* toggle = get_if<StyleMessage::Toggle>(&box.edit()))
        if (const auto name = style_row_name(toggle->row); !name.empty()) return name;
    if (const auto* choice = get_if<StyleMessage::Choose>(&box.edit()))
        if (const auto name = style_row_name(choice->row); !name.empty()) return name;
    if (const auto* number = get_if<StyleMessage::Number>(&box.edit()))
        if (const auto name = style_row_name(number->row); !name.empty()) return name;
    if (const auto* level = get_if<StyleMessage::Level>(&box.edit()))
        if (const auto name = style_row_name(level->row); !name.empty()) return name;
    if (const auto* colour = get_if<StyleMessage::Colour>(&box.edit()))
        if (const auto name = style_row_name(colour->row); !name.empty()) return name;
    if (const auto* text = get_if<StyleMessage::Text>(&box.edit()))
        if (const auto name = style_row_name(text->row); !name.empty()) return name;
    // PickColour carries the same row type as Colour; using the chooser's name keeps the two edits
    // of one row apart.
    if (const auto* pick = get_if<StyleMessage::PickColour>(&box.edit()))
        if (const auto name = style_chooser_name(pick->row); !name.empty()) return name;
    // Edits that are not one of the generic forms above also get their name here.
    return StyleMessage::variant_names[box.edit().index()];
}

}  // namespace corvanta::app
