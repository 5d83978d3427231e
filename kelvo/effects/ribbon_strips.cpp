/*
 * Draws trails from points that the host pushes in one at a time. Points land in a CPU-side ring
 * per strip; encode copies the rings and their head and count pairs to storage buffers, and draw
 * issues attribute-less vertices, which the shader turns into curve pieces by looking up those
 * buffers through gl_VertexID. prepare must have succeeded before encode and draw, which panic
 * otherwise, and a point shows only if it was pushed before the encode. The constructor clamps the
 * counts once, and array sizes, shader arithmetic and vertex count rest on them.
 */
#include "kelvo/effects/ribbon_strips.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <string>

#include "core/panic.h"
#include "kelvo/effects/pixel_fire_shader.h"
#include "kelvo/engine/globals.h"

namespace kelvo {

namespace {

// The vertex index is split into corner, subdivision, segment and strip; vertices of unfilled
// segments collapse to one point, so nothing is rasterised for them. Logical sample 0 is the
// oldest: with M = 50, count 50 and head 2 it sits in slot (2 + 1 + 50 - 50 + 0) % 50 = 3, and
// sample 49 in slot 2. Clamping the control points repeats the end samples at either end of a
// strip. The x offset is divided by the aspect ratio so that vertical and horizontal ribbons are
// equally thick in pixels. The under-layer is 1.6 times as wide.
constexpr std::string_view k_ribbons = R"(
layout(std140, binding = 8) uniform RibbonUniformBlock {
    uvec4 counts;
    vec4 shape;
    vec4 fade;
    vec4 flow;
    vec4 depth_p;
    vec4 palette_a;
    vec4 palette_b;
    vec4 palette_c;
    vec4 palette_d;
} rib;
// The layer flag: 1 for the dark under-layer. A uniform, since gl_InstanceID ignores a base instance.
layout(location = 0) uniform float u_pass;

#ifdef KELVO_VERTEX_STAGE
layout(std430, binding = 9) readonly buffer RibbonSamples { vec4 samples[]; };
layout(std430, binding = 10) readonly buffer RibbonMeta { uvec4 meta[]; };
layout(location = 0) out float v_across;
layout(location = 1) out float v_along;
layout(location = 2) out float v_age;
layout(location = 3) out float v_pass;

vec2 catmull(vec2 p0, vec2 p1, vec2 p2, vec2 p3, float t) {
    return 0.5 * (2.0 * p1 + (p2 - p0) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t * t
                  + (-p0 + 3.0 * p1 - 3.0 * p2 + p3) * t * t * t);
}
vec2 catmull_d(vec2 p0, vec2 p1, vec2 p2, vec2 p3, float t) {
    return 0.5 * ((p2 - p0) + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * 2.0 * t + (-p0 + 3.0 * p1 - 3.0 * p2 + p3) * 3.0 * t * t);
}

void main() {
    uint strips = rib.counts.x;
    uint M = rib.counts.y;
    uint T = rib.counts.z;
    uint idx = uint(gl_VertexID);
    uint corner = idx % 6u;
    uint sub = (idx / 6u) % T;
    uint seg = (idx / (6u * T)) % (M - 1u);
    uint strip = idx / (6u * T * (M - 1u));
    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
    v_across = 0.0;
    v_along = 0.0;
    v_age = 0.0;
    v_pass = u_pass;
    if (strip >= strips) return;
    uvec4 m = meta[strip];
    uint c = m.y;
    if (c < 2u || seg >= c - 1u) return;

    float t0 = float(sub) / float(T);
    float t1 = float(sub + 1u) / float(T);
    float t = (corner == 0u || corner == 1u || corner == 4u) ? t0 : t1;
    float side = (corner == 1u || corner == 4u || corner == 5u) ? 1.0 : -1.0;
    float v = side > 0.0 ? 1.0 : 0.0;

    vec4 s[4];
    for (int k = 0; k < 4; ++k) {
        int logical = clamp(int(seg) - 1 + k, 0, int(c) - 1);
        uint slot = (m.x + 1u + M - c + uint(logical)) % M;
        s[k] = samples[strip * M + slot];
    }
    vec2 pos = catmull(s[0].xy, s[1].xy, s[2].xy, s[3].xy, t);
    vec2 tangent = catmull_d(s[0].xy, s[1].xy, s[2].xy, s[3].xy, t);
    float len = length(tangent);
    tangent = len < 1e-6 ? vec2(1.0, 0.0) : tangent / len;
    vec2 normal = vec2(-tangent.y, tangent.x);

    float a = (float(seg) + t) / float(c - 1u);
    float peak = clamp(rib.shape.y, 0.01, 0.99);
    float sp = a < peak ? 0.5 * a / peak : 0.5 + 0.5 * (a - peak) / (1.0 - peak);
    float width = rib.shape.x * pow(max(sin(3.14159265 * sp), 0.0), max(rib.shape.z, 0.0001));
    float half_width = width * 0.5 * (1.0 + 0.6 * u_pass);
    float aspect = max(fx_globals.resolution.x, 1.0) / max(fx_globals.resolution.y, 1.0);
    vec2 offset = vec2(normal.x / aspect, normal.y) * half_width * side;

    gl_Position = vec4(pos + offset, 0.0, 1.0);
    v_across = v;
    v_along = a;
    v_age = max(fx_globals.time_seconds - mix(s[1].z, s[2].z, t), 0.0);
}
#endif

#ifdef KELVO_FRAGMENT_STAGE
layout(binding = 11) uniform sampler2D scene_depth;
layout(location = 0) in float v_across;
layout(location = 1) in float v_along;
layout(location = 2) in float v_age;
layout(location = 3) in float v_pass;
layout(location = 0) out vec4 out_color;
void main() {
    float aa = max(fwidth(v_across), 1e-4);
    float soft = max(rib.shape.w, 1.5 * aa);
    float edge = sstep(0.0, soft, v_across) * sstep(0.0, soft, 1.0 - v_across);
    float a = v_along;
    float tail = sin(1.5707963 * sstep(0.0, max(rib.fade.x, 1e-3), a));
    float head = sin(1.5707963 * sstep(0.0, max(rib.fade.y, 1e-3), 1.0 - a));
    float cycles = v_age * rib.flow.x * rib.flow.y;
    float band = mix(rib.flow.z, 1.0, 0.5 + 0.5 * sin(6.2831853 * cycles));
    float visibility = depth_visibility(scene_depth, rib.depth_p.x, rib.depth_p.y);
    float fade = canvas_fade(rib.depth_p.z, rib.depth_p.w);
    float alpha = edge * tail * head * fade * clamp(rib.fade.z, 0.0, 1.0) * visibility;
    if (alpha <= 0.0001) { out_color = vec4(0.0); return; }
    if (v_pass > 0.5) { out_color = vec4(0.0, 0.0, 0.0, alpha * clamp(rib.flow.w, 0.0, 1.0)); return; }
    vec3 colour = (rib.palette_a.rgb + rib.palette_b.rgb * cos(6.2831853 * (rib.palette_c.rgb * a + rib.palette_d.rgb)))
                  * rib.fade.w * band;
    out_color = vec4(colour * alpha, alpha);
}
#endif
)";

// The shared overlay text goes first because the ribbon source uses fx_globals, sstep,
// depth_visibility and canvas_fade without defining them. The static string keeps the returned
// view valid after the call.
std::string_view ribbons_glsl() {
    static const std::string text = std::string(overlay_common_glsl()) + std::string(k_ribbons);
    return text;
}

// The shader reads just the rgb of a palette vector; the fourth float fills the 16 bytes that
// std140 gives a vec4.
std::array<float, 4> pad(const std::array<float, 3>& v) { return {v[0], v[1], v[2], 0.0f}; }

template <typename T>
std::span<const std::uint8_t> bytes_of_vector(const std::vector<T>& v) {
    return {reinterpret_cast<const std::uint8_t*>(v.data()), v.size() * sizeof(T)};
}

}  // namespace

RibbonStrips::RibbonStrips(RibbonStripsConfig config) : config_(std::move(config)) {
    // Clamping comes before the assigns because the arrays are sized from the clamped counts. The
    // minimum of 4 samples also keeps M - 1, which the shader uses as a divisor, above zero.
    config_.streak_count = std::clamp<std::uint32_t>(config_.streak_count, 1, 256);
    config_.samples_per_streak = std::clamp<std::uint32_t>(config_.samples_per_streak, 4, 128);
    config_.tessellation = std::clamp<std::uint32_t>(config_.tessellation, 1, 8);
    heads_.assign(config_.streak_count, StripHead{});
    samples_.assign(std::size_t{config_.streak_count} * config_.samples_per_streak, std::array<float, 4>{});
    meta_.assign(config_.streak_count, std::array<std::uint32_t, 4>{});
}

// Covers the full ring capacity, however few samples are filled: the defaults give 6 * 4 * 49 * 64
// = 75264. The upper limits give 1560576, which fits the GLsizei that draw casts to.
std::uint32_t RibbonStrips::vertex_count() const {
    return 6 * config_.tessellation * (config_.samples_per_streak - 1) * config_.streak_count;
}

// x and y are clip-space positions, since the shader builds gl_Position from them. The time must
// run on the same clock as FrameTime::time_seconds, from which it is subtracted to get the
// sample's age. An index past the last strip is ignored.
void RibbonStrips::push_sample(std::uint32_t strip, float x, float y, float time_seconds) {
    if (strip >= config_.streak_count) return;
    auto& h = heads_[strip];
    const std::uint32_t m = config_.samples_per_streak;
    if (h.count == 0) {
        h.head = 0;
        h.count = 1;
    } else {
        // With 50 samples, a push at head 49 wraps to slot 0 and overwrites the oldest point,
        // while the count stays at 50.
        h.head = (h.head + 1) % m;
        h.count = std::min(h.count + 1, m);
    }
    samples_[std::size_t{strip} * m + h.head] = {x, y, time_seconds, 0.0f};
}

void RibbonStrips::clear_strip(std::uint32_t strip) {
    if (strip >= config_.streak_count) return;
    // The old points stay in samples_, but a count of 0 makes the shader skip the strip and the
    // next push start again at slot 0.
    heads_[strip] = {};
}

void RibbonStrips::clear_all() {
    std::fill(heads_.begin(), heads_.end(), StripHead{});
    std::fill(samples_.begin(), samples_.end(), std::array<float, 4>{});
    std::fill(meta_.begin(), meta_.end(), std::array<std::uint32_t, 4>{});
}

RibbonUniform RibbonStrips::uniform() const {
    const auto& p = ribbon_params;
    RibbonUniform u;
    u.counts = {config_.streak_count, config_.samples_per_streak, config_.tessellation, 0};
    // The width follows a sine with half its arc on each side of the peak: with the peak at 0.65,
    // a point 0.325 along the strip gets sin(pi / 4), about 0.71 of the full width at power 1.
    u.shape = {sanitize(p.width, 0.02f, 0.0f, 1.0f), sanitize(p.width_peak, 0.65f, 0.01f, 0.99f),
               sanitize(p.taper_power, 1.0f, 0.05f, 8.0f), sanitize(p.edge_softness, 0.25f, 0.0f, 0.5f)};
    u.fade = {sanitize(p.fade_tail, 0.35f, 0.001f, 1.0f), sanitize(p.fade_head, 0.15f, 0.001f, 1.0f),
              sanitize(p.opacity, 1.0f, 0.0f, 1.0f), sanitize(p.brightness, 1.0f, 0.0f, 16.0f)};
    // Scroll and frequency act as a product: 0.8 * 1.0 gives 0.8 brightness cycles per second of
    // sample age, so one cycle spans 1.25 seconds.
    u.flow = {sanitize(p.gradient_scroll, 0.8f, 0.0f, 16.0f), sanitize(p.gradient_freq, 1.0f, 0.0f, 32.0f),
              sanitize(p.gradient_floor, 0.55f, 0.0f, 1.0f), sanitize(p.shadow_strength, 0.3f, 0.0f, 1.0f)};
    u.depth_p = {sanitize(p.depth_cutoff, 0.999f, 0.0f, 1.0f), sanitize(p.depth_fade, 0.02f, 0.0001f, 1.0f),
                 sanitize(p.edge_fade_in, 0.16f, 0.0f, 0.5f), sanitize(p.edge_fade_out, 0.1f, 0.0f, 0.5f)};
    u.palette_a = pad(p.palette_a);
    u.palette_b = pad(p.palette_b);
    u.palette_c = pad(p.palette_c);
    u.palette_d = pad(p.palette_d);
    return u;
}

// Objects are created into locals and moved into the members once every creation has succeeded, so
// a failed prepare leaves the earlier ones in place.
EngineStatus RibbonStrips::prepare(const PrepareContext&) {
    auto fail_with = [](std::string m) { return engine_fail(EngineError::prepare_failed(std::move(m))); };
    auto uniform = gpu::Buffer::create(sizeof(RibbonUniform), {}, gpu::BufferUsage::Dynamic, "kelvo::RibbonStrips::uniform");
    if (!uniform) return fail_with(uniform.error().message);
    auto samples = gpu::Buffer::create(samples_.size() * 16, {}, gpu::BufferUsage::Dynamic, "kelvo::RibbonStrips::samples");
    if (!samples) return fail_with(samples.error().message);
    auto meta = gpu::Buffer::create(meta_.size() * 16, {}, gpu::BufferUsage::Dynamic, "kelvo::RibbonStrips::meta");
    if (!meta) return fail_with(meta.error().message);
    auto depth = make_fallback_depth(config_.targets.depth_format, "kelvo::RibbonStrips::fallback_depth");
    if (!depth) return fail_with(depth.error().message);
    auto program = overlay_program("kelvo::RibbonStrips::shader", ribbons_glsl());
    if (!program) return engine_fail(EngineError::invalid_binding(program.error().message));
    auto vao = gpu::VertexArray::create("kelvo::RibbonStrips::pipeline");
    if (!vao) return fail_with(vao.error().message);
    uniform_ = std::move(*uniform);
    sample_buffer_ = std::move(*samples);
    meta_buffer_ = std::move(*meta);
    fallback_depth_ = std::move(*depth);
    program_ = std::move(*program);
    vao_ = std::move(*vao);
    target_fbo_.reset();
    return {};
}

void RibbonStrips::encode(const EncodeContext&) {
    if (!sample_buffer_ || !meta_buffer_) corvanta::panic("prepared");
    // Head goes to x and count to y, where the shader looks for them. The rings are uploaded
    // whole, so no record of changed strips is needed.
    for (std::size_t i = 0; i < heads_.size(); ++i) meta_[i] = {heads_[i].head, heads_[i].count, 0, 0};
    sample_buffer_->update(0, bytes_of_vector(samples_));
    meta_buffer_->update(0, bytes_of_vector(meta_));
}

void RibbonStrips::draw(const DrawContext& ctx) {
    if (!uniform_ || !sample_buffer_ || !meta_buffer_ || !fallback_depth_ || !program_ || !vao_) corvanta::panic("prepared");
    // Zeroed before the early return below, so a pass that does not begin reports 0 calls.
    last_draw_calls_ = 0;
    const auto u = uniform();
    uniform_->update(0, {reinterpret_cast<const std::uint8_t*>(&u), sizeof u});
    const gpu::Texture& depth = choose_depth(ctx.pool, config_.targets, *fallback_depth_);
    if (!begin_overlay_pass(ctx, config_.targets, target_fbo_, target_tex_)) return;
    program_->use();
    ctx.globals.bind();
    glBindBufferBase(GL_UNIFORM_BUFFER, 8, uniform_->id());
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 9, sample_buffer_->id());
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 10, meta_buffer_->id());
    glBindTextureUnit(11, depth.id());
    // A sampler object left on the unit would override the texture's own sampling state.
    glBindSampler(11, 0);
    vao_->bind();
    const auto vertices = static_cast<GLsizei>(vertex_count());
    // At strength 0 the dark layer would output zero alpha, so its draw is skipped. It has to
    // precede the additive layer, or it would darken the glow as well as the background.
    if (u.flow[3] > 0.0f) {
        set_premultiplied_over_blend();
        glProgramUniform1f(program_->id(), 0, 1.0f);
        glDrawArrays(GL_TRIANGLES, 0, vertices);
        ++last_draw_calls_;
    }
    set_additive_blend();
    glProgramUniform1f(program_->id(), 0, 0.0f);
    glDrawArrays(GL_TRIANGLES, 0, vertices);
    ++last_draw_calls_;
}

}  // namespace kelvo
