/*
 * Turns two fixed float tables and four lights into the textures, sampler and uniform buffer that
 * area-light shading binds. AreaLighting::create builds both textures through create_ltc_texture
 * and then packs the lights. The first failure ends the build, so a caller gets either a complete
 * bundle or an error.
 */
#include "kelvo/liquid_text/area_lighting.h"

#include <string>
#include <vector>

#include "core/half_float.h"
#include "kelvo/liquid_text/ltc_tables.h"

namespace kelvo::liquid_text {

using corvanta::fail;
using corvanta::Result;
namespace gpu = corvanta::gpu;

namespace {

// 64 * 64 * 4 = 16,384 floats, four for each texel.
constexpr std::size_t kTableFloats = kLtcSize * kLtcSize * 4;

// Stops the build if a table's length and kLtcSize drift apart.
static_assert(sizeof(kLtc1Data) / sizeof(float) == kTableFloats && sizeof(kLtc2Data) / sizeof(float) == kTableFloats);

}  // namespace

// A view of static data: nothing is copied and the span stays valid.
std::span<const float> ltc1_table() { return kLtc1Data; }

std::span<const float> ltc2_table() { return kLtc2Data; }

Result<gpu::Texture> create_ltc_texture(std::string_view name, std::span<const float> table) {
    // Tested before any GPU work, because the texture size is fixed and the upload has to match
    // it.
    if (table.size() != kTableFloats)
        return fail("LTC table " + std::string(name) + " has " + std::to_string(table.size()) + " values, not " +
                    std::to_string(kTableFloats));
    std::vector<std::uint16_t> half(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) half[i] = corvanta::float_to_half(table[i]);
    auto tex = gpu::Texture::create_2d(kLtcSize, kLtcSize, gpu::TextureFormat::Rgba16F, "kelvo::lighting::" + std::string(name));
    if (!tex) return tl::unexpected(tex.error());
    // Two bytes a value, 32,768 in all. The span points into half, which has to live until upload
    // returns.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(half.data()), half.size() * 2);
    if (auto s = tex->upload(bytes); !s) return tl::unexpected(s.error());
    return tex;
}

Result<AreaLighting> AreaLighting::create(const std::array<kelvo::text::AreaLight, 4>& lights) {
    auto t1 = create_ltc_texture("ltc1", ltc1_table());
    if (!t1) return tl::unexpected(t1.error());
    auto t2 = create_ltc_texture("ltc2", ltc2_table());
    if (!t2) return tl::unexpected(t2.error());
    auto sampler = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
    if (!sampler) return tl::unexpected(sampler.error());
    const auto block = kelvo::text::pack_lighting_uniform(lights);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(block.data()), sizeof(block));
    auto buffer = gpu::Buffer::create(sizeof(block), bytes, gpu::BufferUsage::Static, "kelvo::lighting::uniform");
    if (!buffer) return tl::unexpected(buffer.error());
    // Filled after the last step that can fail, so no half-built bundle gets out.
    AreaLighting out;
    out.ltc1 = std::make_shared<const gpu::Texture>(std::move(*t1));
    out.ltc2 = std::make_shared<const gpu::Texture>(std::move(*t2));
    out.sampler = std::make_shared<const gpu::Sampler>(std::move(*sampler));
    out.uniform_buffer = std::make_shared<const gpu::Buffer>(std::move(*buffer));
    return out;
}

}  // namespace kelvo::liquid_text
