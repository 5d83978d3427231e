#include "kelvo/text_gl/bloom.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

namespace kelvo::text {

using corvanta::fail;
using corvanta::Result;
using corvanta::Status;
namespace gpu = corvanta::gpu;

namespace {

constexpr const char* kVertex = R"(#version 450
out vec2 v_uv;
void main() {
    float x = float((gl_VertexID & 1) * 4 - 1);
    float y = float((gl_VertexID & 2) * 2 - 1);
    gl_Position = vec4(x, y, 0.0, 1.0);
    v_uv = vec2(0.5 * (x + 1.0), 0.5 * (1.0 - y));
}
)";

constexpr const char* kBlur = R"(#version 450
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
layout(binding = 0) uniform sampler2D src_tex;
layout(location = 0) uniform vec2 texel_step;
layout(location = 1) uniform float radius_px;
void main() {
    vec2 s = texel_step * radius_px;
    o_color = 0.2270270270 * texture(src_tex, v_uv)
            + 0.3162162162 * (texture(src_tex, v_uv + 1.3846153846 * s) + texture(src_tex, v_uv - 1.3846153846 * s))
            + 0.0702702703 * (texture(src_tex, v_uv + 3.2307692308 * s) + texture(src_tex, v_uv - 3.2307692308 * s));
}
)";

constexpr const char* kComposite = R"(#version 450
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
layout(binding = 0) uniform sampler2D silhouette_tex;
layout(binding = 1) uniform sampler2D glow_tex;
layout(location = 0) uniform vec4 glow_tint;
layout(location = 1) uniform float glow_intensity;
void main() {
    vec4 s = texture(silhouette_tex, v_uv);
    vec4 g = texture(glow_tex, v_uv);
    vec3 rgb = g.rgb * glow_tint.rgb * glow_intensity;
    float a = g.a * glow_intensity;
    o_color = vec4(rgb * (1.0 - s.a) + s.rgb, a * (1.0 - s.a) + s.a);
}
)";

void draw_pass(const gpu::Framebuffer& target) {
    target.bind();
    const float clear[4] = {0, 0, 0, 0};
    glClearNamedFramebufferfv(target.id(), GL_COLOR, 0, clear);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace

BloomPlan plan_bloom(std::uint32_t width, std::uint32_t height, const BloomParams& p) {
    const float w = static_cast<float>(std::max(width, 1u));
    const float h = static_cast<float>(std::max(height, 1u));
    BloomPlan plan;
    const float u = std::isnan(p.horizontal_stretch) ? 1.0f : std::max(p.horizontal_stretch, 1.0f);
    plan.horizontal_passes = static_cast<int>(std::clamp(std::ceil(u * u), 1.0f, 6.0f));
    plan.h_step[0] = 1.0f / w;
    plan.h_radius = u * p.radius_px / std::sqrt(static_cast<float>(plan.horizontal_passes));
    plan.v_step[1] = 1.0f / h;
    plan.v_radius = p.radius_px;
    plan.glow_in_blur_a = (plan.horizontal_passes - 1) % 2 == 1;
    plan.tint[0] = p.glow_tint[0], plan.tint[1] = p.glow_tint[1], plan.tint[2] = p.glow_tint[2], plan.tint[3] = 1.0f;
    plan.intensity = p.enabled ? p.glow_intensity : 0.0f;
    return plan;
}

Result<LiquidTextBloom> LiquidTextBloom::create(gpu::TextureFormat format, std::uint32_t width, std::uint32_t height) {
    LiquidTextBloom b;
    b.format_ = format;
    b.width_ = width, b.height_ = height;
    auto blur = gpu::Program::graphics("liquid_text::bloom_blur", kVertex, kBlur);
    if (!blur) return tl::unexpected(blur.error());
    auto composite = gpu::Program::graphics("liquid_text::bloom_composite", kVertex, kComposite);
    if (!composite) return tl::unexpected(composite.error());
    auto sampler = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
    if (!sampler) return tl::unexpected(sampler.error());
    auto vao = gpu::VertexArray::create("liquid_text::bloom_vao");
    if (!vao) return tl::unexpected(vao.error());
    b.blur_ = std::move(*blur);
    b.composite_ = std::move(*composite);
    b.sampler_ = std::move(*sampler);
    b.empty_vao_ = std::move(*vao);
    if (auto s = b.make_textures(); !s) return tl::unexpected(s.error());
    return b;
}

Status LiquidTextBloom::make_textures() {
    const auto w = std::max(width_, 1u), h = std::max(height_, 1u);
    auto make = [&](const char* label) { return gpu::Texture::create_2d(w, h, format_, label); };
    auto s = make("liquid_text::bloom_silhouette");
    auto a = make("liquid_text::bloom_blur_a");
    auto bb = make("liquid_text::bloom_blur_b");
    if (!s) return tl::unexpected(s.error());
    if (!a) return tl::unexpected(a.error());
    if (!bb) return tl::unexpected(bb.error());
    auto fa = gpu::Framebuffer::create(*a, "liquid_text::bloom_blur_a");
    auto fb = gpu::Framebuffer::create(*bb, "liquid_text::bloom_blur_b");
    if (!fa) return tl::unexpected(fa.error());
    if (!fb) return tl::unexpected(fb.error());
    silhouette_ = std::move(*s), blur_a_ = std::move(*a), blur_b_ = std::move(*bb);
    fb_a_ = std::move(*fa), fb_b_ = std::move(*fb);
    return {};
}

Status LiquidTextBloom::resize(std::uint32_t width, std::uint32_t height) {
    if (width == width_ && height == height_) return {};
    width_ = width, height_ = height;
    return make_textures();
}

Status LiquidTextBloom::encode(const gpu::Texture& source, const gpu::Framebuffer& output, const BloomParams& params) {
    if (source.id() == blur_a_.id() || source.id() == blur_b_.id()) {
        return fail("bloom source must not be one of its own blur textures");
    }
    const auto plan = plan_bloom(width_, height_, params);
    empty_vao_.bind();
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindSampler(0, sampler_.id());
    glBindSampler(1, sampler_.id());

    blur_.use();
    auto blur_pass = [&](const gpu::Texture& from, const gpu::Framebuffer& to, const float* step, float radius) {
        glProgramUniform2f(blur_.id(), 0, step[0], step[1]);
        glProgramUniform1f(blur_.id(), 1, radius);
        glBindTextureUnit(0, from.id());
        draw_pass(to);
    };
    blur_pass(source, fb_a_, plan.h_step, plan.h_radius);
    for (int i = 0; i < plan.horizontal_passes - 1; ++i) {
        if (i % 2 == 0) blur_pass(blur_a_, fb_b_, plan.h_step, plan.h_radius);
        else blur_pass(blur_b_, fb_a_, plan.h_step, plan.h_radius);
    }
    const gpu::Texture* glow = nullptr;
    if (plan.glow_in_blur_a) {
        blur_pass(blur_b_, fb_a_, plan.v_step, plan.v_radius);
        glow = &blur_a_;
    } else {
        blur_pass(blur_a_, fb_b_, plan.v_step, plan.v_radius);
        glow = &blur_b_;
    }

    composite_.use();
    glProgramUniform4f(composite_.id(), 0, plan.tint[0], plan.tint[1], plan.tint[2], plan.tint[3]);
    glProgramUniform1f(composite_.id(), 1, plan.intensity);
    glBindTextureUnit(0, source.id());
    glBindTextureUnit(1, glow->id());
    draw_pass(output);
    glBindSampler(0, 0);
    glBindSampler(1, 0);
    return gpu::check_gl("liquid text bloom");
}

}  // namespace kelvo::text
