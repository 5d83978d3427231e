/*
 * Draws voxel-luxe primitives into an export's frame by driving one pipeline in two steps: a
 * forced request makes the picture offscreen, then a blit puts it into the bound draw framebuffer.
 * The whole-frame calls chain both steps. A caller with a smaller target runs them itself, prepare
 * first and then the blit with the same overlay id and frame size.
 */
#include "compositor/voxel_luxe/export_frame.h"

#include <epoxy/gl.h>

#include "compositor/voxel_luxe/gl_state.h"
#include "compositor/voxel_luxe/primitive.h"

namespace corvanta::compositor::voxel_luxe {

Result<ExportVoxelLuxe> ExportVoxelLuxe::create(kelvo::GpuCapabilities host, gpu::Format output) {
    auto p = VoxelLuxePipeline::create_blit_pipeline(output, std::move(host));
    if (!p) return tl::unexpected(p.error());
    (*p)->set_lookdev_override(lookdev_from_environment());
    // A value coming back finds its blit's layers as it finds its picture (still_frames.h).
    (*p)->set_kept_blit_bytes(StillFrames::kDefaultBudget);
    (*p)->set_debug_view_override(debug_view_from_environment());
    ExportVoxelLuxe e;
    e.pipeline_ = std::move(*p);
    return e;
}

void ExportVoxelLuxe::draw(const VoxelLuxePrimitiveData& data, const drawing::RectF& rect, const gpu::Framebuffer& frame,
                           std::optional<CapturedScene> scene) {
    GlStateScope keep;
    frame.bind();
    glViewport(0, 0, static_cast<GLsizei>(frame.width()), static_cast<GLsizei>(frame.height()));
    (void)draw_bound(data, rect, frame.width(), frame.height(), std::move(scene));
}

// Builds its request as prepare does, so the two agree on the place when given the same size and
// small_square_raised; draw_bound leaves that flag at its default of true.
std::optional<std::pair<drawing::PointF, drawing::PointF>> ExportVoxelLuxe::placed_ndc(const VoxelLuxePrimitiveData& data,
                                                                                       const drawing::RectF& rect,
                                                                                       std::uint32_t width, std::uint32_t height,
                                                                                       bool small_square_raised) {
    if (width == 0 || height == 0) return std::nullopt;
    const auto request = primitive_request(data, rect, {width, height, 1.0f, small_square_raised});
    if (!request) return std::nullopt;
    return std::pair{request->ndc_min, request->ndc_max};
}

bool ExportVoxelLuxe::draw_bound(const VoxelLuxePrimitiveData& data, const drawing::RectF& rect, std::uint32_t width,
                                 std::uint32_t height, std::optional<CapturedScene> scene) {
    // The effect renders offscreen and may bind its own targets: the frame's binding comes back.
    GLint bound = 0;
    // Read before prepare, which may leave another target bound. When prepare returns false it has
    // not reached the pipeline, so the early return has no binding to put back.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    if (!prepare(data, rect, width, height, std::move(scene))) return false;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(bound));
    return blit_bound(data.overlay_id, width, height);
}

// True means the request was handed to the pipeline; whether a picture was drawn shows in the
// blit's result.
bool ExportVoxelLuxe::prepare(const VoxelLuxePrimitiveData& data, const drawing::RectF& rect, std::uint32_t width,
                              std::uint32_t height, std::optional<CapturedScene> scene, bool small_square_raised) {
    if (width == 0 || height == 0) return false;
    auto request = primitive_request(data, rect, {width, height, 1.0f, small_square_raised});
    if (!request) return false;
    request->force = true;
    request->scene = std::move(scene);
    pipeline_->prepare(std::move(*request));
    return true;
}

// The viewport keeps the frame's full size even for a smaller target, since the placement is in
// the frame's clip space. With a 1920 x 1080 frame and a target starting at (600, 300), its origin
// is (-600, -300), which puts that frame pixel at (0, 0).
bool ExportVoxelLuxe::blit_bound(const telemetry::Uuid& overlay_id, std::uint32_t width, std::uint32_t height, std::uint32_t x,
                                 std::uint32_t y) {
    GlStateScope keep;
    // The frame's viewport, moved so that its pixel (x, y) is the target's first.
    glViewport(-static_cast<GLint>(x), -static_cast<GLint>(y), static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    // Puts the top of clip space on row 0, so the y offset above counts down from the frame's top.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glDisable(GL_SCISSOR_TEST);  // the whole frame
    return pipeline_->render_blit(overlay_id);
}

}  // namespace corvanta::compositor::voxel_luxe
