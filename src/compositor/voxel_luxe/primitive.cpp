#include "compositor/voxel_luxe/primitive.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>

#include "compositor/drawing/legible_frame.h"
#include "compositor/voxel_luxe/glb_scene.h"
#include "core/log.h"
#include "core/text_probe.h"
#include "gpu/adapter.h"
#include "gpu/present_hook.h"
#include "kelvo/pixel_segment/panel_layout.h"
#include "kelvo/voxel_luxe/layout.h"

namespace corvanta::compositor::voxel_luxe {

VoxelLuxePipeline* window_voxel_luxe_pipeline(gpu::GpuPipelineStore& pipelines) {
    return pipelines.get_or_create<VoxelLuxePipeline>([] {
        // The window copies each presented frame while a voxel-luxe look asks for it.
        gpu::set_before_present([](int w, int h) {
            if (w <= 0 || h <= 0) return;
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            scene_capture::capture_frame(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), gpu::TextureFormat::Rgba8);
        });
        auto p =
            VoxelLuxePipeline::create_blit_pipeline(gpu::Format::Rgba8Unorm, kelvo::gl_host_capabilities(gpu::query_adapter()));
        if (!p) {
            log::warn("corvanta::kelvo", "voxel-luxe pipeline unavailable: {}", p.error().message);
            return std::unique_ptr<VoxelLuxePipeline>();
        }
        return std::move(*p);
    });
}

namespace {

bool has_caption(const VoxelLuxeContent& content) {
    const auto* m = std::get_if<MetricContent>(&content);
    return m && m->unit_label.kind != UnitLabelKind::None &&
           (m->unit_label.kind != UnitLabelKind::Label || !m->unit_label.text.empty());
}

}  // namespace

std::optional<PrepareRequest> primitive_request(const VoxelLuxePrimitiveData& d, const drawing::RectF& given,
                                                const Viewport& viewport, const std::optional<drawing::Legibility>& laid_out) {
    // As every 2-D element: the least capital of the frame the elements are laid out in (9 px at
    // 1080 lines, in proportion, raised on a small file's frame). A preview's window of the video
    // is smaller than its target and keeps to the file it shows, scaled.
    const std::optional<drawing::RectF> room =
        laid_out && laid_out->room && laid_out->room->w > 0.0f && laid_out->room->h > 0.0f ? laid_out->room : std::nullopt;
    const float lines = room ? std::fmin(room->w, room->h) : static_cast<float>(std::min(viewport.width, viewport.height));
    const float least =
        room ? laid_out->least_cap_height
             : drawing::overlay_legibility({static_cast<float>(viewport.width), static_cast<float>(viewport.height)}, 1.0f,
                                           viewport.small_square_raised)
                   .least_cap_height;
    // A raised unit or label is drawn by glyph models, whose bevels and smoothing take about a
    // pixel off each stroke: on a small frame it is sized from more than the proportional least.
    // A picture showing the file smaller sizes it as the file does, scaled.
    const float fp = laid_out && laid_out->file_scale > 0.0f && laid_out->file_scale < 0.99f ? laid_out->file_scale : 1.0f;
    const float caption_least =
        std::fmax(least, std::fmin(kCaptionLeastCapPx, least / fp * kCaptionSmallFrameGain) * fp);
    // A unit or label raised to stay legible stands in room above the element, so the value keeps
    // its size and place.
    auto bounds = given;
    float height_fraction = d.content_height_fraction;
    float top_room = std::isfinite(d.content_top_room) ? std::clamp(d.content_top_room, 0.0f, 0.9f) : 0.0f;
    if (has_caption(d.content) && bounds.h >= 1.0f && std::isfinite(height_fraction) && height_fraction > 0.0f) {
        const float content = std::fmin(height_fraction, 1.0f) * bounds.h * viewport.scale_factor;
        const float extra = caption_room(caption_least, content * (1.0f - top_room)) / viewport.scale_factor;
        const float content_logical = content / viewport.scale_factor;
        top_room = (top_room * content_logical + extra) / (content_logical + extra);
        bounds.y -= extra;
        bounds.h += extra;
        height_fraction = (content_logical + extra) / bounds.h;
    }
    if (is_segment_panel(d.content)) {
        // The panel grows, within the frame, until its smallest words stand the least legible size.
        const float s = viewport.scale_factor;
        const drawing::RectF frame =
            room
                ? *room
                : drawing::RectF{0.0f, 0.0f, static_cast<float>(viewport.width) / s, static_cast<float>(viewport.height) / s};
        // On a small frame the smoothing takes about a pixel off the dot glyphs' capitals.
        const float panel_least = caption_least + (lines < 768.0f ? 1.0f : 0.0f);
        const float grow = segment_panel_growth(panel_least, bounds.w * s * d.content_width_fraction,
                                                bounds.h * s * std::fmin(height_fraction, 1.0f));
        bounds = grown_in_room(bounds, frame, grow);
    }
    // A voxel-luxe readout's raised unit is laid on the picture's pixels (its dots a pixel or two
    // wide): the target's columns must keep to them as the element moves.
    const bool on_pixels =
        std::holds_alternative<MetricContent>(d.content) && d.asset_pack.kind == VoxelLuxeAssetPack::Kind::Luxe;
    const auto placed =
        place(bounds, viewport, height_fraction, d.content_width_fraction, is_segment_panel(d.content), on_pixels);
    if (!placed) return std::nullopt;
    PrepareRequest r;
    r.overlay_id = d.overlay_id;
    r.content_size = placed->content;
    r.content = d.content;
    r.controls = d.controls;
    r.opacity = d.opacity;
    r.intensities = {d.flame_intensity, d.wind_intensity, d.stars_intensity, d.fire_intensity};
    r.frame = d.frame;
    r.ndc_min = placed->ndc_min;
    r.ndc_max = placed->ndc_max;
    r.placed = placed->pixels;
    r.height_fraction = placed->height_fraction;
    r.width_fraction = placed->width_fraction;
    r.top_room = top_room;
    r.pack = d.asset_pack;
    r.least_cap_height = least;
    if (laid_out && laid_out->file_scale > 0.0f) r.file_pixel = laid_out->file_scale;
    if (auto* m = std::get_if<MetricContent>(&r.content)) {
        const float fitted = static_cast<float>(r.content_size.height) * (1.0f - top_room);
        m->least_caption = fitted > 0.0f ? caption_least / fitted : 0.0f;
        // The blit lays the content over the middle width share of the placed rectangle.
        const auto& px = placed->pixels;
        const float across = px.w * placed->width_fraction, left = px.x + 0.5f * (px.w - across);
        if (across >= 1.0f && std::isfinite(left)) {
            m->pixel_edge = (std::ceil(left) - left) / across;
            m->pixel_width = 1.0f / across;
        }
        // A check looking behind the texts asks for each by what it reads.
        m->value_hidden = text_probe::hides(m->value);
        m->unit_hidden = text_probe::hides(unit_label_text(m->unit_label));
    }
    if (auto* sp = std::get_if<SplitsContent>(&r.content)) {
        sp->hidden_words.clear();
        if (text_probe::current()) {
            std::vector<kelvo::voxel_luxe::VoxelLuxeSplitsRow> rows;
            for (const auto& row : sp->rows) rows.push_back({row.label, row.time});
            for (const auto& word : kelvo::voxel_luxe::splits_words({}, rows))
                sp->hidden_words.push_back(text_probe::hides(word));
        }
    }
    if (auto* p = std::get_if<PixelSegmentPanelContent>(&r.content)) {
        p->hidden_words = 0;
        if (text_probe::current())
            for (const auto& w : kelvo::pixel_segment::panel_words(panel_layout_input(*p)))
                if (w.role < 32 && text_probe::hides(w.text)) p->hidden_words |= 1u << w.role;
        // As every element's casing: 1.75 px at 1080 lines in proportion, never under 1.25 px.
        const float reach = std::fmax(1.75f * least / 9.0f, 1.25f);
        p->casing = r.content_size.height > 0 ? reach / static_cast<float>(r.content_size.height) : 0.0f;
    }
    return r;
}

std::optional<drawing::RectF> primitive_box(const VoxelLuxePrimitiveData& data, const drawing::RectF& bounds, float width,
                                            float height, const std::optional<drawing::Legibility>& laid_out,
                                            bool small_square_raised) {
    const auto request = primitive_request(data, bounds,
                                           {static_cast<std::uint32_t>(std::lround(width)),
                                            static_cast<std::uint32_t>(std::lround(height)), 1.0f, small_square_raised},
                                           laid_out);
    if (!request) return std::nullopt;
    const float w = static_cast<float>(std::lround(width)), h = static_cast<float>(std::lround(height));
    const float x0 = (request->ndc_min.x + 1.0f) * 0.5f * w, x1 = (request->ndc_max.x + 1.0f) * 0.5f * w;
    const float y0 = (1.0f - request->ndc_min.y) * 0.5f * h, y1 = (1.0f - request->ndc_max.y) * 0.5f * h;
    return drawing::RectF{std::fmin(x0, x1), std::fmin(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

void VoxelLuxePrimitive::prepare(const gpu::GpuViewport& vp, gpu::GpuPipelineStore& pipelines) {
    pipeline_ = nullptr;
    const Viewport viewport{static_cast<std::uint32_t>(std::max(vp.target_width, 1)),
                            static_cast<std::uint32_t>(std::max(vp.target_height, 1)), 1.0f};
    auto request = primitive_request(data_, bounds_, viewport, laid_out_);
    if (!request) return;
    pipeline_ = window_voxel_luxe_pipeline(pipelines);
    if (!pipeline_) return;
    scene_capture::request();
    request->scene = scene_capture::latest();
    pipeline_->prepare(std::move(*request));
}

void VoxelLuxePrimitive::render(const gpu::GpuViewport& vp) {
    if (!pipeline_) return;
    // The rectangle comes from the uniforms alone: draw over the whole drawable.
    glViewport(0, 0, vp.target_width, vp.target_height);
    (void)pipeline_->render_blit(data_.overlay_id);
}

void VoxelLuxeWidgetPrimitive::prepare(const gpu::GpuViewport& vp, gpu::GpuPipelineStore& pipelines) {
    drawn_.reset();
    const drawing::RectF layout{static_cast<float>(vp.x), static_cast<float>(vp.y), static_cast<float>(vp.width),
                                static_cast<float>(vp.height)};
    auto w = make_ ? make_(layout) : std::nullopt;
    if (!w) return;
    drawn_.emplace(std::move(w->data), w->rect, w->laid_out);
    drawn_->prepare(vp, pipelines);
}

void VoxelLuxeWidgetPrimitive::render(const gpu::GpuViewport& vp) {
    if (drawn_) drawn_->render(vp);
}

}  // namespace corvanta::compositor::voxel_luxe
