#pragma once
// What the ambient overlay effects (pixel fire, pixel stars, ribbon strips) share: an optional pool
// target, an optional pool depth read in the fragment stage with a 1 x 1 fallback cleared to 1.0,
// and the pass that draws into either the pool target or the frame's output.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/result.h"
#include "gpu/binding.h"
#include "gpu/resources.h"
#include "kelvo/engine/effect.h"

namespace kelvo {

struct OverlayTargets {
    std::optional<std::pair<std::string, gpu::Format>> target;
    std::optional<std::string> depth;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    gpu::Format depth_format = gpu::Format::Depth32Float;
};

// Reads the configured depth, writes the configured target; each a texture of width x height.
[[nodiscard]] EffectIo overlay_io(const OverlayTargets& t);

// A 1 x 1 depth texture of the format, cleared to 1.0 so the depth fade passes everything.
[[nodiscard]] corvanta::Result<gpu::Texture> make_fallback_depth(gpu::Format depth_format, std::string_view label);

// The pool's depth texture when a depth name is configured and held by the pool, else the fallback.
[[nodiscard]] const gpu::Texture& choose_depth(const ResourcePool& pool, const OverlayTargets& t, const gpu::Texture& fallback);

// Binds the pass's target: the pool's target (contents kept) or the frame's output with its load.
// Keeps the framebuffer of a pool target in `cache`. False when the pool target cannot be bound.
[[nodiscard]] bool begin_overlay_pass(const DrawContext& ctx, const OverlayTargets& t, std::optional<gpu::Framebuffer>& cache,
                                      gpu::GlName& cached_texture);

// A program whose vertex and fragment stages come from one source compiled twice with a stage define.
[[nodiscard]] corvanta::Result<gpu::Program> overlay_program(std::string_view name, std::string_view source);

// Blend of the overlay passes on attachment 0.
void set_additive_blend();
void set_premultiplied_over_blend();

// Sanitising of uploaded parameters: a non-finite value takes its default, then the range applies.
[[nodiscard]] inline float sanitize(float v, float fallback, float lo, float hi) {
    if (!(v == v) || v - v != 0.0f) v = fallback;
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace kelvo
