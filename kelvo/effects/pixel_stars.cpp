/*
 * Animates a starfield on the CPU and draws it as instanced quads. PixelStarsSim::advance moves
 * stars and comets in substeps, rebuilds its quad list and copies it into the effect's public
 * quads and instance_count. The effect's encode then uploads those quads, and draw uploads the
 * uniform and issues one instanced call. prepare must have succeeded before encode or draw, which
 * otherwise panic. Randomness comes from hashing the seed with spawn counters, so equal seeds,
 * settings and inputs replay the same motion.
 */
#include "kelvo/effects/pixel_stars.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <string>

#include "core/panic.h"
#include "kelvo/effects/pixel_fire_shader.h"
#include "kelvo/engine/globals.h"

namespace kelvo {

namespace {

// The block mirrors StarUniform and QuadInstance mirrors the C++ struct, so field order must
// change on both sides together. Colour parameter t above 0.85 blends towards white, reaching pure
// white at 1.0, the value used for comet heads. The output is premultiplied by the quantised
// alpha.
constexpr std::string_view k_stars = R"(
layout(std140, binding = 8) uniform StarUniformBlock {
    uvec4 counts;
    vec4 params;
    vec4 depth_p;
    vec4 palette_a;
    vec4 palette_b;
    vec4 palette_c;
    vec4 palette_d;
} stars;
layout(binding = 10) uniform sampler2D scene_depth;

#ifdef KELVO_VERTEX_STAGE
struct QuadInstance { vec4 rect; vec4 misc; };
layout(std430, binding = 9) readonly buffer StarQuads { QuadInstance quads[]; };
layout(location = 0) out vec2 v_look;
void main() {
    int i = gl_VertexID;
    vec2 corner = i == 0 ? vec2(0.0, 0.0) : i == 1 ? vec2(1.0, 0.0) : (i == 2 || i == 3) ? vec2(0.0, 1.0)
                : i == 4 ? vec2(1.0, 0.0) : vec2(1.0, 1.0);
    QuadInstance q = quads[gl_InstanceID];
    gl_Position = vec4(mix(q.rect.xy, q.rect.zw, corner), 0.0, 1.0);
    v_look = q.misc.xy;
}
#endif

#ifdef KELVO_FRAGMENT_STAGE
layout(location = 0) in vec2 v_look;
layout(location = 0) out vec4 out_color;
void main() {
    float visibility = depth_visibility(scene_depth, stars.depth_p.x, stars.depth_p.y);
    float fade = canvas_fade(stars.params.y, stars.params.z);
    float n = float(max(stars.counts.y, 1u));
    float v = clamp(fade * visibility, 0.0, 1.0);
    float alpha = floor(v * n + 0.5) / n;
    if (alpha <= 0.0001) { out_color = vec4(0.0); return; }
    float t = v_look.x;
    vec3 pal = max(stars.palette_a.rgb + stars.palette_b.rgb * cos(6.2831853 * (stars.palette_c.rgb * t + stars.palette_d.rgb)),
                   vec3(0.0));
    vec3 base = mix(pal, vec3(1.0), sstep(0.85, 1.0, t));
    vec3 colour = base * stars.params.x * v_look.y;
    out_color = vec4(colour * alpha, alpha);
}
#endif
)";

std::string_view stars_glsl() {
    static const std::string text = std::string(overlay_common_glsl()) + std::string(k_stars);
    return text;
}

// Multipliers that spread generation, slot and seed halves over 32 bits before mixing; unsigned
// wraparound is intended. Changing one changes the pattern a given seed produces.
constexpr std::uint32_t G = 0x9E3779B9u, S = 0xCB1AB31Fu, P = 0x8DA6B343u, C = 0xD8163841u;

struct LayerSpec {
    std::size_t count;
    float speed;
    float color_t;
};
// Slower layers use lower palette positions. With 13 stars of at most five quads and two comets of
// four, a frame needs at most 13 * 5 + 2 * 4 = 73 quads.
constexpr std::array<LayerSpec, 3> k_layers{{{4, 0.25f, 0.25f}, {5, 0.5f, 0.5f}, {4, 1.0f, 0.75f}}};

// Xor-shifts and odd multiplications are reversible, so different inputs never collide here. Zero
// maps to zero.
std::uint32_t mix32(std::uint32_t k) {
    k ^= k >> 15;
    k *= 0x2C1B3C6Du;
    k ^= k >> 12;
    k *= 0x297A2D39u;
    k ^= k >> 15;
    return k;
}
// Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and cannot
// round up to 1. For example 0x80000000 gives 0.5.
float unit(std::uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }

std::array<float, 4> pad(const std::array<float, 3>& v) { return {v[0], v[1], v[2], 0.0f}; }

}  // namespace

// Clamping quantize_steps to 1..16 keeps the shader's division by the step count valid. Palette
// vectors pass through unclamped; the shader cuts negative colours to zero.
StarUniform star_uniform(std::uint32_t capacity, const PixelStarsParams& p) {
    StarUniform u;
    u.counts = {capacity, std::clamp<std::uint32_t>(p.quantize_steps, 1, 16), 0, 0};
    u.params = {sanitize(p.brightness, 1.0f, 0.0f, 16.0f), sanitize(p.edge_fade_in, 0.1f, 0.0f, 0.5f),
                sanitize(p.edge_fade_out, 0.08f, 0.0f, 0.5f), 0.0f};
    u.depth_p = {sanitize(p.depth_cutoff, 0.999f, 0.0f, 1.0f), sanitize(p.depth_fade, 0.02f, 0.0001f, 1.0f), 0.0f, 0.0f};
    u.palette_a = pad(p.palette_a);
    u.palette_b = pad(p.palette_b);
    u.palette_c = pad(p.palette_c);
    u.palette_d = pad(p.palette_d);
    return u;
}

PixelStarsEffect::PixelStarsEffect(PixelStarsConfig config) : config_(std::move(config)) {
    // Clamp before sizing quads, since prepare sizes the GPU buffer from the same value and encode
    // uploads the whole vector into it.
    config_.capacity = std::clamp<std::uint32_t>(config_.capacity, 1, 1024);
    quads.assign(config_.capacity, QuadInstance{});
}

// Builds everything in locals and moves it into the members only after the last step succeeds, so
// a failed call leaves the earlier resources in place. A program failure is reported as an invalid
// binding, the others as a failed prepare.
EngineStatus PixelStarsEffect::prepare(const PrepareContext&) {
    auto fail_with = [](std::string m) { return engine_fail(EngineError::prepare_failed(std::move(m))); };
    auto uniform = gpu::Buffer::create(sizeof(StarUniform), {}, gpu::BufferUsage::Dynamic, "kelvo::PixelStarsEffect::uniform");
    if (!uniform) return fail_with(uniform.error().message);
    auto quad_buffer = gpu::Buffer::create(std::size_t{config_.capacity} * sizeof(QuadInstance), {}, gpu::BufferUsage::Dynamic,
                                           "kelvo::PixelStarsEffect::quads");
    if (!quad_buffer) return fail_with(quad_buffer.error().message);
    auto depth = make_fallback_depth(config_.targets.depth_format, "kelvo::PixelStarsEffect::fallback_depth");
    if (!depth) return fail_with(depth.error().message);
    auto program = overlay_program("kelvo::PixelStarsEffect::shader", stars_glsl());
    if (!program) return engine_fail(EngineError::invalid_binding(program.error().message));
    auto vao = gpu::VertexArray::create("kelvo::PixelStarsEffect::pipeline");
    if (!vao) return fail_with(vao.error().message);
    uniform_ = std::move(*uniform);
    quad_buffer_ = std::move(*quad_buffer);
    fallback_depth_ = std::move(*depth);
    program_ = std::move(*program);
    vao_ = std::move(*vao);
    target_fbo_.reset();
    return {};
}

void PixelStarsEffect::encode(const EncodeContext&) {
    if (!quad_buffer_) corvanta::panic("prepared");
    // Uploads the full vector, including old entries past instance_count; draw does not reach
    // those.
    quad_buffer_->update(0, {reinterpret_cast<const std::uint8_t*>(quads.data()), quads.size() * sizeof(QuadInstance)});
}

void PixelStarsEffect::draw(const DrawContext& ctx) {
    if (!uniform_ || !quad_buffer_ || !fallback_depth_ || !program_ || !vao_) corvanta::panic("prepared");
    const auto u = star_uniform(config_.capacity, params);
    uniform_->update(0, {reinterpret_cast<const std::uint8_t*>(&u), sizeof u});
    const gpu::Texture& depth = choose_depth(ctx.pool, config_.targets, *fallback_depth_);
    if (!begin_overlay_pass(ctx, config_.targets, target_fbo_, target_tex_)) return;
    // instance_count is public, so it is capped here to keep the shader's buffer index within the
    // allocated quads.
    const std::uint32_t count = std::min(instance_count, config_.capacity);
    if (count == 0) return;
    set_additive_blend();
    program_->use();
    ctx.globals.bind();
    glBindBufferBase(GL_UNIFORM_BUFFER, 8, uniform_->id());
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 9, quad_buffer_->id());
    glBindTextureUnit(10, depth.id());
    // Unbinds any sampler object from unit 10, so the depth texture's own sampling state applies.
    glBindSampler(10, 0);
    vao_->bind();
    // Six vertices form two triangles; the corners come from gl_VertexID, so no vertex attributes
    // are needed.
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
    ++draws_;
}

PixelStarsSim::PixelStarsSim(std::uint64_t seed) : seed_(seed) {
    for (std::size_t j = 0; j < 3; ++j) layers_[j].assign(k_layers[j].count, Star{});
    quad_list_.reserve(256);
    arm_timers();
}

// First launches fall due 0.6 to 1.2 s after start, with a separate hash constant for each comet
// so that they differ.
void PixelStarsSim::arm_timers() {
    const auto lo = static_cast<std::uint32_t>(seed_);
    comet_a_.timer = unit(mix32(lo * G + 0x6BCD2AA9u)) * 0.6f + 0.6f;
    comet_b_.timer = unit(mix32(lo * G + 0xF973DDECu)) * 0.6f + 0.6f;
}

void PixelStarsSim::reset() {
    level_ = 0.0f;
    has_last_time_ = false;
    last_time_ = 0.0;
    // Clearing the stars also zeroes their generations, so the spawn sequence starts over from the
    // same seed.
    for (auto& layer : layers_) std::fill(layer.begin(), layer.end(), Star{});
    comet_a_ = Comet{};
    comet_b_ = Comet{};
    // Must follow the two Comet resets, which leave the timers at zero and would let both launch
    // at once.
    arm_timers();
    quad_list_.clear();
}

bool PixelStarsSim::nothing_active() const {
    for (const auto& layer : layers_)
        for (const auto& s : layer)
            if (s.alive) return false;
    return !comet_a_.active && !comet_b_.active;
}

// Rounds to the nearest multiple of cell: with cell 0.085, 0.1 / 0.085 = 1.18 rounds to 1 and
// gives 0.085. cell must not be zero.
float PixelStarsSim::snap(float v) const { return std::round(v / cell) * cell; }

void PixelStarsSim::place(std::size_t j, std::size_t i) {
    auto& s = layers_[j][i];
    const auto lo = static_cast<std::uint32_t>(seed_), hi = static_cast<std::uint32_t>(seed_ >> 32);
    s.generation += 1;
    // The generation is raised first, so a respawn in the same slot gets a new hash. 64 * j + i
    // stays unique while a layer has at most 64 slots.
    const std::uint32_t h = mix32(s.generation * C + static_cast<std::uint32_t>(64 * j + i) * P + hi * S + lo * G);
    s.y = snap(unit(h) * (band_hi - band_lo) + band_lo);
    // Starts more than one cell left of the canvas, with up to 0.4 of extra spread so that stars
    // placed together do not enter as a column.
    s.x = -1.0f - cell - 0.4f * unit(h * G);
    s.age = 0.0f;
    s.alive = true;
}

void PixelStarsSim::launch(Comet& c, bool is_a) {
    const auto lo = static_cast<std::uint32_t>(seed_), hi = static_cast<std::uint32_t>(seed_ >> 32);
    c.generation += 1;
    const std::uint32_t h = mix32(c.generation * C + (hi ^ 0x7E7u) * S + lo * G + (is_a ? 0u : P));
    // Leaves two cells under band_hi for the head's height; fmax keeps the range from inverting
    // when the band is thinner than that.
    c.y0 = snap(unit(h) * (std::fmax(band_lo, band_hi - 2.0f * cell) - band_lo) + band_lo);
    const float r = unit(h * 0x85EBCA6Bu);
    // Splits the random value into equal thirds for falling, level and rising paths; 0.5 gives a
    // level one.
    c.slope = r < 1.0f / 3.0f ? -1.0f : (r < 2.0f / 3.0f ? 0.0f : 1.0f);
    c.x = c.x0 = -1.0f - 2.0f * cell;
    c.timer = 0.0f;
    c.active = true;
}

void PixelStarsSim::retire(Comet& c, bool is_a, float level) {
    const auto lo = static_cast<std::uint32_t>(seed_);
    c.active = false;
    // The wait shrinks as the level rises: 1.5 to 4 s at level 0, exactly 1.5 s at level 1.
    c.timer = unit(mix32(c.generation * C + lo * G + (is_a ? 0x09D11AD9u : 0x9777CE1Cu))) * 2.5f * (1.0f - level) + 1.5f;
}

void PixelStarsSim::advance(const FrameTime& time, float intensity, PixelStarsEffect& effect) {
    // Written as a negated comparison so that a NaN step is rejected too. An early return leaves
    // the effect's quads as they were.
    if (!(time.dt_seconds > 0.0f)) return;
    double elapsed = has_last_time_ ? time.time_seconds - last_time_ : static_cast<double>(time.dt_seconds);
    if (!(elapsed > 0.0)) return;
    has_last_time_ = true;
    // Stored before elapsed is capped, so time beyond 0.25 s is dropped rather than caught up in
    // later calls.
    last_time_ = time.time_seconds;
    elapsed = std::min(elapsed, 0.25);
    // Counts how many frame steps fit the elapsed time: 0.05 s at a 1/60 s step gives 3. Clamping
    // as a double keeps the integer cast in range when the step is tiny.
    const double nd = std::clamp(std::round(elapsed / static_cast<double>(time.dt_seconds)), 0.0, 4294967295.0);
    const auto n = static_cast<std::uint32_t>(nd);
    const std::uint32_t substeps = n == 0 ? 1 : std::min<std::uint32_t>(n, 16);
    const auto h = static_cast<float>(elapsed / substeps);
    // Exponential smoothing with a 0.7 s time constant, so the result hardly depends on step size.
    // A step of 1/60 s closes about 2.4% of the gap.
    const float k = 1.0f - std::exp(h / -0.7f);
    // NaN needs its own test because clamp would let it through and level_ would then stay NaN.
    const float target = std::isnan(intensity) ? 0.0f : std::clamp(intensity, 0.0f, 1.0f);

    for (std::uint32_t step = 0; step < substeps; ++step) {
        level_ = level_ + (target - level_) * k;
        const float L = std::clamp(level_, 0.0f, 1.0f);
        for (std::size_t j = 0; j < 3; ++j) {
            auto& layer = layers_[j];
            const float nj = static_cast<float>(k_layers[j].count);
            // At level 0.5 the layers want 2, 3 and 2 stars, since 2.5 rounds up. From 0.005
            // upwards each layer keeps at least one.
            const std::size_t want = L < 0.005f ? 0 : std::max<std::size_t>(1, static_cast<std::size_t>(std::round(nj * L)));
            std::size_t alive =
                static_cast<std::size_t>(std::count_if(layer.begin(), layer.end(), [](const Star& s) { return s.alive; }));
            for (std::size_t i = 0; i < layer.size() && alive < want; ++i)
                if (!layer[i].alive) {
                    place(j, i);
                    ++alive;
                }
            for (std::size_t i = 0; i < layer.size(); ++i) {
                auto& s = layer[i];
                if (!s.alive) continue;
                s.x = s.x + k_layers[j].speed * 1.3f * (level_ * level_ * 1.05f + 0.35f) * h;
                s.age = s.age + h;
                // Four cells past the edge puts even the two-cell trail out of view. Surplus stars
                // die only here, so a falling level never removes one in mid-canvas.
                if (s.x > 4.0f * cell + 1.0f) {
                    if (alive > want) {
                        s.alive = false;
                        --alive;
                    } else {
                        place(j, i);
                    }
                }
            }
        }
        const float travel = (level_ * level_ * 3.6f + 2.0f) * h;
        for (int c = 0; c < 2; ++c) {
            Comet& comet = c == 0 ? comet_a_ : comet_b_;
            if (comet.active) {
                comet.x = comet.x + travel;
                // The tail reaches 12 cells behind the head plus up to one lost to flooring, so 14
                // cells clear it before the comet retires.
                if (comet.x - 14.0f * cell > 1.0f + cell) retire(comet, c == 0, L);
            } else {
                comet.timer = comet.timer - h;
                // The timer keeps running below level 0.15, so an overdue comet launches as soon
                // as the level reaches it.
                if (level_ >= 0.15f && comet.timer <= 0.0f) launch(comet, c == 0);
            }
        }
    }
    rebuild_quads();

    // A small effect capacity cuts the list's end, where the comets are, before it cuts stars.
    const std::size_t count = std::min<std::size_t>(quad_list_.size(), effect.quads.size());
    for (std::size_t i = 0; i < count; ++i) {
        const auto& q = quad_list_[i];
        effect.quads[i] = {{q.min[0], q.min[1], q.max[0], q.max[1]}, {q.color_t, q.brightness, 0.0f, 0.0f}};
    }
    effect.instance_count = static_cast<std::uint32_t>(count);
}

void PixelStarsSim::rebuild_quads() {
    quad_list_.clear();
    auto add = [&](float x0, float y0, float x1, float y1, float t, float b) {
        quad_list_.push_back({{x0, y0}, {x1, y1}, t, b});
    };
    for (std::size_t j = 0; j < 3; ++j) {
        const float t = k_layers[j].color_t;
        for (const auto& s : layers_[j]) {
            if (!s.alive) continue;
            // The position stays continuous while the drawn edge is floored to the grid, which
            // makes stars move in whole-cell jumps.
            const float qx = std::floor(s.x / cell) * cell;
            const float y = s.y;
            if (s.age >= 0.15f) {
                add(qx, y, qx + cell, y + cell, t, 1.0f);
                if (j == 2) add(qx - 2.0f * cell, y, qx, y + cell, t - 0.25f, 1.0f);
            } else {
                // For its first 0.15 s a star is a brighter plus of five cells. They do not
                // overlap, as additive blending would brighten shared areas.
                add(qx, y, qx + cell, y + cell, t, 1.3f);
                add(qx + cell, y, qx + 2.0f * cell, y + cell, t, 1.3f);
                add(qx - cell, y, qx, y + cell, t, 1.3f);
                add(qx, y + cell, qx + cell, y + 2.0f * cell, t, 1.3f);
                add(qx, y - cell, qx + cell, y, t, 1.3f);
            }
        }
    }
    for (const Comet* c : {&comet_a_, &comet_b_}) {
        if (!c->active) continue;
        const float hx = std::floor(c->x / cell) * cell;
        // The path climbs or drops one cell per half unit travelled: with slope 1 and 1.2 units
        // covered, floor(2.4) = 2 cells up.
        const float row = c->y0 + c->slope * cell * std::floor(2.0f * (c->x - c->x0));
        // Head and three tail pieces adjoin without overlap, 14 cells in total, dimming from 1.4
        // to 0.168 towards the end.
        add(hx, row, hx + 2.0f * cell, row + 2.0f * cell, 1.0f, 1.4f);
        add(hx - 6.0f * cell, row, hx, row + 2.0f * cell, 0.7f, 0.84f);
        add(hx - 10.0f * cell, row, hx - 6.0f * cell, row + cell, 0.45f, 0.42f);
        add(hx - 12.0f * cell, row, hx - 10.0f * cell, row + cell, 0.25f, 0.168f);
    }
}

}  // namespace kelvo
