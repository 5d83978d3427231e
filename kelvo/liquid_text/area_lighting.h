#pragma once
// The GPU side of the rectangular area lights: both lookup tables as half-float textures, the light
// block as a uniform buffer, and their sampler. Built once per look; a light change builds a new one.
#include <array>
#include <memory>
#include <span>
#include <string_view>

#include "core/result.h"
#include "gpu/resources.h"
#include "kelvo/text/area_lights.h"

namespace kelvo::liquid_text {

inline constexpr std::uint32_t kLtcSize = 64;

// Shared so a renderer can keep the bundle alive as long as it draws with it.
struct AreaLighting {
    std::shared_ptr<const corvanta::gpu::Texture> ltc1;
    std::shared_ptr<const corvanta::gpu::Texture> ltc2;
    std::shared_ptr<const corvanta::gpu::Sampler> sampler;
    std::shared_ptr<const corvanta::gpu::Buffer> uniform_buffer;  // 272 bytes

    static corvanta::Result<AreaLighting> create(const std::array<kelvo::text::AreaLight, 4>& lights);
};

// 64 x 64 RGBA entries (16,384 floats) converted to half floats, labelled "kelvo::lighting::<name>".
corvanta::Result<corvanta::gpu::Texture> create_ltc_texture(std::string_view name, std::span<const float> table);

// The fitted tables (ltc_tables.h).
std::span<const float> ltc1_table();
std::span<const float> ltc2_table();

}  // namespace kelvo::liquid_text
