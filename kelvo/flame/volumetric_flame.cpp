/*
 * Turns the flame's tuning into one uniform block and draws the flame with it in two full-screen
 * passes: a march into a half-size target, then an upsample onto the overlay target. The GPU
 * objects are built once by prepare, which has to succeed before draw runs with a volume set;
 * without a volume, draw does nothing. Both passes share the uniform buffer, the scene depth and
 * the sampler of the volume.
 */
#include "kelvo/flame/volumetric_flame.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>

#include "core/panic.h"
#include "kelvo/engine/globals.h"
#include "kelvo/engine/resource_pool.h"
#include "kelvo/engine/shader_assembly.h"
#include "kelvo/flame/volumetric_flame_shader.h"

namespace kelvo::flame {

namespace {

float tune(float v, float fallback, float lo, float hi) { return sanitize(v, fallback, lo, hi); }

// The fourth value only fills the vec4 that the block's layout asks for; the shader reads the rgb
// part.
std::array<float, 4> rgb(const std::array<float, 3>& v, const std::array<float, 3>& fallback, float lo, float hi) {
    return {tune(v[0], fallback[0], lo, hi), tune(v[1], fallback[1], lo, hi), tune(v[2], fallback[2], lo, hi), 0.0f};
}

// Both programs come from the same GLSL text. The pass define picks which fragment main is
// compiled, so it has to match a name the shader tests with #ifdef.
corvanta::Result<gpu::Program> flame_program(std::string_view name, std::string_view pass) {
    const std::string_view vs[] = {"#define KELVO_VERTEX_STAGE 1"};
    // A named local, because fs holds only a view of it and the text must live until the shader is
    // composed.
    const std::string define = "#define " + std::string(pass) + " 1";
    const std::string_view fs[] = {"#define KELVO_FRAGMENT_STAGE 1", define};
    return gpu::Program::graphics(name, compose_effect_shader(volumetric_flame_glsl(), {}, vs),
                                  compose_effect_shader(volumetric_flame_glsl(), {}, fs));
}

}  // namespace

std::array<std::uint32_t, 2> half_resolution(std::uint32_t width, std::uint32_t height) {
    // An odd size rounds up, so 1081 gives 541, and 0 and 1 both give 1. The outer max also
    // catches the largest 32-bit value, whose + 1 wraps to 0.
    auto half = [](std::uint32_t n) { return std::max<std::uint32_t>(1, (std::max<std::uint32_t>(n, 1) + 1) / 2); };
    return {half(width), half(height)};
}

// half_ is computed from targets_, not from the moved-from parameter. This relies on targets_
// being declared before half_ in the class, since members are initialised in that order.
VolumetricFlameEffect::VolumetricFlameEffect(FlameTargets targets)
    : targets_(std::move(targets)), half_(half_resolution(targets_.width, targets_.height)) {}

// Depends only on the public fields and the time, so it can be called before prepare. The place of
// each value within its vec4 is a contract with the shader, which reads it by component.
VolumetricFlameUniform VolumetricFlameEffect::uniform(float time_seconds) const {
    // A default-built tuning supplies the fallbacks, so the defaults are kept in the struct alone.
    const FlameTuning d{};
    const auto& t = tuning;
    VolumetricFlameUniform u;
    u.inverse_view_projection = inverse_view_projection;
    // A NaN would pass through std::clamp unchanged. Any non-finite intensity becomes 0 rather
    // than the default 1, which puts the flame out: the shader returns early at 0.001 and below.
    const float intensity = std::isfinite(t.intensity) ? std::clamp(t.intensity, 0.0f, 1.0f) : 0.0f;
    u.bounds_min_intensity = {bounds_min[0], bounds_min[1], bounds_min[2], intensity};
    u.bounds_max_opacity = {bounds_max[0], bounds_max[1], bounds_max[2], tune(t.opacity, d.opacity, 0.0f, 1.0f)};
    // The upper bound equals the fixed loop limit in the shader. A step count of 0 becomes 8.
    const float steps = static_cast<float>(std::clamp<std::uint32_t>(t.step_count, 8, 128));
    u.params = {tune(t.density_scale, d.density_scale, 0.0f, 64.0f), tune(t.surface_softness, d.surface_softness, 0.0001f, 0.5f),
                steps, time_seconds};
    // The last value splits the box: the shader takes the lowest 1 / (1 + headroom) as digits,
    // about 28 percent at 2.6. It therefore has to describe the same split as the volume in use.
    u.perf_params = {0.5f, tune(t.jitter_strength, d.jitter_strength, 0.0f, 1.0f),
                     tune(t.depth_falloff, d.depth_falloff, 0.0f, 512.0f), tune(t.plume_headroom, d.plume_headroom, 0.0f, 4.0f)};
    u.volume_params = {tune(t.emission_gain, d.emission_gain, 0.0f, 16.0f), tune(t.band_thickness, d.band_thickness, 0.02f, 0.7f),
                       tune(t.rise_speed, d.rise_speed, 0.0f, 8.0f), tune(t.absorption, d.absorption, 0.05f, 8.0f)};
    u.noise_params = {tune(t.noise_frequency, d.noise_frequency, 0.25f, 16.0f),
                      tune(t.warp_strength, d.warp_strength, 0.0f, 4.0f), tune(t.erosion, d.erosion, 0.0f, 1.0f),
                      tune(t.dissolve, d.dissolve, 0.0f, 1.0f)};
    // The shader divides the time by the loop period, the third value, so its range stays well
    // above zero.
    u.plume_params = {tune(t.taper_exponent, d.taper_exponent, 0.5f, 8.0f), tune(t.tip_radius, d.tip_radius, 0.03f, 0.6f),
                      tune(t.loop_period, d.loop_period, 0.25f, 12.0f),
                      tune(t.filament_sharpness, d.filament_sharpness, 1.0f, 6.0f)};
    u.density_params = {
        tune(t.density_falloff, d.density_falloff, 0.5f, 5.0f), tune(t.base_density_boost, d.base_density_boost, 0.5f, 4.0f),
        tune(t.tip_density_floor, d.tip_density_floor, 0.0f, 0.35f), tune(t.blue_absorption, d.blue_absorption, 0.0f, 0.75f)};
    u.polish_params = {tune(t.spark_density, d.spark_density, 0.0f, 1.0f), tune(t.spark_intensity, d.spark_intensity, 0.0f, 4.0f),
                       tune(t.lick_flicker, d.lick_flicker, 0.0f, 1.0f), tune(t.pool_relief, d.pool_relief, 0.0f, 1.0f)};
    u.palette_a = rgb(t.palette_a, d.palette_a, 0.0f, 8.0f);
    u.palette_b = rgb(t.palette_b, d.palette_b, -8.0f, 8.0f);
    u.palette_c = rgb(t.palette_c, d.palette_c, -8.0f, 8.0f);
    u.palette_d = rgb(t.palette_d, d.palette_d, -8.0f, 8.0f);
    return u;
}

// Everything is built into locals first and moved into the members only after the last step has
// succeeded. A failure thus leaves the effect unbuilt and a later call tries again. raymarch_ is
// the mark of a finished build, so further calls return at once.
EngineStatus VolumetricFlameEffect::prepare(const PrepareContext&) {
    if (raymarch_) return {};
    auto fail_with = [](std::string m) { return engine_fail(EngineError::prepare_failed(std::move(m))); };
    auto half =
        gpu::Texture::create_2d(half_[0], half_[1], gpu::TextureFormat::Rgba16F, "kelvo::VolumetricFlameEffect::half_res_target");
    if (!half) return fail_with(half.error().message);
    auto half_fbo = gpu::Framebuffer::create(*half, "kelvo::VolumetricFlameEffect::half_res_target");
    if (!half_fbo) return fail_with(half_fbo.error().message);
    auto uniform = gpu::Buffer::create(sizeof(VolumetricFlameUniform), {}, gpu::BufferUsage::Dynamic,
                                       "kelvo::VolumetricFlameEffect::uniform");
    if (!uniform) return fail_with(uniform.error().message);
    auto depth = make_fallback_depth(targets_.depth_format, "kelvo::VolumetricFlameEffect::fallback_depth");
    if (!depth) return fail_with(depth.error().message);
    auto raymarch = flame_program("kelvo::VolumetricFlameEffect::shader", "FLAME_RAYMARCH");
    if (!raymarch) return engine_fail(EngineError::invalid_binding(raymarch.error().message));
    auto upsample = flame_program("kelvo::VolumetricFlameEffect::shader", "FLAME_UPSAMPLE");
    if (!upsample) return engine_fail(EngineError::invalid_binding(upsample.error().message));
    // It carries no attributes, as the vertices are made from gl_VertexID, but a core profile
    // context needs a bound vertex array to draw.
    auto vao = gpu::VertexArray::create("kelvo::VolumetricFlameEffect::pipeline");
    if (!vao) return fail_with(vao.error().message);
    half_target_ = std::move(*half);
    half_fbo_ = std::move(*half_fbo);
    uniform_ = std::move(*uniform);
    fallback_depth_ = std::move(*depth);
    raymarch_ = std::move(*raymarch);
    upsample_ = std::move(*upsample);
    vao_ = std::move(*vao);
    ++builds_;
    return {};
}

void VolumetricFlameEffect::draw(const DrawContext& ctx) {
    // Tested before the check of the GPU objects, so an effect without a volume may be drawn even
    // when unprepared.
    if (!volume_) return;
    if (!uniform_ || !half_target_ || !half_fbo_ || !raymarch_ || !upsample_ || !vao_ || !fallback_depth_)
        corvanta::panic("prepared");
    const auto u = uniform(static_cast<float>(ctx.time.time_seconds));
    uniform_->update(0, {reinterpret_cast<const std::uint8_t*>(&u), sizeof u});
    // Chosen once for both passes: the march ends its rays at this depth and the upsample compares
    // neighbours by it, so the two must see the same surface.
    const gpu::Texture& depth = choose_depth(ctx.pool, targets_, *fallback_depth_);

    // Ray march at half resolution.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, half_fbo_->id());
    // The shader relies on both settings: it unprojects depths 0 and 1 as the near and far planes,
    // and flips uv.y because texture rows run from the top down.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, static_cast<GLsizei>(half_[0]), static_cast<GLsizei>(half_[1]));
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const float clear[4] = {0, 0, 0, 0};
    // A framebuffer clear obeys the scissor test and the colour mask, so it comes after both have
    // been reset.
    glClearNamedFramebufferfv(half_fbo_->id(), GL_COLOR, 0, clear);
    // The march composites along the ray itself, so its result replaces the cleared pixel instead
    // of blending with it.
    glDisablei(GL_BLEND, 0);
    raymarch_->use();
    ctx.globals.bind();
    glBindBufferBase(GL_UNIFORM_BUFFER, 8, uniform_->id());
    glBindTextureUnit(9, depth.id());
    // Sampler 0 removes whatever sampler was left on the unit. The shader fetches depth by whole
    // texels, so no filtering is needed.
    glBindSampler(9, 0);
    glBindTextureUnit(10, volume_->texture.id());
    glBindSampler(10, volume_->sampler.id());
    vao_->bind();
    // One triangle with uv corners (0, 0), (2, 0) and (0, 2) covers the whole viewport without a
    // diagonal seam.
    glDrawArrays(GL_TRIANGLES, 0, 3);

    // Depth-aware upsample, added onto the target.
    if (!begin_overlay_pass(ctx, targets_, target_fbo_, target_tex_)) return;
    // Has to follow the march, which turned blending off for draw buffer 0.
    set_additive_blend();
    upsample_->use();
    ctx.globals.bind();
    glBindBufferBase(GL_UNIFORM_BUFFER, 8, uniform_->id());
    glBindTextureUnit(9, depth.id());
    glBindSampler(9, 0);
    glBindTextureUnit(12, half_target_->id());
    // The volume's sampler serves here too: it is linear and clamped, so taps at the border do not
    // wrap to the other side.
    glBindSampler(12, volume_->sampler.id());
    vao_->bind();
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++draws_;
}

}  // namespace kelvo::flame
