/*
 * Blends each frame with an accumulated history to smooth edges over time. Two history textures
 * take turns: encode reads the one written last, draws the blend into both the output and the
 * other one, then swaps them. The history counts as valid only after a first encode, and a size
 * change voids it again; until then the shader copies the current frame, which also fills the
 * history. The current texture is known by its GL name alone, so resize must be called whenever
 * the caller replaces that texture, even at the same size.
 */
#include "kelvo/text_gl/taa_resolve.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>

namespace kelvo::text {

using corvanta::Result;
using corvanta::Status;
namespace gpu = corvanta::gpu;

namespace {

// Yields (-1,-1), (3,-1) and (-1,3), a single triangle over the whole viewport, with v running
// downwards from the top of clip space.
constexpr const char* kVertex = R"(#version 450
out vec2 v_uv;
void main() {
    float x = float(((gl_VertexID << 1) & 2) * 2 - 1);
    float y = float((gl_VertexID & 2) * 2 - 1);
    gl_Position = vec4(x, y, 0.0, 1.0);
    v_uv = vec2(0.5 * (x + 1.0), 0.5 * (1.0 - y));
}
)";

// Finds where the pixel was in the last frame by subtracting the motion from its uv; the y
// velocity is negated because v runs downwards. History with almost no alpha is ignored, so text
// appearing on an empty area shows at full strength at once. The optional clamp limits old colour
// to the range of the 3x3 neighbourhood, which reduces ghosting: with neighbours between 0.2 and
// 0.4, a history of 0.9 becomes 0.4. Alpha is blended but not clamped.
constexpr const char* kFragment = R"(#version 450
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
layout(binding = 0) uniform sampler2D current_tex;
layout(binding = 1) uniform sampler2D history_tex;
layout(binding = 2) uniform sampler2D velocity_tex;
layout(location = 0) uniform vec4 u_params;  // alpha, enabled, clamp, pad
layout(location = 1) uniform vec4 u_motion;  // motion uv, velocity mode, pad
void main() {
    vec4 current = texture(current_tex, v_uv);
    if (u_params.y < 0.5) { o_color = current; return; }
    vec2 reproject = u_motion.xy;
    if (u_motion.z > 0.5) {
        vec2 vel = texture(velocity_tex, v_uv).xy;
        reproject += vec2(2.0 * vel.x, -2.0 * vel.y);
    }
    vec2 history_uv = clamp(v_uv - reproject, vec2(0.0), vec2(1.0));
    vec4 history = texture(history_tex, history_uv);
    if (history.a < 0.0001) { o_color = current; return; }
    if (u_params.z > 0.5) {
        vec2 texel = 1.0 / vec2(textureSize(current_tex, 0));
        vec3 lo = vec3(1e9);
        vec3 hi = vec3(-1e9);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                vec3 c = textureLod(current_tex, v_uv + vec2(dx, dy) * texel, 0.0).rgb;
                lo = min(lo, c);
                hi = max(hi, c);
            }
        }
        history.rgb = clamp(history.rgb, lo, hi);
    }
    o_color = vec4(mix(history.rgb, current.rgb, u_params.x), mix(history.a, current.a, u_params.x));
}
)";

}  // namespace

// Flags travel as 0 or 1 floats and the shader tests them against 0.5.
TaaUniforms make_taa_uniforms(const TaaSettings& s, bool history_valid, float mu, float mv, bool has_velocity) {
    TaaUniforms u{};
    // Alpha is the share of the new frame: at 0.1, history 1.0 and current 0.5 give 0.95.
    // std::clamp would let a NaN through, and the blend would then store it in the history.
    u.alpha = std::isnan(s.alpha) ? 0.0f : std::clamp(s.alpha, 0.0f, 1.0f);
    u.enabled = (s.enabled && history_valid) ? 1.0f : 0.0f;
    u.clamp_neighbourhood = s.clamp_neighbourhood ? 1.0f : 0.0f;
    u.motion_uv[0] = mu, u.motion_uv[1] = mv;
    u.velocity_mode = has_velocity ? 1.0f : 0.0f;
    return u;
}

Result<TaaResolve> TaaResolve::create(const gpu::Texture& current, std::uint32_t width, std::uint32_t height) {
    TaaResolve t;
    auto program = gpu::Program::graphics("liquid_text::taa_shader", kVertex, kFragment);
    if (!program) return tl::unexpected(program.error());
    auto sampler = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
    auto vsampler = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
    auto vao = gpu::VertexArray::create("liquid_text::taa_vao");
    auto dummy = gpu::Texture::create_2d(1, 1, gpu::TextureFormat::Rg16F, "liquid_text::taa::velocity_dummy");
    if (!sampler) return tl::unexpected(sampler.error());
    if (!vsampler) return tl::unexpected(vsampler.error());
    if (!vao) return tl::unexpected(vao.error());
    if (!dummy) return tl::unexpected(dummy.error());
    // Four bytes are one Rg16F texel, two half floats of zero. It keeps a real texture on unit 2
    // when no velocity is given.
    const std::uint8_t zero[4] = {0, 0, 0, 0};
    if (auto s = dummy->upload(zero); !s) return tl::unexpected(s.error());
    t.program_ = std::move(*program);
    t.sampler_ = std::move(*sampler);
    t.velocity_sampler_ = std::move(*vsampler);
    t.empty_vao_ = std::move(*vao);
    t.velocity_dummy_ = std::move(*dummy);
    t.width_ = width, t.height_ = height;
    if (auto s = t.make_histories(); !s) return tl::unexpected(s.error());
    // Holds the name without owning it, so the caller must keep the texture alive for as long as
    // encode may run.
    t.current_ = current.id();
    return t;
}

// The members change only after both textures and both framebuffers exist, so each framebuffer
// always belongs to the history stored beside it.
Status TaaResolve::make_histories() {
    const auto w = std::max(width_, 1u), h = std::max(height_, 1u);
    auto a = gpu::Texture::create_2d(w, h, gpu::TextureFormat::Rgba16F, "liquid_text::taa::history_a");
    if (!a) return tl::unexpected(a.error());
    auto b = gpu::Texture::create_2d(w, h, gpu::TextureFormat::Rgba16F, "liquid_text::taa::history_b");
    if (!b) return tl::unexpected(b.error());
    auto fa = gpu::Framebuffer::create(*a, "liquid_text::taa::history_a");
    if (!fa) return tl::unexpected(fa.error());
    auto fb = gpu::Framebuffer::create(*b, "liquid_text::taa::history_b");
    if (!fb) return tl::unexpected(fb.error());
    history_a_ = std::move(*a), history_b_ = std::move(*b);
    fb_a_ = std::move(*fa), fb_b_ = std::move(*fb);
    return {};
}

Status TaaResolve::resize(const gpu::Texture& current, std::uint32_t width, std::uint32_t height) {
    if (width != width_ || height != height_) {
        width_ = width, height_ = height;
        if (auto s = make_histories(); !s) return s;
        // New textures have undefined contents; blending with them would bring garbage into the
        // picture.
        history_valid_ = false;
    }
    // Runs even when the size is unchanged, since the caller may have recreated the texture under
    // another name.
    current_ = current.id();
    return {};
}

Status TaaResolve::encode(const gpu::Texture* velocity, const gpu::Framebuffer& output, const TaaSettings& settings,
                          float motion_u, float motion_v) {
    const auto u = make_taa_uniforms(settings, history_valid_, motion_u, motion_v, velocity != nullptr);
    // Reading and writing must pick opposite textures, as sampling the one being drawn into is
    // undefined.
    const gpu::Texture& read = write_b_ ? history_a_ : history_b_;
    const gpu::Framebuffer& write = write_b_ ? fb_b_ : fb_a_;

    empty_vao_.bind();
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    program_.use();
    glProgramUniform4f(program_.id(), 0, u.alpha, u.enabled, u.clamp_neighbourhood, 0.0f);
    glProgramUniform4f(program_.id(), 1, u.motion_uv[0], u.motion_uv[1], u.velocity_mode, 0.0f);
    glBindTextureUnit(0, current_);
    glBindTextureUnit(1, read.id());
    glBindTextureUnit(2, velocity ? velocity->id() : velocity_dummy_.id());
    glBindSampler(0, sampler_.id());
    glBindSampler(1, sampler_.id());
    glBindSampler(2, velocity_sampler_.id());
    const float clear[4] = {0, 0, 0, 0};
    // The same blend is drawn twice from unchanged inputs, once to show and once to keep. Neither
    // target may be a texture bound for reading.
    for (const gpu::Framebuffer* target : {&output, &write}) {
        target->bind();
        glClearNamedFramebufferfv(target->id(), GL_COLOR, 0, clear);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    // A bound sampler overrides the texture's own filtering, so leaving it would change how later
    // draws read these units.
    for (GLuint unit = 0; unit < 3; ++unit) glBindSampler(unit, 0);
    write_b_ = !write_b_;
    // Holds even with the effect disabled, because the pass then copied the current frame into the
    // history; enabling it later starts from the latest picture.
    history_valid_ = true;
    return gpu::check_gl("taa resolve");
}

}  // namespace kelvo::text
