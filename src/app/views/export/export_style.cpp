/*
 * Turns the export palette into look structs for the controls, and builds the small elements the
 * export cards share. The style functions keep no state and fill a fresh struct on each call, so a
 * look depends on the status passed in and the constants here. Cards take their frame from
 * card_style, through card_frame or directly. Presses of the close button travel through
 * export_message and so arrive as Message::Export. An icon goes from its Icon value through svg_of
 * to SVG markup, which svg_icon receives with the size and colour.
 */
#include "app/views/export/export_style.h"

#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"

namespace corvanta::app::views::export_ {

using ui::ButtonStyle;
using ui::Color;
using ui::Status;

namespace {
constexpr Color kBorder{0.28f, 0.28f, 0.31f, 1};
constexpr Color kBorderHover{0.40f, 0.40f, 0.44f, 1};
constexpr Color kHover{0.18f, 0.18f, 0.20f, 1};
// Darker than palette::card (0.08 against 0.11 in red), so a pick list at rest looks sunk into the
// card.
constexpr Color kPickField{0.08f, 0.08f, 0.09f, 1};

ui::Border border(Color c, float width, float radius) { return {c, width, ui::Radius(radius)}; }
ui::Shadow shadow(float alpha, float dy, float blur) { return {{0, 0, 0, alpha}, {0, dy}, blur}; }
}  // namespace

// The status is ignored, so the chosen segment looks the same when hovered or pressed; the time
// range row gives that segment no press message either.
ButtonStyle segment_selected(const ui::Theme&, Status) {
    ButtonStyle b;
    b.background = palette::field;
    b.border = border(Color::transparent(), 0, 4);
    b.text_color = palette::muted;
    return b;
}

// Hovered and Pressed each set two fields joined by the comma operator, which keeps both under the
// one if. In other states the background stays at ButtonStyle's default.
ButtonStyle segment_unselected(const ui::Theme&, Status s) {
    ButtonStyle b;
    b.border = border(Color::transparent(), 0, 4);
    b.text_color = palette::muted;
    if (s == Status::Hovered) b.background = kHover, b.text_color = palette::secondary;
    if (s == Status::Pressed) b.background = palette::field, b.text_color = palette::primary;
    return b;
}

ui::PickListStyle pick_list_style(const ui::Theme&, ui::PickListStatus s) {
    ui::PickListStyle p;
    p.text = palette::primary;
    p.placeholder = palette::muted;
    p.background = kPickField;
    p.border = border(kBorder, 1, 4);
    p.handle = palette::secondary;
    if (s == ui::PickListStatus::Hovered)
        p.background = Color{1, 1, 1, 0.035f}, p.border = border(kBorderHover, 1, 4), p.handle = palette::primary;
    if (s == ui::PickListStatus::Opened) p.border = border(palette::accent, 1, 4), p.handle = palette::accent;
    p.menu_background = palette::card;
    p.menu_text = palette::primary;
    // The accent's own channels at a tenth of the opacity, so the menu highlight follows a change
    // to palette::accent.
    p.menu_selected_background = Color{palette::accent.r, palette::accent.g, palette::accent.b, 0.1f};
    p.menu_selected_text = palette::primary;
    p.menu_border = border(kBorder, 1, 4);
    return p;
}

ui::SliderStyle slider_style(const ui::Theme&, Status s) {
    ui::SliderStyle st;
    st.rail_filled = palette::accent;
    st.rail_empty = palette::field;
    st.rail_width = 4;
    st.rail_radius = 2;
    st.handle_radius = 6;
    st.handle = s == Status::Hovered   ? Color{1.0f, 0.52f, 0.35f, 1}
                : s == Status::Pressed ? Color{0.85f, 0.35f, 0.18f, 1}
                                       : palette::accent;
    return st;
}

ui::SliderStyle muted_slider_style(const ui::Theme& t, Status s) {
    // The overrides must come after this call, which fills the whole struct. Both parts of the
    // rail then share palette::field, so no accent shows, and the handle stays muted even when
    // hovered or pressed.
    ui::SliderStyle st = slider_style(t, s);
    st.rail_filled = palette::field;
    st.handle = palette::muted;
    return st;
}

ui::TextInputStyle text_input_style(const ui::Theme&, ui::InputStatus s) {
    ui::TextInputStyle st;
    st.background = palette::field;
    st.border = border(s == ui::InputStatus::Focused ? palette::accent : palette::card_border, 1, 4);
    st.value = palette::primary;
    st.placeholder = palette::muted;
    st.icon = palette::muted;
    st.selection = palette::accent;
    return st;
}

ui::ContainerStyle card_style() {
    ui::ContainerStyle c;
    c.background = palette::card;
    c.border = border(palette::card_border, 1, 8);
    c.shadow = shadow(0.5f, 8, 24);
    return c;
}

Message export_message(ExportMessage m) { return Message::Export{std::move(m)}; }

ui::Element card_frame(ui::Element header, ui::Element body) {
    auto inner = ui::column({std::move(header), std::move(body)});
    inner.width(500).spacing(16);
    auto card = ui::container(inner);
    card.style(card_style());
    return card;
}

ui::Element close_button() {
    auto close = ui::button(icon(Icon::Close, 20, palette::muted));
    close.style(ui::ButtonStyleFn(button_style::icon)).padding(ui::Padding(4, 8));
    close.on_press(export_message(ExportMessage::CloseExportDialog{})).id("export_close");
    return close;
}

ui::Element label(std::string text, float size, Color color) {
    auto t = ui::text(std::move(text));
    t.size(size).color(color).line_height(1.3f);
    return t;
}

// The text is drawn as given, so callers write the capitals themselves, as in "TIME RANGE".
ui::Element caption(std::string text) { return label(std::move(text), 10, palette::muted); }
ui::Element gap_v(float h) { return ui::space(ui::Length::fixed(0), ui::Length::fixed(h)); }
ui::Element gap_h(float w) { return ui::space(ui::Length::fixed(w), ui::Length::fixed(0)); }

namespace {
// Drawings the view kit does not have.
constexpr std::string_view kXCircle =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" fill-rule="evenodd" d="M128 16a112 112 0 1 0 0.1 0ZM128 40a88 88 0 1 1-0.1 0ZM92 74 128 110 164 74 182 92 146 128 182 164 164 182 128 146 92 182 74 164 110 128 74 92Z"/></svg>)";
// The bar and the dot run the same way round as the triangle, so evenodd is what cuts them out as
// holes; the default nonzero rule would fill the triangle solid.
constexpr std::string_view kWarning =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" fill-rule="evenodd" d="M128 20 240 224H16ZM116 96h24v64h-24ZM116 176h24v24h-24Z"/></svg>)";
constexpr std::string_view kSpeakerOn =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" d="M32 96h40l56-48v160l-56-48H32ZM160 88a56 56 0 0 1 0 80l-16-16a34 34 0 0 0 0-48ZM188 56a100 100 0 0 1 0 144l-16-16a78 78 0 0 0 0-112Z"/></svg>)";
// The speaker body is the same path as in kSpeakerOn, so switching between the two icons leaves it
// in place and swaps the waves for a slash.
constexpr std::string_view kSpeakerMuted =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" d="M32 96h40l56-48v160l-56-48H32ZM40 24 232 216 216 232 24 40Z"/></svg>)";
constexpr std::string_view kFolder =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" d="M24 56h80l20 24h108v128H24Z"/></svg>)";

// There is no default case, so a compiler that checks switches over enums can report an Icon added
// without a drawing.
std::string_view svg_of(Icon which) {
    switch (which) {
        case Icon::Close: return icons::close();
        case Icon::Check: return icons::check();
        case Icon::CheckboxOn: return icons::box_checked();
        case Icon::CheckboxOff: return icons::box_empty();
        case Icon::XCircle: return kXCircle;
        case Icon::Warning: return kWarning;
        case Icon::SpeakerOn: return kSpeakerOn;
        case Icon::SpeakerMuted: return kSpeakerMuted;
        case Icon::Folder: return kFolder;
    }
    return kWarning;
}
}  // namespace

ui::Element icon(Icon which, float size, Color color) { return svg_icon(svg_of(which), size, color); }

}  // namespace corvanta::app::views::export_
