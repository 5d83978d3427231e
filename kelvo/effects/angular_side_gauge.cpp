#include "kelvo/effects/angular_side_gauge.h"

#include <cstring>

#include <epoxy/gl.h>

#include "core/panic.h"
#include "kelvo/effects/angular_side_gauge_shader.h"
#include "kelvo/engine/engine.h"
#include "kelvo/engine/globals.h"
#include "kelvo/engine/shader_assembly.h"

namespace kelvo {

namespace {
constexpr std::string_view k_prismatic = "angular-side-gauge-prismatic";
constexpr std::string_view k_custom_fill = "#define ANGULAR_CUSTOM_FILL_ENABLED 1";
constexpr std::string_view k_vertex = "#define KELVO_VERTEX_STAGE 1";
constexpr std::string_view k_ticks_cached = "#define ANGULAR_TICKS_CACHED 1";
constexpr std::string_view k_ticks_only = "#define ANGULAR_TICKS_ONLY 1";
constexpr std::array<std::string_view, 2> k_tick_labels = {"kelvo::AngularSideGauge::ticks_pipeline",
                                                           "kelvo::AngularSideGauge::prismatic_ticks_pipeline"};
constexpr std::array<std::string_view, 4> k_labels = {
    "kelvo::AngularSideGauge::pipeline", "kelvo::AngularSideGauge::custom_fill_pipeline",
    "kelvo::AngularSideGauge::prismatic_pipeline", "kelvo::AngularSideGauge::custom_fill_prismatic_pipeline"};
}  // namespace

EngineStatus AngularSideGauge::prepare(const PrepareContext&) {
    const bool ready = uniform_ && bind_group_ && vao_ &&
                       std::all_of(programs_.begin(), programs_.end(), [](const auto& p) { return p.has_value(); }) &&
                       std::all_of(ticks_programs_.begin(), ticks_programs_.end(), [](const auto& p) { return p.has_value(); });
    if (ready) return {};
    auto fail_with = [](const corvanta::Error& e) { return engine_fail(EngineError::prepare_failed(e.message)); };

    auto layout = BindGroupLayoutBuilder("kelvo::AngularSideGauge::layout", 1).entry(0, StageFragment, BindingKind::UniformBuffer).build();
    if (!layout) return fail_with(layout.error());
    auto uniform = gpu::Buffer::create(sizeof(AngularSideGaugeUniform), {}, gpu::BufferUsage::Dynamic,
                                       "kelvo::AngularSideGauge::uniform");
    if (!uniform) return fail_with(uniform.error());
    auto shared_uniform = std::make_shared<gpu::Buffer>(std::move(*uniform));
    auto group = BindGroupBuilder("kelvo::AngularSideGauge::bind_group", *layout).buffer(0, shared_uniform).build();
    if (!group) return fail_with(group.error());

    const std::string_view vertex_defines[] = {k_vertex};
    const auto vertex = compose_effect_shader(angular_side_gauge_glsl(), {}, vertex_defines);
    std::array<std::optional<gpu::Program>, 4> programs;
    for (std::size_t i = 0; i < 4; ++i) {
        const bool custom = i == 1 || i == 3;
        const bool prismatic = i >= 2;
        const std::string_view features[] = {k_prismatic};
        const std::string_view defines[] = {k_ticks_cached, k_custom_fill};
        const auto fragment = compose_effect_shader(angular_side_gauge_glsl(), std::span(features, prismatic ? 1 : 0),
                                                    std::span(defines, custom ? 2 : 1));
        auto program = gpu::Program::graphics(k_labels[i], vertex, fragment);
        if (!program) return engine_fail(EngineError::invalid_binding(program.error().message));
        programs[i] = std::move(*program);
    }
    std::array<std::optional<gpu::Program>, 2> ticks_programs;
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string_view features[] = {k_prismatic};
        const std::string_view defines[] = {k_ticks_only};
        const auto fragment = compose_effect_shader(angular_side_gauge_glsl(), std::span(features, i == 1 ? 1 : 0), defines);
        auto program = gpu::Program::graphics(k_tick_labels[i], vertex, fragment);
        if (!program) return engine_fail(EngineError::invalid_binding(program.error().message));
        ticks_programs[i] = std::move(*program);
    }
    auto vao = gpu::VertexArray::create("kelvo::AngularSideGauge::vertices");
    if (!vao) return fail_with(vao.error());

    layout_ = std::move(*layout);
    uniform_ = std::move(shared_uniform);
    bind_group_ = std::move(*group);
    programs_ = std::move(programs);
    ticks_programs_ = std::move(ticks_programs);
    vao_ = std::move(*vao);
    ticks_for_.reset();
    return {};
}

// Into a float target of the colour target's size, with the same viewport, so each pixel of the
// gauge reads its own.
bool AngularSideGauge::draw_ticks(const DrawContext& ctx, const TicksKey& key) {
    if (!ticks_ || ticks_->width() != ctx.target.width || ticks_->height() != ctx.target.height) {
        ticks_target_.reset();
        ticks_.reset();
        ticks_for_.reset();
        auto t = gpu::Texture::create_2d(ctx.target.width, ctx.target.height, gpu::TextureFormat::Rgba32F,
                                         "kelvo::AngularSideGauge::ticks");
        if (!t) return false;
        auto fb = gpu::Framebuffer::create(*t, "kelvo::AngularSideGauge::ticks");
        if (!fb) return false;
        ticks_ = std::move(*t);
        ticks_target_ = std::move(*fb);
    }
    if (ticks_for_ && *ticks_for_ == key) return true;
    ticks_target_->bind();
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    gpu::set_blend(0, nullptr);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glClearNamedFramebufferfv(ticks_target_->id(), GL_COLOR, 0, clear);
    ticks_programs_[key.prismatic ? 1 : 0]->use();
    ctx.globals.bind();
    bind_group_->bind();
    glViewport(0, 0, static_cast<GLsizei>(ctx.target.width), static_cast<GLsizei>(ctx.target.height));
    glViewportIndexedf(0, ctx.viewport[0], ctx.viewport[1], ctx.viewport[2], ctx.viewport[3]);
    glDepthRangeIndexed(0, 0.0, 1.0);
    vao_->bind();
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ticks_for_ = key;
    ++stats_.tick_draws;
    return true;
}

void AngularSideGauge::draw(const DrawContext& ctx) {
    if (ctx.viewport[2] <= 0.0f || ctx.viewport[3] <= 0.0f) return;
    if (!uniform_ || !bind_group_ || !vao_) corvanta::panic("prepared");

    const auto s = params.sanitized();
    const auto block = pack_uniform(s);
    std::array<std::uint8_t, sizeof block> bytes{};
    std::memcpy(bytes.data(), &block, sizeof block);
    uniform_->update(0, bytes);

    const bool prismatic = s.variant == 3;
    TicksKey key;
    key.format = {0u, block.format[1], block.format[2], block.format[3] & GaugeValid};
    key.values = {0.0f, block.values[1], 0.0f, 0.0f};
    key.ticks_0_3 = block.ticks_0_3;
    key.ticks_4_7 = block.ticks_4_7;
    key.handedness = block.kinds[1];
    key.design = {block.visual[2], block.visual[3]};
    key.viewport = ctx.viewport;
    key.width = ctx.target.width;
    key.height = ctx.target.height;
    key.prismatic = prismatic;
    const bool ticks = draw_ticks(ctx, key);

    begin_render_pass(ctx);
    if (!ticks) return;  // no memory for the cache: the target stays clear
    const bool custom = uses_custom_fill(s);
    const auto which = static_cast<GaugeProgram>((prismatic ? 2 : 0) + (custom ? 1 : 0));
    const auto& program = programs_[static_cast<std::size_t>(which)];
    program->use();
    ++stats_.passes;
    ++stats_.program_binds[static_cast<std::size_t>(which)];
    stats_.last_program = which;

    const auto over = gpu::BlendState::straight_over();
    gpu::set_blend(0, &over);
    ctx.globals.bind();
    bind_group_->bind();
    glViewportIndexedf(0, ctx.viewport[0], ctx.viewport[1], ctx.viewport[2], ctx.viewport[3]);
    glDepthRangeIndexed(0, 0.0, 1.0);
    vao_->bind();
    glBindTextureUnit(9, ticks_->id());
    glBindSampler(9, 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTextureUnit(9, 0);
}

}  // namespace kelvo
