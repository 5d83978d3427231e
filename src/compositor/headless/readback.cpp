// The overlay-only read-backs: the overlay as 8-bit RGBA, or as 10-bit Y, U, V and alpha planes.
#include <fmt/format.h>

#include "compositor/headless/headless_renderer.h"
#include "compositor/headless/plane_packing.h"

namespace corvanta::compositor::headless {

Result<RgbaImage> HeadlessRenderer::render_frame_to_rgba(const FrameInputs& inputs) {
    const std::uint32_t W = settings_.output_width, H = settings_.output_height;
    compose_overlay(inputs, OverlayPass::ReadBack, render_target_);
    render_target_.copy_to_buffer(output_buffer_.id(), 0, layout_.rgba_pitch, output_buffer_.size(), /*bgra=*/true);
    // The fence has to follow the copy, since waiting on it covers only commands issued before it.
    auto sync = gpu::Fence::insert_flushed();
    // A failed wait and a missing mapping give the same error. Returning here, before the move
    // below, leaves rgba_frame_ untouched.
    if (wait_idle(sync) != gpu::FenceWait::Signalled || !output_buffer_.mapped()) return fail("Failed to map buffer");
    // Takes over whatever storage rgba_frame_ holds; packing clears the contents but keeps the
    // capacity, and the result then owns it.
    std::vector<std::uint8_t> pixels = std::move(rgba_frame_);
    // Widening before the multiplication keeps 4 * W out of 32-bit arithmetic; a width of 1920
    // gives rows of 7680 bytes, read every rgba_pitch bytes.
    pack_plane_rows(pixels, {output_buffer_.mapped(), output_buffer_.size()}, static_cast<std::size_t>(4) * W, H,
                    layout_.rgba_pitch);
    return RgbaImage{W, H, std::move(pixels)};
}

Result<YuvaPlanesView> HeadlessRenderer::read_back_yuva_frame(const FrameInputs& inputs) {
    const std::uint32_t W = settings_.output_width, H = settings_.output_height;
    compose_overlay(inputs, OverlayPass::ReadBack, render_target_);
    const auto d = dispatch_sizes(W, H);
    run(CompositeEntry::RgbaToYuvaBt709, yuva_binds_, d.rgba_to_yuva.x, d.rgba_to_yuva.y);
    for (std::size_t i = 0; i < 4; ++i)
        yuva_outputs_[i].copy_to_buffer(yuva_staging_[i].id(), 0, layout_.yuva_pitch, yuva_staging_[i].size());
    // One fence after the four copies, so a single wait covers them all.
    auto sync = gpu::Fence::insert_flushed();
    const bool done = wait_idle(sync) == gpu::FenceWait::Signalled;
    for (std::size_t i = 0; i < 4; ++i) {
        // A failed wait returns at the first plane with nothing packed; a missing mapping at a
        // later plane leaves the earlier ones already overwritten.
        if (!done || !yuva_staging_[i].mapped()) return fail("Failed to map YUVA staging buffer");
        // Two bytes a sample and W x H for each of the four planes, chroma included. They stay in
        // yuva_planes_, which the next call refills.
        pack_plane_rows(yuva_planes_[i], {yuva_staging_[i].mapped(), yuva_staging_[i].size()}, static_cast<std::size_t>(2) * W, H,
                        layout_.yuva_pitch);
    }
    return YuvaPlanesView{yuva_planes_[0], yuva_planes_[1], yuva_planes_[2], yuva_planes_[3]};
}

}  // namespace corvanta::compositor::headless
