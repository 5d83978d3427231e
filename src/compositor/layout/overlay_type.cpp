#include "compositor/layout/overlay_type.h"

namespace corvanta::compositor::layout {

static_assert(std::size(kOverlayTypeTexts) == kOverlayTypeCount);
static_assert(static_cast<std::size_t>(OverlayType::SpeedTrail) + 1 == kOverlayTypeCount);

bool is_retired_overlay_type_name(std::string_view name) {
    return name == "gap_tower" || name == "mini_sector" || name == "battle_card";
}

}  // namespace corvanta::compositor::layout
