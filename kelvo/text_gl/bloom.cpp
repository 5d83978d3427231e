/*
 * Draws the glow as a chain of full-target passes: horizontal blurs alternate between two
 * textures, one vertical blur ends in whichever of them was not written last, and a composite puts
 * the source over the tinted result. plan_bloom turns the parameters into pass count, radii and
 * the place of the glow, and both the drawing and the reach calculation use it, so the two must
 * stay in agreement. encode remembers what it drew last and, when nothing but a known box of the
 * source has changed, limits each pass to the pixels that box can influence. Any doubt about the
 * earlier output leads to a whole drawing.
 */
#include "kelvo/text_gl/bloom.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <vector>

namespace kelvo::text {

using corvanta::fail;
using corvanta::Result;
using corvanta::Status;
namespace gpu = corvanta::gpu;

namespace {

// Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3), one triangle that covers the viewport
// without a vertex buffer. v_uv.y is flipped, so clip y = 1 samples v = 0.
constexpr const char* kVertex = R"(#version 450
out vec2 v_uv;
void main() {
    float x = float((gl_VertexID & 1) * 4 - 1);
    float y = float((gl_VertexID & 2) * 2 - 1);
    gl_Position = vec4(x, y, 0.0, 1.0);
    v_uv = vec2(0.5 * (x + 1.0), 0.5 * (1.0 - y));
}
)";

// Five fetches do the work of nine taps: each offset lies between two texels and the linear filter
// blends them. The weights, 0.227 + 2 * (0.316 + 0.070), add up to 1, so flat areas keep their
// brightness. The largest offset, 3.23 steps, is the figure blur_reach is built on; change them
// together.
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

// The source colour is added without multiplying by its alpha, so it is taken as premultiplied.
// Where s.a is 1 the glow vanishes; where the source is fully empty only the glow remains. The
// alpha of glow_tint is not read.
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

// Draws the whole target, or only `box` of it. The triangle covers the viewport and blending is
// off, so every pixel drawn is written and nothing is cleared first (a clear within a scissor box
// costs a drawing of its own on a software rasteriser).
void draw_pass(const gpu::Framebuffer& target, const std::optional<PixelBox>& box) {
    target.bind();
    if (box) {
        corvanta::gpu::scissor_to(*box);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Compares exactly, field by field. A field added to BloomParams has to be added here as well, or
// a partial drawing would keep pixels made with the old value. A NaN never equals itself, so it
// forces a whole drawing.
bool same_params(const BloomParams& a, const BloomParams& b) {
    return a.radius_px == b.radius_px && a.glow_intensity == b.glow_intensity && a.glow_tint[0] == b.glow_tint[0] &&
           a.glow_tint[1] == b.glow_tint[1] && a.glow_tint[2] == b.glow_tint[2] && a.horizontal_stretch == b.horizontal_stretch &&
           a.enabled == b.enabled;
}

// Whether the passes map each output pixel onto the same source pixel: every target of the
// bloom's size (binding one sets the viewport to it) and row 0 at the top, as the looks draw.
bool passes_are_pointwise(const gpu::Framebuffer& output, std::uint32_t width, std::uint32_t height) {
    GLint origin = 0;
    glGetIntegerv(GL_CLIP_ORIGIN, &origin);
    return origin == GL_UPPER_LEFT && output.width() == width && output.height() == height;
}

}  // namespace

PixelBox grown(const PixelBox& b, std::uint32_t dx, std::uint32_t dy, std::uint32_t width, std::uint32_t height) {
    const auto low = [](std::uint32_t v, std::uint32_t d) { return v > d ? v - d : 0u; };
    // Needs v <= limit, or the unsigned subtraction wraps; the std::min at the call ensures it.
    const auto high = [](std::uint32_t v, std::uint32_t d, std::uint32_t limit) { return limit - v > d ? v + d : limit; };
    if (b.empty()) return b;
    return {low(b.x0, dx), low(b.y0, dy), high(std::min(b.x1, width), dx, width), high(std::min(b.y1, height), dy, height)};
}

// A radius of 4 gives 12.92, rounded up to 13, plus 2: 15 pixels.
std::uint32_t blur_reach(float radius_px) {
    // The outer taps sit 3.23 steps out; a linear tap reads the texel past its position too.
    const float far = 3.2307692308f * std::fabs(radius_px);
    // Covers NaN and infinity too, whose conversion to an integer would be undefined. The cap also
    // keeps the sum over six passes well inside 32 bits.
    if (!std::isfinite(far) || far > 65536.0f) return 65536u;
    return static_cast<std::uint32_t>(std::ceil(far)) + 2u;
}

// Horizontal reaches add up because each pass reads the one before it, while the vertical blur
// runs once. With radius 4 and stretch 1 there is one horizontal pass, so the box grows by 16 on
// each side.
PixelBox bloom_reach(const PixelBox& changed, std::uint32_t width, std::uint32_t height, const BloomParams& params) {
    const auto plan = plan_bloom(width, height, params);
    const std::uint32_t h = blur_reach(plan.h_radius) * static_cast<std::uint32_t>(plan.horizontal_passes);
    // The composite reads the source and the glow at the pixel itself: one to spare.
    return grown(changed, h + 1, blur_reach(plan.v_radius) + 1, width, height);
}

BloomPlan plan_bloom(std::uint32_t width, std::uint32_t height, const BloomParams& p) {
    const float w = static_cast<float>(std::max(width, 1u));
    const float h = static_cast<float>(std::max(height, 1u));
    BloomPlan plan;
    // std::max would hand a NaN first argument straight back, so it is caught beforehand.
    const float u = std::isnan(p.horizontal_stretch) ? 1.0f : std::max(p.horizontal_stretch, 1.0f);
    // Blur variances add, so n passes of radius R / sqrt(n) spread about as far as one of radius
    // R. Stretch 2 gives 4 passes, each at 2r / 2 = r, which keeps the taps close together. From 6
    // passes on the count stays fixed and the radius per pass grows instead.
    plan.horizontal_passes = static_cast<int>(std::clamp(std::ceil(u * u), 1.0f, 6.0f));
    plan.h_step[0] = 1.0f / w;
    plan.h_radius = u * p.radius_px / std::sqrt(static_cast<float>(plan.horizontal_passes));
    plan.v_step[1] = 1.0f / h;
    plan.v_radius = p.radius_px;
    // The first pass writes A and each further one switches texture; the vertical pass then writes
    // the other one. With 4 passes the order is A, B, A, B, so the glow ends in A.
    plan.glow_in_blur_a = (plan.horizontal_passes - 1) % 2 == 1;
    plan.tint[0] = p.glow_tint[0], plan.tint[1] = p.glow_tint[1], plan.tint[2] = p.glow_tint[2], plan.tint[3] = 1.0f;
    // Switching the glow off skips no pass: intensity 0 makes the composite reproduce the source
    // alone.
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

// Builds everything in locals and replaces the members only once all of it exists, so textures and
// framebuffers never come from different sets. A zero side is raised to 1 because a texture needs
// at least one texel.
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
    // Forgetting the last drawing makes the next encode draw the whole output.
    drawn_.reset();
    last_drawn_.reset();
    silhouette_ = std::move(*s), blur_a_ = std::move(*a), blur_b_ = std::move(*bb);
    fb_a_ = std::move(*fa), fb_b_ = std::move(*fb);
    return {};
}

Status LiquidTextBloom::resize(std::uint32_t width, std::uint32_t height) {
    if (width == width_ && height == height_) return {};
    width_ = width, height_ = height;
    return make_textures();
}

Status LiquidTextBloom::encode(const gpu::Texture& source, const gpu::Framebuffer& output, const BloomParams& params,
                               std::optional<PixelBox> changed) {
    // Sampling a texture while drawing into it is undefined in OpenGL.
    if (source.id() == blur_a_.id() || source.id() == blur_b_.id()) {
        return fail("bloom source must not be one of its own blur textures");
    }
    const auto plan = plan_bloom(width_, height_, params);
    // Drawn again only where the change reaches when the output holds the last encode's result.
    const bool partial = changed && drawn_ && drawn_->output == output.generation() && drawn_->source_width == source.width() &&
                         drawn_->source_height == source.height() && source.width() == width_ && source.height() == height_ &&
                         same_params(drawn_->params, params) && passes_are_pointwise(output, width_, height_);
    // Cleared before any drawing and set again only on success, so a GL error makes the next
    // encode draw whole.
    drawn_.reset();
    last_drawn_.reset();
    // Each pass over a box reads the pass before it within its reach: the boxes, from the last
    // pass back to the first, grow by that reach, so every pixel drawn reads freshly drawn inputs
    // and the source, never what an earlier frame left in the blur textures.
    std::optional<PixelBox> out_box, glow_box;
    std::vector<PixelBox> h_boxes;
    if (partial) {
        out_box = bloom_reach(*changed, width_, height_, params);
        // The change touches no output pixel, so the previous result still stands and is recorded
        // as current without a draw.
        if (out_box->empty()) {
            drawn_ = Drawn{output.generation(), source.width(), source.height(), params};
            last_drawn_ = out_box;
            return {};
        }
        glow_box = grown(*out_box, 1, 1, width_, height_);
        const std::uint32_t hr = blur_reach(plan.h_radius);
        PixelBox b = grown(*glow_box, 0, blur_reach(plan.v_radius), width_, height_);
        // The last horizontal pass needs exactly b, and each earlier one is wider by hr: with
        // three passes the boxes are b + 2hr, b + hr and b.
        h_boxes.assign(static_cast<std::size_t>(plan.horizontal_passes), b);
        for (int i = plan.horizontal_passes - 2; i >= 0; --i)
            h_boxes[static_cast<std::size_t>(i)] = grown(h_boxes[static_cast<std::size_t>(i) + 1], hr, 0, width_, height_);
    }
    const auto h_box = [&](int i) -> std::optional<PixelBox> {
        if (!partial) return std::nullopt;
        return h_boxes[static_cast<std::size_t>(i)];
    };
    empty_vao_.bind();
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // A colour mask left by other code would drop channels from every pass.
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindSampler(0, sampler_.id());
    glBindSampler(1, sampler_.id());

    blur_.use();
    auto blur_pass = [&](const gpu::Texture& from, const gpu::Framebuffer& to, const float* step, float radius,
                         const std::optional<PixelBox>& box) {
        glProgramUniform2f(blur_.id(), 0, step[0], step[1]);
        glProgramUniform1f(blur_.id(), 1, radius);
        glBindTextureUnit(0, from.id());
        draw_pass(to, box);
    };
    blur_pass(source, fb_a_, plan.h_step, plan.h_radius, h_box(0));
    // Even i reads A and writes B, odd i the reverse, which is the alternation glow_in_blur_a
    // counts on.
    for (int i = 0; i < plan.horizontal_passes - 1; ++i) {
        if (i % 2 == 0)
            blur_pass(blur_a_, fb_b_, plan.h_step, plan.h_radius, h_box(i + 1));
        else
            blur_pass(blur_b_, fb_a_, plan.h_step, plan.h_radius, h_box(i + 1));
    }
    const gpu::Texture* glow = nullptr;
    if (plan.glow_in_blur_a) {
        blur_pass(blur_b_, fb_a_, plan.v_step, plan.v_radius, glow_box);
        glow = &blur_a_;
    } else {
        blur_pass(blur_a_, fb_b_, plan.v_step, plan.v_radius, glow_box);
        glow = &blur_b_;
    }

    composite_.use();
    glProgramUniform4f(composite_.id(), 0, plan.tint[0], plan.tint[1], plan.tint[2], plan.tint[3]);
    glProgramUniform1f(composite_.id(), 1, plan.intensity);
    glBindTextureUnit(0, source.id());
    glBindTextureUnit(1, glow->id());
    draw_pass(output, out_box);
    // The scissor test and the sampler bindings are context state and would affect whatever is
    // drawn next.
    glDisable(GL_SCISSOR_TEST);
    glBindSampler(0, 0);
    glBindSampler(1, 0);
    auto st = gpu::check_gl("liquid text bloom");
    if (!st) return st;
    drawn_ = Drawn{output.generation(), source.width(), source.height(), params};
    last_drawn_ = out_box;
    return st;
}

}  // namespace kelvo::text
