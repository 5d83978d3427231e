#pragma once
// The sync-to-map view's choice buttons: map style and graph metric.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "app/message/message.h"
#include "ui/element.h"

namespace corvanta::app::views::sync_modal {

struct OptionEntry {
    std::uint8_t value = 0;
    std::string_view label;
};

// One button per entry, in order: the current choice bright on the selected nav look, the others
// dimmed on the plain nav look; pressing sends `message(value)`.
std::vector<ui::Element> option_buttons(std::span<const OptionEntry> entries, std::uint8_t current,
                                        const std::function<Message(std::uint8_t)>& message);

[[nodiscard]] Message map_style_message(std::uint8_t value);
[[nodiscard]] Message graph_metric_message(std::uint8_t value);

}  // namespace corvanta::app::views::sync_modal
