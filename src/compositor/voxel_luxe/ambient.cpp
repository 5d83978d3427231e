/*
 * Runs the ambient effects of the Voxel Luxe look and lays them under the digits already drawn.
 * For each frame draw_ambient_frame gates the controls, steps the flame and the three other
 * effects, and then has AmbientLayer render the enabled ones into an offscreen colour texture and
 * blend that into the given framebuffer. VoxelLuxeAmbient keeps effects, simulations and clocks
 * between frames, while AmbientLayer keeps the engine and remembers which effects it was prepared
 * for. Stepping has to come before drawing, because it creates the effects and fills their
 * parameters.
 */
#include "compositor/voxel_luxe/ambient.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>

#include "compositor/layout/minimal_text_theme.h"
#include "compositor/voxel_luxe/flame_frame.h"
#include "core/log.h"

namespace corvanta::compositor::voxel_luxe {

namespace {

// The names given here are the ones AmbientLayer::draw asks the engine's pool for, so both places
// have to change together.
kelvo::OverlayTargets scene_targets(std::uint32_t w, std::uint32_t h) {
    kelvo::OverlayTargets t;
    t.target = std::pair<std::string, gpu::Format>{"scene_color", gpu::Format::Rgba16Float};
    t.depth = "scene_depth";
    t.width = w;
    t.height = h;
    t.depth_format = gpu::Format::Depth32Float;
    return t;
}

// Steps 1 and 2a-2c of every ambient effect; true when the caller writes the parameters.
template <typename E, typename MakeEffect, typename Reset, typename Advance, typename Idle>
bool step_common(bool enabled, std::unique_ptr<E>& effect, Size2& size, AmbientClock& clock, std::uint32_t w, std::uint32_t h,
                 const kelvo::FrameTime& time, MakeEffect make, Reset reset, Advance advance, Idle idle) {
    // Runs before the enabled check, so an effect exists at the current size even while it is
    // switched off. Clearing stepped lets the new effect advance in this frame, although the old
    // one may already have done so.
    if (!effect || size.width != w || size.height != h) {
        effect = make();
        size = {w, h};
        reset();
        clock.stepped = false;
    }
    // Switching off clears the simulation at once, so nothing left over shows up when the effect
    // is enabled again. Once it is idle, later frames skip the reset.
    if (!enabled) {
        if (idle()) return false;
        reset();
        clock.stepped = false;
        return false;
    }
    // Time running backwards, as after a seek or a loop, would leave the simulation ahead of the
    // clock, so it starts afresh. An equal time does not reset it.
    if (clock.last_time > time.time_seconds) reset();
    clock.last_time = time.time_seconds;
    // A frame drawn twice must not move the simulation twice: if frame 120 is drawn again, advance
    // is skipped, but the caller still rewrites the parameters.
    if (!(clock.stepped && clock.stepped_frame == time.frame_index)) {
        clock.stepped = true;
        clock.stepped_frame = time.frame_index;
        advance();
    }
    return true;
}

// One triangle covers the screen without vertex data: the ids 0, 1 and 2 give the corners (-1,-1),
// (3,-1) and (-1,3).
constexpr std::string_view kCompositeVs = R"(#version 450 core
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
// Copies texel for pixel without filtering. The clamp keeps the fetch inside the texture, as
// reading outside it is undefined.
constexpr std::string_view kCompositeFs = R"(#version 450 core
layout(binding = 0) uniform sampler2D layer;
layout(location = 0) out vec4 o_color;
void main() {
    ivec2 size = textureSize(layer, 0);
    o_color = texelFetch(layer, clamp(ivec2(gl_FragCoord.xy), ivec2(0), size - ivec2(1)), 0);
}
)";

}  // namespace

// Absent and unreadable text both give nullopt, which leaves the effect's default palette in
// place.
std::optional<CosinePalette> palette_from_color(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto c = minimal_text::parse_hex_color(*text);
    if (!c) return std::nullopt;
    const std::array<float, 3> k{c->r, c->g, c->b};
    CosinePalette p;
    for (std::size_t i = 0; i < 3; ++i) {
        // a + b is 1 for any channel and a - b is 0.55 times the channel, so a cosine palette
        // swings between the tinted floor and full brightness. For red (1, 0, 0), a is (0.775,
        // 0.5, 0.5) and b is (0.225, 0.5, 0.5): red stays within 0.55..1, the others span 0..1.
        p.a[i] = 0.5f + 0.275f * k[i];
        p.b[i] = (1.0f - 0.55f * k[i]) / 2.0f;
        p.c[i] = 1.0f;
        p.d[i] = 0.5f;
    }
    return p;
}

// Works on a copy and only ever switches features off. Pixel Glow loses the wind, any other kind
// loses stars and pixel fire, and the flame is left as the user set it.
VoxelLuxeControls gate_ambient_controls(VoxelLuxeControls c, VoxelLuxeAssetPack::Kind kind) {
    if (kind == VoxelLuxeAssetPack::Kind::PixelGlow) {
        c.wind_enabled = false;
    } else {
        c.stars_enabled = false;
        c.pixel_fire_enabled = false;
    }
    return c;
}

float feature_intensity(bool enabled, float raw) {
    // NaN has to be caught before the clamp, which would let it through. Infinity also becomes 0
    // and not 1, while a finite 1.7 becomes 1.
    if (!enabled || !std::isfinite(raw)) return 0.0f;
    return std::clamp(raw, 0.0f, 1.0f);
}

kelvo::PixelStarsSim VoxelLuxeAmbient::new_star_sim() {
    auto sim = kelvo::new_shooting_star_sim(0x9E3757A5ull);
    sim.band_lo = -0.55f;
    sim.band_hi = 0.75f;
    return sim;
}

void step_wind_ribbons(VoxelLuxeAmbient& s, const VoxelLuxeControls& controls, float intensity, std::uint32_t w, std::uint32_t h,
                       const kelvo::FrameTime& clock) {
    auto make = [&] { return std::make_unique<kelvo::RibbonStrips>(kelvo::RibbonStripsConfig{scene_targets(w, h), 64, 50, 4}); };
    auto reset = [&] { s.wind.reset(s.ribbons.get()); };
    // Dereferencing the effect is fine here because step_common calls make before it calls
    // advance.
    auto advance = [&] { s.wind.step(clock.time_seconds, clock.dt_seconds, intensity, *s.ribbons); };
    auto idle = [&] { return s.wind.smoothed_intensity < 0.005f && !s.wind.any_active(); };
    if (!step_common(controls.wind_enabled, s.ribbons, s.ribbons_size, s.wind_clock, w, h, clock, make, reset, advance, idle))
        return;
    auto& p = s.ribbons->ribbon_params;
    // Starts from the defaults on each frame, so removing the custom colour brings the default
    // palette back.
    p = kelvo::RibbonParams{};
    if (const auto pal = palette_from_color(controls.wind_color)) {
        p.palette_a = pal->a;
        p.palette_b = pal->b;
        p.palette_c = pal->c;
        p.palette_d = pal->d;
    }
    p.width = 0.03f;
    // Runs from 0.5 without wind to 1.4 at full strength; a smoothed intensity of 0.5 gives 0.95.
    p.brightness = 0.5f + 0.9f * std::min(1.0f, std::max(0.0f, s.wind.smoothed_intensity));
}

void step_shooting_stars(VoxelLuxeAmbient& s, const VoxelLuxeControls& controls, float intensity, std::uint32_t w,
                         std::uint32_t h, const kelvo::FrameTime& clock) {
    auto make = [&] { return std::make_unique<kelvo::PixelStarsEffect>(kelvo::PixelStarsConfig{scene_targets(w, h), 256}); };
    auto reset = [&] {
        s.star_sim.reset();
        // Resetting the simulation alone would leave the last instances in the effect, so their
        // count is set to zero too.
        if (s.stars) s.stars->instance_count = 0;
    };
    auto advance = [&] { s.star_sim.advance(clock, intensity, *s.stars); };
    auto idle = [&] { return s.star_sim.level() < 0.005f && s.star_sim.nothing_active(); };
    if (!step_common(controls.stars_enabled, s.stars, s.stars_size, s.stars_clock, w, h, clock, make, reset, advance, idle))
        return;
    auto& p = s.stars->params;
    p = kelvo::PixelStarsParams{};
    if (const auto pal = palette_from_color(controls.stars_color)) {
        p.palette_a = pal->a;
        p.palette_b = pal->b;
        p.palette_c = pal->c;
        p.palette_d = pal->d;
    }
}

void step_pixel_fire(VoxelLuxeAmbient& s, const VoxelLuxeControls& controls, float intensity, std::uint32_t w, std::uint32_t h,
                     const kelvo::FrameTime& clock) {
    auto make = [&] {
        auto fire = std::make_unique<kelvo::PixelFireEffect>(scene_targets(w, h));
        fire->region = {-1.0f, 1.0f, -1.0f, 1.0f};
        return fire;
    };
    auto reset = [&] {
        s.fire_sim.reset();
        if (s.fire) s.fire->reset({}, 0);
    };
    auto advance = [&] { s.fire_sim.advance(clock, intensity, *s.fire); };
    auto idle = [&] {
        // Both conditions are needed: cells can still hold heat after the intensity has dropped.
        // The scan stops at the first hot cell.
        return s.fire_sim.intensity < 0.01f &&
               std::all_of(s.fire_sim.heat.begin(), s.fire_sim.heat.end(), [](std::uint8_t c) { return c == 0; });
    };
    if (!step_common(controls.pixel_fire_enabled, s.fire, s.fire_size, s.fire_clock, w, h, clock, make, reset, advance, idle))
        return;
    std::optional<drawing::Rgba> colour;
    // Text that does not parse leaves colour empty, so it gets the default parameters just as a
    // missing colour does.
    if (controls.pixel_fire_color) colour = minimal_text::parse_hex_color(*controls.pixel_fire_color);
    s.fire->params =
        colour ? kelvo::pixel_fire_params_from_color(colour->r, colour->g, colour->b) : kelvo::pixel_fire_default_params();
}

// Expects controls that have been through gate_ambient_controls. The intensities are ordered
// flame, wind, stars, pixel fire; index 0 is used by draw_ambient_frame. Disabled effects are
// stepped as well, since that is what clears them.
void step_ambient(VoxelLuxeAmbient& scene, const VoxelLuxeControls& gated, const std::array<float, 4>& intensities, Size2 size,
                  const kelvo::FrameTime& clock) {
    step_wind_ribbons(scene, gated, feature_intensity(gated.wind_enabled, intensities[1]), size.width, size.height, clock);
    step_shooting_stars(scene, gated, feature_intensity(gated.stars_enabled, intensities[2]), size.width, size.height, clock);
    step_pixel_fire(scene, gated, feature_intensity(gated.pixel_fire_enabled, intensities[3]), size.width, size.height, clock);
}

Result<std::unique_ptr<AmbientLayer>> AmbientLayer::create() {
    std::unique_ptr<AmbientLayer> layer(new AmbientLayer());
    // The parts are moved into the layer only after all three exist, so a failure returns its
    // error and no half-built layer.
    auto engine = kelvo::KelvoEngine::create(gpu::Format::Rgba16Float);
    if (!engine) return tl::unexpected(engine.error());
    auto program = gpu::Program::graphics("kelvo::voxel_luxe::ambient_under", kCompositeVs, kCompositeFs);
    if (!program) return tl::unexpected(program.error());
    auto vao = gpu::VertexArray::create("kelvo::voxel_luxe::ambient_under");
    if (!vao) return tl::unexpected(vao.error());
    layer->engine_ = std::move(*engine);
    layer->composite_ = std::move(*program);
    layer->vao_ = std::move(*vao);
    return layer;
}

Status AmbientLayer::draw(VoxelLuxeAmbient& scene, const VoxelLuxeControls& gated, const kelvo::FrameTime& clock,
                          const gpu::Framebuffer& under, Size2 size, kelvo::Effect* flame, std::string* flame_failed) {
    std::array<kelvo::EffectSlot, 4> slots{};
    std::array<kelvo::Effect*, 4> set{};
    std::size_t n = 0;
    if (flame) set[n++] = flame;
    if (gated.wind_enabled && scene.ribbons) set[n++] = scene.ribbons.get();
    if (gated.stars_enabled && scene.stars) set[n++] = scene.stars.get();
    if (gated.pixel_fire_enabled && scene.fire) set[n++] = scene.fire.get();
    if (n == 0) return {};
    for (std::size_t i = 0; i < n; ++i) slots[i] = {true, set[i]};
    const std::span<const kelvo::EffectSlot> active(slots.data(), n);
    const std::array<float, 2> res{static_cast<float>(size.width), static_cast<float>(size.height)};

    // Preparing again is needed when the set of effects, compared by address, or the size changes.
    // Otherwise the engine's earlier preparation is reused.
    if (set != prepared_set_ || !(prepared_size_ == size) || !engine_->prepared()) {
        engine_->invalidate();
        // Emptied first, so a failed prepare is not mistaken for a valid one on the next frame.
        prepared_set_ = {};
        if (auto st = engine_->prepare(active, res); !st) {
            // With a flame in the set, the failure is noted and the draw repeated without it, so
            // wind, stars or fire can still appear. The retry passes no flame, so a second failure
            // returns the error.
            if (!flame || !flame_failed) return tl::unexpected(Error{st.error().to_string()});
            *flame_failed = st.error().to_string();
            return draw(scene, gated, clock, under, size);
        }
        ++prepares_;
        prepared_set_ = set;
        prepared_size_ = size;
        // Nothing draws depth in front of the ambient effects here: the digits cover them instead.
        auto depth = engine_->pool().texture("scene_depth");
        if (!depth) return tl::unexpected(Error{depth.error()});
        auto fbo = gpu::Framebuffer::create_targets({}, *depth, "kelvo::voxel_luxe::ambient_depth");
        if (!fbo) return tl::unexpected(fbo.error());
        // 1 is the far plane under the usual depth range. The clear is done only after a prepare,
        // and the framebuffer made for it is released at the end of this block.
        const float one = 1.0f;
        glClearNamedFramebufferfv(fbo->id(), GL_DEPTH, 0, &one);
    }
    auto color = engine_->pool().texture("scene_color");
    if (!color) return tl::unexpected(Error{color.error()});
    // A null data pointer clears to zero, that is transparent black, so the composite holds only
    // this frame's effects.
    glClearTexImage((*color)->id(), 0, GL_RGBA, GL_FLOAT, nullptr);

    kelvo::FrameTarget frame;
    frame.resolution = res;
    frame.viewport = {0, 0, res[0], res[1]};
    const kelvo::TargetView target{under.id(), size.width, size.height, under.generation()};
    if (auto st = engine_->run(active, target, clock, frame); !st) return st;

    // The layer goes under the digits: destination alpha keeps what is already there.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, under.id());
    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnablei(GL_BLEND, 0);
    glBlendEquationSeparatei(0, GL_FUNC_ADD, GL_FUNC_ADD);
    // The layer is weighted by what the destination leaves uncovered. Where the digits have alpha
    // 1 nothing changes; at alpha 0.25 the layer counts for 0.75, and a layer alpha of 0.4 gives
    // 0.25 + 0.3 = 0.55.
    glBlendFuncSeparatei(0, GL_ONE_MINUS_DST_ALPHA, GL_ONE, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    composite_->use();
    glBindTextureUnit(0, (*color)->id());
    glBindSampler(0, 0);
    // The vertex array supplies no attributes, but the core profile needs one bound for a draw
    // call.
    vao_->bind();
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisablei(GL_BLEND, 0);
    return {};
}

void draw_ambient_frame(VoxelLuxeAmbient& scene, std::unique_ptr<AmbientLayer>& layer, VoxelLuxeFlame* flame,
                        const AmbientFrame& frame, const gpu::Framebuffer& under) {
    const Size2 size = frame.size;
    const auto gated = gate_ambient_controls(frame.controls, frame.look);
    const float flame_intensity = feature_intensity(gated.flame_enabled, frame.intensities[0]);
    bool with_flame = false;
    if (flame && gated.flame_enabled) {
        check_flame_target(*flame, size.width, size.height);
        flame->sync_bake = frame.sync_bake;
        // Framed as the digits are: to the frame below the room.
        const float room = std::clamp(frame.top_room, 0.0f, 0.9f);
        // For 1920 by 1080 and a room of 0.1 the height left is 972, so the aspect is about 1.98.
        // The limit of 0.9 and the minimum height of 1 keep the divisor above zero.
        const float aspect = static_cast<float>(size.width) / (static_cast<float>(std::max(size.height, 1u)) * (1.0f - room));
        // Without a value no new bake is requested, but the flame is still stepped.
        if (frame.value) request_flame_bake(*flame, *frame.value, size.width, size.height, aspect);
        step_flame(*flame, gated, flame_intensity, size.width, size.height, nullptr, room);
        with_flame = flame_runs(*flame, flame_intensity);
    }
    step_ambient(scene, gated, frame.intensities, size, frame.clock);
    // Comes after the stepping, so effects that were just switched off have been cleared. With
    // nothing to show, no layer is created.
    if (!with_flame && !gated.wind_enabled && !gated.stars_enabled && !gated.pixel_fire_enabled) return;
    // Kept per thread, so an error that repeats on each frame is logged once until a different
    // text comes along.
    static thread_local std::string last_error;
    auto report = [&](const std::string& text) {
        if (text == last_error) return;
        last_error = text;
        log::event(log::Level::Warn, "corvanta::kelvo", "Voxel Luxe ambient effects failed",
                   {{"effect", "Voxel Luxe Speedometer"}, {"error", text}});
    };
    // Created on first need. A failure leaves the pointer empty, so the next frame tries again.
    if (!layer) {
        auto made = AmbientLayer::create();
        if (!made) return report(made.error().message);
        layer = std::move(*made);
    }
    std::string flame_error;
    auto st = layer->draw(scene, gated, frame.clock, under, size, with_flame ? flame->effect.get() : nullptr, &flame_error);
    // Can be set even when the draw succeeded, because the retry without flame may have worked.
    // The text is filled only if a flame effect was passed, so flame is not null here.
    if (!flame_error.empty()) {
        log::event(log::Level::Warn, "corvanta::kelvo", "Voxel Luxe flame engine prepare failed; rendering digits without flame",
                   {{"error", flame_error}});
        flame->ready = false;
    }
    if (!st) report(st.error().message);
}

}  // namespace corvanta::compositor::voxel_luxe
