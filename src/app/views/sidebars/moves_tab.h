#pragma once
// The Moves tab of the left rail: the library of 360 camera moves in five groups and the user's
// own saved moves, one row each with its preview picture, length, name and description.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/camera_moves/move_library.h"
#include "app/message/message.h"
#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views {

ui::Element moves_panel(const AppState& state);

namespace moves_library {

// "8.0s": the length with one decimal and "s".
[[nodiscard]] std::string length_badge(double seconds);
// "Your own move · key 7" for the first four saved moves (keys 7, 8, 9, 0), "Your own move" after.
[[nodiscard]] std::string saved_move_subtitle(std::size_t index);

// What a row sends: pointer entering and leaving, pressing and releasing, and the add button.
struct MoveRowMessages {
    std::optional<Message> enter, leave, press, release, add;
};
// A built-in move's row: "+" places it at the playhead.
[[nodiscard]] MoveRowMessages builtin_move_messages(camera_moves::MoveKind kind);
// A saved move's row (its index in My Moves): "+" adds it at the playhead as its key does.
[[nodiscard]] MoveRowMessages saved_move_messages(std::size_t index);

// One row: the 72 x 40 picture (or a dark box) with the length badge, the texts and "+".
ui::Element move_row(std::string_view name, std::string_view description, double length,
                     const std::optional<ui::ImageHandle>& preview, bool highlighted, MoveRowMessages messages);
// Appends the rows of the kinds of one category, in the order given.
void move_rows(std::uint8_t category, std::span<const camera_moves::MoveKind> kinds, const CameraEditState& camera,
               std::vector<ui::Element>& column);

}  // namespace moves_library

}  // namespace corvanta::app::views
