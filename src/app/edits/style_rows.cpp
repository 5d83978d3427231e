#include "app/edits/style_rows.h"

namespace corvanta::app::edits {

void amount(DocumentEdit& edit, const ElementId& id, OwnValue<compositor::style::VoxelLuxeAmount> field, std::uint8_t choice,
            std::string_view label) {
    using compositor::style::VoxelLuxeAmount;
    std::optional<VoxelLuxeAmount> value;
    if (choice <= static_cast<std::uint8_t>(VoxelLuxeAmount::Strong) &&
        static_cast<VoxelLuxeAmount>(choice) != VoxelLuxeAmount::Balanced)
        value = static_cast<VoxelLuxeAmount>(choice);
    store_own(edit, id, field, value, label);
}

}  // namespace corvanta::app::edits
