#pragma once
// The preview's layers of the GPU-drawn looks: the angular side gauge, the speed trail and the
// voxel-luxe looks (speedometers, readouts, instruments, splits and segment panels).
#include <optional>
#include <vector>

#include "compositor/canvas/overlay_canvas.h"
#include "ui/element.h"

namespace corvanta::app::views::video {

// The layer of one GPU step of the render plan, or none for a look drawn by a later renderer
// (and for a step whose element does not show now). `slot`: the view it is drawn in (the
// editor's preview or the export dialog's), each with its own GPU instances and layer ids.
[[nodiscard]] std::optional<ui::Element> gpu_step_layer(const compositor::overlay::OverlayCanvas& canvas, std::uint8_t kind,
                                                        std::size_t element, std::uint8_t slot);

// The Pixel Segment panels of a segment progress element, one layer per shown segment in list
// order (the active segments first); empty when the canvas has no segments now.
[[nodiscard]] std::vector<ui::Element> segment_panel_layers(const compositor::overlay::OverlayCanvas& canvas, std::size_t element,
                                                            std::uint8_t slot);

// The gauge's prune layer of a view: none when the layout has no gauge element.
[[nodiscard]] std::optional<ui::Element> gauge_prune_layer(const compositor::overlay::OverlayCanvas& canvas, std::uint8_t slot);

}  // namespace corvanta::app::views::video
