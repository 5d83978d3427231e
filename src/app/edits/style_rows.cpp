/*
 * Stores the 3D Digital look's amounts and the tile map's levels, leaving the undo step to the
 * shared helpers it calls.
 */
#include "app/edits/style_rows.h"

#include "app/edits/graph_map_options.h"

namespace corvanta::app::edits {

void amount(DocumentEdit& edit, const ElementId& id, OwnValue<compositor::style::VoxelLuxeAmount> field, std::uint8_t choice,
            std::string_view label) {
    using compositor::style::VoxelLuxeAmount;
    std::optional<VoxelLuxeAmount> value;
    // Balanced and any choice past Strong both leave value empty, so an out-of-range choice clears
    // the element's own amount.
    if (choice <= static_cast<std::uint8_t>(VoxelLuxeAmount::Strong) &&
        static_cast<VoxelLuxeAmount>(choice) != VoxelLuxeAmount::Balanced)
        value = static_cast<VoxelLuxeAmount>(choice);
    store_own(edit, id, field, value, label);
}

void tile_level(DocumentEdit& edit, float value, OwnValue<float> own, float compositor::style::OverlayStyles::*global, float lo,
                float hi, float step, std::string_view label, std::string_view key) {
    // tile_continuous must run first, since its answer decides the pop.
    if (tile_continuous(edit, value, own, global, lo, hi, step, label) && !key.empty()) edit.pop(key);
}

}  // namespace corvanta::app::edits
