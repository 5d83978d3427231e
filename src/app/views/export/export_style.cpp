#include "app/views/export/export_style.h"

#include <array>

namespace corvanta::app::views::export_ {

using ui::ButtonStyle;
using ui::Color;
using ui::Status;

namespace {
constexpr Color kBorder{0.28f, 0.28f, 0.31f, 1};
constexpr Color kBorderHover{0.40f, 0.40f, 0.44f, 1};
constexpr Color kHover{0.18f, 0.18f, 0.20f, 1};
constexpr Color kPickField{0.08f, 0.08f, 0.09f, 1};

ui::Border border(Color c, float width, float radius) { return {c, width, ui::Radius(radius)}; }
ui::Shadow shadow(float alpha, float dy, float blur) { return {{0, 0, 0, alpha}, {0, dy}, blur}; }
}  // namespace

ButtonStyle secondary_button(const ui::Theme&, Status s) {
    ButtonStyle b;
    switch (s) {
        case Status::Active: b.background = palette::field, b.border = border(kBorder, 1, 6), b.text_color = palette::secondary; break;
        case Status::Hovered: b.background = kHover, b.border = border(kBorderHover, 1, 6), b.text_color = palette::primary; break;
        case Status::Pressed: b.background = palette::field, b.border = border(kBorder, 1, 6), b.text_color = palette::primary; break;
        case Status::Disabled:
            b.background = Color{1, 1, 1, 0.03f}, b.border = border(palette::card_border, 1, 6), b.text_color = palette::muted;
            break;
    }
    return b;
}

ButtonStyle primary_button(const ui::Theme&, Status s) {
    ButtonStyle b;
    b.border = border(Color::transparent(), 0, 6);
    b.text_color = palette::white;
    switch (s) {
        case Status::Active: b.background = palette::accent, b.shadow = shadow(0.18f, 1, 3); break;
        case Status::Hovered: b.background = Color{1.0f, 0.52f, 0.35f, 1}, b.shadow = shadow(0.22f, 2, 5); break;
        case Status::Pressed: b.background = Color{0.85f, 0.35f, 0.18f, 1}; break;
        case Status::Disabled: b.background = palette::field, b.text_color = palette::muted; break;
    }
    return b;
}

ButtonStyle disabled_button(const ui::Theme&, Status) {
    ButtonStyle b;
    b.background = palette::field;
    b.border = border(palette::card_border, 1, 6);
    b.text_color = palette::muted;
    return b;
}

ButtonStyle ghost_button(const ui::Theme&, Status s) {
    ButtonStyle b;
    b.border = border(Color::transparent(), 0, 4);
    b.text_color = palette::secondary;
    if (s == Status::Hovered) b.background = Color{1, 1, 1, 0.04f};
    if (s == Status::Pressed) b.background = Color{1, 1, 1, 0.06f};
    return b;
}

ButtonStyle danger_button(const ui::Theme&, Status s) {
    constexpr Color red = palette::error;
    ButtonStyle b;
    b.border = border(Color::transparent(), 0, 6);
    b.text_color = palette::white;
    switch (s) {
        case Status::Active: b.background = red, b.shadow = {{red.r, red.g, red.b, 0.3f}, {0, 2}, 8}; break;
        case Status::Hovered: b.background = Color{1.0f, 0.45f, 0.5f, 1}, b.shadow = {{red.r, red.g, red.b, 0.4f}, {0, 4}, 12}; break;
        case Status::Pressed: b.background = Color{0.8f, 0.28f, 0.32f, 1}; break;
        case Status::Disabled: b.background = palette::field, b.text_color = palette::muted; break;
    }
    return b;
}

ButtonStyle row_button(const ui::Theme&, Status s) {
    ButtonStyle b;
    b.border = border(Color::transparent(), 0, 6);
    b.text_color = palette::primary;
    if (s == Status::Hovered) b.background = Color{1, 1, 1, 0.045f};
    if (s == Status::Pressed) b.background = Color{1, 1, 1, 0.06f};
    return b;
}

ButtonStyle segment_selected(const ui::Theme&, Status) {
    ButtonStyle b;
    b.background = palette::field;
    b.border = border(Color::transparent(), 0, 4);
    b.text_color = palette::muted;
    return b;
}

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
    if (s == ui::PickListStatus::Hovered) p.background = Color{1, 1, 1, 0.035f}, p.border = border(kBorderHover, 1, 4), p.handle = palette::primary;
    if (s == ui::PickListStatus::Opened) p.border = border(palette::accent, 1, 4), p.handle = palette::accent;
    p.menu_background = palette::card;
    p.menu_text = palette::primary;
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
    st.handle = s == Status::Hovered ? Color{1.0f, 0.52f, 0.35f, 1} : s == Status::Pressed ? Color{0.85f, 0.35f, 0.18f, 1} : palette::accent;
    return st;
}

ui::SliderStyle muted_slider_style(const ui::Theme& t, Status s) {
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
    close.style(ui::ButtonStyleFn(ghost_button)).padding(ui::Padding(4, 8));
    close.on_press(export_message(ExportMessage::CloseExportDialog{})).id("export_close");
    return close;
}

ui::Element label(std::string text, float size, Color color) {
    auto t = ui::text(std::move(text));
    t.size(size).color(color).line_height(1.3f);
    return t;
}

ui::Element caption(std::string text) { return label(std::move(text), 10, palette::muted); }
ui::Element gap_v(float h) { return ui::space(ui::Length::fixed(0), ui::Length::fixed(h)); }
ui::Element gap_h(float w) { return ui::space(ui::Length::fixed(w), ui::Length::fixed(0)); }

namespace {
constexpr std::string_view svg_of(Icon which) {
    switch (which) {
        case Icon::Close:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" d="M64 46 128 110 192 46 210 64 146 128 210 192 192 210 128 146 64 210 46 192 110 128 46 64Z"/></svg>)";
        case Icon::Check:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" d="M100 184 40 124 58 106 100 148 198 50 216 68Z"/></svg>)";
        case Icon::XCircle:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" fill-rule="evenodd" d="M128 16a112 112 0 1 0 0.1 0ZM128 40a88 88 0 1 1-0.1 0ZM92 74 128 110 164 74 182 92 146 128 182 164 164 182 128 146 92 182 74 164 110 128 74 92Z"/></svg>)";
        case Icon::Warning:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" fill-rule="evenodd" d="M128 20 240 224H16ZM116 96h24v64h-24ZM116 176h24v24h-24Z"/></svg>)";
        case Icon::CheckboxOn:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" fill-rule="evenodd" d="M40 24h176a16 16 0 0 1 16 16v176a16 16 0 0 1-16 16H40a16 16 0 0 1-16-16V40a16 16 0 0 1 16-16ZM108 176 60 128 76 112 108 144 180 72 196 88Z"/></svg>)";
        case Icon::CheckboxOff:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" fill-rule="evenodd" d="M40 24h176a16 16 0 0 1 16 16v176a16 16 0 0 1-16 16H40a16 16 0 0 1-16-16V40a16 16 0 0 1 16-16ZM48 48v160h160V48Z"/></svg>)";
        case Icon::SpeakerOn:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" d="M32 96h40l56-48v160l-56-48H32ZM160 88a56 56 0 0 1 0 80l-16-16a34 34 0 0 0 0-48ZM188 56a100 100 0 0 1 0 144l-16-16a78 78 0 0 0 0-112Z"/></svg>)";
        case Icon::SpeakerMuted:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" d="M32 96h40l56-48v160l-56-48H32ZM40 24 232 216 216 232 24 40Z"/></svg>)";
        case Icon::Folder:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" d="M24 56h80l20 24h108v128H24Z"/></svg>)";
    }
    return "";
}
}  // namespace

ui::Element icon(Icon which, float size, Color color) {
    static const std::array<ui::SvgHandle, 9> handles = [] {
        std::array<ui::SvgHandle, 9> h;
        for (int i = 0; i < 9; ++i) h[static_cast<std::size_t>(i)] = ui::SvgHandle::from_text(std::string(svg_of(static_cast<Icon>(i))));
        return h;
    }();
    auto e = ui::svg(handles[static_cast<std::size_t>(which)]);
    e.width(size).height(size).tint(color);
    return e;
}

}  // namespace corvanta::app::views::export_
