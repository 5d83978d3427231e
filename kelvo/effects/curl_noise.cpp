/*
 * Moves particles in a compute pass and draws them as instanced quads, with state that stays on
 * the GPU between frames. prepare creates the buffers, programs and bind groups, and must succeed
 * before encode or draw, which panic otherwise. encode uploads the parameters, reads one position
 * buffer, writes the other and flips a_is_current; draw then takes whichever is current. One
 * uniform buffer serves both passes, so draw sees the parameters of the last upload.
 */
#include "kelvo/effects/curl_noise.h"

#include <algorithm>
#include <cstring>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include "core/panic.h"
#include "kelvo/effects/curl_noise_shader.h"
#include "kelvo/engine/engine.h"
#include "kelvo/engine/globals.h"
#include "kelvo/engine/shader_assembly.h"

namespace kelvo {

namespace {

std::span<const std::uint8_t> bytes_of(const CurlParams& p) { return {reinterpret_cast<const std::uint8_t*>(&p), sizeof p}; }

// A shared buffer view of a buffer owned elsewhere (the particle set outlives its bind groups).
std::shared_ptr<const gpu::Buffer> borrowed(const gpu::Buffer& b) { return {std::shared_ptr<void>(), &b}; }

}  // namespace

// Before prepare the upper bound is 1, which keeps the clamp's limits in order. With 1000
// particles prepared, a requested 5000 yields 1000 and a requested 0 yields 1.
std::uint32_t CurlNoise::live_count() const {
    const std::uint32_t prepared = particles_ ? particles_->count : 1;
    return std::clamp<std::uint32_t>(curl_params.particle_count, 1, prepared);
}

void CurlNoise::write_uniform() const {
    if (!uniform_) return;
    // The clamped count goes into a copy, so curl_params keeps the count that was asked for and a
    // later prepare can still allocate it.
    CurlParams upload = curl_params;
    upload.particle_count = live_count();
    uniform_->update(0, bytes_of(upload));
}

EngineStatus CurlNoise::prepare(const PrepareContext& ctx) {
    auto fail_with = [](std::string m) { return engine_fail(EngineError::prepare_failed(std::move(m))); };
    // seed is the authority here and overwrites both words in the record: 0x100000002 gives
    // seed_lo 2 and seed_hi 1.
    curl_params.seed_lo = static_cast<std::uint32_t>(seed);
    curl_params.seed_hi = static_cast<std::uint32_t>(seed >> 32);
    if (curl_params.particle_count == 0) curl_params.particle_count = 1;
    if (curl_params.particle_count > k_max_particle_count)
        return fail_with(fmt::format("CurlParams: particle_count above {}", k_max_particle_count));

    auto particles = ParticleBuffers::create(curl_params.particle_count, spawn, seed);
    if (!particles) return fail_with(particles.error().message);
    particles_ = std::move(*particles);

    auto uniform = gpu::Buffer::create(sizeof(CurlParams), {}, gpu::BufferUsage::Dynamic, "kelvo::CurlNoise::params");
    if (!uniform) return fail_with(uniform.error().message);
    uniform_ = std::make_shared<gpu::Buffer>(std::move(*uniform));
    // Has to follow the assignment of particles_, since live_count clamps against the newly
    // prepared count; the buffer was created without data.
    write_uniform();

    const std::string_view features[] = {velocity_role_ ? std::string_view("velocity_role") : std::string_view("standalone")};
    const std::string_view compute_define[] = {"#define KELVO_COMPUTE_STAGE 1"};
    const std::string_view vertex_define[] = {"#define KELVO_VERTEX_STAGE 1"};
    // One source yields three stages: each define picks its branch, and the fragment stage is the
    // branch left when neither is set.
    auto compute =
        gpu::Program::compute("kelvo::CurlNoise::compute", compose_effect_shader(curl_noise_glsl(), features, compute_define));
    if (!compute) return engine_fail(EngineError::invalid_binding(compute.error().message));
    auto render =
        gpu::Program::graphics("kelvo::CurlNoise::render", compose_effect_shader(curl_noise_glsl(), features, vertex_define),
                               compose_effect_shader(curl_noise_glsl(), features));
    if (!render) return engine_fail(EngineError::invalid_binding(render.error().message));

    // Entries 0 to 4 of group 1 stand for GLSL bindings 8 to 12, so kinds and order must follow
    // the shader's blocks: parameters, positions in, positions out, velocity, aux.
    auto compute_layout = BindGroupLayoutBuilder("kelvo::CurlNoise::compute", 1)
                              .entry(0, StageCompute, BindingKind::UniformBuffer)
                              .entry(1, StageCompute, BindingKind::ReadOnlyStorageBuffer)
                              .entry(2, StageCompute, BindingKind::StorageBuffer)
                              .entry(3, StageCompute, BindingKind::StorageBuffer)
                              .entry(4, StageCompute, BindingKind::StorageBuffer)
                              .build();
    if (!compute_layout) return fail_with(compute_layout.error().message);
    auto group = [&](std::string label, const gpu::Buffer& in, const gpu::Buffer& out) {
        BindGroupBuilder b(std::move(label), *compute_layout);
        b.buffer(0, uniform_)
            .buffer(1, borrowed(in))
            .buffer(2, borrowed(out))
            .buffer(3, borrowed(particles_->velocity))
            .buffer(4, borrowed(particles_->aux));
        return b.build();
    };
    auto ab = group("kelvo::CurlNoise::compute_ab", particles_->pos_a, particles_->pos_b);
    auto ba = group("kelvo::CurlNoise::compute_ba", particles_->pos_b, particles_->pos_a);
    if (!ab || !ba) return fail_with(!ab ? ab.error().message : ba.error().message);

    if (velocity_role_) {
        auto layout = BindGroupLayoutBuilder("kelvo::roles::VelocityFieldLayout", 3)
                          .entry(0, StageVertex | StageFragment | StageCompute, BindingKind::Texture, 1)
                          .entry(1, StageVertex | StageFragment | StageCompute, BindingKind::Sampler)
                          .build();
        auto texture = gpu::Texture::create_2d(1, 1, gpu::TextureFormat::Rgba16F, "kelvo::CurlNoise::null_velocity");
        auto sampler = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
        if (!layout || !texture || !sampler) return fail_with("velocity field objects could not be created");
        // One RGBA16F texel is four 2-byte channels, hence 8 bytes. A zero field still takes part
        // in the shader's mix: fluid_blend 0.25 leaves 75% of the curl velocity, and 1 stops the
        // motion.
        const std::array<std::uint8_t, 8> zero{};
        if (auto s = texture->upload(zero); !s) return fail_with(s.error().message);
        BindGroupBuilder b("kelvo::roles::VelocityFieldLayout::bg", *layout);
        b.owned_texture(0, std::move(*texture)).sampler(1, std::make_shared<const gpu::Sampler>(std::move(*sampler)));
        auto bg = b.build();
        if (!bg) return fail_with(bg.error().message);
        null_velocity_ = std::move(*bg);
    }

    std::array<float, 12> quad = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f};
    auto quad_buffer = gpu::Buffer::create(sizeof quad, {reinterpret_cast<const std::uint8_t*>(quad.data()), sizeof quad},
                                           gpu::BufferUsage::Dynamic, "kelvo::CurlNoise::quad_vertex");
    if (!quad_buffer) return fail_with(quad_buffer.error().message);
    quad_ = std::make_shared<gpu::Buffer>(std::move(*quad_buffer));

    auto render_layout = BindGroupLayoutBuilder("kelvo::CurlNoise::render", 1)
                             .entry(0, StageVertex | StageFragment, BindingKind::UniformBuffer)
                             .build();
    if (!render_layout) return fail_with(render_layout.error().message);
    BindGroupBuilder rb("kelvo::CurlNoise::render", *render_layout);
    rb.buffer(0, uniform_);
    auto render_group = rb.build();
    if (!render_group) return fail_with(render_group.error().message);

    auto vao = gpu::VertexArray::create("kelvo::CurlNoise::render");
    if (!vao) return fail_with(vao.error().message);
    vao->attribute(0, 0, 2, 0);
    vao->attribute(1, 1, 4, 0);
    // Stride 8 is two floats per corner, advanced per vertex. Slot 1, the particle positions, is
    // attached in draw because the current buffer alternates.
    vao->buffer(0, *quad_, 8, false);

    compute_ab_ = std::move(*ab);
    compute_ba_ = std::move(*ba);
    render_group_ = std::move(*render_group);
    compute_ = std::move(*compute);
    render_ = std::move(*render);
    vao_ = std::move(*vao);
    output_format_ = ctx.color_format;
    return {};
}

void CurlNoise::encode(const EncodeContext& ctx) {
    if (!particles_ || !uniform_ || !compute_ || !compute_ab_ || !compute_ba_) corvanta::panic("prepared");
    // Uploading on every encode is what carries direct edits of the public curl_params, and those
    // made by set_params, to the GPU.
    write_uniform();
    compute_->use();
    ctx.globals.bind();
    (particles_->a_is_current ? compute_ab_ : compute_ba_)->bind();
    if (velocity_role_) (velocity_field ? velocity_field : null_velocity_)->bind();
    // 1000 particles need (1000 + 255) / 256 = 4 groups, or 1024 invocations; the shader's
    // particle_count test makes the last 24 return without writing.
    glDispatchCompute(workgroups(live_count()), 1, 1);
    // GL inserts no barrier of its own: the draw reads these writes as vertex attributes.
    gpu::memory_barrier(gpu::BarrierStorage | gpu::BarrierVertexAttrib | gpu::BarrierBufferUpdate);
    // Flipped only after the dispatch, so the buffer just written is the one draw reads and the
    // next encode takes as input.
    particles_->a_is_current = !particles_->a_is_current;
}

void CurlNoise::draw(const DrawContext& ctx) {
    if (!particles_ || !render_ || !render_group_ || !quad_ || !vao_) corvanta::panic("prepared");
    begin_render_pass(ctx);
    render_->use();
    const auto over = gpu::BlendState::straight_over();
    gpu::set_blend(0, &over);
    ctx.globals.bind();
    render_group_->bind();
    // 16 bytes is one vec4, advanced per instance: all six corners of a quad share one particle
    // position.
    vao_->buffer(1, particles_->current(), 16, true);
    vao_->bind();
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(live_count()));
}

// Restarts the particles from spawn and the new seed. The provider's velocity field is dropped, so
// a velocity-role effect samples the null field until velocity_field is set again. Before prepare
// only the stored values change.
void CurlNoise::reset(const ResetContext&, std::uint64_t new_seed) {
    seed = new_seed;
    curl_params.seed_lo = static_cast<std::uint32_t>(new_seed);
    curl_params.seed_hi = static_cast<std::uint32_t>(new_seed >> 32);
    velocity_field.reset();
    if (particles_) {
        particles_->initialise(spawn, seed);
        particles_->a_is_current = true;
    }
    write_uniform();
}

// Nothing changes unless the whole document reads and its count is within the limit. Running
// particles are not respawned; the new values reach the GPU at the next upload.
EngineStatus CurlNoise::set_params(const corvanta::json::Value& value) {
    auto read = read_curl_params(value);
    if (!read) return engine_fail(EngineError::prepare_failed("CurlParams: " + read.error().message));
    if (read->particle_count > k_max_particle_count)
        return engine_fail(EngineError::prepare_failed(fmt::format("CurlParams: particle_count above {}", k_max_particle_count)));
    curl_params = *read;
    // Keeps seed in step with the two words; otherwise the next prepare would write the old seed
    // back over them.
    seed = (static_cast<std::uint64_t>(read->seed_hi) << 32) | read->seed_lo;
    return {};
}

}  // namespace kelvo
