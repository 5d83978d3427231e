#pragma once
// Animated choice controls: the segmented control (full width and compact), the switch and the
// toggle row. They keep no state: the caller passes the animated position read from UiAnimations.
#include <optional>
#include <span>
#include <string_view>

#include "app/message/message.h"
#include "ui/element.h"

namespace corvanta::app::views {

struct SegmentedOption {
    std::string_view label;
    Message message;
};

// Highlight weight of option i for pill position x (in options, already clamped).
[[nodiscard]] float segment_weight(float x, std::size_t i);
// Label colour of an option with weight w: label grey at 0, white at 1.
[[nodiscard]] ui::Color segment_label_colour(float w);
// Whether the divider before option i (i > 0) is painted for the selected index.
[[nodiscard]] bool segment_divider_visible(std::size_t selected, std::size_t i);

// Splits the width equally; height 40. Pressing an option emits a copy of its message, also when
// it is already selected.
ui::Element segmented_control(std::span<const SegmentedOption> options, std::size_t selected, float position);
// The same with small labels, height 34, no wider than options of 58 px: (58 n + n - 1 + 4).
ui::Element compact_segmented_control(std::span<const SegmentedOption> options, std::size_t selected, float position);

// The 42 x 24 switch for t in 0..1 (clamped).
ui::Element toggle_switch(float t);
// A whole-width button: label (and a description under it), the switch at the right edge.
ui::Element toggle_row(std::string_view label, std::optional<std::string_view> description, float t, Message message,
                       float padding_vertical, float padding_horizontal, float label_size = 12);
// The switch alone in a chromeless button; inert without a message.
ui::Element toggle_switch_button(float t, std::optional<Message> message);

}  // namespace corvanta::app::views
