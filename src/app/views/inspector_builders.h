#pragma once
// Small builders the inspector panels and the animation library share: the choice lists of the
// voxel-luxe settings, two value labels and the library's card style.
#include <cstdint>
#include <string>

#include "app/message/message.h"
#include "ui/element.h"
#include "ui/style.h"

namespace corvanta::app::views {

using compositor::style::PixelAnimationAmount;
using compositor::style::PixelFontChoice;
using compositor::style::VoxelLuxeAmount;

// Every value of the setting's enumeration in declaration order, the current one selected; a
// choice sends the setting's message with the element id and the chosen value.
ui::Element three_d_digital_shadow_picker(ElementId id, VoxelLuxeAmount current);
ui::Element three_d_digital_reflection_picker(ElementId id, VoxelLuxeAmount current);
ui::Element retro_pixel_animations_picker(ElementId id, PixelAnimationAmount current);
ui::Element pixel_font_picker(ElementId id, PixelFontChoice current);

// The elevation graph's "Scale": two decimals without trailing zeros, at least one decimal, "x".
std::string scale_factor_label(float factor);
// The tile map's "Zoom Offset": "Auto", "+n" or "-n".
std::string zoom_offset_label(std::int8_t offset);

// An animation library card: darker when hovered, an orange border of width 2 when selected.
ui::ContainerStyle animation_card_style(bool hovered, bool selected);

}  // namespace corvanta::app::views
