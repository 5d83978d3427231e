/*
 * Turns a table of byte values and labels into styled buttons, and turns a chosen byte back into a
 * typed sync message. Callers hand one of the two message functions to the button builder, or call
 * it directly for buttons of their own.
 */
#include "app/views/sync_modal/option_buttons.h"

#include "app/views/look/button_style.h"
#include "app/views/look/look.h"

namespace corvanta::app::views::sync_modal {

namespace bs = button_style;

std::vector<ui::Element> option_buttons(std::span<const OptionEntry> entries, std::uint8_t current,
                                        const std::function<Message(std::uint8_t)>& message) {
    std::vector<ui::Element> out;
    out.reserve(entries.size());
    for (const auto& e : entries) {
        const bool selected = e.value == current;
        auto b = ui::button(look::label(std::string(e.label), 12, selected ? bs::TEXT : bs::TEXT_DISABLED));
        // `message` runs here, while the button is built, not on the press; the callable need not
        // outlive this call.
        b.padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(selected ? bs::nav_selected : bs::nav)).on_press(message(e.value));
        out.push_back(std::move(b));
    }
    return out;
}

Message map_style_message(std::uint8_t value) {
    // The cast does not check the byte, so it must come from a TileMapStyle value.
    return Message{Message::Sync{SyncMessage::SetMapStyle{static_cast<compositor::style::TileMapStyle>(value)}}};
}

Message graph_metric_message(std::uint8_t value) {
    return Message{Message::Sync{SyncMessage::SetGraphMetric{static_cast<SyncGraphMetric>(value)}}};
}

}  // namespace corvanta::app::views::sync_modal
