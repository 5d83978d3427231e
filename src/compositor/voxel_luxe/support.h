#pragma once
// Small routines of the voxel-luxe effect: the look of the extruded readout glyphs, the per-glyph
// change window of the readout, and the initial wind-ribbon and pixel-fire states.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "compositor/voxel_luxe/content.h"
#include "kelvo/effects/pixel_fire.h"
#include "kelvo/recipes/wind_ribbons.h"
#include "kelvo/text/material_params.h"

namespace kelvo::liquid_text {
class ExtrudedGlyphRenderer;
}

namespace corvanta::compositor::voxel_luxe {

// The glyph values of one controls record, in the order the renderer takes them.
struct GlyphLook {
    kelvo::text::MaterialParams material{};
    float extrusion_em = 0.54f;
    float sheen = 0.24f;
    float bevel = 0.038f;
    std::array<float, 4> edge{0.035f, 0.055f, 0.065f, 0.012f};
    std::array<float, 2> rim{0.028f, 0.038f};
    float readability_lift = 0.0f;
    float readability_contrast = 0.0f;
    float readability_glow = 0.0f;
    std::array<std::uint8_t, 4> flags{0, 1, 1, 5};
};

[[nodiscard]] GlyphLook voxel_luxe_glyph_look(const VoxelLuxeControls& controls);
// Sets the renderer's material and extrusion depth from the controls.
void apply_voxel_luxe_glyph_look(kelvo::liquid_text::ExtrudedGlyphRenderer& renderer, VoxelLuxeControls controls);

// Age of each readout glyph since it last changed; none for a glyph that is not changing.
using GlyphChangeList = std::vector<std::optional<float>>;

struct GlyphWindow {
    bool inside = false;
    float local_age = 0.0f;
    bool operator==(const GlyphWindow&) const = default;
};
[[nodiscard]] GlyphWindow glyph_change_window(std::size_t index, const GlyphChangeList& changes,
                                              style::PixelAnimationAmount amount, std::string_view characters);

// The wind-ribbon state of the look: 64 free slots at (-1.25, 0), seed 1470223647, spawn band
// -0.55 .. 0.75 and 32 particles at full wind.
using WindRibbonSim = kelvo::recipes::WindRibbons;
[[nodiscard]] WindRibbonSim new_wind_ribbon_sim();

// The pixel-fire state: an empty 72 x 44 grid, seed 0xF12E5EED, region (-0.98, 0.98, -0.62, 0.95).
using kelvo::PixelFireSim;
using kelvo::new_pixel_fire_sim;

}  // namespace corvanta::compositor::voxel_luxe
