#pragma once
// Where the angular side gauge's picture can differ between two uniform blocks, worked out from
// the instrument's geometry as its shader lays it out, so a frame whose fill only moved is drawn
// again in those pixels alone.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "kelvo/effects/angular_side_gauge_params.h"

namespace kelvo {

// Target pixels [x0, x1) x [y0, y1), row 0 at the top.
struct GaugePixelRect {
    std::uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const GaugePixelRect&) const = default;
};

// The rectangles outside which the gauge's main pass draws the same pixels for `now` as for
// `before` on a target of width x height drawn through `viewport` (x, y, w, h): the rows where the
// fill's end and its edge were or are, and the readout's box when `readout_changed`. None when
// more than the fill's place and motion, the shown value or the target ratio differ (everything
// may change then). The rectangles may overlap; an empty list means nothing changed.
[[nodiscard]] std::optional<std::vector<GaugePixelRect>> gauge_changed_rects(const AngularSideGaugeUniform& before,
                                                                             const AngularSideGaugeUniform& now,
                                                                             bool readout_changed,
                                                                             std::array<float, 4> viewport,
                                                                             std::uint32_t width, std::uint32_t height);

// The target pixels outside which the readout (title, value, unit) draws nothing, for `block`
// drawn through `viewport` on a width x height target.
[[nodiscard]] GaugePixelRect gauge_readout_rect(const AngularSideGaugeUniform& block, std::array<float, 4> viewport,
                                                std::uint32_t width, std::uint32_t height);

}  // namespace kelvo
