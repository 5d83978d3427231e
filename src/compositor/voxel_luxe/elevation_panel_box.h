#pragma once
// Where the elevation graph's readout panel draws in the voxel-luxe and retro-pixel looks: at the
// graph's top left, its label raised above it. A card laid out beside the graph keeps clear of it.
#include <optional>

#include "compositor/drawing/geometry.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/voxel_luxe/sizing.h"

namespace corvanta::compositor::voxel_luxe {

// The panel's place for a graph laid out at `graph`: 56 % x 44 % of it at its top left, standing
// on its own foot so that nothing of it (a shadow, a reflection) spills down onto the graph.
[[nodiscard]] SpillPlacement elevation_panel_placement(const drawing::RectF& graph);

// The rectangle (frame pixels) that panel covers on a frame `width` x `height`, `laid_out` as its
// primitive takes it; none when it draws nothing there.
[[nodiscard]] std::optional<drawing::RectF> elevation_panel_box(const drawing::RectF& graph, float width, float height,
                                                                const std::optional<drawing::Legibility>& laid_out = std::nullopt);

// The box over the graph's left that its neighbours keep clear of for that panel's label, raised
// above the graph: from the top of the room the label stands in down to the graph's foot, within
// the graph's width. None where the label stands within the graph.
[[nodiscard]] std::optional<drawing::RectF> elevation_label_box(
    const drawing::RectF& graph, float width, float height, const std::optional<drawing::Legibility>& laid_out = std::nullopt);

}  // namespace corvanta::compositor::voxel_luxe
