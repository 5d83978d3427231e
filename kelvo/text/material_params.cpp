/*
 * Fills the shader's uniform block from a constant table of looks, one row per preset index. A row
 * lists its values by topic, while the block packs them into groups of four floats, so preset() is
 * the place where the two layouts meet. Material flags travel inside a float slot as raw bits, and
 * the two flag accessors do that conversion.
 */
#include "kelvo/text/material_params.h"

#include <bit>

namespace kelvo::text {

namespace {

// Rows are filled by position, so the order of these fields is the format of the table; inserting
// or moving one shifts the values of the rows that reach it. Trailing values left out of a row
// take the defaults below.
struct Row {
    float r, g, b, metallic, roughness;
    // Has no default and is written in every row, as 0 where no flag applies. It separates the
    // five surface values from the optional ones.
    std::uint32_t flags;
    // First of the optional values. A row that needs a later one must spell out the zeros before
    // it: oil slick writes 0 for the flags and six more zeros before its iridescence of 1.
    float clearcoat = 0, clearcoat_roughness = 0;
    // Emissive red, green and blue; black unless a row sets them.
    float er = 0, eg = 0, eb = 0;
    float aniso = 0;
    // Strength, film thickness in nanometres and film index. Oil slick ends in 1, 420, 1.35.
    float irid = 0, thickness = 0, film_index = 0;
};

// Families and flags are fixed; the colours of the lesser presets are our own picks.
constexpr Row kRows[MaterialParams::kPresetCount] = {
    {1, 1, 1, 1, 0.05f, 0},                                                    // 0 chrome
    {1, 0.766f, 0.336f, 1, 0.15f, 0},                                          // 1 gold
    {0.95f, 0.97f, 1, 0, 0.02f, FLAG_GLASS},                                   // 2 glass
    {0.955f, 0.638f, 0.538f, 1, 0.2f, 0},                                      // 3 copper
    {0.56f, 0.57f, 0.58f, 1, 0.4f, 0},                                         // 4 brushed steel
    {0.25f, 0.3f, 0.5f, 0.6f, 0.2f, 0, 0, 0, 0, 0, 0, 0, 1, 420, 1.35f},       // 5 oil slick
    {0.04f, 0.04f, 0.045f, 0, 0.5f, 0},                                        // 6 matte black
    {0.05f, 0.02f, 0, 0, 0.6f, FLAG_FIRE, 0, 0, 1, 0, 0.2f},                   // 7 fire
    {0.04f, 0.03f, 0.06f, 0, 0.6f, FLAG_FIRE, 0, 0, 0.2f, 0.4f, 1},            // 8 blue fire
    {0.9f, 0.3f, 0.5f, 0, 0.3f, FLAG_WOBBLE},                                  // 9 jelly
    {0.2f, 1, 0.4f, 0, 0.5f, FLAG_RETRO},                                      // 10 retro
    {1, 1, 1, 0, 0.5f, FLAG_RETRO | FLAG_COLOR_CYCLE},                         // 11 retro cycling
    {1, 0.766f, 0.336f, 1, 0.15f, FLAG_MULTI_FACE},                            // 12 = 1 + multi-face
    {1, 1, 1, 1, 0.05f, FLAG_MULTI_FACE},                                      // 13 = 0 + multi-face
    {0.04f, 0.04f, 0.045f, 0, 0.5f, FLAG_MULTI_FACE},                          // 14 = 6 + multi-face
    {0.9f, 0.85f, 0.75f, 0, 0.4f, FLAG_SSS},                                   // 15 wax
    {0.95f, 0.6f, 0.55f, 0, 0.45f, FLAG_SSS},                                  // 16 skin
    {0.6f, 0.9f, 0.7f, 0, 0.3f, FLAG_SSS},                                     // 17 jade
    {0.1f, 0.02f, 0.01f, 0, 0.8f, FLAG_LAVA, 0, 0, 1, 0.3f, 0},                // 18 lava
    {0.3f, 0.5f, 1, 0, 0.3f, FLAG_ELECTRIC, 0, 0, 0.3f, 0.6f, 1},              // 19 electric
    {0.8f, 0.8f, 0.8f, 0.5f, 0.3f, FLAG_NORMAL_FX},                            // 20 hammered
    {0.7f, 0.5f, 0.3f, 0.3f, 0.5f, FLAG_NORMAL_FX},                            // 21 carved
    {0.5f, 0.6f, 0.7f, 0.8f, 0.25f, FLAG_NORMAL_FX},                           // 22 rippled
    {0.85f, 0.92f, 1, 0, 0.35f, FLAG_FROST},                                   // 23 frost
    {0.6f, 0.4f, 0.25f, 0, 0.6f, FLAG_PARALLAX},                               // 24 wood
    {0.5f, 0.5f, 0.52f, 0, 0.7f, FLAG_PARALLAX},                               // 25 stone
    {0.65f, 0.02f, 0.02f, 1, 0.35f, 0, 1, 0.03f},                              // 26 candy red
    {0.02f, 0.1f, 0.6f, 1, 0.35f, 0, 1, 0.02f},                                // 27 candy blue
    {0.05f, 0.4f, 0.1f, 1, 0.35f, 0, 1, 0.04f},                                // 28 candy green
    {0.9f, 0.9f, 0.92f, 0, 0.4f, 0, 1, 0.06f},                                 // 29 pearl coat
    {0.99f, 0.975f, 0.945f, 0, 0.19f, FLAG_VOXEL_LUXE, 1, 0.035f},             // 30 voxel luxe
    {1, 1, 1, 1, 0.25f, 0, 0, 0, 0, 0, 0, 0.85f},                              // 31 brushed chrome
    {1, 0.766f, 0.336f, 1, 0.3f, 0, 0, 0, 0, 0, 0, 0.85f},                     // 32 brushed gold
    {0.91f, 0.92f, 0.92f, 1, 0.3f, 0, 0, 0, 0, 0, 0, 0.5f},                    // 33 brushed aluminium
    {0.3f, 0.3f, 0.35f, 0.8f, 0.15f, 0, 0, 0, 0, 0, 0, 0, 0.85f, 150, 1.33f},  // 34 soap film
    {0.8f, 0.6f, 0.9f, 1, 0.2f, 0, 0, 0, 0, 0, 0, 0, 0.9f, 250, 1.45f},        // 35 titanium
    {0.4f, 0.5f, 0.45f, 0.5f, 0.25f, 0, 0, 0, 0, 0, 0, 0, 0.95f, 350, 1.5f},   // 36 beetle
    {0.9f, 0.85f, 0.8f, 0.2f, 0.3f, 0, 0, 0, 0, 0, 0, 0, 1, 450, 1.56f},       // 37 nacre
    {0.2f, 0.2f, 0.2f, 0, 0.9f, 0},                                            // 38 rubber
    {1, 0.3f, 0.6f, 0, 0.25f, FLAG_BALLOON_GRADIENT},                          // 39 balloon
};

}  // namespace

// Reinterprets the bits instead of converting the number. FLAG_GLASS, value 1, is stored as the
// float whose bit pattern is 1, a tiny denormal and not 1.0f, so arithmetic on this slot would
// destroy the flags.
std::uint32_t MaterialParams::flags() const { return std::bit_cast<std::uint32_t>(scalars[2]); }

// Replaces the whole set. To add one flag, pass flags() combined with it.
void MaterialParams::set_flags(std::uint32_t f) { scalars[2] = std::bit_cast<float>(f); }

MaterialParams MaterialParams::preset(int index) {
    // The range check comes before the lookup, so -1 and 40 both read row 0 and never index
    // outside the table.
    const Row& r = kRows[(index >= 0 && index < kPresetCount) ? index : 0];
    // Zeroes the whole block first. Slots not assigned below, such as the anisotropy rotation,
    // depend on this to be 0.
    MaterialParams m{};
    // The table has no alpha column; every preset gets 1, glass included.
    m.base_color[0] = r.r, m.base_color[1] = r.g, m.base_color[2] = r.b, m.base_color[3] = 1.0f;
    // Slot 2 is skipped here because it belongs to the flags, which set_flags writes next.
    m.scalars[0] = r.metallic, m.scalars[1] = r.roughness, m.scalars[3] = r.clearcoat;
    m.set_flags(r.flags);
    // The clearcoat pair is split over two groups: strength sits in scalars[3], and its roughness
    // fills the spare fourth slot here.
    m.emissive[0] = r.er, m.emissive[1] = r.eg, m.emissive[2] = r.eb, m.emissive[3] = r.clearcoat_roughness;
    m.anisotropy[0] = r.aniso;
    m.iridescence[0] = r.irid, m.iridescence[1] = r.thickness, m.iridescence[2] = r.film_index;
    // Only preset 30 carries this flag. For the others both slots stay at the zero set above.
    if (r.flags & FLAG_VOXEL_LUXE) {
        m.anisotropy[3] = 1.0f;   // side depth
        m.iridescence[3] = 1.0f;  // reflection control
    }
    return m;
}

}  // namespace kelvo::text
