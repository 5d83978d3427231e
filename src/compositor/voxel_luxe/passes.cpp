#include "compositor/voxel_luxe/passes.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "compositor/gpu_effects/effect_blit.h"
#include "compositor/voxel_luxe/gl_state.h"
#include "compositor/voxel_luxe/shaders.h"
#include "gpu/binding.h"

namespace corvanta::compositor::voxel_luxe {

namespace {

constexpr std::array<float, 5> kShadow{0.0f, 0.35f, 0.52f, 1.0f, 1.34f};
constexpr std::array<float, 5> kReflection{0.0f, 0.18f, 0.32f, 1.0f, 1.42f};

float fraction(float f) { return std::isnan(f) ? 0.05f : std::clamp(f, 0.05f, 1.0f); }

}  // namespace

std::uint8_t blit_label_kind(const VoxelLuxeUnitLabel& label) {
    switch (label.kind) {
        case UnitLabelKind::Mph: return 1;
        case UnitLabelKind::Kmh: return 2;
        case UnitLabelKind::Kn: return 3;
        case UnitLabelKind::Ms: return 4;
        case UnitLabelKind::Mach: return 5;
        case UnitLabelKind::Bpm: return 6;
        case UnitLabelKind::Watt: return 7;
        default: return 0;
    }
}

BlitUniforms make_blit_uniforms(const BlitInputs& in) {
    using K = VoxelLuxeAssetPack::Kind;
    const bool dedicated = in.pack == K::ApexChronograph || in.pack == K::FlightCorridor ||
                           in.pack == K::AnimeInstrument || in.pack == K::ApexInstrument;
    const bool flight = in.pack == K::FlightCorridor || in.pack == K::AnimeInstrument;
    const auto& g = in.gains;
    const float opacity = std::isnan(in.opacity) ? 0.0f : std::clamp(in.opacity, 0.0f, 1.0f);
    return BlitUniforms{
        {in.rect_min.x, in.rect_min.y},
        {in.rect_max.x, in.rect_max.y},
        {opacity, gpu_effects::encode_srgb_flag(in.output_format), static_cast<float>(in.unit_label_kind),
         static_cast<float>(in.debug_mode)},
        {kShadow[static_cast<std::size_t>(in.readability)], kReflection[static_cast<std::size_t>(in.reflection)], 1.0f,
         in.scene_bound ? 1.0f : 0.0f},
        {fraction(in.height_fraction), fraction(in.width_fraction), dedicated ? 1.0f : 0.0f, flight ? 1.0f : 0.0f},
        {g[0], g[1], g[2], g[3]},
        {g[4], g[5], g[6], 1.0f},
        {g[7], g[8], g[9], g[10]},
    };
}

Result<FxaaPass> FxaaPass::create() {
    auto program = gpu::Program::graphics("kelvo::voxel_luxe::fxaa_shader", fxaa_vertex_source(), fxaa_fragment_source());
    if (!program) return tl::unexpected(program.error());
    auto sampler = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
    if (!sampler) return tl::unexpected(sampler.error());
    auto vao = gpu::VertexArray::create("kelvo::voxel_luxe::fxaa_pipeline");
    if (!vao) return tl::unexpected(vao.error());
    FxaaPass p;
    p.program_ = std::move(*program);
    p.sampler_ = std::move(*sampler);
    p.vao_ = std::move(*vao);
    return p;
}

void FxaaPass::encode(const gpu::Texture& input, const gpu::Framebuffer& output) const {
    GlStateScope keep;
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    output.bind();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const float clear[4] = {0, 0, 0, 0};
    glClearBufferfv(GL_COLOR, 0, clear);
    program_.use();
    glBindTextureUnit(0, input.id());
    glBindSampler(0, sampler_.id());
    vao_.bind();
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

Result<BlitPass> BlitPass::create() {
    const auto fragment = with_scene_surface_prelude(blit_fragment_body());
    auto program = gpu::Program::graphics("kelvo::voxel_luxe::blit_shader", blit_vertex_source(), fragment);
    if (!program) return tl::unexpected(program.error());
    auto sampler = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
    if (!sampler) return tl::unexpected(sampler.error());
    auto vao = gpu::VertexArray::create("kelvo::voxel_luxe::blit");
    if (!vao) return tl::unexpected(vao.error());
    BlitPass p;
    p.program_ = std::move(*program);
    p.sampler_ = std::move(*sampler);
    p.vao_ = std::move(*vao);
    return p;
}

void BlitPass::draw(const gpu::Buffer& uniforms, const gpu::Texture& source, const gpu::Texture& scene,
                    bool store_bgra) const {
    GlStateScope keep;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glProgramUniform1f(program_.id(), 0, store_bgra ? 1.0f : 0.0f);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, uniforms.id());
    glBindTextureUnit(1, source.id());
    glBindSampler(1, sampler_.id());
    glBindTextureUnit(3, scene.id());
    glBindSampler(3, sampler_.id());
    vao_.bind();
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

}  // namespace corvanta::compositor::voxel_luxe
