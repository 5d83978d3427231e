#pragma once
// The export's renderer, created on the thread that will own its GL context, from owned copies
// of the job's overlay inputs.
#include <cstdint>
#include <memory>
#include <span>

#include "compositor/headless/headless_renderer.h"
#include "core/result.h"
#include "export/gpu_thread/export_overlay.h"

namespace corvanta::export_::gpu_thread {

// How the decoded source maps onto the output: the renderer crops, rotates and flips it.
struct SourceTransform {
    std::uint32_t source_width = 0;
    std::uint32_t source_height = 0;
    std::int32_t rotation = 0;
    std::optional<compositor::headless::CropRect> crop{};
    bool flip_horizontal = false;
    bool flip_vertical = false;
    // The frames' planes are 8-bit 4:2:2 (the chroma of every row, for ProRes 422), not 4:2:0.
    bool full_height_chroma = false;
};

[[nodiscard]] compositor::headless::RendererSettings renderer_settings(std::uint32_t output_width, std::uint32_t output_height,
                                                                       const SourceTransform& source, std::uint8_t backend);

// Error: create_headless_renderer's text unchanged.
[[nodiscard]] Result<std::unique_ptr<compositor::headless::HeadlessRenderer>> create_gpu_renderer(
    std::uint32_t output_width, std::uint32_t output_height, const SourceTransform& source, const ExportOverlay& overlay,
    std::uint8_t backend, bool looks_only = false, unsigned looks_display = 0);

// The GPU thread's own Lottie cache, loaded from the job's documents.
[[nodiscard]] compositor::overlay::LottieCache load_animation_cache(std::span<const AnimationSource> sources);

}  // namespace corvanta::export_::gpu_thread
