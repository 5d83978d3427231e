/*
 * Draws an exported frame's GPU looks, one element at a time, either into the framebuffer the
 * caller has bound or, when `LookTargets` are passed, into a region bound for each element. `draw`
 * sends gauges and speed trails to their own pipelines and the voxel-luxe kinds through
 * `draw_voxel_luxe`; each pipeline is built at first need, and a failed build is remembered. Looks
 * that read the picture behind them sample `scene_texture_`, so one of the `set_scene` functions
 * has to run before the frame's draws. With YUV planes that texture is filled piece by piece, as
 * the draws find out which pixels they read. For drawing into targets, records of the last blit
 * tell whether the pixels already there can stay.
 */
#include "compositor/headless/export_looks.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <vector>

#include "compositor/canvas/render_plan.h"
#include "compositor/drawing/ink_extent.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/gpu_effects/preview_primitives.h"
#include "compositor/headless/gpu_look_inputs.h"
#include "compositor/headless/instrument_looks.h"
#include "compositor/headless/kelvo_bridge.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/headless/readouts.h"
#include "compositor/headless/voxel_luxe_looks.h"
#include "compositor/renders/motorsport_renders.h"
#include "compositor/renders/segment_renders.h"
#include "compositor/voxel_luxe/export_frame.h"
#include "compositor/voxel_luxe/segment_panel_box.h"
#include "compositor/voxel_luxe/passes.h"
#include "core/log.h"
#include "gpu/adapter.h"

namespace corvanta::compositor::headless {

namespace {

namespace fx = gpu_effects;
namespace plan = overlay::render_plan;

constexpr std::string_view kTarget = "corvanta::kelvo";
// The export frame keeps Cairo's byte order.
constexpr gpu::Format kOverlayFormat = gpu::Format::Bgra8Unorm;

kelvo::GpuCapabilities host() { return kelvo::gl_host_capabilities(gpu::query_adapter()); }

// Zero means not drawn. Callers test `opacity > 0`, sometimes as `!(opacity > 0)`, so a NaN
// opacity counts as hidden too. The time passed is the timeline's, not that of the telemetry.
float shown_opacity(const layout::OverlayElement& e, double t) {
    if (!e.visible) return 0.0f;
    return visibility_factor(e, t) * std::clamp(e.opacity, 0.0f, 1.0f);
}

// The frame pixels under a clip-space rectangle (left/top, right/bottom; upper-left origin),
// `spare` more on every side, clipped to the frame.
std::optional<voxel_luxe::PixelRegion> region_of(drawing::PointF a, drawing::PointF b, std::uint32_t W, std::uint32_t H,
                                                 int spare) {
    // Clip space runs from -1 to 1: on a 1920 wide frame -1 gives column 0, 0 gives 960 and 1
    // gives 1920. Rows are flipped, so +1 is row 0. The min and max below let the two corners come
    // in either order.
    const auto column = [&](float ndc) { return (ndc + 1.0f) * 0.5f * static_cast<float>(W); };
    const auto row = [&](float ndc) { return (1.0f - ndc) * 0.5f * static_cast<float>(H); };
    const float x0 = std::min(column(a.x), column(b.x)), x1 = std::max(column(a.x), column(b.x));
    const float y0 = std::min(row(a.y), row(b.y)), y1 = std::max(row(a.y), row(b.y));
    // Has to come before `clip`: converting a NaN to an unsigned integer is undefined, and
    // `std::clamp` passes a NaN through.
    if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1))) return std::nullopt;
    const auto clip = [&](float v, std::uint32_t limit) {
        return static_cast<std::uint32_t>(std::clamp(v, 0.0f, static_cast<float>(limit)));
    };
    const float s = static_cast<float>(spare);
    // Rounds outwards so that partly covered pixels count, and x1/y1 are one past the last pixel.
    // With `spare` 1, edges at 10.4 and 20.2 give x0 = 10 - 1 = 9 and x1 = 21 + 1 = 22.
    voxel_luxe::PixelRegion r{clip(std::floor(x0) - s, W), clip(std::floor(y0) - s, H), clip(std::ceil(x1) + s, W),
                              clip(std::ceil(y1) + s, H)};
    // A rectangle wholly outside the frame is clamped onto one edge and ends up empty, so it gives
    // no region.
    if (r.x1 <= r.x0 || r.y1 <= r.y0) return std::nullopt;
    return r;
}

// The frame pixels a voxel-luxe blit reads the picture at (two to spare for the linear reads):
// under its rectangle, and where its shadow reads it, at the element's own frame's coordinates,
// which reach past the rectangle when the look spills beyond its element.
std::optional<voxel_luxe::PixelRegion> scene_read_region(const voxel_luxe::BlitUniforms& u, std::uint32_t W, std::uint32_t H) {
    // The lower bounds keep the divisions below finite, and `room` stops at 0.9 so that `1 - room`
    // never falls under 0.1. With cw = 0.5 the horizontal range becomes -0.5 to 1.5, half a
    // rectangle more on each side; with cw = 1 it is exactly 0 to 1.
    const float cw = std::fmax(u.uv_mapping[1], 0.0001f), hf = std::fmax(u.uv_mapping[0], 0.0001f);
    const float room = std::clamp(u.content[0], 0.0f, 0.9f);
    // The element's coordinates at the rectangle's edges (0 and 1 of its own).
    const float ex0 = -(1.0f - cw) * 0.5f / cw, ex1 = (1.0f - (1.0f - cw) * 0.5f) / cw;
    // The same for the height, where `room` shifts the origin: room = 0.2 and hf = 0.5 give -0.2 /
    // 0.8 = -0.25 and (2 - 0.2) / 0.8 = 2.25.
    const float ey0 = -room / (1.0f - room), ey1 = (1.0f / hf - room) / (1.0f - room);
    // Joined with 0..1, so the region covers at least the rectangle itself even when the element's
    // coordinates stay within it.
    const float x0 = std::fmin(0.0f, ex0), x1 = std::fmax(1.0f, ex1), y0 = std::fmin(0.0f, ey0), y1 = std::fmax(1.0f, ey1);
    const auto at = [&](float t, int axis) { return u.rect_min[axis] + (u.rect_max[axis] - u.rect_min[axis]) * t; };
    return region_of({at(x0, 0), at(y0, 1)}, {at(x1, 0), at(y1, 1)}, W, H, 2);
}

// Equal edges count as inside, so a region contains itself and an identical request is not
// converted twice.
bool inside(const voxel_luxe::PixelRegion& inner, const voxel_luxe::PixelRegion& outer) {
    return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

// The result points into `frame`, so it must not outlive it. Two clocks are in play:
// `telemetry_time` is the frame's timing time, while W' bal is sampled at its profile time. A
// missing FTP becomes 0.
GpuLookSource look_source(const DrawingInputs& inputs, const FrameInputs& frame) {
    GpuLookSource s;
    s.sample = frame.sample ? &*frame.sample : nullptr;
    s.telemetry_time = frame.timing_time;
    s.imperial = inputs.imperial;
    s.sport = inputs.sport;
    s.project_sport = inputs.project_sport;
    s.speed_max_mps = inputs.styles.speed_gauge_max_mps;
    s.speed_decimal = inputs.styles.speed_show_decimal;
    s.max_power_display = inputs.styles.max_power_display;
    s.ftp = inputs.ftp.value_or(0);
    s.max_heart_rate = inputs.max_heart_rate;
    if (inputs.profiles.wbal) s.wbal = inputs.profiles.wbal->sample_at(frame.profile_time);
    return s;
}

// The speed looks read the frame's speed ratio alone: no W' bal or other inputs are sampled for them.
EffectValue frame_speed_ratio(const DrawingInputs& inputs, const FrameInputs& frame) {
    return speed_effect_ratio(frame.sample ? &*frame.sample : nullptr, inputs.sport, inputs.imperial);
}

// The gauge's parameters for the frame; a power gauge reads its power as the element's readout
// does, at the effects' time.
fx::GaugeFrame gauge_frame(const DrawingInputs& inputs, const OverlayFrameState& state, const FrameInputs& frame,
                           const layout::OverlayElement& e, float opacity, const EffectPlacement& place) {
    // `source` is given a pointer to the local `readouts`, which is why that is declared at
    // function level and the gauge frame is built before returning.
    auto source = look_source(inputs, frame);
    std::optional<renders::ReadoutInputs> readouts;
    if (e.overlay_type == layout::OverlayType::Power) {
        const ElementContext c{inputs, state, frame, e, instance_style(e), {}, opacity, {}, {}, nullptr};
        readouts = readout_inputs(c);
        if (state.overlay_time_override) readouts->telemetry_time = *state.overlay_time_override;
        source.readouts = &*readouts;
    }
    return angular_side_gauge_frame(e, opacity, source, {static_cast<float>(place.width), static_cast<float>(place.height)});
}

// Where the Pixel Segment panel's element is laid out in the file: on a file under 1080 lines, where
// the panel grows for its words, moved clear of the ink of the elements around it, drawn as the
// file draws them; none where no place is clear (the canvas draws the 2-D card instead).
std::optional<drawing::RectF> segment_panel_rect_in_file(const ElementContext& c, const drawing::RectF& rect, float w,
                                                         float h) {
    // The shorter side decides: 1920x1080 keeps its place, 1280x720 goes on to the search.
    if (!(std::fmin(w, h) < 1080.0f)) return rect;
    const auto picture = picture_rect(c.frame, w, h);
    const bool small_square_raised = style::raised_on_small_square_file(c.inputs.styles);
    const auto legibility = picture ? drawing::framed_legibility(*picture, {w, h}, 1.0f, 1.0f, small_square_raised)
                                    : drawing::overlay_legibility({w, h}, 1.0f, small_square_raised);
    // Nothing drawn here reaches the file; the ink target only gives `draw_legibly` something to
    // draw on. The neighbours are gathered inside the callback, with the target it hands over, and
    // `around` stays empty when the file does not count as small there.
    drawing::InkExtent unused({w, h});
    std::vector<drawing::RectF> around;
    drawing::draw_legibly(unused, legibility, [&](drawing::DrawTarget& f) {
        if (renders::on_small_file()) around = progress_neighbours(c, f);
    });
    return voxel_luxe::segment_panel_place(rect, w, h, std::nullopt, around, small_square_raised);
}

}  // namespace

// Building an instance makes no pipeline; the renderers are kept until `gauge()` or `trail()`
// first needs them.
ExportLooks::ExportLooks(LookRenderers renderers) : renderers_(std::move(renderers)) {}
ExportLooks::~ExportLooks() = default;

// Null until a voxel-luxe look has been drawn far enough to create the pipeline; asking here does
// not create it.
const voxel_luxe::VoxelLuxePipeline* ExportLooks::voxel_luxe_pipeline() const { return voxel_ ? &voxel_->pipeline() : nullptr; }

LookRenderers kelvo_look_renderers() { return {fx::kelvo_gauge_renderers(), fx::kelvo_trail_renderers()}; }

bool ExportLooks::draws_kind(std::uint8_t kind) {
    return kind == plan::kAngularSideGauge || kind == plan::kSpeedTrail || is_voxel_luxe_kind(kind);
}

// A kind added here also needs its branch in `draw_voxel_luxe`; without one it would fall through
// to the metric readout at the end of that function.
bool ExportLooks::is_voxel_luxe_kind(std::uint8_t kind) {
    switch (kind) {
        case plan::kVoxelLuxeSpeedometer:
        case plan::kVoxelLuxeReadout:
        case plan::kVoxelLuxeElevationGraph:
        case plan::kThreeDDigitalSplits:
        case plan::kPixelSegmentPanel:
        case plan::kApexInstrument:
        case plan::kAnimeInstrument: return true;
        default: return false;
    }
}

// Uses the same opacity and kind tests as `draw` and touches no pipeline. True does not promise
// pixels: `draw` can still return false, for instance for a trail without a valid speed.
bool ExportLooks::any_showing(const DrawingInputs& inputs, const FrameInputs& frame) {
    return std::any_of(frame.elements.begin(), frame.elements.end(), [&](const layout::OverlayElement& e) {
        return shown_opacity(e, frame.timeline_time) > 0.0f && draws_kind(gpu_layer_kind(inputs, e));
    });
}

// `own` lists element indices in ascending order, as the binary search requires. An empty list
// means every element, not none.
bool ExportLooks::any_voxel_luxe_showing(const DrawingInputs& inputs, const FrameInputs& frame,
                                         std::span<const std::uint64_t> own) {
    for (std::uint64_t i = 0; i < frame.elements.size(); ++i) {
        if (!own.empty() && !std::binary_search(own.begin(), own.end(), i)) continue;
        const auto& e = frame.elements[i];
        if (shown_opacity(e, frame.timeline_time) > 0.0f && is_voxel_luxe_kind(gpu_layer_kind(inputs, e))) return true;
    }
    return false;
}

// The failed flag keeps a build that did not succeed from being tried, and warned about, again for
// every element of every frame. Callers must take null as "not drawn".
fx::AngularSideGaugePipeline* ExportLooks::gauge() {
    if (gauge_ || gauge_failed_) return gauge_.get();
    auto p = fx::AngularSideGaugePipeline::create(kOverlayFormat, gpu::query_adapter(), renderers_.gauges);
    if (!p) {
        log::warn(kTarget, "export angular side gauge pipeline unavailable: {}", p.error().message);
        gauge_failed_ = true;
        return nullptr;
    }
    gauge_ = std::move(*p);
    return gauge_.get();
}

fx::SpeedTrailPipeline* ExportLooks::trail() {
    if (trail_ || trail_failed_) return trail_.get();
    auto p = fx::SpeedTrailPipeline::create(kOverlayFormat, gpu::query_adapter(), renderers_.trails);
    if (!p) {
        log::warn(kTarget, "export speed trail pipeline unavailable: {}", p.error().message);
        trail_failed_ = true;
        return nullptr;
    }
    trail_ = std::move(*p);
    return trail_.get();
}

// Same pattern as `gauge()`, except that creation takes the host's capabilities and the result is
// moved to the heap.
voxel_luxe::ExportVoxelLuxe* ExportLooks::voxel_luxe() {
    if (voxel_ || voxel_failed_) return voxel_.get();
    auto p = voxel_luxe::ExportVoxelLuxe::create(host(), kOverlayFormat);
    if (!p) {
        log::warn(kTarget, "export voxel-luxe pipeline unavailable: {}", p.error().message);
        voxel_failed_ = true;
        return nullptr;
    }
    voxel_ = std::make_unique<voxel_luxe::ExportVoxelLuxe>(std::move(*p));
    return voxel_.get();
}

// A texture of the right size is reused with its old pixels still in it, so success says nothing
// about content; `scene_ready_` and `converted_` track that. The old texture is released before a
// new one is made, and a failure leaves none.
bool ExportLooks::ensure_scene_texture(std::uint32_t W, std::uint32_t H) {
    if (scene_texture_ && scene_texture_->width() == W && scene_texture_->height() == H) return true;
    scene_texture_.reset();
    auto t = gpu::Texture::create_2d(W, H, gpu::TextureFormat::Rgba8, "kelvo::voxel_luxe::export_scene");
    if (!t) {
        log::warn(kTarget, "export voxel-luxe scene copy unavailable: {}", t.error().message);
        return false;
    }
    scene_texture_ = std::make_shared<gpu::Texture>(std::move(*t));
    return true;
}

// The readiness flag is cleared first, so any early return leaves the frame without a scene rather
// than with the last one's. Dropping the planes turns `cover_scene` into a no-op, since the whole
// picture is copied here. The copy is raw, so `picture` must be at least W x H and of a format
// compatible with RGBA8.
void ExportLooks::set_scene(std::optional<gpu::GlName> picture, std::uint32_t W, std::uint32_t H) {
    scene_ready_ = false;
    planes_.reset();
    if (!picture || *picture == 0 || W == 0 || H == 0 || !ensure_scene_texture(W, H)) return;
    glCopyImageSubData(*picture, GL_TEXTURE_2D, 0, 0, 0, 0, scene_texture_->id(), GL_TEXTURE_2D, 0, 0, 0, 0,
                       static_cast<GLsizei>(W), static_cast<GLsizei>(H), 1);
    scene_ready_ = true;
}

void ExportLooks::set_scene_pixels(const std::uint8_t* rgba, std::uint32_t W, std::uint32_t H) {
    scene_ready_ = false;
    planes_.reset();
    if (!rgba || W == 0 || H == 0 || !ensure_scene_texture(W, H)) return;
    // With an unpack buffer bound, GL would take `rgba` as an offset into it. Row length 0 means
    // rows of exactly W pixels, so the caller owes W * H * 4 bytes without padding.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTextureSubImage2D(scene_texture_->id(), 0, 0, 0, static_cast<GLsizei>(W), static_cast<GLsizei>(H), GL_RGBA,
                        GL_UNSIGNED_BYTE, rgba);
    scene_ready_ = true;
}

// Converts nothing yet: the view and weights are kept, and `cover_scene` uploads what the draws
// ask for. The plane memory must therefore stay readable until the frame's looks are drawn.
void ExportLooks::set_scene_planes(const voxel_luxe::Yuv420View& picture, voxel_luxe::ChromaWeights weights, std::uint32_t W,
                                   std::uint32_t H) {
    scene_ready_ = false;
    planes_.reset();
    converted_.clear();
    converted_all_ = false;
    // Two textures take turns. With turn 0, the current one goes to slot 0, the turn becomes 1 and
    // slot 1 is taken out; the next call swaps them back. This frame's uploads thus go to a
    // texture that the frame before did not draw from. An empty slot is filled by
    // `ensure_scene_texture`.
    scene_textures_[scene_turn_] = std::move(scene_texture_);
    scene_turn_ ^= 1u;
    scene_texture_ = std::move(scene_textures_[scene_turn_]);
    if (picture.width != W || picture.height != H || W == 0 || H == 0 || !ensure_scene_texture(W, H)) return;
    planes_ = picture;
    weights_ = weights;
}

// Makes sure the given pixels of the scene texture hold the current picture; no region means all
// of it. Does nothing without planes, so it may be called whichever way the scene was set.
void ExportLooks::cover_scene(std::optional<voxel_luxe::PixelRegion> region) {
    if (!planes_ || converted_all_) return;
    // A request is skipped when one earlier region holds it entirely. After {0, 0, 100, 100}, {10,
    // 10, 50, 50} is skipped, but {50, 50, 150, 90} is converted in full, overlap included.
    if (region && std::any_of(converted_.begin(), converted_.end(), [&](const auto& c) { return inside(*region, c); })) return;
    voxel_luxe::PixelRegion r = region.value_or(voxel_luxe::PixelRegion{0, 0, planes_->width, planes_->height});
    if (!voxel_luxe::yuv420_region_to_rgba(*planes_, weights_, r, region_pixels_)) return;
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTextureSubImage2D(scene_texture_->id(), 0, static_cast<GLint>(r.x0), static_cast<GLint>(r.y0),
                        static_cast<GLsizei>(r.x1 - r.x0), static_cast<GLsizei>(r.y1 - r.y0), GL_RGBA, GL_UNSIGNED_BYTE,
                        region_pixels_.data());
    // Recorded after the upload, so a failed conversion leaves no trace and the next look that
    // needs these pixels tries again.
    if (!region) converted_all_ = true;
    converted_.push_back(r);
    scene_ready_ = true;
}

// Tells whether this blit would lay the same pixels as the last one recorded for `id`. It also
// replaces that record, so a second call for the same blit compares it with itself.
bool ExportLooks::voxel_blit_unchanged(const telemetry::Uuid& id, const voxel_luxe::VoxelLuxePipeline& pipeline,
                                       std::optional<voxel_luxe::PixelRegion> reads) {
    const auto state = pipeline.blit_state(id);
    if (!state) {
        // Without a blit state there is nothing to compare; dropping the record makes the next
        // blit count as changed.
        kept_blits_.erase(id);
        return false;
    }
    // The picture under the blit as decoded: the luma of the pixels it reads, the chroma samples
    // those are made from and their neighbours (the conversion reads chroma bilinearly).
    picture_bytes_.clear();
    if (state->scene && planes_ && reads) {
        const auto& p = *planes_;
        const auto rows = [&](const std::uint8_t* plane, std::size_t length, std::size_t stride, std::uint32_t x0,
                              std::uint32_t y0, std::uint32_t x1, std::uint32_t y1) {
            for (std::uint32_t y = y0; y < y1; ++y) {
                const std::size_t at = y * stride + x0;
                // Stops before reading past the end of a plane that is shorter than its stride and
                // height suggest.
                if (at + (x1 - x0) > length) return;
                picture_bytes_.insert(picture_bytes_.end(), plane + at, plane + at + (x1 - x0));
            }
        };
        rows(p.y, p.y_length, p.y_stride, reads->x0, reads->y0, reads->x1, reads->y1);
        // Chroma has half the size, rounded up: 1081 rows of luma have 541 of chroma. Reading luma
        // columns 101 to 200 takes chroma from 101 / 2 - 1 = 49 up to, not including, 201 / 2 + 1
        // = 101. The test for 0 keeps the unsigned subtraction from wrapping at the left and top
        // edges.
        const std::uint32_t cw = (p.width + 1) / 2, ch = (p.height + 1) / 2;
        const std::uint32_t cx0 = reads->x0 / 2 > 0 ? reads->x0 / 2 - 1 : 0, cy0 = reads->y0 / 2 > 0 ? reads->y0 / 2 - 1 : 0;
        const std::uint32_t cx1 = std::min(cw, (reads->x1 + 1) / 2 + 1), cy1 = std::min(ch, (reads->y1 + 1) / 2 + 1);
        rows(p.u, p.u_length, p.u_stride, cx0, cy0, cx1, cy1);
        rows(p.v, p.v_length, p.v_stride, cx0, cy0, cx1, cy1);
    }
    auto& kept = kept_blits_[id];
    // Must be worked out before the lines below overwrite the record.
    const bool same = kept.state.source && kept.state.same_as(*state) && kept.reads == reads && kept.picture == picture_bytes_;
    kept.state = *state;
    kept.reads = reads;
    // Swapping instead of copying hands the old buffer back to `picture_bytes_`, which is cleared
    // and refilled by the next call.
    std::swap(kept.picture, picture_bytes_);
    // A picture read whole (or not known) is never compared.
    return same && (!state->scene || (planes_ && reads));
}

// Lets the gauge pipeline drop the instances of elements that are gone. Hidden gauges still in the
// list count as live. If no gauge pipeline exists yet, there is nothing to drop.
void ExportLooks::begin_frame(std::span<const layout::OverlayElement> elements) {
    if (!gauge_) return;
    std::vector<telemetry::Uuid> live;
    for (const auto& e : elements)
        if (is_angular_side_gauge(e)) live.push_back(e.id);
    gauge_->prune(fx::kExportSlot, live);
}

// Prepares the reactive gauges as `draw` would, with a default frame state, but blits nothing.
// `own` follows the same rule as in `any_voxel_luxe_showing`: sorted indices, empty for all.
void ExportLooks::warm_up(const DrawingInputs& inputs, const FrameInputs& frame, std::uint32_t W, std::uint32_t H,
                          std::span<const std::uint64_t> own) {
    const OverlayFrameState state;
    for (std::size_t i = 0; i < frame.elements.size(); ++i) {
        const auto& e = frame.elements[i];
        if (!is_reactive_gauge(e)) continue;
        if (!own.empty() && !std::binary_search(own.begin(), own.end(), std::uint64_t{i})) continue;
        const float opacity = shown_opacity(e, frame.timeline_time);
        if (!(opacity > 0.0f)) continue;
        const auto place =
            effect_placement(export_element_rect(inputs, frame, e, static_cast<float>(W), static_cast<float>(H)), W, H);
        if (!place) continue;
        auto* p = gauge();
        if (!p) return;
        p->prepare_instance(fx::kExportSlot, e.id, place->width, place->height,
                            gauge_frame(inputs, state, frame, e, opacity, *place), fx::frame_ctx_at(frame.timeline_time),
                            place->top_left, place->bottom_right);
    }
}

// Works out the look and its rectangle for the kind, then hands both to `blit`. True means that
// something was laid or that a target kept its pixels; false leaves the element undrawn.
bool ExportLooks::draw_voxel_luxe(const DrawingInputs& inputs, const OverlayFrameState& state, const FrameInputs& frame,
                                  std::uint8_t kind, const layout::OverlayElement& e, float opacity, std::uint32_t W,
                                  std::uint32_t H, LookTargets* targets) {
    const auto& style = instance_style(e);
    const auto base = element_text_context(inputs, inputs.default_text_context, e.overlay_type);
    const ElementContext c{inputs, state,  frame, e, style, {}, opacity, resolve_element_text_context(inputs, base, e, style),
                           base,   nullptr};
    const auto in = readout_inputs(c);
    const float w = static_cast<float>(W), h = static_cast<float>(H);
    std::optional<VoxelLuxeLook> look;
    drawing::RectF rect;
    const bool small_square_raised = style::raised_on_small_square_file(inputs.styles);
    // Captures `rect` by reference, so each branch has to set it before calling. The steps inside
    // depend on their order: the blit's uniforms exist only after `prepare`, and the picture has
    // to be in the texture before whatever samples it.
    const auto blit = [&](VoxelLuxeLook l, const telemetry::Uuid& id, float alpha) {
        const auto placed = place_voxel_luxe_look(std::move(l), id, rect, alpha, effect_globals(frame.timeline_time));
        if (!placed) return false;
        auto* v = voxel_luxe();
        if (!v) return false;
        const auto ndc = voxel_luxe::ExportVoxelLuxe::placed_ndc(placed->data, placed->rect, W, H, small_square_raised);
        // A look that may read the picture anywhere gets all of it before it is drawn; the others
        // only what their blit reads, once its uniforms say where that is.
        const bool whole = !ndc || v->pipeline().reads_whole_scene(id);
        if (planes_ && whole) cover_scene(std::nullopt);
        std::optional<voxel_luxe::CapturedScene> scene;
        // With planes the texture is offered even if nothing has been converted yet; the part the
        // blit reads is filled in after `prepare`, before the blit itself.
        if (scene_ready_ || planes_) scene = voxel_luxe::CapturedScene{scene_texture_, W, H, gpu::TextureFormat::Rgba8};
        const auto covers = ndc ? region_of(ndc->first, ndc->second, W, H, 1) : std::nullopt;
        if (targets && !covers) return false;
        // The effect renders offscreen and may bind its own targets: the frame's binding comes back.
        GLint bound = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
        if (!v->prepare(placed->data, placed->rect, W, H, scene, small_square_raised)) return false;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(bound));
        std::optional<voxel_luxe::PixelRegion> reads;
        // Left empty when there are no uniforms or the region misses the frame; `cover_scene` then
        // converts the whole picture, and `voxel_blit_unchanged` does not call a blit that reads
        // the scene unchanged.
        if (const auto u = v->pipeline().uniforms(id); u && !whole) reads = scene_read_region(*u, W, H);
        if (planes_ && !whole) cover_scene(reads);
        if (!targets) return v->blit_bound(id, W, H);
        // The comparison stands first so that its record is renewed for each blit, even when the
        // target then refuses to keep its pixels.
        if (voxel_blit_unchanged(id, v->pipeline(), reads) && targets->keep(id, *covers)) return true;
        if (!targets->bind(id, *covers)) return false;
        // The region's corner is passed along because the target starts there, not at the frame's
        // origin.
        return v->blit_bound(id, W, H, covers->x0, covers->y0);
    };
    if (kind == plan::kPixelSegmentPanel) {
        const auto& seg = frame.segment_state;
        if (!seg || !seg->display || !seg->state) return false;
        const auto placed =
            segment_panel_rect_in_file(c, export_element_rect(inputs, frame, e, w, h, std::nullopt, std::nullopt), w, h);
        if (!placed) return false;
        rect = *placed;
        std::optional<double> distance;
        if (frame.sample) distance = frame.sample->distance_m;
        // The tracker's entries are on the ride's own clock, where the segments were ridden.
        bool drawn = false;
        for (auto& p : segment_panel_looks(*seg->state, e, frame.ride_clock(), distance, !inputs.imperial)) {
            const float alpha = opacity * p.opacity;
            // `blit` stands left of `||` on purpose: the other way round, the first panel drawn
            // would short-circuit all later ones. Each panel goes by its own id, not the
            // element's.
            if (alpha > 0.0f) drawn = blit(std::move(p.look), p.id, alpha) || drawn;
        }
        return drawn;
    }
    if (kind == plan::kThreeDDigitalSplits) {
        std::optional<drawing::SplitsView> view;
        // Without a splits profile the view stays empty and the panel look is still built from it.
        if (inputs.profiles.splits)
            view = renders::recent_splits_at(*inputs.profiles.splits, frame.ride_clock(), inputs.imperial);
        rect = export_element_rect(inputs, frame, e, w, h, std::nullopt, std::nullopt);
        return blit(splits_panel_look(view, e), e.id, opacity);
    }
    if (kind == plan::kVoxelLuxeElevationGraph || kind == plan::kApexInstrument || kind == plan::kAnimeInstrument) {
        const auto graph = graph_inputs(c);
        // The rectangle comes from the element as `export_instrument_in_room` returns it, while
        // the looks below are built from `e` itself.
        rect = export_element_rect(inputs, frame, export_instrument_in_room(inputs, frame, e, w, h), w, h, std::nullopt,
                                   instrument_rect_style(kind));
        if (kind == plan::kApexInstrument)
            look = apex_instrument_look(graph, e);
        else if (kind == plan::kAnimeInstrument)
            look = anime_instrument_look(graph, e);
        else
            look = elevation_panel_look(graph, e,
                                        style.elevation_graph_style.value_or(inputs.styles.elevation_graph_style) ==
                                            style::ElevationGraphStyle::RetroPixel);
        return look && blit(std::move(*look), e.id, opacity);
    }
    if (kind == plan::kVoxelLuxeSpeedometer) {
        using S = style::SpeedometerStyle;
        const auto s = effective_speedometer_style(inputs, e, style);
        const auto speed = frame_speed_ratio(inputs, frame);
        // The readout looks show the frame's speed; the dial looks draw without one.
        if ((s == S::VoxelLuxe || s == S::PixelGlow) && !speed.valid) return false;
        // For a dial without a valid speed the value passed is 0, as an invalid `EffectValue`
        // stores it.
        look = voxel_luxe_speedometer_look(in, e, s, speed.value);
        // The apex dial or the corridor of a narrow upright file stands grown, as the preview places it.
        rect = export_element_rect(inputs, frame, export_instrument_in_room(inputs, frame, e, w, h), w, h, s, std::nullopt);
    } else {
        // The one kind left here is the voxel-luxe readout.
        look = voxel_luxe_metric_look(in, e, metric_style_for(inputs, e, style), base);
        rect = export_element_rect(inputs, frame, e, w, h, std::nullopt, std::nullopt);
    }
    return look && blit(std::move(*look), e.id, opacity);
}

// Without `targets` the look goes into the framebuffer and viewport the caller has set. With them,
// each element is bound to a region of its own, and one that covers no frame pixel is not drawn.
// The result is false whenever nothing was laid, so the caller can tell.
bool ExportLooks::draw(const DrawingInputs& inputs, const OverlayFrameState& state, const FrameInputs& frame, std::uint8_t kind,
                       const layout::OverlayElement& e, std::uint32_t W, std::uint32_t H, LookTargets* targets) {
    const float opacity = shown_opacity(e, frame.timeline_time);
    if (!(opacity > 0.0f) || !draws_kind(kind)) return false;
    if (is_voxel_luxe_kind(kind)) return draw_voxel_luxe(inputs, state, frame, kind, e, opacity, W, H, targets);
    const auto place =
        effect_placement(export_element_rect(inputs, frame, e, static_cast<float>(W), static_cast<float>(H)), W, H);
    if (!place) return false;
    const auto covers = region_of(place->top_left, place->bottom_right, W, H, 1);
    if (targets && !covers) return false;
    // The blit into the target bound for it: the frame's viewport moved to the region.
    const auto into_target = [&] {
        if (!targets->bind(e.id, *covers)) return false;
        // The vertices stay in the whole frame's clip space; only the viewport shifts. For a
        // region starting at column 100 it begins at -100, so the frame's column 100 lands in the
        // target's column 0.
        glViewport(-static_cast<GLint>(covers->x0), -static_cast<GLint>(covers->y0), static_cast<GLsizei>(W),
                   static_cast<GLsizei>(H));
        return true;
    };
    const auto ctx = fx::frame_ctx_at(frame.timeline_time);
    if (kind == plan::kAngularSideGauge) {
        auto* p = gauge();
        if (!p) return false;
        // Read before and after `prepare_instance`: an unchanged count means preparing drew
        // nothing new, so the target may keep its pixels if `keep` agrees.
        const auto draws = p->recipe_draws();
        p->prepare_instance(fx::kExportSlot, e.id, place->width, place->height,
                            gauge_frame(inputs, state, frame, e, opacity, *place), ctx, place->top_left, place->bottom_right);
        // The gauge's target kept its pixels: blitted at the same place, they lay what they laid.
        if (targets && p->recipe_draws() == draws && targets->keep(e.id, *covers)) return true;
        // Bound after preparing and directly before the blit, so that no binding made while
        // preparing stands in its place.
        if (targets && !into_target()) return false;
        return p->render(fx::kExportSlot, e.id);
    }
    // The trail has no test for kept pixels: it is rendered anew on each call, then its target is
    // bound, then it is blitted. An invalid speed draws no trail rather than one at speed 0.
    const auto speed = frame_speed_ratio(inputs, frame);
    if (!speed.valid) return false;
    auto* p = trail();
    if (!p) return false;
    p->render(place->width, place->height, speed.value, speed.value, opacity, ctx, place->top_left, place->bottom_right);
    if (targets && !into_target()) return false;
    return p->blit();
}

}  // namespace corvanta::compositor::headless
