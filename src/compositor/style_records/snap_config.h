#pragma once
// Snapping of overlays while they are placed on the editing canvas.
#include "core/json/record.h"

namespace corvanta::compositor::style {

struct SnapConfig {
    bool enabled = true;
    float grid_size = 0.05f;
    float threshold = 0.02f;
    bool snap_to_guides = true;
    bool operator==(const SnapConfig&) const = default;
};
// "enabled", "grid_size" and "threshold" are required; "snap_to_guides" reads as true when missing
// and is written like the others, so a user's false survives a save.
const json::RecordSpec<SnapConfig>& record_spec(const SnapConfig*);

}  // namespace corvanta::compositor::style
