#pragma once
// Snapping of overlays while they are placed on the editing canvas.
#include <optional>
#include <span>
#include <utility>

#include "core/json/record.h"

namespace corvanta::compositor::style {

struct SnapResult {
    std::optional<float> guide_x;  // the guide each axis snapped to, if any
    std::optional<float> guide_y;
    std::pair<float, float> position;
    bool snapped_x = false;  // to a guide or to the grid
    bool snapped_y = false;
};

struct SnapConfig {
    bool enabled = true;
    float grid_size = 0.05f;
    float threshold = 0.02f;
    bool snap_to_guides = true;
    bool operator==(const SnapConfig&) const = default;

    // Each axis snaps to the nearest guide strictly inside the threshold (the first on a tie),
    // else to a grid line at most the threshold away; the result is clamped to 0..1. Disabled:
    // the position comes back unchanged.
    [[nodiscard]] SnapResult snap_position(float x, float y, std::span<const float> x_guides,
                                           std::span<const float> y_guides) const;
};
// "enabled", "grid_size" and "threshold" are required; "snap_to_guides" reads as true when missing
// and is written like the others, so a user's false survives a save.
const json::RecordSpec<SnapConfig>& record_spec(const SnapConfig*);

}  // namespace corvanta::compositor::style
