/*
 * Draws the particle system's instances as soft glowing quads in one instanced call. create()
 * builds the GPU objects, upload() copies the matrix and the current instances into them, and
 * draw() relies on the count upload() stored. Changes to the particle system therefore show only
 * after the next upload().
 */
#include "kelvo/liquid_text/particle_pass.h"

#include <epoxy/gl.h>

namespace kelvo::liquid_text {

using corvanta::Result;
namespace gpu = corvanta::gpu;

namespace {

// No buffer holds the quad: gl_VertexID picks one of six corners while the two attributes advance
// once per instance. The offset is added to x and y before the matrix, so quads stay parallel to
// the xy plane instead of turning with the view. A size of 2 spans x - 1 to x + 1.
constexpr const char* kVertex = R"(#version 450
layout(location = 0) in vec4 pos_size;
layout(location = 1) in vec4 color;
layout(std140, binding = 6) uniform ParticleGlobals { mat4 view_proj; };
out vec2 v_uv;
out vec4 v_color;
const vec2 kCorners[6] = vec2[6](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(0.5, 0.5),
                                 vec2(-0.5, -0.5), vec2(0.5, 0.5), vec2(-0.5, 0.5));
void main() {
    vec2 corner = kCorners[gl_VertexID % 6];
    vec2 offset = corner * pos_size.w;
    gl_Position = view_proj * vec4(pos_size.x + offset.x, pos_size.y + offset.y, pos_size.z, 1.0);
    v_uv = corner + 0.5;
    v_color = color;
}
)";

// d is 0 at the centre and 1 at the middle of an edge, so the corners, at about 1.41, fade to
// nothing and the quad looks round. Colour is multiplied by alpha here because the blend state
// adds it unscaled.
constexpr const char* kFragment = R"(#version 450
in vec2 v_uv;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
layout(location = 1) out vec2 o_velocity;
void main() {
    float d = 2.0 * length(v_uv - vec2(0.5));
    float a = (1.0 - smoothstep(0.3, 1.0, d)) * v_color.a;
    o_color = vec4(v_color.rgb * a, a);
    o_velocity = vec2(0.0);
}
)";

// Must equal the binding of ParticleGlobals in kVertex.
constexpr std::uint32_t kUniformBinding = 6;

}  // namespace

Result<TextParticles> TextParticles::create() {
    auto program = gpu::Program::graphics("kelvo::text_3d::particles::shader", kVertex, kFragment);
    if (!program) return tl::unexpected(program.error());
    // Sized for the system's full capacity, so upload() can rewrite it in place.
    auto instances = gpu::Buffer::create(kelvo::text::TextParticleSystem::kCapacity * sizeof(kelvo::text::ParticleInstance), {},
                                         gpu::BufferUsage::Dynamic, "kelvo::text_3d::particles::instances");
    if (!instances) return tl::unexpected(instances.error());
    auto uniforms = gpu::Buffer::create(64, {}, gpu::BufferUsage::Dynamic, "kelvo::text_3d::particles::uniforms");
    if (!uniforms) return tl::unexpected(uniforms.error());
    auto vao = gpu::VertexArray::create("kelvo::text_3d::particles::vao");
    if (!vao) return tl::unexpected(vao.error());
    TextParticles p;
    p.program_ = std::move(*program);
    p.instances_ = std::move(*instances);
    p.uniforms_ = std::move(*uniforms);
    p.vao_ = std::move(*vao);
    // The shader's two vec4 inputs sit at bytes 0 and 16 of ParticleInstance; a change to that
    // struct must be repeated here.
    p.vao_.attribute(0, 0, 4, 0);
    p.vao_.attribute(1, 0, 4, 16);
    p.vao_.buffer(0, p.instances_, sizeof(kelvo::text::ParticleInstance), true);
    return p;
}

void TextParticles::upload(const float view_proj[16]) {
    uniforms_.update(0, {reinterpret_cast<const std::uint8_t*>(view_proj), 64});
    const auto inst = system_.instances();
    // Stored even when zero, so draw() skips the frame instead of repeating old instances.
    count_ = static_cast<std::uint32_t>(inst.size());
    if (count_ > 0) instances_.update(0, {reinterpret_cast<const std::uint8_t*>(inst.data()), inst.size() * sizeof(inst[0])});
}

void TextParticles::draw() const {
    if (count_ == 0) return;
    // Source and destination are simply summed, so the result does not depend on particle order
    // and no sorting is needed.
    const gpu::BlendState additive{{gpu::BlendFactor::One, gpu::BlendFactor::One},
                                   {gpu::BlendFactor::One, gpu::BlendFactor::One}};
    gpu::set_blend(0, &additive);
    gpu::set_blend(1, nullptr);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    program_.use();
    gpu::bind_uniform_buffer(kUniformBinding, uniforms_);
    vao_.bind();
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count_));
    // The depth mask also governs glClear, so leaving it off would make a later depth clear do
    // nothing.
    glDepthMask(GL_TRUE);
}

}  // namespace kelvo::liquid_text
