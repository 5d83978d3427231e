/*
 * Turns the readout's controls into glyph material values, and a glyph's change age into its place
 * in the change animation. The look is computed as a plain record first; applying it hands the
 * renderer the material and extrusion depth alone.
 */
#include "compositor/voxel_luxe/support.h"

#include <cmath>

#include "compositor/layout/minimal_text_theme.h"
#include "kelvo/liquid_text/extruded_glyph_renderer.h"

namespace corvanta::compositor::voxel_luxe {

namespace {

// Indexes the five-entry tables below, so the enumerators must run from 0 to 4 in the tables'
// order.
std::size_t level(style::VoxelLuxeAmount a) { return static_cast<std::size_t>(a); }

}  // namespace

GlyphLook voxel_luxe_glyph_look(const VoxelLuxeControls& controls) {
    GlyphLook look;
    auto& m = look.material;
    // The preset fills the whole material, so it must come before the single overrides below.
    m = kelvo::text::MaterialParams::preset(30);
    std::array<float, 4> base{0.99f, 0.975f, 0.945f, 1.0f};
    if (controls.number_color) {
        // A colour that does not parse leaves the pale default in place.
        if (const auto c = minimal_text::parse_hex_color(*controls.number_color)) base = {c->r, c->g, c->b, 1.0f};
    }
    for (int i = 0; i < 4; ++i) m.base_color[i] = base[static_cast<std::size_t>(i)];
    m.scalars[1] = 0.21f;
    m.emissive[0] = 0.003f;
    m.emissive[1] = 0.013f;
    m.emissive[2] = 0.02f;
    m.emissive[3] = 0.038f;
    m.anisotropy[3] = 1.0f;
    static constexpr std::array<float, 5> kReflection{0.0f, 0.18f, 0.38f, 1.0f, 1.28f};
    m.iridescence[3] = kReflection[level(controls.reflection)];
    static constexpr std::array<float, 5> kLift{0.0f, 0.002f, 0.003f, 0.006f, 0.01f};
    static constexpr std::array<float, 5> kContrast{0.0f, -0.035f, -0.046f, -0.068f, -0.082f};
    static constexpr std::array<float, 5> kGlow{0.0f, 0.05f, 0.1f, 0.3f, 0.46f};
    look.readability_lift = kLift[level(controls.readability)];
    look.readability_contrast = kContrast[level(controls.readability)];
    look.readability_glow = kGlow[level(controls.readability)];
    return look;
}

void apply_voxel_luxe_glyph_look(kelvo::liquid_text::ExtrudedGlyphRenderer& renderer, VoxelLuxeControls controls) {
    const auto look = voxel_luxe_glyph_look(controls);
    renderer.settings.material = look.material;
    renderer.set_extrusion_em(look.extrusion_em);
}

GlyphWindow glyph_change_window(std::size_t index, const GlyphChangeList& changes, style::PixelAnimationAmount amount,
                                std::string_view characters) {
    if (index >= changes.size() || !changes[index]) return {};
    const float a = *changes[index];
    if (amount != style::PixelAnimationAmount::Arcade) return {a < 0.14f, a};
    std::size_t k = 0;
    for (std::size_t j = 0; j < index; ++j) {
        // A point cannot start the wave, yet it still counts as a place in the distance.
        if (j < characters.size() && characters[j] == '.') continue;
        if (!changes[j] || std::fabs(*changes[j] - a) > 0.02f) continue;
        k = index - j;
        break;
    }
    const float kf = static_cast<float>(k);
    return {a < 0.18f + 0.045f * kf, a - 0.045f * kf};
}

WindRibbonSim new_wind_ribbon_sim() { return kelvo::recipes::new_wind_ribbons(64); }

}  // namespace corvanta::compositor::voxel_luxe
