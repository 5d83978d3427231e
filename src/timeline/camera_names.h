#pragma once
// Interface labels of the camera enumerations. The texts stored in project files live with the
// file records (project/camera_enums.h), which keep the same order as these enumerations.
#include <string_view>

#include "timeline/camera_types.h"

namespace corvanta::timeline {

std::string_view shot_curve_label(ShotCurve c) noexcept;
std::string_view shot_curve_description(ShotCurve c) noexcept;

std::string_view named_move_label(NamedMove m) noexcept;
// Whether the Move can be built to the left or to the right.
bool named_move_has_side(NamedMove m) noexcept;

std::string_view move_pace_label(MovePace p) noexcept;

// "Me", "Left", "Right", "Behind", "Planet", "Wide": also the new Shot's name.
std::string_view shot_preset_name(ShotPresetKind k) noexcept;

}  // namespace corvanta::timeline
