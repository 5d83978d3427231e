#include "compositor/voxel_luxe/passes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <epoxy/gl.h>
#include <string>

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
    const bool dedicated = in.pack == K::ApexChronograph || in.pack == K::FlightCorridor || in.pack == K::AnimeInstrument ||
                           in.pack == K::ApexInstrument;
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
        {std::isnan(in.top_room) ? 0.0f : std::clamp(in.top_room, 0.0f, 0.9f), 0.0f, 0.0f, 0.0f},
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

void FxaaPass::encode(const gpu::Texture& input, const gpu::Framebuffer& output, std::optional<kelvo::text::PixelBox> box) const {
    GlStateScope keep;
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    output.bind();
    if (box) {
        if (box->empty()) return;
        corvanta::gpu::scissor_to(*box);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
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

namespace {

// The blit's sources with the stage chosen: 0 all layers in one pass, 1 the picture-independent
// layers into the cache, 2 the cache over the picture, 3 a dedicated pack's image as it is.
std::string staged(std::string_view source, int stage) {
    const auto nl = source.find('\n');
    std::string out(source.substr(0, nl + 1));
    out += "#define BLIT_STAGE " + std::to_string(stage) + "\n";
    out += source.substr(nl + 1);
    return out;
}

Result<gpu::Program> blit_program(std::string_view name, int stage) {
    const auto fragment = with_scene_surface_prelude(blit_fragment_body());
    return gpu::Program::graphics(name, staged(blit_vertex_source(), stage), staged(fragment, stage));
}

// The uniforms the cached layers depend on: not the rectangle's place, the opacity, the output
// encoding or whether a picture is bound.
BlitUniforms layer_key(BlitUniforms u) {
    u.rect_min[0] = u.rect_min[1] = u.rect_max[0] = u.rect_max[1] = 0.0f;
    u.compositing[0] = u.compositing[1] = 0.0f;
    u.controls[3] = 0.0f;
    return u;
}

bool same_bytes(const BlitUniforms& a, const BlitUniforms& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

Result<BlitPass> BlitPass::create() {
    auto program = blit_program("kelvo::voxel_luxe::blit_shader", 0);
    if (!program) return tl::unexpected(program.error());
    auto layers = blit_program("kelvo::voxel_luxe::blit_layers_shader", 1);
    if (!layers) return tl::unexpected(layers.error());
    auto composite = blit_program("kelvo::voxel_luxe::blit_composite_shader", 2);
    if (!composite) return tl::unexpected(composite.error());
    auto dedicated = blit_program("kelvo::voxel_luxe::blit_dedicated_shader", 3);
    if (!dedicated) return tl::unexpected(dedicated.error());
    auto sharp = blit_program("kelvo::voxel_luxe::blit_sharp_shader", 4);
    if (!sharp) return tl::unexpected(sharp.error());
    auto sampler = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
    if (!sampler) return tl::unexpected(sampler.error());
    auto vao = gpu::VertexArray::create("kelvo::voxel_luxe::blit");
    if (!vao) return tl::unexpected(vao.error());
    BlitPass p;
    p.program_ = std::move(*program);
    p.layers_program_ = std::move(*layers);
    p.composite_program_ = std::move(*composite);
    p.dedicated_program_ = std::move(*dedicated);
    p.sharp_program_ = std::move(*sharp);
    p.sampler_ = std::move(*sampler);
    p.vao_ = std::move(*vao);
    return p;
}

void BlitPass::bind_common(const gpu::Program& program, const gpu::Buffer& uniforms, const gpu::Texture& source,
                           const gpu::Texture& scene, bool store_bgra) const {
    // The caller's scissor stays: the window clips each primitive to its widget and to the area
    // being repainted, and a readout drawn past them lands on whatever lies above the preview.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    program.use();
    glProgramUniform1f(program.id(), 0, store_bgra ? 1.0f : 0.0f);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, uniforms.id());
    glBindTextureUnit(1, source.id());
    glBindSampler(1, sampler_.id());
    glBindTextureUnit(3, scene.id());
    glBindSampler(3, sampler_.id());
    vao_.bind();
}

void BlitPass::draw(const gpu::Buffer& uniforms, const gpu::Texture& source, const gpu::Texture& scene, bool store_bgra) const {
    GlStateScope keep;
    bind_common(program_, uniforms, source, scene, store_bgra);
    glEnable(GL_BLEND);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void BlitPass::draw_cached(const gpu::Buffer& uniforms, const BlitUniforms& values, const gpu::Texture& source,
                           std::uint64_t source_version, const gpu::Texture& scene, bool store_bgra, BlitCache& cache) const {
    const bool dedicated = values.uv_mapping[2] > 0.5f;
    const bool debug = values.compositing[3] >= 0.5f;
    if (debug) {
        draw(uniforms, source, scene, store_bgra);
        return;
    }
    GlStateScope keep;
    if (dedicated) {
        bind_common(dedicated_program_, uniforms, source, scene, store_bgra);
        glEnable(GL_BLEND);
        glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        return;
    }
    // The rectangle's size in the target's pixels, from the caller's viewport.
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    auto side = [](float ndc, GLint pixels) {
        const float v = std::round(std::fabs(ndc) * 0.5f * static_cast<float>(std::max(pixels, 1)));
        return static_cast<std::uint32_t>(std::clamp(std::isfinite(v) ? v : 1.0f, 1.0f, 4096.0f));
    };
    const std::uint32_t w = side(values.rect_max[0] - values.rect_min[0], viewport[2]);
    const std::uint32_t h = side(values.rect_max[1] - values.rect_min[1], viewport[3]);
    const auto key = layer_key(values);
    if (!cache.framebuffer || cache.width != w || cache.height != h) {
        cache = BlitCache{};
        const std::uint32_t hw = std::max((w + 1) / 2, 1u), hh = std::max((h + 1) / 2, 1u);
        auto make = [&](std::uint32_t tw, std::uint32_t th, const char* label) {
            auto t = gpu::Texture::create_2d(tw, th, gpu::TextureFormat::Rgba16F, label);
            return t ? std::optional<gpu::Texture>(std::move(*t)) : std::nullopt;
        };
        cache.top = make(hw, hh, "kelvo::voxel_luxe::blit_layer_top");
        cache.reflection = make(hw, hh, "kelvo::voxel_luxe::blit_layer_reflection");
        cache.contact = make(hw, hh, "kelvo::voxel_luxe::blit_layer_contact");
        cache.sharp = make(w, h, "kelvo::voxel_luxe::blit_layer_sharp");
        std::optional<gpu::Framebuffer> soft, sharp;
        if (cache.top && cache.reflection && cache.contact && cache.sharp) {
            const gpu::Texture* targets[] = {&*cache.top, &*cache.reflection, &*cache.contact};
            auto fb = gpu::Framebuffer::create_targets(targets, nullptr, "kelvo::voxel_luxe::blit_layers");
            auto fs = gpu::Framebuffer::create(*cache.sharp, "kelvo::voxel_luxe::blit_layer_sharp");
            if (fb && fs) soft = std::move(*fb), sharp = std::move(*fs);
        }
        if (!soft || !sharp) {
            cache = BlitCache{};
            draw(uniforms, source, scene, store_bgra);
            return;
        }
        cache.framebuffer = std::move(*soft);
        cache.sharp_framebuffer = std::move(*sharp);
        cache.width = w;
        cache.height = h;
    }
    if (!cache.valid || cache.source != source.id() || cache.source_version != source_version ||
        !same_bytes(cache.uniforms, key)) {
        GlStateScope layers;
        cache.framebuffer->bind();
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        glDisable(GL_SCISSOR_TEST);  // the layers are the whole rectangle, whatever the window repaints
        glDisable(GL_BLEND);
        bind_common(layers_program_, uniforms, source, scene, false);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        cache.sharp_framebuffer->bind();
        bind_common(sharp_program_, uniforms, source, scene, false);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        cache.source = source.id();
        cache.source_version = source_version;
        cache.uniforms = key;
        cache.valid = true;
        ++cache.layer_draws;
    }
    bind_common(composite_program_, uniforms, source, scene, store_bgra);
    glBindTextureUnit(4, cache.top->id());
    glBindSampler(4, sampler_.id());
    glBindTextureUnit(5, cache.reflection->id());
    glBindSampler(5, sampler_.id());
    glBindTextureUnit(6, cache.contact->id());
    glBindSampler(6, sampler_.id());
    glBindTextureUnit(7, cache.sharp->id());
    glBindSampler(7, sampler_.id());
    glEnable(GL_BLEND);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    for (GLuint unit : {4u, 5u, 6u, 7u}) {
        glBindTextureUnit(unit, 0);
        glBindSampler(unit, 0);
    }
}

}  // namespace corvanta::compositor::voxel_luxe
