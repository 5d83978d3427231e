#include "app/views/kit/controls.h"

#include <cmath>

#include "app/views/look/button_style.h"

namespace corvanta::app::views {

namespace bs = button_style;
using ui::Length;

namespace {

float clamp01(float v) { return std::fmin(std::fmax(v, 0.0f), 1.0f); }  // NaN gives 0

ui::Color lerp(ui::Color a, ui::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::uint16_t share(float v) {
    const float r = std::round(v);  // halves away from zero
    return static_cast<std::uint16_t>(std::fmin(std::fmax(r, 0.0f), 65535.0f));
}

ui::Element box(float width, float height, std::optional<ui::Color> fill, float radius = 0) {
    auto c = ui::container(ui::space(Length::shrink(), Length::shrink()));
    c.width(width).height(height);
    if (fill) c.style(ui::ContainerStyle{*fill, std::nullopt, ui::Border{{0, 0, 0, 0}, 0, ui::Radius(radius)}, {}});
    return c;
}

ui::Element option_button(const SegmentedOption& o, float w, float label_size) {
    auto label = ui::container(ui::text(std::string(o.label)).size(label_size).color(segment_label_colour(w)));
    label.width(Length::fill()).height(Length::fill()).center();
    auto b = ui::button(label);
    b.padding(ui::Padding(0)).style(ui::ButtonStyleFn(bs::segment)).on_press(o.message);
    return b;
}

ui::Element frame(ui::Element sizing, ui::Element background, ui::Element options) {
    auto f = ui::container(ui::stack({std::move(sizing), std::move(background), std::move(options)}));
    f.padding(ui::Padding(2))
        .style(ui::ContainerStyle{bs::white(0.025f), std::nullopt, ui::Border{bs::BORDER, 1, ui::Radius(6)}, {}});
    return f;
}

ui::Element divider(std::size_t selected, std::size_t i, float height) {
    return box(1, height, segment_divider_visible(selected, i) ? std::optional(bs::BORDER_SUBTLE) : std::nullopt);
}

float last_index(std::size_t n) { return n == 0 ? 0.0f : static_cast<float>(n - 1); }

}  // namespace

float segment_weight(float x, std::size_t i) { return clamp01(1.0f - std::fmin(std::fabs(x - static_cast<float>(i)), 1.0f)); }

ui::Color segment_label_colour(float w) { return {0.65f + 0.35f * w, 0.65f + 0.35f * w, 0.68f + 0.32f * w, 1.0f}; }

bool segment_divider_visible(std::size_t selected, std::size_t i) { return selected != i && selected + 1 != i; }

namespace {

// The options share the width the panel gives the strip: a narrow panel narrows them, so every
// option stays inside it, where a click reaches it.
ui::Element shared_strip(std::span<const SegmentedOption> options, std::size_t selected, float position, float height,
                         float label_size, float divider_height) {
    const float m = last_index(options.size());
    const float x = std::fmin(std::fmax(position, 0.0f), m);
    const std::uint16_t left = share(x * 1000.0f), right = share((m - x) * 1000.0f);

    std::vector<ui::Element> back;
    if (left > 0) back.push_back(ui::space(Length::fill_portion(left), Length::fixed(height)));
    auto pill = box(0, height - 4, bs::ACCENT, 4);
    pill.width(Length::fill_portion(1000));
    back.push_back(pill);
    if (right > 0) back.push_back(ui::space(Length::fill_portion(right), Length::fixed(height)));
    auto background = ui::row(std::move(back));
    background.width(Length::fill()).align_y(ui::Align::Center);

    std::vector<ui::Element> front;
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (i > 0) front.push_back(divider(selected, i, divider_height));
        auto b = option_button(options[i], segment_weight(x, i), label_size);
        b.width(Length::fill_portion(1)).height(height);
        front.push_back(b);
    }
    auto layer = ui::row(std::move(front));
    layer.width(Length::fill()).align_y(ui::Align::Center);

    auto f = frame(ui::space(Length::fill(), Length::fixed(height)), background, layer);
    f.width(Length::fill()).height(height + 4);
    return f;
}

}  // namespace

ui::Element segmented_control(std::span<const SegmentedOption> options, std::size_t selected, float position) {
    return shared_strip(options, selected, position, 36, 13, 22);
}

ui::Element compact_segmented_control(std::span<const SegmentedOption> options, std::size_t selected, float position) {
    auto strip = shared_strip(options, selected, position, 30, 10, 18);
    // No wider than options of 58 px: beside other controls in a row it keeps its own size.
    strip.max_width(58.0f * static_cast<float>(options.size()) + last_index(options.size()) + 4.0f);
    return strip;
}

ui::Element toggle_switch(float t) {
    t = clamp01(t);
    auto knob = box(20, 20, std::nullopt);
    knob.style(ui::ContainerStyle{lerp(bs::TEXT_MUTED, bs::WHITE, t).with_alpha(1), std::nullopt,
                                  ui::Border{{0, 0, 0, 0.18f}, 1, ui::Radius(10)}, ui::Shadow{{0, 0, 0, 0.24f}, {0, 1}, 2}});
    auto knob_column = ui::column({ui::space(Length::shrink(), Length::fixed(1)), knob});
    auto content = ui::row({ui::space(Length::fixed(1 + 18 * t), Length::shrink()), knob_column,
                            ui::space(Length::fixed(19 - 18 * t), Length::shrink())});
    content.align_y(ui::Align::Center);
    auto track = ui::container(content);
    track.width(42).height(24).padding(ui::Padding(1));
    track.style(ui::ContainerStyle{lerp(bs::white(0.13f), bs::ACCENT, t),
                                   std::nullopt,
                                   ui::Border{lerp(bs::BORDER, {0, 0, 0, 0}, t), 1, ui::Radius(12)},
                                   {}});
    return track;
}

ui::Element toggle_row(std::string_view label, std::optional<std::string_view> description, float t, Message message,
                       float padding_vertical, float padding_horizontal, float label_size) {
    auto name = ui::text(std::string(label)).size(label_size).color(bs::TEXT);
    ui::Element left = name;
    if (description) {
        left = ui::column({name, ui::text(std::string(*description)).size(10).color(bs::TEXT_DISABLED)});
        left.spacing(3);
    }
    left.width(Length::fill());
    auto r = ui::row({left, toggle_switch(t)});
    r.spacing(12).align_y(ui::Align::Center);
    // A lone label that cannot stand whole beside the switch (a narrow inspector) gets the line to
    // itself, the switch under it; a description wraps instead.
    if (!description) r.stack_when_narrow(6);
    auto b = ui::button(r);
    b.width(Length::fill()).padding(ui::Padding(padding_vertical, padding_horizontal));
    b.style(ui::ButtonStyleFn(bs::toggle_row)).on_press(std::move(message));
    return b;
}

ui::Element toggle_switch_button(float t, std::optional<Message> message) {
    auto b = ui::button(toggle_switch(t));
    b.padding(ui::Padding(0)).style(ui::ButtonStyleFn(bs::plain_text)).on_press_maybe(std::move(message));
    return b;
}

}  // namespace corvanta::app::views
