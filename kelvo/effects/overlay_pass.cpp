/*
 * Supplies the target, depth and blend setup around an overlay's own draw call. overlay_io
 * declares the named textures, choose_depth finds the depth to sample, and begin_overlay_pass
 * binds the output and must come before the draw; a blend setter then sets the state of attachment
 * 0.
 */
#include "kelvo/effects/overlay_pass.h"

#include <epoxy/gl.h>

#include "kelvo/engine/engine.h"
#include "kelvo/engine/resource_pool.h"
#include "kelvo/engine/shader_assembly.h"

namespace kelvo {

namespace {
constexpr std::uint32_t k_usage = TextureCopySrc | TextureCopyDst | TextureSampled | TextureRenderAttachment;
}

EffectIo overlay_io(const OverlayTargets& t) {
    EffectIo io;
    if (t.depth) io.reads.push_back(ResourceDecl::texture(*t.depth, {t.width, t.height, t.depth_format, k_usage}));
    if (t.target) io.writes.push_back(ResourceDecl::texture(t.target->first, {t.width, t.height, t.target->second, k_usage}));
    return io;
}

corvanta::Result<gpu::Texture> make_fallback_depth(gpu::Format depth_format, std::string_view label) {
    const auto format = gpu::texture_format(depth_format);
    // A format that maps to no depth texture format falls back to Depth32F instead of failing.
    auto tex = gpu::Texture::create_2d(1, 1, format && gpu::is_depth(*format) ? *format : gpu::TextureFormat::Depth32F, label);
    if (!tex) return tl::unexpected(tex.error());
    glTextureParameteri(tex->id(), GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTextureParameteri(tex->id(), GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTextureParameteri(tex->id(), GL_TEXTURE_COMPARE_MODE, GL_NONE);
    // This framebuffer exists only for the clear and is gone on return; the texture keeps the 1.0.
    auto fbo = gpu::Framebuffer::create_targets({}, &*tex, label);
    if (!fbo) return tl::unexpected(fbo.error());
    const float one = 1.0f;
    glClearNamedFramebufferfv(fbo->id(), GL_DEPTH, 0, &one);
    return tex;
}

// The reference belongs to the pool or to the caller's fallback and is good only as long as that
// owner keeps the texture.
const gpu::Texture& choose_depth(const ResourcePool& pool, const OverlayTargets& t, const gpu::Texture& fallback) {
    if (!t.depth) return fallback;
    auto found = pool.texture(*t.depth);
    return found ? **found : fallback;
}

bool begin_overlay_pass(const DrawContext& ctx, const OverlayTargets& t, std::optional<gpu::Framebuffer>& cache,
                        gpu::GlName& cached_texture) {
    if (!t.target) {
        begin_render_pass(ctx);
        return true;
    }
    auto tex = ctx.pool.texture(t.target->first);
    if (!tex) return false;
    // Rebuilt when the pool hands out a texture with another GL name, as the cached framebuffer
    // would still point at the former one.
    if (!cache || cached_texture != (*tex)->id()) {
        auto fbo = gpu::Framebuffer::create(**tex, "kelvo::overlay_target");
        if (!fbo) return false;
        cache = std::move(*fbo);
        cached_texture = (*tex)->id();
    }
    // No clear here, so earlier contents stay. Scissor, depth test and culling are global GL state
    // and could otherwise cut the overlay.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, cache->id());
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, static_cast<GLsizei>((*tex)->width()), static_cast<GLsizei>((*tex)->height()));
    return true;
}

corvanta::Result<gpu::Program> overlay_program(std::string_view name, std::string_view source) {
    const std::string_view vs[] = {"#define KELVO_VERTEX_STAGE 1"};
    const std::string_view fs[] = {"#define KELVO_FRAGMENT_STAGE 1"};
    return gpu::Program::graphics(name, compose_effect_shader(source, {}, vs), compose_effect_shader(source, {}, fs));
}

void set_additive_blend() {
    glEnablei(GL_BLEND, 0);
    glBlendEquationSeparatei(0, GL_FUNC_ADD, GL_FUNC_ADD);
    glBlendFuncSeparatei(0, GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Expects rgb already multiplied by alpha: (0.5, 0, 0) at alpha 0.5 over white gives (1, 0.5,
// 0.5).
void set_premultiplied_over_blend() {
    glEnablei(GL_BLEND, 0);
    glBlendEquationSeparatei(0, GL_FUNC_ADD, GL_FUNC_ADD);
    glBlendFuncSeparatei(0, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

}  // namespace kelvo
