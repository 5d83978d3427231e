/*
 * Draws single-choice lists as independent buttons, and derives which one is marked from the
 * application state on each build. option_row does the drawing; the builders after it find the
 * current value, compare it with `index` and prepare the message. Nothing here links the rows of a
 * list to each other, so exactly one mark appears only if the caller builds a row for the current
 * value. A press changes no mark by itself: the state has to change and the rows be built again.
 */
#include "app/views/kit/option_rows.h"

#include <array>

#include "app/message/style_message.h"
#include "app/state/kind_table.h"
#include "app/views/look/button_style.h"

namespace corvanta::app::views {

namespace bs = button_style;
using ui::Length;

namespace {

// Used for the metric styles and for the compass, so the order must match the numbers of both
// MetricStyle and CompassStyle.
constexpr std::array<std::string_view, 11> kMetricLabels = {"Modern",    "Gradient",       "LED",        "Cyberpunk",   "Minimal",
                                                            "Editorial", "Race Broadcast", "3D Digital", "Retro Pixel", "Apex",
                                                            "Anime"};
// The first nine names equal the metric ones, but index 9 is "Apex Chronograph" against "Apex",
// and index 10 is "Flight Corridor" against "Anime". The two lists are therefore not
// interchangeable.
constexpr std::array<std::string_view, 11> kSpeedGaugeLabels = {
    "Modern",         "Gradient",   "LED",         "Cyberpunk",        "Minimal",        "Editorial",
    "Race Broadcast", "3D Digital", "Retro Pixel", "Apex Chronograph", "Flight Corridor"};
constexpr std::array<std::string_view, 3> kVisibilityLabels = {"Always On", "Timed", "Hidden"};

// Returns an empty view for an index outside the list, so the public label functions accept any
// 8-bit value.
template <std::size_t N>
std::string_view label_at(const std::array<std::string_view, N>& labels, std::uint8_t i) {
    return i < N ? labels[i] : std::string_view{};
}

}  // namespace

std::string_view metric_style_label(std::uint8_t index) { return label_at(kMetricLabels, index); }
std::string_view speed_gauge_style_label(std::uint8_t index) { return label_at(kSpeedGaugeLabels, index); }

// The marker strings are the UTF-8 bytes of the filled and the hollow circle. Marker and name
// share size and line height so that they line up, and selection changes marker, colours and
// background together.
ui::Element option_row(std::string_view name, bool selected, Message message) {
    auto marker = ui::text(selected ? "\xE2\x97\x8F" : "\xE2\x97\x8B").size(12).line_height(1.3f);
    marker.color(selected ? bs::ACCENT : bs::TEXT_DISABLED);
    auto label = ui::text(std::string(name)).size(12).line_height(1.3f).color(selected ? bs::TEXT : bs::TEXT_MUTED);
    auto r = ui::row({marker, ui::space(Length::fixed(8), Length::shrink()), label});
    r.align_y(ui::Align::Center);
    auto b = ui::button(r);
    b.width(Length::fill()).padding(ui::Padding(8, 16));
    b.style(ui::ButtonStyleFn(selected ? bs::ghost_selected : bs::ghost)).on_press(std::move(message));
    return b;
}

// Unlike the gauge and compass rows, which read the document's styles directly, this one asks
// metric_style_index for the style of the given kind.
ui::Element style_option_row(const AppState& state, OverlayType kind, std::uint8_t index) {
    const bool selected = inspector::metric_style_index(state, kind) == index;
    return option_row(metric_style_label(index), selected,
                      Message{StyleMessage::ChangeOverlayStyle{kind, static_cast<MetricStyle>(index)}});
}

ui::Element speed_gauge_style_option_row(const Document& document, std::uint8_t index) {
    const bool selected = static_cast<std::uint8_t>(document.overlay.styles.speedometer_style) == index;
    return option_row(speed_gauge_style_label(index), selected,
                      Message{StyleMessage::ChangeSpeedGaugeStyle{static_cast<SpeedometerStyle>(index)}});
}

// Takes its names from the metric list. The mark follows the document-wide compass style, so a
// style set on a single overlay is not looked at.
ui::Element compass_style_option_row(const Document& document, std::uint8_t index) {
    const bool selected = static_cast<std::uint8_t>(document.overlay.styles.compass_style) == index;
    return option_row(metric_style_label(index), selected,
                      Message{StyleMessage::ChangeCompassStyle{static_cast<CompassStyle>(index)}});
}

// Without an overlay of the kind the mode counts as 0, so "Always On" is marked. The message still
// names the kind, whichever overlay supplied the mark.
ui::Element visibility_mode_option_row(const AppState& state, OverlayType kind, std::uint8_t index) {
    const auto* e = inspector::inspected_element(state, kind, inspector::ElementPolicy::SelectedOrFirst);
    const auto mode = e ? static_cast<std::uint8_t>(e->visibility_mode) : 0;
    return option_row(label_at(kVisibilityLabels, index), mode == index,
                      Message{StyleMessage::ChangeVisibility{static_cast<VisibilityMode>(index), kind}});
}

}  // namespace corvanta::app::views
