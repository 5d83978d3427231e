#pragma once
// The two GPU passes that finish a voxel-luxe frame: FXAA between offscreen targets, and the blit
// that composites the finished image with shadow, reflection, aura and label into the overlay's
// rectangle of the frame being drawn.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "compositor/drawing/geometry.h"
#include "compositor/voxel_luxe/content.h"
#include "compositor/voxel_luxe/lookdev.h"
#include "core/result.h"
#include "gpu/binding.h"
#include "gpu/format_names.h"
#include "gpu/resources.h"
#include "kelvo/text_gl/bloom.h"

namespace corvanta::compositor::voxel_luxe {

// The blit's 112-byte uniform block, in field order.
struct BlitUniforms {
    float rect_min[2];
    float rect_max[2];
    float compositing[4];  // opacity, encode sRGB, unit-label kind, debug mode
    float controls[4];     // shadow, reflection, accent, scene bound
    float uv_mapping[4];   // height fraction, width fraction, dedicated, un-premultiply
    float lookdev_projection[4];
    float lookdev_reflection[4];
    float lookdev_material[4];
    float content[4];  // top room (of the content's height, above the element), flame outlined, pixel look, rim px
    float figures[4];  // small figures' thin strokes keep their face, file pixel, 0, 0
};
static_assert(sizeof(BlitUniforms) == 144);

struct BlitInputs {
    drawing::PointF rect_min, rect_max;  // clip space, left/top and right/bottom
    float opacity = 1.0f;
    gpu::Format output_format = gpu::Format::Rgba8Unorm;
    std::uint8_t unit_label_kind = 0;  // 0 none .. 7 W
    std::uint8_t debug_mode = 0;
    style::VoxelLuxeAmount readability = style::VoxelLuxeAmount::Balanced;
    style::VoxelLuxeAmount reflection = style::VoxelLuxeAmount::Balanced;
    bool scene_bound = false;
    float height_fraction = 1.0f;
    float width_fraction = 1.0f;
    float top_room = 0.0f;
    // The voxel-luxe flame burns behind the digits: its tongues and the digits' edges against it
    // get the dark outline.
    bool flame = false;
    // How far the dark rim round the digits reaches past their edge, in output pixels.
    float rim_px = 0.0f;
    // The figures stand so small that a stroke is only a pixel or two across.
    bool small_figures = false;
    float file_pixel = 1.0f;
    VoxelLuxeAssetPack::Kind pack = VoxelLuxeAssetPack::Kind::Luxe;
    LookdevGains gains = reflection_factors(std::nullopt);
};
[[nodiscard]] BlitUniforms make_blit_uniforms(const BlitInputs& in);
// The label kind the blit draws for a Metric's unit (0 for a free-text label and no label).
[[nodiscard]] std::uint8_t blit_label_kind(const VoxelLuxeUnitLabel& label);

class FxaaPass {
public:
    // How far the pass reads from a pixel: its search steps four texels out, one more for the
    // linear filter and one for rounding.
    static constexpr std::uint32_t kReach = 6;

    [[nodiscard]] static Result<FxaaPass> create();
    // Draws the smoothed `input` over all of `output`; GL state is left as found. With `box` only
    // those pixels are drawn, the rest of `output` kept as it is.
    void encode(const gpu::Texture& input, const gpu::Framebuffer& output,
                std::optional<kelvo::text::PixelBox> box = std::nullopt) const;

private:
    gpu::Program program_;
    gpu::Sampler sampler_;
    gpu::VertexArray vao_;
};

// Draws a larger picture averaged down over all of `output`, each pixel the mean of what its
// footprint covers; GL state is left as found. At most kMostRatio times larger on either side.
class AreaDownsamplePass {
public:
    static constexpr std::uint32_t kMostRatio = 9;

    [[nodiscard]] static Result<AreaDownsamplePass> create();
    void encode(const gpu::Texture& input, const gpu::Framebuffer& output, std::uint32_t width, std::uint32_t height) const;

private:
    gpu::Program program_;
    gpu::VertexArray vao_;
};

// The layers of the blit that do not depend on the picture under the overlay, for one image.
struct BlitLayers {
    // The soft layers (glow, shadow, reflection) at half the rectangle's size, the sharp ones
    // (digits and unit label) at its full size.
    std::optional<gpu::Texture> top, reflection, contact, sharp;
    std::optional<gpu::Framebuffer> framebuffer, sharp_framebuffer;
    gpu::GlName source = 0;
    std::uint64_t source_version = 0;
    BlitUniforms uniforms{};
    bool valid = false;
    // The parts of the rectangle (its own pixels, top row first) where some layer lays anything,
    // found when the layers are drawn; elsewhere the blit's pixel is transparent black whatever
    // the picture, so it is not drawn. None lit: nothing is drawn.
    struct Box {
        std::uint32_t x0, y0, x1, y1;
    };
    std::vector<Box> lit;
};

// What the layered blit keeps for one overlay between frames: the layers at the rectangle's size.
// They are drawn again only when the image, the uniforms or the rectangle's size change; every
// frame then costs a few reads per pixel. The layers of the last few images stay too, so an image
// shown again (a still look's value coming back) finds its layers drawn.
struct BlitCache {
    static constexpr std::size_t kKeptImages = 8;
    // The side of the squares the rectangle is cut into when finding where the layers lay nothing.
    static constexpr std::uint32_t kBlock = 16;
    BlitLayers current;
    std::deque<BlitLayers> kept;  // most recently used first
    std::uint32_t width = 0, height = 0;
    bool made = false;
    std::uint64_t layer_draws = 0;
    // The layers as read back to find where they lay anything, kept from image to image: a fresh
    // read-back buffer was faulted in page by page for each new image.
    std::array<std::vector<std::uint16_t>, 4> texels{};
    // Pixels of the rectangle drawn and left out (as transparent) so far (figures, tests).
    std::uint64_t pixels_drawn = 0, pixels_left_out = 0;
};

class BlitPass {
public:
    [[nodiscard]] static Result<BlitPass> create();
    // As `draw`, with the picture-independent layers kept in `cache` while `source_version` and
    // the picture-independent uniforms stay the same. Debug views and dedicated packs draw directly.
    void draw_cached(const gpu::Buffer& uniforms, const BlitUniforms& values, const gpu::Texture& source,
                     std::uint64_t source_version, const gpu::Texture& scene, bool store_bgra, BlitCache& cache) const;
    // Draws into the bound draw framebuffer with the caller's viewport and clip origin; only the
    // rectangle of the uniforms is covered, within the caller's scissor. Other GL state is left as found. `store_bgra` writes
    // red and blue exchanged, for a target that holds B, G, R, A bytes.
    void draw(const gpu::Buffer& uniforms, const gpu::Texture& source, const gpu::Texture& scene, bool store_bgra = false) const;
    // Tests: the cached blit draws its whole rectangle, also where its layers lay nothing.
    void set_draw_whole_rectangle(bool whole) { whole_rectangle_ = whole; }
    // The kept layers of images shown before may take up to this many bytes when that is more than
    // BlitCache::kKeptImages sets: an export keeps the layers of as many values as it keeps pictures.
    void set_kept_bytes(std::size_t bytes) { kept_bytes_ = bytes; }

private:
    void bind_common(const gpu::Program& program, const gpu::Buffer& uniforms, const gpu::Texture& source,
                     const gpu::Texture& scene, bool store_bgra) const;
    gpu::Program program_;
    gpu::Program layers_program_;
    gpu::Program composite_program_;
    gpu::Program dedicated_program_;
    gpu::Program sharp_program_;
    gpu::Sampler sampler_;
    gpu::VertexArray vao_;
    bool whole_rectangle_ = false;
    std::size_t kept_bytes_ = 0;
};

}  // namespace corvanta::compositor::voxel_luxe
