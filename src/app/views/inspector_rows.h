#pragma once
// Small pieces of the overlay inspector: the fade selectors' animation keys, a value row with a
// "Use Default" link, the Kelvo parameter editors' change callbacks and the selectable tile look.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/message/message.h"
#include "compositor/layout/overlay_type.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

// "<prefix>.fade_in" or "<prefix>.fade_out" for the kinds with a fade selector key, else none.
[[nodiscard]] std::optional<std::string_view> fade_animation_key(compositor::layout::OverlayType kind, bool fade_in);

// The value row, with "Use Default" beside it when a reset message is given.
[[nodiscard]] ui::Element value_row_with_reset(std::string_view label, std::string value, Message message,
                                               std::optional<Message> reset);

}  // namespace corvanta::app::views::inspector

namespace corvanta::app::views::inspector::kelvo {

// The Kelvo parameter edit for a slider or option list of one parameter row.
[[nodiscard]] std::function<Message(float)> on_number_changed(std::string overlay_id, std::string parameter_id);
// Rounded half away from zero, saturating; NaN gives 0.
[[nodiscard]] std::function<Message(float)> on_integer_changed(std::string overlay_id, std::string parameter_id);
[[nodiscard]] std::function<Message(const std::string&)> on_option_selected(std::string overlay_id, std::string parameter_id);

}  // namespace corvanta::app::views::inspector::kelvo

namespace corvanta::app::views {

// A tile's container look: selected tiles get a dark fill and the accent border.
[[nodiscard]] ui::ContainerStyle selectable_tile_style(bool selected);

}  // namespace corvanta::app::views
