/*
 * Builds the GL renderer and draws a frame's overlay along two routes. Compositing draws Cairo
 * runs into one block of memory and alternates them with GPU looks on a single texture, so plan
 * order decides what covers what. The patch route draws the looks into targets of their own and
 * reads their pixels back later. create_headless_renderer fills all members in dependency order,
 * and the drawing methods rely on its context being current. The setters change inputs that
 * outlive a frame and, where needed, drop the overlay cache key. Both routes share the looks
 * object, so effect state built up by warming or drawing carries over.
 */
#include "compositor/headless/headless_renderer.h"

#include <algorithm>
#include <cstring>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <map>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/gpu_effects/offscreen_target.h"
#include "compositor/headless/animation_clips.h"
#include "compositor/headless/look_costs.h"
#include "compositor/renders/celebration_player.h"
#include "compositor/voxel_luxe/scene_from_planes.h"
#include "core/log.h"
#include "gpu/context.h"

namespace corvanta::compositor::headless {

namespace {

constexpr std::string_view kLog = "corvanta::compositor::headless";

std::string describe(const AdapterDescription& a) {
    return fmt::format("AdapterInfo {{ name: \"{}\", vendor: \"{}\", driver: \"{}\", software: {}, backend: {} }}", a.name,
                       a.vendor, a.driver, a.software, gpu::backend_name(a.backend));
}

AdapterDescription adapter_description() {
    const auto info = gpu::query_adapter();
    return {info.renderer, info.vendor, info.version, info.software, info.backend};
}

// The rasteriser threads of a looks-only renderer: beside an encoder on every core, fewer threads
// spent less CPU on the same export in the export bench (loads 20 to 90) at about the same speed.
constexpr unsigned kLooksRasterizerThreads = 3;
// Those of a renderer beside others drawing looks at the same time, each on a display of its own:
// the heaviest look bounds the export. On an otherwise idle machine 8 threads each finish the export
// about 6 % sooner than 4; 4 spend about 5 % less of its CPU, and draw as fast only where the
// machine is busy beside it.
constexpr unsigned kSideBySideRasterizerThreads = 8;

// A non-zero back-end number only causes a warning; the context is opened the same way. The thread
// count reaches the context only for a looks-only renderer: 3 on display 0, 8 on any other. Other
// renderers pass no count at all.
Result<std::unique_ptr<gpu::HeadlessContext>> open_context(std::uint8_t backend, bool looks_only = false,
                                                           unsigned looks_display = 0) {
    if (backend != 0)
        log::warn(kLog, "Export GPU back-end {} is not available on this system; using OpenGL",
                  backend == 1 ? "Direct3D 12" : "Vulkan");
    const unsigned threads = looks_display == 0 ? kLooksRasterizerThreads : kSideBySideRasterizerThreads;
    auto context = gpu::HeadlessContext::create(looks_only ? std::optional<unsigned>(threads) : std::nullopt, looks_display);
    if (!context) return fail("Failed to find suitable GPU adapter: " + context.error().message);
    return std::move(*context);
}

// Decimal megabytes, for log lines: a 1920x1080 RGBA frame of 8294400 bytes gives about 8.3.
double megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / 1e6; }

struct PixelBox {
    std::uint32_t x = 0, y = 0, w = 0, h = 0;
};

// The smallest box holding every pixel that is not fully clear; none for an empty frame.
std::optional<PixelBox> drawn_bounds(const std::uint8_t* pixels, std::uint32_t W, std::uint32_t H) {
    // Two pixels a word: each row's first and last drawn pair bound it.
    const std::size_t pairs = W / 2;
    // Copying through memcpy reads eight bytes at any address without alignment or aliasing
    // trouble. The value is only compared with zero, so byte order does not matter.
    const auto word = [](const std::uint8_t* p) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    };
    const auto pixel = [](const std::uint8_t* p) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    };
    // The box starts inside out, with the minimum at the far edge and the maximum at 0, so the
    // first drawn row sets every side. A frame without a drawn pixel leaves y0 at H, above y1,
    // which the final test turns into no box.
    std::uint32_t x0 = W, x1 = 0, y0 = H, y1 = 0;
    for (std::uint32_t y = 0; y < H; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * W * 4;
        std::size_t first = 0;
        while (first < pairs && word(row + first * 8) == 0) ++first;
        std::optional<std::uint32_t> lo, hi;
        if (first < pairs) {
            // The word test finds only the pair, so the pair's left pixel decides between the even
            // and the odd column. With W = 5 and pixels 3 and 4 drawn, pair 1 is found, pixel 2 is
            // clear and lo becomes 3; hi is first 3, then 4 from the odd last column.
            lo = static_cast<std::uint32_t>(pixel(row + first * 8) != 0 ? 2 * first : 2 * first + 1);
            // This backward scan needs no lower bound: pair `first` is known to be non-zero and
            // stops it at the latest.
            std::size_t last = pairs - 1;
            while (word(row + last * 8) == 0) --last;
            hi = static_cast<std::uint32_t>(pixel(row + last * 8 + 4) != 0 ? 2 * last + 1 : 2 * last);
        }
        // With an odd width the last column belongs to no pair and is tested alone. It is the
        // rightmost pixel, so it always replaces hi, but it sets lo only when the pairs of the row
        // were all clear.
        if (W % 2 != 0 && pixel(row + (W - 1) * 4) != 0) {
            if (!lo) lo = W - 1;
            hi = W - 1;
        }
        if (!lo) continue;
        x0 = std::min(x0, *lo), x1 = std::max(x1, *hi);
        y0 = std::min(y0, y), y1 = y;
    }
    // Both ends are inclusive, hence the added 1: a single drawn pixel at (7, 2) has x0 = x1 = 7
    // and gives a box of 1 x 1.
    if (x0 > x1 || y0 > y1) return std::nullopt;
    return PixelBox{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

// The style is settled in three steps: an override holding a speedometer style wins, then the
// element's own style, then the layout's. An override with another kind of payload changes
// nothing. A gauge faded or set to zero opacity at this time does not count, even when it is
// marked visible.
bool has_visible_voxel_luxe_gauge(style::SpeedometerStyle layout_style, std::span<const layout::OverlayElement> elements,
                                  double time) {
    for (const auto& e : elements) {
        if (e.overlay_type != layout::OverlayType::SpeedGauge || !e.visible) continue;
        if (!(visibility_factor(e, time) * e.opacity > 0.0f)) continue;
        auto own = e.style.speedometer_style;
        if (e.style_override)
            if (const auto* s = std::get_if<style::SpeedometerStyle>(&e.style_override->payload)) own = *s;
        const auto effective = own.value_or(layout_style);
        if (effective == style::SpeedometerStyle::VoxelLuxe || effective == style::SpeedometerStyle::PixelGlow) return true;
    }
    return false;
}

// The context is held in a local until the description has been read, because the adapter query
// needs a current one. It is closed again on return, so each probe pays for opening a context.
Result<AdapterDescription> probe_adapter_info(std::uint8_t backend) {
    auto context = open_context(backend);
    if (!context) return tl::unexpected(context.error());
    return adapter_description();
}

// Leaves the renderer without a context or GPU objects. Only create_headless_renderer, a friend,
// can call this and complete the object.
HeadlessRenderer::HeadlessRenderer(RendererSettings settings, DrawingInputs drawing)
    : settings_(settings), drawing_(std::move(drawing)) {}

// The GL objects are members and are deleted after this body runs, so their context has to be
// current by then. context_ is declared before them and is therefore destroyed after them; moving
// its declaration below them would break that order.
HeadlessRenderer::~HeadlessRenderer() {
    if (context_) (void)context_->make_current();
}

Result<std::unique_ptr<HeadlessRenderer>> create_headless_renderer(const RendererSettings& settings, DrawingInputs drawing) {
    auto context = open_context(settings.backend, settings.looks_only, settings.looks_display);
    if (!context) return tl::unexpected(context.error());
    // The constructor is private, so make_unique cannot reach it. The context moves in straight
    // away, so that every later error return destroys a renderer that still owns the context its
    // partly created GL objects need.
    std::unique_ptr<HeadlessRenderer> r(new HeadlessRenderer(settings, std::move(drawing)));
    r->context_ = std::move(*context);
    r->adapter_ = adapter_description();
    log::info(kLog, "GPU adapter: {}", describe(r->adapter_));
    const auto facts = gpu::query_adapter();
    if (facts.major * 10 + facts.minor < 45)
        return fail(fmt::format("Failed to create GPU device: OpenGL 4.5 is required, the adapter offers {}.{}", facts.major,
                                facts.minor));

    const std::uint32_t w = settings.output_width, h = settings.output_height;
    const std::uint32_t sw = settings.source_width, sh = settings.source_height;
    // The side limit is the smaller of the adapter's texture limit and 8192: an adapter offering
    // 16384 is held to 8192, one offering 4096 to 4096. Output and source are both checked before
    // any texture is created.
    const std::uint32_t max_side = std::min<std::uint32_t>(facts.limits.max_texture_size, 8192);
    // The packed outputs need at least one texel per row: 8 x 2 is the smallest frame.
    if (w < 8 || h < 2 || w > max_side || h > max_side)
        return fail(
            fmt::format("Failed to create GPU device: output size {}x{} is outside 8x2 to {}x{}", w, h, max_side, max_side));
    if (sw < 2 || sh < 2 || sw > max_side || sh > max_side)
        return fail(
            fmt::format("Failed to create GPU device: source size {}x{} is outside 2x2 to {}x{}", sw, sh, max_side, max_side));
    // 10-bit wins over full-height chroma when both are asked for. The corrected value is written
    // back to the settings, so settings() reports what the renderer does. At 1080 rows the chroma
    // planes then have 540 rows, or 1080 with full chroma.
    const bool full_chroma = settings.full_height_chroma && !settings.hdr_10bit;
    r->settings_.full_height_chroma = full_chroma;
    r->layout_ = staging_layout(w, h, sw, sh, full_chroma);
    const std::uint32_t chroma_h = full_chroma ? h : h / 2, source_chroma_h = full_chroma ? sh : sh / 2;
    // A renderer beside the export's only draws looks into targets of their own size: the frame's
    // targets, staging buffers and overlay canvas, some 100 MB at 1080p that the software GL zeroes
    // page by page, would never be used.
    if (settings.looks_only && settings.looks_display != 0) {
        // A renderer that returns here has no frame textures, pipelines, overlay memory or Cairo
        // frame. Only the methods that draw, read or warm looks may be used on it; the others
        // would reach empty members.
        if (auto e = gl::take_gl_error(); !e.empty()) return fail("Failed to create GPU device: " + e);
        return r;
    }
    const auto& L = r->layout_;

    auto texture = [](std::uint32_t tw, std::uint32_t th, gl::TexFormat f, std::string_view label) {
        return gl::Texture::create(tw, th, f, label);
    };
    auto buffer = [](std::size_t size, gl::MapMode mode, std::string_view label) {
        return gl::Buffer::create(size, mode, label);
    };
    Status status = ok();
    // Keeps the first error and ignores all later results, so the long list of creations needs no
    // check after each line. The creation calls themselves still run after a failure, since
    // arguments are evaluated before the call; status has to be tested before the objects are
    // used.
    auto take = [&status](auto result, auto& into) {
        if (!status) return;
        if (!result) {
            status = tl::unexpected(result.error());
            return;
        }
        into = std::move(*result);
    };

    // Render target and its read-back buffer.
    take(texture(w, h, gl::TexFormat::Rgba8, "Headless Render Target"), r->render_target_);
    take(buffer(L.rgba_size, gl::MapMode::Read, "Headless Output Buffer"), r->output_buffer_);
    // Plane inputs.
    take(texture(sw, sh, gl::TexFormat::R8, "Y Plane Input"), r->y_input_);
    take(texture(sw / 2, source_chroma_h, gl::TexFormat::R8, "U Plane Input"), r->u_input_);
    take(texture(sw / 2, source_chroma_h, gl::TexFormat::R8, "V Plane Input"), r->v_input_);
    // Composite textures and the overlay.
    take(texture(w, h, gl::TexFormat::Rgba8, "Video RGBA (from YUV)"), r->video_rgba_);
    take(texture(w, h, gl::TexFormat::Rgba8, "Blended RGBA Output"), r->blended_rgba_);
    take(texture(w, h, gl::TexFormat::Rgba8, "Overlay RGBA Texture"), r->overlay_texture_);
    // Packed plane outputs.
    take(texture(w / 4, h, gl::TexFormat::Rgba8, "Y Plane Output (packed 4:1)"), r->y_output_);
    // Four samples share one RGBA texel. At 1920x1080 in 4:2:0 the luma target is 480 x 1080
    // texels, and each chroma target is 240 x 540, holding 960 samples a row. At the minimum width
    // of 8 a chroma row is exactly one texel.
    take(texture(w / 8, chroma_h, gl::TexFormat::Rgba8, "U Plane Output (packed 4:1)"), r->u_output_);
    take(texture(w / 8, chroma_h, gl::TexFormat::Rgba8, "V Plane Output (packed 4:1)"), r->v_output_);
    const char letters[3] = {'A', 'B', 'C'};
    for (std::size_t i = 0; i < 3; ++i) {
        auto& set = r->output_staging_[i];
        take(buffer(L.y_output_size, gl::MapMode::Read, fmt::format("Y Output Buffer {}", letters[i])), set.y);
        take(buffer(L.uv_output_size, gl::MapMode::Read, fmt::format("U Output Buffer {}", letters[i])), set.u);
        take(buffer(L.uv_output_size, gl::MapMode::Read, fmt::format("V Output Buffer {}", letters[i])), set.v);
    }
    if (status)
        log::debug(kLog, "Created triple-buffered staging buffers for {}x{} (3x ~{:.1f}MB each, packed 4:1)", w, h,
                   megabytes(L.y_output_size));
    for (std::size_t i = 0; i < 3; ++i) {
        auto& set = r->upload_staging_[i];
        take(buffer(L.y_upload_size, gl::MapMode::Write, fmt::format("Y Upload Staging {}", letters[i])), set.y);
        take(buffer(L.uv_upload_size, gl::MapMode::Write, fmt::format("U Upload Staging {}", letters[i])), set.u);
        take(buffer(L.uv_upload_size, gl::MapMode::Write, fmt::format("V Upload Staging {}", letters[i])), set.v);
    }
    if (status) {
        // One luma plane plus two chroma planes of equal size, counted with their row pitches. It
        // feeds only the log line.
        const std::uint64_t one_set = static_cast<std::uint64_t>(L.y_upload_pitch) * sh +
                                      static_cast<std::uint64_t>(source_chroma_h * 2) * L.uv_upload_pitch;
        log::debug(kLog, "Created upload staging buffers for {}x{} ({} sets, ~{:.1f}MB total, {:.1f}MB per set)", sw, sh, 3,
                   megabytes(one_set * 3), megabytes(one_set));
    }
    take(buffer(sizeof(TransformParams), gl::MapMode::None, "Transform Params Uniform"), r->transform_buffer_);
    take(buffer(sizeof(ColourParams), gl::MapMode::None, "Colour Params Uniform"), r->colour_buffer_);
    if (!status) return tl::unexpected(status.error());
    // Both hold Cairo's pixels byte for byte (a plain copy, where a B, G, R, A upload would be
    // converted texel by texel); the passes read them through a red-blue swizzle.
    r->render_target_.swizzle_bgra();
    r->overlay_texture_.swizzle_bgra();

    auto sampler = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
    if (!sampler) return tl::unexpected(sampler.error());
    r->sampler_ = std::move(*sampler);

    // Transform of the creation parameters.
    auto& t = r->transform_;
    if (settings.crop) {
        t.crop_x = settings.crop->x;
        t.crop_y = settings.crop->y;
        t.crop_w = settings.crop->width;
        t.crop_h = settings.crop->height;
    } else {
        t.crop_w = static_cast<float>(sw);
        t.crop_h = static_cast<float>(sh);
    }
    t.src_w = static_cast<float>(sw);
    t.src_h = static_cast<float>(sh);
    t.rotation = rotation_quarter_turns(settings.rotation_degrees);
    // Bit 0 is the horizontal flip and bit 1 the vertical one, so both together give 3.
    t.flip_flags = (settings.flip_horizontal ? 1u : 0u) + (settings.flip_vertical ? 2u : 0u);
    // This first write counts too: a renderer with frame targets starts with transform_writes_ at
    // 1, not 0.
    r->write_transform();
    const auto colour = colour_params(settings.color_matrix);
    r->colour_buffer_.write(0, &colour, sizeof colour);

    // CPU planes.
    // Reserved, not written: the read-back fills it, and untouched pages cost no memory.
    r->rgba_frame_.reserve(static_cast<std::size_t>(4) * w * h);
    r->y_plane_.reserve(static_cast<std::size_t>(w) * h);
    r->u_plane_.reserve(static_cast<std::size_t>(w / 2) * chroma_h);
    r->v_plane_.reserve(static_cast<std::size_t>(w / 2) * chroma_h);

    auto pipelines = create_composite_pipelines(WorkingFormat::Rgba8, full_chroma);
    if (!pipelines) return tl::unexpected(pipelines.error());
    r->pipelines_ = std::move(*pipelines);

    const auto s = r->sampler_->id();
    const auto tb = r->transform_buffer_.id(), cb = r->colour_buffer_.id();
    // The bind sets store pointers to the renderer's own texture members, not copies. They stay
    // valid because the renderer lives on the heap and cannot be copied; handing on the unique_ptr
    // does not move the object. The chain runs from planes to video picture, to blend with the
    // overlay, to packed luma and chroma.
    r->yuv_to_rgba_binds_ = {"YUV to RGBA Bind Group",
                             {{0, &r->y_input_, s}, {1, &r->u_input_, s}, {2, &r->v_input_, s}},
                             {{0, &r->video_rgba_}},
                             {{units::transform, tb}, {units::colour, cb}}};
    r->alpha_blend_binds_ = {
        "Alpha Blend Bind Group", {{0, &r->video_rgba_, 0}, {1, &r->overlay_texture_, 0}}, {{0, &r->blended_rgba_}}, {}};
    r->rgba_to_y_binds_ = {"RGBA to Y Bind Group", {{0, &r->blended_rgba_, 0}}, {{0, &r->y_output_}}, {{units::colour, cb}}};
    r->rgba_to_uv_binds_ = {
        "RGBA to UV Bind Group", {{0, &r->blended_rgba_, 0}}, {{0, &r->u_output_}, {1, &r->v_output_}}, {{units::colour, cb}}};

    // The 10-bit targets exist only in this mode, and has_10bit_textures relies on that. Their
    // chroma is always half height, because full-height chroma was switched off for 10-bit above.
    if (settings.hdr_10bit) {
        take(texture(sw, sh, gl::TexFormat::R16Ui, "Y Plane Input 10-bit"), r->y_input_10_);
        take(texture(sw / 2, sh / 2, gl::TexFormat::R16Ui, "U Plane Input 10-bit"), r->u_input_10_);
        take(texture(sw / 2, sh / 2, gl::TexFormat::R16Ui, "V Plane Input 10-bit"), r->v_input_10_);
        take(texture(w / 4, h, gl::TexFormat::Rgba16Ui, "Y Plane Output 10-bit (packed 4:1)"), r->y_output_10_);
        take(texture(w / 8, h / 2, gl::TexFormat::Rgba16Ui, "U Plane Output 10-bit (packed 4:1)"), r->u_output_10_);
        take(texture(w / 8, h / 2, gl::TexFormat::Rgba16Ui, "V Plane Output 10-bit (packed 4:1)"), r->v_output_10_);
    }
    // These four planes are made whether or not the export is 10-bit, since they serve the
    // overlay-only read-back. None is subsampled: each has w x h samples of two bytes, 4147200
    // bytes at 1920x1080.
    const char* planes[4] = {"Y", "U", "V", "A"};
    for (std::size_t i = 0; i < 4; ++i)
        take(texture(w / 4, h, gl::TexFormat::Rgba16Ui, fmt::format("YUVA {} Plane Output 10-bit (packed 4:1)", planes[i])),
             r->yuva_outputs_[i]);
    for (std::size_t i = 0; i < 4; ++i)
        take(buffer(L.yuva_size, gl::MapMode::Read, fmt::format("YUVA {} Staging Buffer", planes[i])), r->yuva_staging_[i]);
    if (!status) return tl::unexpected(status.error());
    log::debug(kLog, "Created YUVA staging buffers for {}x{} (4x {:.1f}MB, packed 4:1 10-bit)", w, h, megabytes(L.yuva_size));
    r->yuva_binds_ = {
        "RGBA to YUVA BT.709 Bind Group",
        {{0, &r->render_target_, 0}},
        {{0, &r->yuva_outputs_[0]}, {1, &r->yuva_outputs_[1]}, {2, &r->yuva_outputs_[2]}, {3, &r->yuva_outputs_[3]}},
        {}};
    for (auto& p : r->yuva_planes_) p.reserve(static_cast<std::size_t>(2) * w * h);

    // The overlay is drawn by Cairo into memory of our own and uploaded per frame.
    r->overlay_pixels_.assign(static_cast<std::size_t>(4) * w * h, 0);
    auto frame = drawing::ExportFrame::wrap(r->overlay_pixels_.data(), w, h, 4 * w);
    if (!frame) return fail("Failed to create GPU device: " + frame.error().message);
    r->overlay_frame_ = std::make_unique<drawing::ExportFrame>(std::move(*frame));

    // GL keeps an error recorded until it is read, so one query here catches failures of the calls
    // above that returned no result of their own.
    if (auto e = gl::take_gl_error(); !e.empty()) return fail("Failed to create GPU device: " + e);
    return r;
}

void HeadlessRenderer::write_transform() {
    transform_buffer_.write(0, &transform_, sizeof transform_);
    ++transform_writes_;
}

// Degrees are reduced to quarter turns before comparing, so setting the same rotation again causes
// no upload.
void HeadlessRenderer::set_rotation(std::int32_t degrees) {
    const auto q = rotation_quarter_turns(degrees);
    if (q == transform_.rotation) return;
    transform_.rotation = q;
    write_transform();
}

void HeadlessRenderer::set_tracks(std::vector<overlay::AthleteRow> tracks, std::vector<overlay::ClimbProfilePoint> companion,
                                  TrackLookup lookup) {
    // A new immutable object replaces the old one instead of being edited in place. A copy of the
    // frame state taken earlier therefore keeps the tracks it was made with.
    frame_state_.tracks =
        std::make_shared<const TrackInputs>(TrackInputs{std::move(tracks), std::move(companion), std::move(lookup)});
    // Without this, an overlay drawn from the previous tracks could be reused for the next frame.
    overlay_cache_key_.reset();
}

void HeadlessRenderer::set_frame_samples(std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint> samples) {
    frame_state_.frame_samples = std::move(samples);
    overlay_cache_key_.reset();
}

void HeadlessRenderer::set_frame_state(std::optional<TileMapComposite> state) {
    std::optional<std::shared_ptr<const void>> previous;
    // The handle has to be fetched before the assignment below destroys the old composite. It is
    // carried over only if both the old and the new state have slots.
    if (frame_state_.tile_state && frame_state_.tile_state->slots) previous = frame_state_.tile_state->slots->image.get();
    frame_state_.tile_state = std::move(state);
    // The image handle of the replaced composite carries over.
    if (previous && frame_state_.tile_state && frame_state_.tile_state->slots)
        frame_state_.tile_state->slots->image.set(std::move(*previous));
}

void HeadlessRenderer::set_animation_clips(std::vector<project::AnimationTrack> tracks, overlay::LottieCache cache) {
    animation_tracks_ = std::move(tracks);
    lottie_cache_ = std::move(cache);
    overlay_cache_key_.reset();
}

// The old looks own GL objects, so the context is made current before they are destroyed. The next
// drawing or warm-up creates them again from the new renderers, which also loses any effect state
// gathered so far.
void HeadlessRenderer::set_look_renderers(LookRenderers renderers) {
    if (context_) (void)context_->make_current();
    looks_.reset();
    look_renderers_ = std::move(renderers);
    overlay_cache_key_.reset();
}

// Draws into overlay_pixels_ through the wrapped frame, replacing its content. With `gpu_step` the
// drawing calls back at each GPU step, and the canvas may be uploaded and emptied in between; what
// is left at the end is then only the last run.
void HeadlessRenderer::draw_overlay_cpu(const FrameInputs& inputs, OverlayPass pass, const GpuStepDraw* gpu_step) {
    overlay_frame_->clear();
    // The segment result's celebration and the animation elements play from the export's own
    // Lottie cache.
    const renders::LottieCelebrationPlayer celebration(lottie_cache_);
    draw_export_overlays(drawing_, frame_state_, inputs, *overlay_frame_, pass, lottie_cache_.empty() ? nullptr : &celebration,
                         gpu_step, lottie_cache_.empty() ? nullptr : &lottie_cache_);
    // on top of every element
    if (!animation_tracks_.empty()) {
        draw_animation_clips(*overlay_frame_, animation_tracks_, inputs.timeline_time, lottie_cache_,
                             frame_viewport(drawing_, inputs));
    }
    // A prepared scene picture serves one overlay only. compose_overlay reads the flag before it
    // calls this method, so clearing it here does not take the picture from the current frame.
    scene_color_ready_ = false;
}

std::span<const std::uint8_t> HeadlessRenderer::draw_overlay_bgra(const FrameInputs& inputs) {
    if (ExportLooks::any_showing(drawing_, inputs)) {
        // The looks exist only on the GPU: the composed overlay comes back for the CPU blend.
        compose_overlay(inputs, OverlayPass::Composite, render_target_);
        render_target_.read_into(overlay_pixels_);
        // The read-back wrote to the memory behind Cairo's back, so Cairo has to be told that its
        // surface changed.
        overlay_frame_->mark_dirty();
        return overlay_pixels_;
    }
    draw_overlay_cpu(inputs, OverlayPass::Composite);
    const auto view = overlay_frame_->pixels();
    return {view.data, static_cast<std::size_t>(view.stride) * view.height};
}

std::span<const std::uint8_t> HeadlessRenderer::draw_overlay_bgra_over(const VideoPlanes& picture, const FrameInputs& inputs) {
    // The converted picture belongs to this call alone. The flag is cleared on entry and again
    // after drawing, so a later overlay cannot pick up an old picture; if the conversion fails it
    // stays false and compose_overlay takes its other scene source.
    cpu_scene_pending_ = false;
    if (ExportLooks::any_voxel_luxe_showing(drawing_, inputs)) {
        const auto k = colour_params(settings_.color_matrix).to_rgb;
        const voxel_luxe::Yuv420View view{picture.y.data,   picture.u.data,         picture.v.data,         picture.y.length,
                                          picture.u.length, picture.v.length,       picture.y.stride,       picture.u.stride,
                                          picture.v.stride, settings_.output_width, settings_.output_height};
        cpu_scene_pending_ = voxel_luxe::yuv420_to_rgba(view, {k[0], k[1], k[2], k[3]}, cpu_scene_);
    }
    const auto pixels = draw_overlay_bgra(inputs);
    cpu_scene_pending_ = false;
    return pixels;
}

std::vector<LookPatch> HeadlessRenderer::draw_look_patches(const VideoPlanes& picture, const FrameInputs& inputs,
                                                           std::span<const std::uint64_t> own, const OverlayFrameState* state) {
    return read_looks(draw_looks(picture, inputs, own, state));
}

HeadlessRenderer::DrawnLooks HeadlessRenderer::draw_looks(const VideoPlanes& picture, const FrameInputs& inputs,
                                                          std::span<const std::uint64_t> own, const OverlayFrameState* state) {
    DrawnLooks drawn;
    const std::uint32_t W = settings_.output_width, H = settings_.output_height;
    // Returns before any target or pipeline is created, so a renderer whose frames show no looks
    // never pays for them.
    if (!ExportLooks::any_showing(drawing_, inputs)) return drawn;
    if (!patch_targets_) patch_targets_ = std::make_unique<LookPatchTargets>();
    if (!looks_) looks_ = std::make_unique<ExportLooks>(look_renderers_);
    looks_->begin_frame(inputs.elements);
    // Only a thread whose own looks read the picture under them takes it.
    if (ExportLooks::any_voxel_luxe_showing(drawing_, inputs, own)) {
        const auto k = colour_params(settings_.color_matrix).to_rgb;
        const voxel_luxe::Yuv420View view{picture.y.data,
                                          picture.u.data,
                                          picture.v.data,
                                          picture.y.length,
                                          picture.u.length,
                                          picture.v.length,
                                          picture.y.stride,
                                          picture.u.stride,
                                          picture.v.stride,
                                          W,
                                          H};
        looks_->set_scene_planes(view, {k[0], k[1], k[2], k[3]}, W, H);
    } else {
        looks_->set_scene(std::nullopt, W, H);
    }
    // Every look is drawn before any is read back: the software GL's threads then rasterise them
    // together, and the frame waits for them once.
    patch_targets_->begin_frame();
    for (const auto& step : export_render_plan(drawing_, inputs.elements)) {
        if (step.tag != RenderPlanStep::Tag::Gpu || step.first >= inputs.elements.size()) continue;
        // The binary search is why `own` has to be in ascending order; an unsorted list would
        // silently drop looks. An empty list means every look.
        if (!own.empty() && !std::binary_search(own.begin(), own.end(), step.first)) continue;
        const gpu_effects::OffscreenScope scope;
        patch_targets_->set_element(step.first);
        // Measures only the time this thread spends issuing the draw. Waiting for the rasteriser
        // is booked separately in read_looks.
        const auto start = std::chrono::steady_clock::now();
        if (looks_->draw(drawing_, state ? *state : frame_state_, inputs, step.kind, inputs.elements[step.first], W, H,
                         patch_targets_.get())) {
            add_look_draw(step.kind, std::chrono::steady_clock::now() - start);
            drawn.kinds[step.first] = step.kind;
        }
    }
    drawn.placed = patch_targets_->end_frame();
    if (!drawn.placed.empty()) {
        // The fence is deleted by whichever holder lets go last, which has to happen while this
        // context is current. If no fence could be made, `done` stays empty and read_looks goes
        // straight to the read.
        if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0))
            drawn.done = std::shared_ptr<void>(fence, [](void* f) { glDeleteSync(static_cast<GLsync>(f)); });
        // Queued for the rasteriser now, not at the read.
        glFlush();
    }
    // The planes are the caller's: nothing keeps them past this frame's drawing.
    looks_->set_scene(std::nullopt, W, H);
    scene_color_ready_ = false;
    return drawn;
}

// Takes the result by value, since a drawn frame can be read only once. If this renderer never had
// a look to draw there are no targets, and the result is empty.
std::vector<LookPatch> HeadlessRenderer::read_looks(DrawnLooks drawn) {
    if (!patch_targets_) return {};
    const auto start = std::chrono::steady_clock::now();
    if (drawn.done) (void)glClientWaitSync(static_cast<GLsync>(drawn.done.get()), GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    drawn.done.reset();
    // The wait counts as the first read's, as when that read waited itself.
    auto fenced = std::chrono::steady_clock::now() - start;
    auto patches = patch_targets_->read(std::move(drawn.placed));
    const auto& reads = patch_targets_->last_reads();
    for (std::size_t i = 0; i < patches.size() && i < reads.size(); ++i)
        if (const auto k = drawn.kinds.find(patches[i].element); k != drawn.kinds.end()) {
            // Patches and read figures are matched by index. The fence wait is added to the first
            // drawn read and then set to zero, so it is counted once: a wait of 6 ms before two
            // reads of 1 ms is booked as 7 ms and 1 ms.
            add_look_blit(k->second, reads[i].drawn, reads[i].waited + (reads[i].drawn ? fenced : fenced.zero()));
            if (reads[i].drawn) fenced = fenced.zero();
        }
    return patches;
}

// Runs the frames in the order given through the same looks object that later draws, which is how
// the effects' state reaches the export.
void HeadlessRenderer::warm_up_looks(std::span<const FrameInputs> frames, std::span<const std::uint64_t> own) {
    if (frames.empty()) return;
    if (!looks_) looks_ = std::make_unique<ExportLooks>(look_renderers_);
    for (const auto& f : frames) looks_->warm_up(drawing_, f, settings_.output_width, settings_.output_height, own);
}

// Created at the first overlay that needs it. layer_blit_ is set last and doubles as the ready
// mark. A failure is remembered, so the warning appears once and creation is not tried again on
// each frame; those overlays are then drawn without their looks.
bool HeadlessRenderer::ensure_layering() {
    if (layer_blit_) return true;
    if (layering_failed_) return false;
    auto layer =
        gl::Texture::create(settings_.output_width, settings_.output_height, gl::TexFormat::Rgba8, "Overlay Layer Texture");
    auto blit = layer ? gpu_effects::EffectBlit::create("export overlay layer", gpu_effects::EffectBlit::Encoding::AsStored)
                      : Result<gpu_effects::EffectBlit>(tl::unexpected(layer.error()));
    if (!blit) {
        log::warn(kLog, "GPU looks left out of the export overlay: {}", blit.error().message);
        layering_failed_ = true;
        return false;
    }
    layer_texture_ = std::move(*layer);
    layer_blit_ = std::move(*blit);
    return true;
}

void HeadlessRenderer::compose_overlay(const FrameInputs& inputs, OverlayPass pass, gl::Texture& into) {
    const std::uint32_t W = settings_.output_width, H = settings_.output_height;
    // Without looks, or without the layer, one whole upload is enough. No GPU step is passed here,
    // so the canvas is drawn in a single run.
    if (!ExportLooks::any_showing(drawing_, inputs) || !ensure_layering()) {
        draw_overlay_cpu(inputs, pass);
        into.upload(overlay_pixels_.data(), 4 * W);
        return;
    }
    if (!looks_) looks_ = std::make_unique<ExportLooks>(look_renderers_);
    looks_->begin_frame(inputs.elements);
    // The video picture goes aside before anything is drawn: `into` may be the texture holding it.
    const bool with_scene = scene_color_ready_ && ExportLooks::any_voxel_luxe_showing(drawing_, inputs);
    // A picture converted on the CPU takes precedence over the video texture. If neither is at
    // hand the scene is cleared, so a look does not read the picture of an earlier frame.
    if (cpu_scene_pending_) looks_->set_scene_pixels(cpu_scene_.data(), W, H);
    // The compute pass converts the picture into the video texture; the render target holds overlays.
    else
        looks_->set_scene(with_scene ? std::optional<gpu::GlName>(video_rgba_.id()) : std::nullopt, W, H);
    gpu::GlName name = 0;
    // Made for this call and deleted by the handle on leaving, since `into` can be a different
    // texture each time.
    glCreateFramebuffers(1, &name);
    const gpu::GlHandle framebuffer(name, [](gpu::GlName n) { glDeleteFramebuffers(1, &n); });
    glNamedFramebufferTexture(name, GL_COLOR_ATTACHMENT0, into.id(), 0);
    // Everything below draws onto `into` with row 0 at the top, as Cairo's rows were uploaded.
    const auto onto_overlay = [&](auto&& draw) {
        const gpu_effects::OffscreenScope scope;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, name);
        glViewport(0, 0, static_cast<GLsizei>(W), static_cast<GLsizei>(H));
        draw();
    };
    bool first = true;
    // The canvas drawn so far goes over what the overlay holds; the canvas then starts empty.
    const auto flush_canvas = [&] {
        (void)overlay_frame_->pixels();
        // The first run is uploaded whole even when it is empty, because this is what overwrites
        // the previous frame's overlay in `into`. Later runs must be blended over the looks
        // already drawn, and an empty one is skipped.
        if (first) {
            into.upload(overlay_pixels_.data(), 4 * W);
        } else if (const auto box = drawn_bounds(overlay_pixels_.data(), W, H)) {
            // Only what this run drew is uploaded and laid over: a software GL pays per pixel.
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // The row length lets GL step over the full canvas width while copying only the box.
            // For W = 1920 and a box at (100, 50) the source starts at (50 * 1920 + 100) * 4 =
            // 384400 bytes.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(W));
            glTextureSubImage2D(layer_texture_.id(), 0, static_cast<GLint>(box->x), static_cast<GLint>(box->y),
                                static_cast<GLsizei>(box->w), static_cast<GLsizei>(box->h), GL_RGBA, GL_UNSIGNED_BYTE,
                                overlay_pixels_.data() + (static_cast<std::size_t>(box->y) * W + box->x) * 4);
            // This setting belongs to the context, not to the call; left in place it would skew
            // later uploads that assume tight rows.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            onto_overlay([&] {
                // Outside the box the layer texture still holds pixels of earlier runs. The
                // scissor keeps the full-size blit from laying those over the overlay again.
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(box->x), static_cast<GLint>(box->y), static_cast<GLsizei>(box->w),
                          static_cast<GLsizei>(box->h));
                layer_blit_->draw(layer_texture_.id(), {-1.0f, 1.0f}, {1.0f, -1.0f}, 1.0f, 0.0f);
            });
        }
        first = false;
        // The next run must hold only what is drawn after this point, or earlier elements would be
        // blended a second time, on top of the look between them.
        overlay_frame_->clear();
    };
    const GpuStepDraw step_draw = [&](const RenderPlanStep& step) {
        if (step.first >= inputs.elements.size()) return;
        // The canvas goes down before the look, so elements earlier in the plan lie under it and
        // later ones, collected in the emptied canvas, lie over it.
        flush_canvas();
        onto_overlay([&] { (void)looks_->draw(drawing_, frame_state_, inputs, step.kind, inputs.elements[step.first], W, H); });
    };
    draw_overlay_cpu(inputs, pass, &step_draw);
    // Lays down everything drawn after the last look, including the animation clips. If no GPU
    // step came up, this is the first flush and uploads the whole overlay.
    flush_canvas();
}

// A pass whose program is absent is skipped without an error, and its output texture keeps what it
// held.
void HeadlessRenderer::run(CompositeEntry entry, const gl::BindSet& binds, std::uint32_t x, std::uint32_t y) {
    const auto* program = pipelines_.get(entry);
    if (!program) return;
    binds.bind();
    program->dispatch(x, y, 1);
}

gpu::FenceWait HeadlessRenderer::wait_idle(gpu::Fence& sync) {
    // The limit is kept in milliseconds and the fence takes nanoseconds: the default of 30000
    // becomes 30000000000, which needs the 64-bit arithmetic.
    return sync.wait_for(static_cast<std::uint64_t>(settings_.gpu_wait_limit.count()) * 1'000'000ull);
}

}  // namespace corvanta::compositor::headless
