#pragma once
// Soft glow around rendered text: a separable Gaussian (several horizontal passes, one vertical) into
// two private textures, then the source composited over the tinted glow.
#include <cstdint>
#include <optional>

#include "core/result.h"
#include "gpu/binding.h"
#include "gpu/pixel_box.h"
#include "gpu/resources.h"

namespace kelvo::text {

struct BloomParams {
    float radius_px = 4.0f;
    float glow_intensity = 1.0f;
    float glow_tint[3] = {1, 1, 1};
    float horizontal_stretch = 1.0f;  // below 1 counts as 1
    bool enabled = true;
};

// Per-frame values of the pass chain.
struct BloomPlan {
    int horizontal_passes = 1;
    float h_step[2] = {0, 0};
    float h_radius = 0;
    float v_step[2] = {0, 0};
    float v_radius = 0;
    bool glow_in_blur_a = false;  // where the vertical pass leaves the glow
    float tint[4] = {1, 1, 1, 1};
    float intensity = 0;
};

BloomPlan plan_bloom(std::uint32_t width, std::uint32_t height, const BloomParams& params);

using corvanta::gpu::PixelBox;
// `box` grown by dx, dy on each side, within a width x height target.
[[nodiscard]] PixelBox grown(const PixelBox& box, std::uint32_t dx, std::uint32_t dy, std::uint32_t width, std::uint32_t height);
// How far one blur pass of `radius_px` reads from a pixel, in whole pixels, with a pixel to spare
// for the linear filter and one for rounding.
[[nodiscard]] std::uint32_t blur_reach(float radius_px);
// The output pixels a change of the source inside `changed` can alter.
[[nodiscard]] PixelBox bloom_reach(const PixelBox& changed, std::uint32_t width, std::uint32_t height, const BloomParams& params);

class LiquidTextBloom {
public:
    static corvanta::Result<LiquidTextBloom> create(corvanta::gpu::TextureFormat format, std::uint32_t width,
                                                    std::uint32_t height);
    // Recreates the textures when the size changed; nothing otherwise.
    corvanta::Status resize(std::uint32_t width, std::uint32_t height);
    // Blurs `source` (never blur_a or blur_b) and composites into `output` (a framebuffer, drawn whole).
    // With `changed`, the source differs from the one of the last encode only inside it and the
    // output still holds what that encode drew: with the same output, size and parameters, only
    // the output pixels the change can reach are drawn again, each from exactly the inputs a whole
    // drawing reads, so the result is the same bytes. Otherwise the output is drawn whole.
    corvanta::Status encode(const corvanta::gpu::Texture& source, const corvanta::gpu::Framebuffer& output,
                            const BloomParams& params, std::optional<PixelBox> changed = std::nullopt);
    // The output pixels the last encode drew: none when it drew the whole output.
    [[nodiscard]] const std::optional<PixelBox>& last_drawn() const { return last_drawn_; }

    const corvanta::gpu::Texture& silhouette() const { return silhouette_; }
    const corvanta::gpu::Texture& blur_a() const { return blur_a_; }
    const corvanta::gpu::Texture& blur_b() const { return blur_b_; }
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }

private:
    corvanta::Status make_textures();

    corvanta::gpu::TextureFormat format_ = corvanta::gpu::TextureFormat::Rgba8;
    std::uint32_t width_ = 0, height_ = 0;
    corvanta::gpu::Program blur_;
    corvanta::gpu::Program composite_;
    corvanta::gpu::Sampler sampler_;
    corvanta::gpu::VertexArray empty_vao_;
    corvanta::gpu::Texture silhouette_, blur_a_, blur_b_;
    corvanta::gpu::Framebuffer fb_a_, fb_b_;
    // What the last whole-or-partial encode drew into: its output and parameters.
    struct Drawn {
        corvanta::gpu::Generation output = 0;  // a new framebuffer may get the old one's name
        std::uint32_t source_width = 0, source_height = 0;
        BloomParams params;
    };
    std::optional<Drawn> drawn_;
    std::optional<PixelBox> last_drawn_;
};

}  // namespace kelvo::text
