/*
 * Draws the gauge in up to three steps: ticks into one cached layer, the readout into another,
 * then a main pass that samples both while drawing the rest. prepare must succeed before draw,
 * which panics without its resources. Each draw packs the parameters into the uniform block, then
 * derives a key per layer from that block, and a layer is drawn again only when its key differs.
 * If the owner vouches for the target's old picture, the main pass is limited to the rectangles
 * that changed.
 */
#include "kelvo/effects/angular_side_gauge.h"

#include <cmath>
#include <cstring>
#include <epoxy/gl.h>
#include <utility>

#include "core/panic.h"
#include "kelvo/effects/angular_side_gauge_changes.h"
#include "kelvo/effects/angular_side_gauge_shader.h"
#include "kelvo/engine/engine.h"
#include "kelvo/engine/globals.h"
#include "kelvo/engine/shader_assembly.h"

namespace kelvo {

namespace {
constexpr std::string_view k_prismatic = "angular-side-gauge-prismatic";
constexpr std::string_view k_custom_fill = "#define ANGULAR_CUSTOM_FILL_ENABLED 1";
constexpr std::string_view k_vertex = "#define KELVO_VERTEX_STAGE 1";
// The CACHED defines go into the four main programs; the matching ONLY defines build the programs
// that fill those caches.
constexpr std::string_view k_ticks_cached = "#define ANGULAR_TICKS_CACHED 1";
constexpr std::string_view k_ticks_only = "#define ANGULAR_TICKS_ONLY 1";
constexpr std::string_view k_readout_cached = "#define ANGULAR_READOUT_CACHED 1";
constexpr std::string_view k_readout_only = "#define ANGULAR_READOUT_ONLY 1";
constexpr std::array<std::string_view, 2> k_readout_labels = {"kelvo::AngularSideGauge::readout_pipeline",
                                                              "kelvo::AngularSideGauge::prismatic_readout_pipeline"};

// Zero counts as one digit, and the count stops at 10.
int digit_count(std::uint64_t v) {
    int n = 1;
    while (v >= 10u && n < 10) {
        v /= 10u;
        ++n;
    }
    return n;
}

// The number the shader's readout shows for `value` at `requested` decimals, worked out as it
// does; none where the shader's float rounding could land on either side.
std::optional<std::array<std::int64_t, 3>> shown_number(float value, std::uint32_t requested) {
    // An empty result never compares equal in ReadoutKey, so every uncertain case below costs a
    // redraw rather than risking a stale number.
    if (!std::isfinite(value)) return std::nullopt;
    const double av = std::fabs(static_cast<double>(value));
    const double whole = std::floor(std::min(av, 4.0e9));
    // Within 0.001 of a change in digit count the shader may count differently, which would alter
    // the decimals: 9.9995 gives none, and so does exactly 100. The av > 1e-3 test keeps a
    // negative floor out of the unsigned conversion.
    if (digit_count(static_cast<std::uint64_t>(whole)) != digit_count(static_cast<std::uint64_t>(std::floor(av + 1e-3))) ||
        (av > 1e-3 &&
         digit_count(static_cast<std::uint64_t>(whole)) != digit_count(static_cast<std::uint64_t>(std::floor(av - 1e-3)))))
        return std::nullopt;
    int dp = std::min(static_cast<int>(requested), 4);
    // Whole digits and decimals share seven places, so five whole digits leave at most two
    // decimals.
    dp = std::min(dp, std::max(0, 7 - digit_count(static_cast<std::uint64_t>(whole))));
    constexpr double p10[] = {1, 10, 100, 1000, 10000};
    // Adding 0.5 before the floor rounds half up. For 12.3 at one decimal, x is about 123.5 and
    // the result is {123, 1, 0}.
    const double x = av * p10[dp] + 0.5;
    const double frac = x - std::floor(x);
    // The margin grows with x, as float error does. For 12.35 at one decimal, x lands next to 124,
    // inside the margin, so the result is none. Once x passes 500000 the margin exceeds one half
    // and the result is none for any fraction.
    const double margin = std::max(1e-3, x * 1e-6);
    if (frac < margin || frac > 1.0 - margin) return std::nullopt;
    auto s = static_cast<std::uint64_t>(std::min(std::floor(x), 9999999.0));
    std::uint64_t p = static_cast<std::uint64_t>(p10[dp]);
    int id = digit_count(s / p);
    while (id + dp > 7 && dp > 0) {
        s = (s + 5u) / 10u;
        --dp;
        p /= 10u;
        id = digit_count(s / p);
    }
    // The sign is kept only if a non-zero digit remains: -0.04 at one decimal yields 0 without a
    // minus.
    return std::array<std::int64_t, 3>{static_cast<std::int64_t>(s), dp, value < 0.0f && s > 0u ? 1 : 0};
}
constexpr std::array<std::string_view, 2> k_tick_labels = {"kelvo::AngularSideGauge::ticks_pipeline",
                                                           "kelvo::AngularSideGauge::prismatic_ticks_pipeline"};
// Must stay in the order of GaugeProgram, which draw uses to index the programs.
constexpr std::array<std::string_view, 4> k_labels = {
    "kelvo::AngularSideGauge::pipeline", "kelvo::AngularSideGauge::custom_fill_pipeline",
    "kelvo::AngularSideGauge::prismatic_pipeline", "kelvo::AngularSideGauge::custom_fill_prismatic_pipeline"};
}  // namespace

// Does nothing once all resources exist. Otherwise it builds everything in locals and moves them
// into the members only after the last step succeeds, so a failure leaves the members untouched
// and a later call starts over.
EngineStatus AngularSideGauge::prepare(const PrepareContext&) {
    const bool ready =
        uniform_ && bind_group_ && vao_ &&
        std::all_of(programs_.begin(), programs_.end(), [](const auto& p) { return p.has_value(); }) &&
        std::all_of(ticks_programs_.begin(), ticks_programs_.end(), [](const auto& p) { return p.has_value(); }) &&
        std::all_of(readout_programs_.begin(), readout_programs_.end(), [](const auto& p) { return p.has_value(); });
    if (ready) return {};
    auto fail_with = [](const corvanta::Error& e) { return engine_fail(EngineError::prepare_failed(e.message)); };

    auto layout =
        BindGroupLayoutBuilder("kelvo::AngularSideGauge::layout", 1).entry(0, StageFragment, BindingKind::UniformBuffer).build();
    if (!layout) return fail_with(layout.error());
    auto uniform =
        gpu::Buffer::create(sizeof(AngularSideGaugeUniform), {}, gpu::BufferUsage::Dynamic, "kelvo::AngularSideGauge::uniform");
    if (!uniform) return fail_with(uniform.error());
    // The bind group is built on the same buffer that uniform_ keeps, so the bytes draw writes are
    // the ones the shaders read.
    auto shared_uniform = std::make_shared<gpu::Buffer>(std::move(*uniform));
    auto group = BindGroupBuilder("kelvo::AngularSideGauge::bind_group", *layout).buffer(0, shared_uniform).build();
    if (!group) return fail_with(group.error());

    // One vertex source serves all eight programs; they differ only in their fragment stage.
    const std::string_view vertex_defines[] = {k_vertex};
    const auto vertex = compose_effect_shader(angular_side_gauge_glsl(), {}, vertex_defines);
    std::array<std::optional<gpu::Program>, 4> programs;
    // Bit 0 of the index is custom fill and bit 1 is prismatic, the same sum draw uses to pick a
    // program.
    for (std::size_t i = 0; i < 4; ++i) {
        const bool custom = i == 1 || i == 3;
        const bool prismatic = i >= 2;
        const std::string_view features[] = {k_prismatic};
        // The custom fill define stands last so that a span of two leaves it out. Both CACHED
        // defines are in every main program, so the main pass cannot draw without the two layers.
        const std::string_view defines[] = {k_ticks_cached, k_readout_cached, k_custom_fill};
        const auto fragment = compose_effect_shader(angular_side_gauge_glsl(), std::span(features, prismatic ? 1 : 0),
                                                    std::span(defines, custom ? 3 : 2));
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
    std::array<std::optional<gpu::Program>, 2> readout_programs;
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string_view features[] = {k_prismatic};
        const std::string_view defines[] = {k_readout_only};
        const auto fragment = compose_effect_shader(angular_side_gauge_glsl(), std::span(features, i == 1 ? 1 : 0), defines);
        auto program = gpu::Program::graphics(k_readout_labels[i], vertex, fragment);
        if (!program) return engine_fail(EngineError::invalid_binding(program.error().message));
        readout_programs[i] = std::move(*program);
    }
    // Given no attributes here, but a core profile context needs a vertex array bound for any draw
    // call.
    auto vao = gpu::VertexArray::create("kelvo::AngularSideGauge::vertices");
    if (!vao) return fail_with(vao.error());

    layout_ = std::move(*layout);
    uniform_ = std::move(shared_uniform);
    bind_group_ = std::move(*group);
    programs_ = std::move(programs);
    ticks_programs_ = std::move(ticks_programs);
    readout_programs_ = std::move(readout_programs);
    vao_ = std::move(*vao);
    // Clearing the keys makes the next draw fill both layers with the new programs.
    ticks_for_.reset();
    readout_for_.reset();
    return {};
}

// Into a float target of the colour target's size, with the same viewport, so each pixel of the
// gauge reads its own. False without memory for the target.
bool AngularSideGauge::draw_layer(const DrawContext& ctx, LayerCache& cache, bool same, const gpu::Program& program,
                                  std::string_view label, std::optional<PixelBox> only) {
    if (!cache.texture || cache.texture->width() != ctx.target.width || cache.texture->height() != ctx.target.height) {
        // The old texture is released before the new one is created. If creation fails the cache
        // stays empty, so the next draw tries again.
        cache = LayerCache{};
        auto t = gpu::Texture::create_2d(ctx.target.width, ctx.target.height, gpu::TextureFormat::Rgba32F, label);
        if (!t) return false;
        auto fb = gpu::Framebuffer::create(*t, label);
        if (!fb) return false;
        cache.texture = std::move(*t);
        cache.target = std::move(*fb);
    }
    if (same && cache.valid) return true;
    // A new texture has undefined contents, so the first fill must cover all of it, whatever box
    // was passed.
    if (!cache.valid) only.reset();
    cache.target->bind();
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // The scissor also bounds the clear below, which ignores the viewport. That is what keeps the
    // layer outside the box intact.
    if (only) {
        corvanta::gpu::scissor_to(*only);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    gpu::set_blend(0, nullptr);
    // Colour masks apply to clears too, so all channels must be writable before the clear.
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glClearNamedFramebufferfv(cache.target->id(), GL_COLOR, 0, clear);
    program.use();
    ctx.globals.bind();
    bind_group_->bind();
    glViewport(0, 0, static_cast<GLsizei>(ctx.target.width), static_cast<GLsizei>(ctx.target.height));
    // Sets viewport 0 again after glViewport has set them all, this time with the float rectangle,
    // so fractional positions survive.
    glViewportIndexedf(0, ctx.viewport[0], ctx.viewport[1], ctx.viewport[2], ctx.viewport[3]);
    glDepthRangeIndexed(0, 0.0, 1.0);
    vao_->bind();
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Left on, the box would also cut whatever is drawn next.
    glDisable(GL_SCISSOR_TEST);
    cache.valid = true;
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
    // Fields that do not affect the ticks are zeroed, so a change in the value, its precision or
    // the fill ratio leaves the key equal and the layer is reused.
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
    const bool same_ticks = ticks_for_ && *ticks_for_ == key;
    bool cached = draw_layer(ctx, ticks_, same_ticks, *ticks_programs_[prismatic ? 1 : 0], "kelvo::AngularSideGauge::ticks");
    if (cached && !same_ticks) ++stats_.tick_draws;
    // Without a usable layer the key is dropped, so the next draw cannot take it for current.
    ticks_for_ = cached ? std::optional<TicksKey>(key) : std::nullopt;
    ReadoutKey readout;
    readout.kinds = block.kinds;
    readout.valid = block.format[3] & GaugeValid;
    // While the value is invalid a fixed number stands in, so changes to the hidden value do not
    // redraw the readout.
    if (readout.valid != 0u)
        readout.shown = shown_number(block.values[0], block.format[0]);
    else
        readout.shown = std::array<std::int64_t, 3>{};
    readout.design = key.design;
    readout.viewport = key.viewport;
    readout.width = key.width;
    readout.height = key.height;
    readout.prismatic = prismatic;
    const bool same_readout = readout_for_ && *readout_for_ == readout;
    // Laid out in the same place as the cached one: only the readout's box is drawn again.
    std::optional<PixelBox> readout_box;
    // The number, title and variant may differ, since the box is cleared and redrawn whole.
    // Handedness must match because it mirrors the box: after a flip the old readout would remain
    // on the other side.
    if (readout_for_ && readout_for_->design == readout.design && readout_for_->viewport == readout.viewport &&
        readout_for_->width == readout.width && readout_for_->height == readout.height &&
        readout_for_->kinds[1] == readout.kinds[1])
        readout_box = gauge_readout_rect(block, ctx.viewport, ctx.target.width, ctx.target.height);
    // Skipped when the ticks failed, because the main pass needs both layers.
    const bool readout_cached = cached && draw_layer(ctx, readout_, same_readout, *readout_programs_[prismatic ? 1 : 0],
                                                     "kelvo::AngularSideGauge::readout", readout_box);
    if (readout_cached && !same_readout) ++stats_.readout_draws;
    readout_for_ = readout_cached ? std::optional<ReadoutKey>(readout) : std::nullopt;
    cached = cached && readout_cached;

    // The target still holds the picture of `kept` over the clear colour: where nothing can have
    // changed it stays, and only the changed rectangles are cleared and drawn again.
    const auto kept = std::exchange(kept_, std::nullopt);
    std::optional<std::vector<PixelBox>> changed;
    // A partial pass needs unchanged ticks, which lie outside the rectangles too, and a clearing
    // load, since each rectangle is cleared before it is drawn. The result is none when more than
    // the fill and readout changed; an empty list means the target already shows the right
    // picture.
    if (kept && cached && same_ticks && ctx.color_load.clear)
        changed = gauge_changed_rects(*kept, block, !same_readout, ctx.viewport, ctx.target.width, ctx.target.height);
    if (changed) {
        bind_render_target(ctx);
        ++stats_.partial_passes;
    } else {
        begin_render_pass(ctx);
    }
    // `changed` is only ever set with both layers cached, so this exit always follows
    // begin_render_pass.
    if (!cached) return;  // no memory for the caches: the target stays clear
    const bool custom = uses_custom_fill(s);
    // Prismatic with custom fill gives 2 + 1 = 3, CustomFillPrismatic.
    const auto which = static_cast<GaugeProgram>((prismatic ? 2 : 0) + (custom ? 1 : 0));
    const auto& program = programs_[static_cast<std::size_t>(which)];
    program->use();
    ++stats_.passes;
    ++stats_.program_binds[static_cast<std::size_t>(which)];
    stats_.last_program = which;

    // Set again here because filling a layer switches to no blend state. As the gauge blends over
    // the target, a rectangle drawn without a clear would mix with its own older picture.
    const auto over = gpu::BlendState::straight_over();
    gpu::set_blend(0, &over);
    ctx.globals.bind();
    bind_group_->bind();
    glViewportIndexedf(0, ctx.viewport[0], ctx.viewport[1], ctx.viewport[2], ctx.viewport[3]);
    glDepthRangeIndexed(0, 0.0, 1.0);
    vao_->bind();
    glBindTextureUnit(9, ticks_.texture->id());
    // Sampler 0 makes the unit use the texture's own sampling state instead of a sampler object
    // left there by other code.
    glBindSampler(9, 0);
    glBindTextureUnit(10, readout_.texture->id());
    glBindSampler(10, 0);
    if (changed) {
        // Each rectangle cleared then drawn: where two overlap, the later one draws over a clear again.
        for (const auto& r : *changed) {
            corvanta::gpu::scissor_to(r);
            clear_render_target(ctx);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        glDisable(GL_SCISSOR_TEST);
    } else {
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    // Releases both units, since the next draw may render into these same textures.
    glBindTextureUnit(9, 0);
    glBindTextureUnit(10, 0);
}

}  // namespace kelvo
