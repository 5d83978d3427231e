#pragma once
// Stepper cards: label, minus, value, plus; and the variant with a typed number and a unit. The
// caller computes the stepped values: a missing message means the value is at its bound.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/message/message.h"
#include "ui/element.h"

namespace corvanta::app::views {

// The 18 x 18 minus or plus button.
ui::Element stepper_button(std::string_view svg, std::optional<Message> message, bool enabled);
// Label, then a 134-wide stepper whose value cell is 82 wide.
ui::Element stepper_row(std::string_view label, std::string_view value, std::optional<Message> minus,
                        std::optional<Message> plus);
// Label, then a 133-wide stepper holding a 42-wide right-aligned field and its unit.
ui::Element numeric_input_stepper(std::string_view label, std::string_view placeholder, std::string_view value,
                                  std::string_view unit, std::function<Message(const std::string&)> on_input, Message submit,
                                  std::optional<Message> minus, std::optional<Message> plus);

// A typed threshold: trimmed, one optional leading "+", decimal digits, at most 4294967295.
// Anything else (empty, a sign alone, "-5", "12a", an overflow) gives no value.
[[nodiscard]] std::optional<std::uint32_t> parse_threshold(std::string_view text);
// The same, where 0 also gives no value (a peak of 0 would divide by zero).
[[nodiscard]] std::optional<std::uint32_t> parse_positive_threshold(std::string_view text);

}  // namespace corvanta::app::views

namespace corvanta::app::views {

// The six reactive-effect threshold fields of the 3D Digital and Retro Pixel looks.
enum class ThresholdField : std::uint8_t { StarsMinimum, StarsPeak, FireMinimum, FirePeak, WindPeak, FlamePeak };
struct ThresholdSpec {
    std::string_view label;
    std::string_view placeholder;
};
[[nodiscard]] ThresholdSpec threshold_spec(ThresholdField field);
// The change message for a typed text ("0" and anything unparsable carry no value).
[[nodiscard]] Message threshold_message(ThresholdField field, ElementId id, std::string_view text);

}  // namespace corvanta::app::views
