#pragma once
// Composites an effect's offscreen target over the bound framebuffer at a clip-space rectangle
// with premultiplied-alpha blending. Six vertices from the vertex index, no buffers.
#include <string_view>

#include "compositor/drawing/geometry.h"
#include "core/result.h"
#include "gpu/format_names.h"
#include "gpu/resources.h"

namespace corvanta::compositor::gpu_effects {

// 1 when the output format stores linear values the blit must encode, else 0.
[[nodiscard]] float encode_srgb_flag(gpu::Format output_format);
// Whether the output keeps its bytes in B, G, R, A order (the export's overlay does, as Cairo).
[[nodiscard]] bool stores_bgra(gpu::Format output_format);

// The shade ShadedSpecks lays round a speck: its alpha, and the speck alpha from which it is whole.
inline constexpr float kSpeckShade = 0.85f;
inline constexpr float kSpeckFullShade = 0.08f;

class EffectBlit {
public:
    enum class Encoding : std::uint8_t {
        Unpremultiplied,  // un-premultiply, encode, premultiply again: an edge keeps its hue
        AsStored,         // encode the premultiplied values as they are
        ShadedSpecks,     // as stored, over a dark shade round every speck
    };
    [[nodiscard]] static Result<EffectBlit> create(std::string_view name, Encoding encoding);

    // rect_min: left and top, rect_max: right and bottom, clip space with y up. `shade_reach`:
    // how far the shade of ShadedSpecks reaches round a speck, in source texels.
    void draw(const gpu::Texture& source, drawing::PointF rect_min, drawing::PointF rect_max, float opacity, float encode_srgb,
              bool swap_red_blue = false, float shade_reach = 0.0f) const;
    void draw(gpu::GlName source, drawing::PointF rect_min, drawing::PointF rect_max, float opacity, float encode_srgb,
              bool swap_red_blue = false, float shade_reach = 0.0f) const;

private:
    gpu::Program program_;
    gpu::Sampler sampler_;
    gpu::Buffer uniforms_;
    gpu::GlHandle vertex_array_;
};

}  // namespace corvanta::compositor::gpu_effects
