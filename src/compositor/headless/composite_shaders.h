#pragma once
// The "Composite Shaders": the compute passes that turn a decoded YUV 4:2:0 frame into RGBA at the
// output size (crop, scale, rotation, flips), lay the premultiplied overlay over it and turn the
// result back into planar YUV, packed four samples to a texel. GLSL 450, one program per entry
// point; every entry point runs 16 x 16 invocations per workgroup, one per output texel.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/result.h"
#include "gpu/resources.h"

namespace corvanta::compositor::headless {

// The uniform of both YUV-to-RGBA entry points (32 bytes, std140 = packed).
struct TransformParams {
    float crop_x = 0.0f;
    float crop_y = 0.0f;
    float crop_w = 0.0f;
    float crop_h = 0.0f;
    float src_w = 0.0f;
    float src_h = 0.0f;
    std::uint32_t rotation = 0;    // quarter turns clockwise, 0..3
    std::uint32_t flip_flags = 0;  // bit 0 horizontal, bit 1 vertical
    bool operator==(const TransformParams&) const = default;
};
static_assert(sizeof(TransformParams) == 32);

// The YUV matrix of the 8-bit passes. The video's own colour description picks it, so the export
// decodes and re-encodes with the matrix the preview used.
enum class ColorMatrix : std::uint8_t { Bt709, Bt601 };

// The matrix for a stream: its tagged colour space when it names one of the two (FFmpeg's
// AVColorSpace numbers: 1 BT.709; 5 BT.470BG, 6 SMPTE 170M, 7 SMPTE 240M for BT.601), else BT.709
// for HD pictures (at least 1280 wide or 720 high) and BT.601 below.
[[nodiscard]] ColorMatrix color_matrix_for(int av_colorspace, std::uint32_t width, std::uint32_t height);

// Uniform of the 8-bit conversions (binding 1, std140): decode and encode coefficients.
struct ColourParams {
    std::array<float, 4> to_rgb{};  // V->R, U->G, V->G, U->B
    std::array<float, 4> luma{};    // Kr, Kg, Kb, 0
    std::array<float, 4> u_row{};   // R, G, B weights of U
    std::array<float, 4> v_row{};   // R, G, B weights of V
};
[[nodiscard]] ColourParams colour_params(ColorMatrix matrix);

// Quarter turns of a rotation in degrees: 90 -> 1, 180 and -180 -> 2, 270 and -90 -> 3, else 0.
[[nodiscard]] std::uint32_t rotation_quarter_turns(std::int32_t degrees);

// The composite format of the renderer: Rgba8 always; Rgba16F would add the BT.2020 pipelines.
enum class WorkingFormat : std::uint8_t { Rgba8, Rgba16F };

// The entry points in pipeline order. There is no BGRA blend: GL has no BGRA storage images.
enum class CompositeEntry : std::uint8_t {
    YuvToRgba,
    AlphaBlend,
    RgbaToY,
    RgbaToUv,
    YuvToRgbaBt2020,
    AlphaBlendHdr,
    RgbaToYBt2020,
    RgbaToUvBt2020,
    RgbaToYuvaBt709,
    RgbaToUv422,
};
inline constexpr std::size_t kCompositeEntryCount = 10;

[[nodiscard]] std::string_view entry_point_name(CompositeEntry e);  // "yuv_to_rgba"
// The GLSL text of one entry point.
[[nodiscard]] std::string shader_source(CompositeEntry e);

// Texture, image and uniform units the programs use.
namespace units {
inline constexpr std::uint32_t transform = 0;  // uniform binding of TransformParams
inline constexpr std::uint32_t colour = 1;     // uniform binding of ColourParams
}  // namespace units

struct CompositePipelines {
    std::array<std::optional<gpu::Program>, kCompositeEntryCount> programs;

    [[nodiscard]] const gpu::Program* get(CompositeEntry e) const {
        const auto& p = programs[static_cast<std::size_t>(e)];
        return p ? &*p : nullptr;
    }
};

// Compiles the programs of the working format: the four SDR passes and the YUVA pass always, the
// four BT.2020 and HDR passes only for Rgba16F, the 4:2:2 chroma pass only with
// `full_height_chroma`. Needs a current context.
[[nodiscard]] Result<CompositePipelines> create_composite_pipelines(WorkingFormat format, bool full_height_chroma = false);

// Workgroups for an output of that many texels.
[[nodiscard]] constexpr std::uint32_t workgroups(std::uint32_t texels) { return (texels + 15) / 16; }

}  // namespace corvanta::compositor::headless
