#pragma once
// Where the angular side gauge's picture can differ between two uniform blocks, worked out from
// the instrument's geometry as its shader lays it out, so a frame whose fill only moved is drawn
// again in those pixels alone.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gpu/pixel_box.h"
#include "kelvo/effects/angular_side_gauge_params.h"

namespace kelvo {

using corvanta::gpu::PixelBox;

// The rectangles outside which the gauge's main pass draws the same pixels for `now` as for
// `before` on a target of width x height drawn through `viewport` (x, y, w, h): the rows where the
// fill's end and its edge were or are, and the readout's box when `readout_changed`. None when
// more than the fill's place and motion, the shown value or the target ratio differ (everything
// may change then). The rectangles may overlap; an empty list means nothing changed.
[[nodiscard]] std::optional<std::vector<PixelBox>> gauge_changed_rects(const AngularSideGaugeUniform& before,
                                                                       const AngularSideGaugeUniform& now, bool readout_changed,
                                                                       std::array<float, 4> viewport, std::uint32_t width,
                                                                       std::uint32_t height);

// The target pixels outside which the readout (title, value, unit) draws nothing, for `block`
// drawn through `viewport` on a width x height target.
[[nodiscard]] PixelBox gauge_readout_rect(const AngularSideGaugeUniform& block, std::array<float, 4> viewport,
                                          std::uint32_t width, std::uint32_t height);

}  // namespace kelvo
