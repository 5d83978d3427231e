#pragma once
// The lit scene of one frame's Pixel Segment panel layout: a perspective camera, a tilted root fitted
// to the panel, one node per part and glyph and one glTF-backed mesh per primitive, coloured by
// zone, bar and text role.
#include <array>
#include <optional>

#include "kelvo/pixel_segment/panel_layout.h"
#include "kelvo/scene/scene.h"

namespace kelvo::pixel_segment {

using Rgb = std::array<float, 3>;

// Slots: 0 front of the YOU parts, 1 front of the PR fill and marker, 2 sides, 3 rims, 4 "YOU" /
// "PR" / "ELAPSED", 5 title and readouts, 6 elapsed value, 7 delta value and "VS PR".
struct PixelSegmentColors {
    std::array<std::optional<Rgb>, 8> slots;
};

// min(2 x max(aspect, 0.25) x 0.93 / max(w, 0.001), 1.76 / max(h, 0.001)); the second for a NaN.
[[nodiscard]] float panel_fit_scale(const MeshBounds& bounds, float aspect);

// With `casing` above 0 (layout units), every glyph stands on a matte black copy of itself that
// reaches that far past it all round, so its words read over the panel's face however soft the
// smoothing leaves their edges.
[[nodiscard]] PanelResult<scene::RenderableScene> build_panel_scene(const PixelSegmentPanelLayout& layout,
                                                                    const PixelSegmentPartRegistry& parts, float aspect,
                                                                    const PixelSegmentColors& colors, float casing = 0.0f);

}  // namespace kelvo::pixel_segment
