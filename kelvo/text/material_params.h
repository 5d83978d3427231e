#pragma once
// The uniform block of the extruded-glyph shader and its table of ready-made looks.
#include <cstdint>

namespace kelvo::text {

enum MaterialFlag : std::uint32_t {
    FLAG_GLASS = 1,
    FLAG_HOLOGRAPHIC = 2,
    FLAG_FIRE = 4,
    FLAG_WOBBLE = 8,
    FLAG_RETRO = 16,
    FLAG_COLOR_CYCLE = 32,
    FLAG_MULTI_FACE = 64,
    FLAG_SSS = 128,
    FLAG_LAVA = 256,
    FLAG_ELECTRIC = 512,
    FLAG_NORMAL_FX = 1024,
    FLAG_FROST = 2048,
    FLAG_PARALLAX = 4096,
    FLAG_BALLOON_GRADIENT = 8192,
    FLAG_VOXEL_LUXE = 16384,
};

struct MaterialParams {
    float base_color[4];
    float scalars[4];      // metallic, roughness, flags (raw u32 bits), clearcoat strength
    float emissive[4];     // rgb, clearcoat roughness
    float anisotropy[4];   // strength, rotation, pad, voxel-luxe side depth
    float iridescence[4];  // strength, thickness nm, film index, voxel-luxe reflection control

    static constexpr int kPresetCount = 40;
    // index 0..39; anything else gives preset 0.
    static MaterialParams preset(int index);

    std::uint32_t flags() const;
    void set_flags(std::uint32_t flags);
};
static_assert(sizeof(MaterialParams) == 80);

}  // namespace kelvo::text
