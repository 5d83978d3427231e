/*
 * Makes cleared offscreen targets, and brackets a render into one with a scope that saves GL state
 * when built and puts it back when destroyed.
 */
#include "compositor/gpu_effects/offscreen_target.h"

#include <epoxy/gl.h>

namespace corvanta::compositor::gpu_effects {

Result<OffscreenTarget> make_offscreen_target(std::uint32_t width, std::uint32_t height, std::string_view label) {
    auto texture = gpu::Texture::create_2d(width, height, gpu::TextureFormat::Rgba8, label);
    if (!texture) return tl::unexpected(texture.error());
    auto framebuffer = gpu::Framebuffer::create(*texture, label);
    if (!framebuffer) return tl::unexpected(framebuffer.error());
    const float clear[4] = {0, 0, 0, 0};
    // New texture storage has undefined contents; the named clear fills it without changing the
    // bound framebuffer.
    glClearNamedFramebufferfv(framebuffer->id(), GL_COLOR, 0, clear);
    return OffscreenTarget{std::move(*texture), std::move(*framebuffer)};
}

OffscreenScope::OffscreenScope() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer_);
    glGetIntegerv(GL_VIEWPORT, viewport_);
    glGetIntegerv(GL_CLIP_ORIGIN, &clip_origin_);
    glGetIntegerv(GL_CLIP_DEPTH_MODE, &clip_depth_);
    scissor_ = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    // Only the enable bit is kept, since EffectBlit::draw() sets its own blend function and
    // equation.
    blend_ = glIsEnabled(GL_BLEND) == GL_TRUE;
    glDisable(GL_SCISSOR_TEST);
    // Clip y = 1 now lands in row 0, the row the blit shows at the top of its rectangle.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
}

OffscreenScope::~OffscreenScope() {
    glClipControl(static_cast<GLenum>(clip_origin_), static_cast<GLenum>(clip_depth_));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(framebuffer_));
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    if (scissor_)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
    if (blend_)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

}  // namespace corvanta::compositor::gpu_effects
