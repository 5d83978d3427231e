#pragma once
// Lit scenes of the laid-out value and of the splits panel: an orthographic camera two units high,
// the default lights and a cyan rim, a tilted root fitted to the layout, one node per glyph or panel
// primitive and one glTF-backed mesh per glyph primitive with the instrument's palette.
#include <array>
#include <cstdint>
#include <optional>

#include "kelvo/scene/scene.h"
#include "kelvo/voxel_luxe/layout.h"

namespace kelvo::voxel_luxe {

using Rgb = std::array<float, 3>;

struct VoxelLuxeGlyphColors {
    std::optional<Rgb> front, label, side, rim, inner;
};

struct VoxelLuxeSplitsColors {
    std::optional<Rgb> panel;
    std::optional<float> panel_opacity;
    std::optional<Rgb> title, label, time, divider, highlight;
    std::uint8_t panel_mode = 1;  // 0: no back panel
};

[[nodiscard]] scene::SceneLight cyan_rim_light();
// min(max(aspect, 0.25) x 2 x 0.9 / max(w, 5.56), 1.56 / max(h, 2.35)); the second term for a NaN.
[[nodiscard]] float glyph_fit_scale(const MeshBounds& total, float aspect);

// `unit_casing` > 0 sets the unit's glyphs on a dark casing reaching that far (layout units).
[[nodiscard]] scene::RenderableScene build_glyph_scene(const VoxelLuxeValueLayout& layout, float aspect, bool include_unit_glyphs,
                                                       const VoxelLuxeGlyphColors& colors, float unit_casing = 0.0f);
// Grows the scene's orthographic views upward until `room` (0..1) of their height lies above the
// frame they showed; bottom, width and scale stay, so what was fitted keeps its place below.
void extend_view_upward(scene::RenderableScene& scene, float room);

[[nodiscard]] scene::RenderableScene build_splits_scene(const VoxelLuxeSplitsPanelLayout& layout, float aspect,
                                                        const VoxelLuxeSplitsColors& colors);

}  // namespace kelvo::voxel_luxe
