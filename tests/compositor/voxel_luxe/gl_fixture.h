/*
 * Carries pixel data to the GPU and back so that tests can check what a draw produced. Source
 * pixels go up through half_texture; a draw lands in a bound Rgba8Target, whose pixels() gives the
 * flat bytes that pixel() indexes. Both directions use tightly packed rows of four channels, so
 * the caller has to keep the width.
 */
#pragma once
// Headless GL helpers: half-float and 8-bit textures from flat pixels, an 8-bit target to blit
// into, and the offscreen clip convention (row 0 at the top).
#include <array>
#include <cstdint>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <vector>

#include "common/headless_gl_test.h"
#include "core/half_float.h"
#include "gpu/resources.h"
#include "kelvo/environment/environment_map.h"
#include "kelvo/text/area_lights.h"

namespace corvanta::compositor::voxel_luxe::testing {

inline gpu::Texture half_texture(std::uint32_t w, std::uint32_t h, const std::vector<std::array<float, 4>>& px) {
    std::vector<std::uint8_t> bytes;
    for (const auto& p : px)
        for (float c : p) {
            // Each half goes in low byte first: 1.0 is 0x3C00 and is stored as 00, 3C.
            const auto v = corvanta::float_to_half(c);
            bytes.push_back(static_cast<std::uint8_t>(v & 0xff));
            bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    auto t = gpu::Texture::create_2d(w, h, gpu::TextureFormat::Rgba16F, "test::source");
    EXPECT_TRUE(t);
    EXPECT_TRUE(t->upload(bytes));
    return std::move(*t);
}

inline std::vector<float> read_halves(const gpu::Texture& t) {
    const auto bytes = gpu::read_texture(t).value();
    std::vector<float> out(bytes.size() / 2);
    // Reverses the byte split in half_texture, so the texture must have 16-bit float channels.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = corvanta::half_to_float(static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    return out;
}

struct Rgba8Target {
    // Declared before the framebuffer built on it, so it is destroyed after it.
    gpu::Texture texture;
    gpu::Framebuffer framebuffer;
    static Rgba8Target make(std::uint32_t w, std::uint32_t h) {
        auto t = gpu::Texture::create_2d(w, h, gpu::TextureFormat::Rgba8, "test::target");
        EXPECT_TRUE(t);
        auto fb = gpu::Framebuffer::create(*t);
        EXPECT_TRUE(fb);
        // Null data fills the texture with zeros, so texels a draw misses read back as 0, 0, 0, 0.
        glClearTexImage(t->id(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        return {std::move(*t), std::move(*fb)};
    }
    // Binds for drawing with row 0 at the top, as the export's frame targets are drawn.
    void bind() const {
        framebuffer.bind();
        // This is context state, not framebuffer state: it stays in force for later draws to other
        // targets.
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    }
    std::vector<std::uint8_t> pixels() const { return gpu::read_texture(texture).value(); }
};

inline std::array<int, 4> pixel(const std::vector<std::uint8_t>& px, std::uint32_t w, std::uint32_t x, std::uint32_t y) {
    // With w = 4, texel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36; x must be below w.
    const auto* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace corvanta::compositor::voxel_luxe::testing
