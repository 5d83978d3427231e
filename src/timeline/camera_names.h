#pragma once
// Text forms and labels of the camera enumerations. The names are the values stored in project
// files; the labels are what the interface shows.
#include <optional>
#include <string_view>

#include "timeline/camera_types.h"

namespace corvanta::timeline {

std::string_view shot_curve_name(ShotCurve c) noexcept;
std::string_view shot_curve_label(ShotCurve c) noexcept;
std::string_view shot_curve_description(ShotCurve c) noexcept;
std::optional<ShotCurve> shot_curve_from_name(std::string_view name) noexcept;

std::string_view named_move_name(NamedMove m) noexcept;
std::string_view named_move_label(NamedMove m) noexcept;
std::optional<NamedMove> named_move_from_name(std::string_view name) noexcept;
// Whether the Move can be built to the left or to the right.
bool named_move_has_side(NamedMove m) noexcept;

std::string_view move_side_name(MoveSide s) noexcept;
std::optional<MoveSide> move_side_from_name(std::string_view name) noexcept;

std::string_view move_pace_name(MovePace p) noexcept;
std::string_view move_pace_label(MovePace p) noexcept;
std::optional<MovePace> move_pace_from_name(std::string_view name) noexcept;

// "Me", "Left", "Right", "Behind", "Planet", "Wide": also the new Shot's name.
std::string_view shot_preset_name(ShotPresetKind k) noexcept;

}  // namespace corvanta::timeline
