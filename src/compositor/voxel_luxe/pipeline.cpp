#include "compositor/voxel_luxe/pipeline.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <epoxy/gl.h>

#include "compositor/gpu_effects/effect_blit.h"
#include "compositor/voxel_luxe/ambient.h"
#include "compositor/voxel_luxe/flame_frame.h"
#include "compositor/voxel_luxe/gl_state.h"
#include "compositor/voxel_luxe/glb_effect.h"
#include "compositor/voxel_luxe/glb_scene.h"
#include "core/log.h"
#include "core/panic.h"
#include "gpu/redraw_request.h"
#include "kelvo/instruments/apex_renderer.h"
#include "kelvo/instruments/holographic_hud.h"

namespace corvanta::compositor::voxel_luxe {

namespace {

constexpr std::string_view kLog = "corvanta::kelvo";
constexpr std::string_view kPerf = "corvanta::kelvo::perf";
constexpr const char* kEffectName = "Voxel Luxe Speedometer";

float unit_intensity(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Whether a GLB frame can only change with its inputs: no flame, wind, stars or fire, and no
// pixel-look digit animation (the decimal point blinks on the clock).
bool frame_is_still(const VoxelLuxeControls& controls, VoxelLuxeAssetPack pack) {
    const auto c = gate_ambient_controls(controls, pack.kind);
    if (c.flame_enabled || c.wind_enabled || c.stars_enabled || c.pixel_fire_enabled) return false;
    return pack.kind != VoxelLuxeAssetPack::Kind::PixelGlow || controls.pixel_animations == style::PixelAnimationAmount::Off;
}

// The design canvases of the two heads-up looks.
constexpr std::array<float, 2> kAnimeCanvas{kelvo::holographic::k_hud_canvas_width, 667.0f};
constexpr std::array<float, 2> kCorridorCanvas{kelvo::holographic::k_hud_canvas_width,
                                                kelvo::holographic::k_corridor_canvas_height};

kelvo::holographic::FlightCorridorFrame corridor_frame(const FlightCorridorFrame& f) {
    // An unknown distance keeps the corridor still, as a distance of zero does.
    return {f.speed, f.maximum, f.unit, f.distance_m ? static_cast<double>(*f.distance_m) : 0.0};
}

tl::expected<const gpu::Texture*, std::string> scene_color_of(kelvo::KelvoEngine& engine,
                                                              const tl::expected<void, std::string>& drawn) {
    if (!drawn) return tl::unexpected(drawn.error());
    return engine.pool().texture("scene_color");
}

std::span<const std::uint8_t> bytes_of(const BlitUniforms& u) { return {reinterpret_cast<const std::uint8_t*>(&u), sizeof(u)}; }

// Each picture drawn gets a number no other picture of any effect has: equal numbers are equal
// pixels, so a picture shown again under its old number finds what was made from it.
std::uint64_t new_picture_version() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

}  // namespace

Result<std::unique_ptr<VoxelLuxePipeline>> VoxelLuxePipeline::create_blit_pipeline(gpu::Format output_format,
                                                                                   kelvo::GpuCapabilities host) {
    GlStateScope keep;
    auto blit = BlitPass::create();
    if (!blit) return tl::unexpected(blit.error());
    return std::unique_ptr<VoxelLuxePipeline>(new VoxelLuxePipeline(output_format, std::move(host), std::move(*blit)));
}

void VoxelLuxePipeline::prepare(PrepareRequest r) {
    bool good = false;
    {
        std::unique_lock lock(effects_mutex_);
        if (effects_poisoned_) panic("VoxelLuxeEffect mutex poisoned");
        try {
            if (!prepare_locked(r, good)) return;
        } catch (...) {
            effects_poisoned_ = true;
            throw;
        }
    }
    const auto gains = lookdev_override_ ? *lookdev_override_ : lookdev_from_environment();
    const auto debug = debug_override_ ? *debug_override_ : debug_view_from_environment();
    std::uint8_t label = 0;
    if (!good) {
        if (const auto* m = std::get_if<MetricContent>(&r.content)) label = blit_label_kind(m->unit_label);
    }
    auto it = bindings_.find(r.overlay_id);
    if (it == bindings_.end()) return;
    BlitInputs in;
    in.rect_min = r.ndc_min;
    in.rect_max = r.ndc_max;
    in.opacity = r.opacity;
    in.output_format = output_format_;
    in.unit_label_kind = label;
    in.debug_mode = debug;
    in.readability = r.controls.readability;
    in.reflection = r.controls.reflection;
    in.scene_bound = r.scene.has_value();
    in.height_fraction = r.height_fraction;
    in.width_fraction = r.width_fraction;
    in.top_room = r.top_room;
    in.flame = r.pack.kind == VoxelLuxeAssetPack::Kind::Luxe && r.controls.flame_enabled;
    in.pack = r.pack.kind;
    // A picture showing the file smaller keeps the file's rims, scaled.
    const float fp = r.file_pixel > 0.0f && r.file_pixel < 0.99f ? r.file_pixel : 1.0f;
    in.rim_px = rim_reach(r.least_cap_height / fp) * fp;
    in.small_figures = small_figures(r.content_size.height, r.top_room);
    in.file_pixel = fp;
    in.gains = gains;
    it->second.last = make_blit_uniforms(in);
    it->second.uniforms.update(0, bytes_of(it->second.last));
}

bool VoxelLuxePipeline::prepare_locked(PrepareRequest& r, bool& good) {
    auto found = effects_.find(r.overlay_id);
    if (found != effects_.end() && !found->second->pack.matches(r.pack)) {
        effects_.erase(found);
        found = effects_.end();
    }
    if (found == effects_.end()) {
        const auto start = std::chrono::steady_clock::now();
        auto built = build_voxel_luxe_effect(host_, r.content_size.width, r.content_size.height, r.pack, &gltf_cache_);
        if (!built) {
            if (last_effect_error_ != built.error()) {
                log::event(log::Level::Warn, kLog, "Kelvo effect unavailable; skipping GPU overlay",
                           {{"effect", kEffectName}, {"error", built.error()}});
                last_effect_error_ = built.error();
            }
            return false;
        }
        const float ms = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
        log::event(log::Level::Info, kPerf, "voxel_luxe effect constructed (first build for overlay)", {{"effect_new_ms", ms}});
        ++builds_;
        found = effects_.emplace(r.overlay_id, std::move(*built)).first;
        last_effect_error_.reset();
    }
    VoxelLuxeEffect& e = *found->second;
    const bool segment = is_segment_panel(r.content);
    e.segment = segment;
    e.still = !segment && e.glb && frame_is_still(r.controls, r.pack);
    e.temporal = !segment && !e.still;
    if (segment) {
        e.bloom_radius = 3.0f;
        e.bloom_intensity = 0.3f;
    }
    const Size2 target = voxel_luxe::target_size(r.content_size.width, r.content_size.height, segment);
    if (resize_now(e.pending, e.size, target, r.force)) {
        GlStateScope keep;
        if (auto st = e.resize(target); !st) {
            log::event(log::Level::Warn, kLog, "Voxel Luxe target resize failed",
                       {{"effect", kEffectName}, {"error", st.error().message}});
            return false;
        }
        e.render_key.reset();
        e.good_frame = false;
    } else if (e.pending.pending) {
        // The old targets are stretched over the new size until the resize lands: a paused
        // preview draws the frames that complete the wait, not only a playing one.
        gpu::request_redraw();
    }
    if (!render_dedicated(e, r, good)) render_voxel(e, r, good);
    update_binding(e, r);
    return true;
}

namespace {

// The least capital of the element's texts as a share of its picture's height.
float least_share(const PrepareRequest& r) {
    const float h = static_cast<float>(r.content_size.height);
    return h > 0.0f && r.least_cap_height > 0.0f ? r.least_cap_height / h : 0.0f;
}

// A pixel of the file as a share of the element's picture's height.
float file_pixel_share(const PrepareRequest& r) {
    const float h = static_cast<float>(r.content_size.height);
    return h > 0.0f && r.file_pixel > 0.0f ? r.file_pixel / h : 0.0f;
}

// The size the file's own picture draws the content at, where the picture shows the file smaller
// than its size and that is larger than `size`; none elsewhere.
std::optional<Size2> file_sized(const PrepareRequest& r, Size2 size) {
    const float scale = r.file_pixel;
    if (!(scale > 0.0f) || !(scale < 0.99f) || size.width == 0 || size.height == 0) return std::nullopt;
    const auto at_file = [&](std::uint32_t v) { return static_cast<std::uint32_t>(std::lround(static_cast<float>(v) / scale)); };
    Size2 f = target_size(at_file(r.content_size.width), at_file(r.content_size.height), false);
    f.width = std::min(f.width, size.width * AreaDownsamplePass::kMostRatio);
    f.height = std::min(f.height, size.height * AreaDownsamplePass::kMostRatio);
    if (f.width <= size.width && f.height <= size.height) return std::nullopt;
    return Size2{std::max(f.width, size.width), std::max(f.height, size.height)};
}

}  // namespace

// A picture that shows the file smaller than its size draws a dedicated renderer's look as the
// file does, at the file's own size, and averages it down: drawn at the picture's size its small
// letters lost their counters to the smoothing (the heart rate's "BPM" read "6PM").
bool VoxelLuxePipeline::render_dedicated(VoxelLuxeEffect& e, const PrepareRequest& r, bool& good) {
    const auto fine_size = file_sized(r, e.size);
    if (!fine_size) e.fine.reset();
    if (fine_size && (!e.fine || e.fine_size != *fine_size)) {
        GlStateScope keep;
        e.fine.reset();
        auto tex = gpu::Texture::create_2d(fine_size->width, fine_size->height, gpu::TextureFormat::Rgba16F,
                                           "kelvo::voxel_luxe::file_sized");
        auto shared = tex ? std::make_shared<gpu::Texture>(std::move(*tex)) : nullptr;
        auto fb = shared ? gpu::Framebuffer::create(*shared, "kelvo::voxel_luxe::file_sized")
                         : Result<gpu::Framebuffer>(tl::unexpected(tex.error()));
        if (fb) e.fine = EffectTarget{std::move(shared), std::move(*fb)}, e.fine_size = *fine_size;
        if (!e.downsample)
            if (auto d = AreaDownsamplePass::create()) e.downsample = std::move(*d);
    }
    const bool averaged = fine_size && e.fine && e.downsample;
    const Size2 drawn = averaged ? e.fine_size : e.size;
    const EffectTarget& into = averaged ? *e.fine : e.render;
    const float w = static_cast<float>(drawn.width), h = static_cast<float>(drawn.height);
    const std::array<float, 2> viewport{w, h};
    const kelvo::FrameTime time{r.frame.time_seconds, r.frame.frame_index, r.frame.dt_seconds};
    kelvo::FrameTarget frame;
    frame.clear_color = std::array<double, 4>{0, 0, 0, 0};
    frame.resolution = viewport;
    frame.viewport = {0, 0, w, h};
    const kelvo::TargetView target{into.framebuffer.id(), drawn.width, drawn.height, into.framebuffer.generation()};

    GlStateScope keep;
    const char* failure = nullptr;
    tl::expected<const gpu::Texture*, std::string> image = tl::unexpected(std::string());
    // The heads-up looks draw their canvas fitted into the content: the least capital in canvas units.
    const auto scale_of = [&](std::array<float, 2> canvas) {
        return std::fmin(static_cast<float>(r.content_size.width) / canvas[0],
                         static_cast<float>(r.content_size.height) / canvas[1]);
    };
    const auto least = [&](std::array<float, 2> canvas) {
        const float scale = scale_of(canvas);
        return scale > 0.0f ? r.least_cap_height / scale : 0.0f;
    };
    // A pixel of the file in canvas units.
    const auto file_pixel = [&](std::array<float, 2> canvas) {
        const float scale = scale_of(canvas);
        return scale > 0.0f ? r.file_pixel / scale : 0.0f;
    };
    if (const auto* a = std::get_if<AnimeInstrumentContent>(&r.content); a && e.anime_hud) {
        failure = "Anime instrument rendering failed";
        // The picture's pixels as the blit lays the target over them, in the target's pixels.
        std::array<float, 3> pixels{};
        if (r.placed.w > 0.0f && r.placed.h > 0.0f)
            pixels = {(std::ceil(r.placed.x) - r.placed.x) * w / r.placed.w,
                      (std::ceil(r.placed.y) - r.placed.y) * h / r.placed.h, w / r.placed.w};
        e.anime_hud->draw_anime_instrument(viewport, kAnimeCanvas, a->frame, least(kAnimeCanvas), file_pixel(kAnimeCanvas),
                                           pixels);
        image = &e.anime_hud->color();
    } else if (const auto* c = std::get_if<FlightCorridorFrame>(&r.content); c && e.corridor_hud) {
        failure = "Flight Corridor rendering failed";
        e.corridor_hud->draw_flight_corridor(viewport, kCorridorCanvas, corridor_frame(*c), least(kCorridorCanvas),
                                             file_pixel(kCorridorCanvas));
        image = &e.corridor_hud->color();
    } else if (const auto* x = std::get_if<ApexFrame>(&r.content); x && e.chronograph) {
        failure = "Apex rendering failed";
        e.chronograph->set_least_text_height(least_share(r));
        e.chronograph->set_file_pixel(file_pixel_share(r));
        const kelvo::apex_chronograph::ApexFrame data{x->speed, x->maximum, x->unit};
        image = scene_color_of(e.chronograph->engine(), e.chronograph->render_frame(target, time, frame, data));
    } else if (const auto* i = std::get_if<InstrumentContent>(&r.content); i && e.instrument) {
        failure = "Apex instrument rendering failed";
        e.instrument->set_least_text_height(least_share(r));
        e.instrument->set_file_pixel(file_pixel_share(r));
        image = scene_color_of(e.instrument->engine(), e.instrument->render_frame(target, time, frame, i->frame));
    } else {
        return false;
    }
    // The blit samples the render target: no temporal resolve after a dedicated renderer.
    e.temporal = false;
    e.still = false;
    e.forget_finished_picture();
    if (!image) {
        log::event(log::Level::Error, kLog, failure, {{"error", image.error()}});
        good = e.good_frame;
        return true;
    }
    if (averaged) {
        const gpu::Texture* source = *image;
        if (e.fxaa) {
            e.fxaa->encode(**image, e.fine->framebuffer);
            source = e.fine->texture.get();
        }
        e.downsample->encode(*source, e.render.framebuffer, e.size.width, e.size.height);
    } else if (e.fxaa) {
        e.fxaa->encode(**image, e.render.framebuffer);
    }
    ++renders_;
    e.image_version = new_picture_version();
    e.good_frame = true;
    good = true;
    return true;
}

void VoxelLuxePipeline::render_voxel(VoxelLuxeEffect& e, PrepareRequest& r, bool& good) {
    const bool segment = e.segment;
    // Without an effect that moves on its own, the GLB frame depends on its inputs only: a frame
    // whose value, controls and size are those of the last one is not drawn again.
    const bool still = segment || e.still;
    RenderKey key{r.content,
                  r.controls,
                  e.size,
                  r.scene.has_value(),
                  {unit_intensity(r.intensities[0]), unit_intensity(r.intensities[1]), unit_intensity(r.intensities[2]),
                   unit_intensity(r.intensities[3])},
                  still ? 0.0 : r.frame.time_seconds,
                  still ? 0.0f : r.frame.dt_seconds,
                  still ? 0 : r.frame.frame_index};
    // The effects' intensities follow the speed; with every effect off they change nothing drawn.
    if (still && !segment) key.intensities = {};
    // A flame bake under way changes the picture when it lands, whatever the inputs: the frame
    // drawn for its arrival (a paused preview draws one then) must pick it up.
    const bool bake_awaited = (e.glb && flame_bake_awaited(e.glb->flame)) || (e.flame && flame_bake_awaited(*e.flame));
    if (e.render_key && *e.render_key == key && !bake_awaited) {
        good = e.good_frame;
        return;
    }
    LayoutKey layout{r.content, r.controls, e.size, r.scene.has_value()};
    // The picture now in the texture is this key's.
    const auto show = [&](std::size_t& counter, std::uint64_t version) {
        ++counter;
        e.image_version = version;
        e.render_error.reset();
        e.render_key = std::move(key);
        e.layout_key = std::move(layout);
        e.good_frame = true;
        good = true;
    };
    // A still GLB frame is its key's picture: one kept from before is copied back, not drawn. The
    // resolve target then no longer holds the FXAA of the last bloom.
    if (e.glb && still) {
        if (const auto version = e.still_frames.restore(key, *e.resolve.texture)) {
            e.fxaa_current = false;
            return show(reuses_, *version);
        }
    }
    if (e.glb) {
        auto drawn = render_glb_frame(e, r.content, r.controls, r.intensities, r.frame, r.force, r.top_room);
        if (drawn) {
            const std::uint64_t version = new_picture_version();
            if (still)
                e.still_frames.keep(key, *e.resolve.texture, version);
            else
                e.still_frames.clear();
            return show(renders_, version);
        }
        if (e.render_error != drawn.error()) {
            e.render_error = drawn.error();
            log::event(log::Level::Warn, kLog,
                       e.good_frame ? "Voxel Luxe GLB render failed; keeping last good frame"
                                    : "Voxel Luxe GLB render failed before first success; using procedural fallback",
                       {{"effect", kEffectName}, {"error", drawn.error()}});
        }
        if (e.good_frame) {
            good = true;
            return;
        }
    }
    e.layout_key = std::move(layout);
    e.forget_finished_picture();
    // The procedural readout resolves temporally whatever the controls.
    e.still = false;
    e.temporal = !segment;
    // Without a GLB scene only a Metric draws, by the procedural readout.
    const auto* metric = std::get_if<MetricContent>(&r.content);
    if (!metric || !e.text) {
        good = false;
        return;
    }
    GlStateScope keep;
    // Row 0 of the glyph image at the top, with the depth range the glyph renderer projects for.
    glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    glDisable(GL_SCISSOR_TEST);
    auto& text = *e.text;
    text.set_scene_texture(r.scene ? r.scene->texture : nullptr);
    apply_voxel_luxe_glyph_look(text, r.controls);
    // The digits keep to the element's own frame, under the unit label the blit draws at its top;
    // the flame's room above stays theirs.
    text.settings.top_room = r.top_room;
    text.prepare(e.size.width, e.size.height, metric->value, static_cast<float>(r.frame.time_seconds));
    Status st = text.encode(*e.glyphs.texture, *e.velocity.texture, metric->value);
    if (st && e.bloom) {
        kelvo::text::BloomParams bloom;
        bloom.radius_px = e.bloom_radius;
        bloom.glow_intensity = e.bloom_intensity;
        bloom.glow_tint[0] = 0.34f;
        bloom.glow_tint[1] = 0.90f;
        bloom.glow_tint[2] = 1.00f;
        bloom.horizontal_stretch = 1.8f;
        st = e.bloom->encode(*e.glyphs.texture, e.render.framebuffer, bloom);
    }
    if (st && e.temporal && e.temporal_resolve)
        st = e.temporal_resolve->encode(e.velocity.texture.get(), e.resolve.framebuffer, e.taa);
    // After the temporal resolve, so moving stars and streaks leave no history trails.
    if (st && e.ambient)
        draw_ambient_frame(*e.ambient, e.ambient_layer, e.flame.get(),
                           {r.controls, r.pack.kind, r.intensities, e.size, r.frame, &metric->value, r.force, r.top_room},
                           e.temporal || segment ? e.resolve.framebuffer : e.render.framebuffer);
    if (!st) {
        if (!e.glb && e.render_error != st.error().message) {
            e.render_error = st.error().message;
            log::event(log::Level::Warn, kLog, "Voxel Luxe procedural readout failed",
                       {{"effect", kEffectName}, {"error", st.error().message}});
        }
        good = false;
        return;
    }
    ++renders_;
    e.image_version = new_picture_version();
    if (!e.glb) e.render_error.reset();
    e.render_key = std::move(key);
    e.good_frame = false;
    good = false;
}

void VoxelLuxePipeline::update_binding(const VoxelLuxeEffect& e, const PrepareRequest& r) {
    const auto& source = e.blit_source();
    auto it = bindings_.find(r.overlay_id);
    if (!r.scene && it != bindings_.end() && it->second.size == e.size && !it->second.scene_flag && it->second.source == source) {
        it->second.source_version = e.image_version;
        return;
    }
    std::optional<gpu::Buffer> buffer;
    std::shared_ptr<BlitCache> cache;
    if (it != bindings_.end()) {
        buffer = std::move(it->second.uniforms);
        cache = std::move(it->second.cache);
        bindings_.erase(it);
    } else {
        auto b = gpu::Buffer::create(sizeof(BlitUniforms), {}, gpu::BufferUsage::Dynamic, "kelvo::voxel_luxe::blit_uniforms");
        if (!b) {
            log::event(log::Level::Warn, kLog, "Voxel Luxe blit uniforms unavailable",
                       {{"effect", kEffectName}, {"error", b.error().message}});
            return;
        }
        buffer = std::move(*b);
    }
    Binding binding{std::move(*buffer),
                    source,
                    r.scene ? r.scene->texture : nullptr,
                    e.size,
                    r.scene.has_value(),
                    {},
                    e.image_version,
                    cache ? std::move(cache) : std::make_shared<BlitCache>()};
    bindings_.emplace(r.overlay_id, std::move(binding));
}

bool VoxelLuxePipeline::render_blit(const telemetry::Uuid& id) const {
    const auto it = bindings_.find(id);
    if (it == bindings_.end()) return false;
    const auto& b = it->second;
    blit_.draw_cached(b.uniforms, b.last, *b.source, b.source_version, b.scene ? *b.scene : *b.source,
                      gpu_effects::stores_bgra(output_format_), *b.cache);
    return true;
}

std::uint64_t VoxelLuxePipeline::layer_draws() const {
    std::uint64_t n = 0;
    for (const auto& [id, b] : bindings_) n += b.cache ? b.cache->layer_draws : 0;
    return n;
}

std::pair<std::uint64_t, std::uint64_t> VoxelLuxePipeline::blit_pixels() const {
    std::pair<std::uint64_t, std::uint64_t> n{0, 0};
    for (const auto& [id, b] : bindings_)
        if (b.cache) n.first += b.cache->pixels_drawn, n.second += b.cache->pixels_left_out;
    return n;
}

std::uint64_t VoxelLuxePipeline::partial_finishes() const {
    std::lock_guard lock(effects_mutex_);
    std::uint64_t n = 0;
    for (const auto& [id, e] : effects_) n += e->finished_in_part;
    return n;
}

std::size_t VoxelLuxePipeline::effect_count() const {
    std::lock_guard lock(effects_mutex_);
    return effects_.size();
}

bool VoxelLuxePipeline::reads_whole_scene(const telemetry::Uuid& id) const {
    std::lock_guard lock(effects_mutex_);
    const auto it = effects_.find(id);
    return it == effects_.end() || !it->second->glb || !it->second->good_frame;
}

std::optional<Size2> VoxelLuxePipeline::target_size(const telemetry::Uuid& id) const {
    std::lock_guard lock(effects_mutex_);
    const auto it = effects_.find(id);
    if (it == effects_.end()) return std::nullopt;
    return it->second->size;
}

bool VoxelLuxePipeline::BlitState::same_as(const BlitState& o) const {
    return source == o.source && source_version == o.source_version && scene == o.scene &&
           std::memcmp(&uniforms, &o.uniforms, sizeof uniforms) == 0;
}

std::optional<VoxelLuxePipeline::BlitState> VoxelLuxePipeline::blit_state(const telemetry::Uuid& id) const {
    const auto it = bindings_.find(id);
    if (it == bindings_.end() || !it->second.source) return std::nullopt;
    const auto& b = it->second;
    return BlitState{b.source, b.source_version, b.last, b.scene_flag};
}

std::optional<BlitUniforms> VoxelLuxePipeline::uniforms(const telemetry::Uuid& id) const {
    const auto it = bindings_.find(id);
    if (it == bindings_.end()) return std::nullopt;
    return it->second.last;
}

void VoxelLuxePipeline::poison_effects_for_tests() {
    std::lock_guard lock(effects_mutex_);
    effects_poisoned_ = true;
}

}  // namespace corvanta::compositor::voxel_luxe
