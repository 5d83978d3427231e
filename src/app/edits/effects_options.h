#pragma once
// The 3D Digital and Retro Pixel effect switches of one overlay and the colours of its 3D Digital
// look and splits panel. Each stores the setting's stored form (the look's default as no value)
// and does nothing when that form is already stored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/edits/element_edits.h"

namespace corvanta::app::edits {

// The element stores off as false, on as no value; nothing when that is stored already.
void default_on_switch(DocumentEdit& edit, const ElementId& id, bool on, OwnValue<bool> field, std::string_view label);
// The element stores on as true, off as no value; nothing when that is stored already.
void effect_switch(DocumentEdit& edit, const ElementId& id, bool on, OwnValue<bool> field, std::string_view label,
                   std::string_view key);

void change_three_d_digital_color(DocumentEdit& edit, ElementId id, std::uint8_t target, std::optional<Color> color);
void change_three_d_digital_splits_color(DocumentEdit& edit, ElementId id, std::uint8_t target, std::optional<Color> color);

}  // namespace corvanta::app::edits
