#include "compositor/headless/overlay_drawing.h"

#include <algorithm>
#include <cmath>

#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/kept_elements.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/headless/instrument_looks.h"
#include "compositor/headless/readouts.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/renders/instrument_room.h"
#include "compositor/renders/row_keep_clear.h"

namespace corvanta::compositor::headless {

using layout::OverlayElement;
using layout::OverlayType;

std::uint8_t gpu_layer_kind(const DrawingInputs& inputs, const OverlayElement& e) {
    using enum OverlayType;
    const auto& style = instance_style(e);
    const auto kind = e.overlay_type;
    if ((kind == SpeedGauge || kind == Power) && layout::has_angular_side_gauge_override(e)) return 6;
    if (kind == SpeedTrail) return 0;
    if (kind == SpeedGauge || kind == SectionAvgSpeed) {
        const auto s = effective_speedometer_style(inputs, e, style);
        using enum style::SpeedometerStyle;
        if (s == VoxelLuxe || s == PixelGlow || s == ApexChronograph || s == FlightCorridor) return 1;
        return 9;
    }
    if (kind == ElevationGraph) {
        const auto s = effective_elevation_graph_style(inputs, e, style);
        using enum style::ElevationGraphStyle;
        if (s == VoxelLuxe || s == RetroPixel) return 3;
        if (s == Apex) return 7;
        if (s == Anime) return 8;
        return 9;
    }
    if (kind == Splits) return effective_splits_style(inputs, e, style) == style::SplitsStyle::ThreeDDigital ? 4 : 9;
    if (kind == SegmentProgress && layout::override_segment_theme(e) == segment_overlay::ThemeType::RetroPixel) return 5;
    const auto m = metric_style_for(inputs, e, style);
    if (kind == HeartRate || kind == Power || kind == Cadence || kind == SectionAvgGrade || kind == Elevation ||
        kind == Gradient) {
        if (m == style::MetricStyle::VoxelLuxe || m == style::MetricStyle::RetroPixel) return 2;
    }
    if (kind == HeartRate || kind == Power || kind == Cadence) {
        if (m == style::MetricStyle::Apex) return 7;
        if (m == style::MetricStyle::Anime) return 8;
    }
    return 9;
}

std::vector<RenderPlanStep> export_render_plan(const DrawingInputs& inputs, std::span<const OverlayElement> elements) {
    std::vector<RenderPlanStep> plan;
    std::uint64_t start = 0;
    for (std::uint64_t i = 0; i < elements.size(); ++i) {
        const auto k = gpu_layer_kind(inputs, elements[i]);
        if (k == 9) continue;
        // A GPU elevation graph is drawn on the canvas as well, first; so is the Pixel Segment
        // panel, whose 2-D card stands in where a small file has no place for it.
        const std::uint64_t run_end = k == 3 || k == 5 ? i + 1 : i;
        if (run_end > start) plan.push_back({RenderPlanStep::Tag::Canvas, 9, start, run_end});
        plan.push_back({RenderPlanStep::Tag::Gpu, k, i, i + 1});
        start = i + 1;
    }
    if (elements.size() > start) plan.push_back({RenderPlanStep::Tag::Canvas, 9, start, elements.size()});
    return plan;
}

float visibility_factor(const OverlayElement& e, double t) { return overlay::visibility_factor(e, t); }

namespace {

drawing::RectF rect_through(const std::optional<ReferenceViewport>& viewport, const OverlayElement& e, float width, float height,
                            std::optional<style::SpeedometerStyle> speedometer, std::optional<style::MetricStyle> metric) {
    if (!viewport) return e.pixel_rect(width, height, speedometer, metric);
    const auto& v = *viewport;
    auto at_least_one = [](float x) { return std::isnan(x) ? 1.0f : std::max(x, 1.0f); };
    const float rw = at_least_one(static_cast<float>(v.width)), rh = at_least_one(static_cast<float>(v.height));
    const auto r = e.pixel_rect(rw, rh, speedometer, metric);
    const float rx = width / std::max(rw * v.extent_x, 1.0f);
    const float ry = height / std::max(rh * v.extent_y, 1.0f);
    return {(r.x - v.origin_x * rw) * rx, (r.y - v.origin_y * rh) * ry, r.w * rx, r.h * ry};
}

}  // namespace

drawing::RectF export_element_rect(const DrawingInputs& inputs, const OverlayElement& e, float width, float height) {
    const auto& style = instance_style(e);
    return export_element_rect(inputs, e, width, height, effective_speedometer_style(inputs, e, style),
                               metric_style_for(inputs, e, style));
}

drawing::RectF export_element_rect(const DrawingInputs& inputs, const OverlayElement& e, float width, float height,
                                   std::optional<style::SpeedometerStyle> speedometer, std::optional<style::MetricStyle> metric) {
    return rect_through(inputs.reference_viewport, e, width, height, speedometer, metric);
}

const std::optional<ReferenceViewport>& frame_viewport(const DrawingInputs& inputs, const FrameInputs& frame) {
    return frame.picture ? frame.picture : inputs.reference_viewport;
}

drawing::RectF export_element_rect(const DrawingInputs& inputs, const FrameInputs& frame, const OverlayElement& e, float width,
                                   float height) {
    const auto& style = instance_style(e);
    return export_element_rect(inputs, frame, e, width, height, effective_speedometer_style(inputs, e, style),
                               metric_style_for(inputs, e, style));
}

drawing::RectF export_element_rect(const DrawingInputs& inputs, const FrameInputs& frame, const OverlayElement& e, float width,
                                   float height, std::optional<style::SpeedometerStyle> speedometer,
                                   std::optional<style::MetricStyle> metric) {
    if (!frame.picture) return rect_through(inputs.reference_viewport, e, width, height, speedometer, metric);
    // Laid out at the picture's own size in this frame, as the preview lays it in the picture it
    // shows: no rounding at another size scaled after.
    const auto picture = *picture_rect(frame, width, height);
    const auto r = e.pixel_rect(picture.w, picture.h, speedometer, metric);
    return {r.x + picture.x, r.y + picture.y, r.w, r.h};
}

namespace {

// The element grown in its room of the file (instrument_room); `e` itself where nothing grows.
OverlayElement export_grown_in_room(const DrawingInputs& inputs, const FrameInputs& frame, const OverlayElement& e, float width,
                                    float height, const drawing::RectF& window) {
    const drawing::SizeF file{width, height};
    const drawing::SizeF room{window.w, window.h};
    // A look kept in proportion on a small square file: its instruments stand as laid out there.
    if (!style::raised_on_small_square_file(inputs.styles) && drawing::narrow_square_file(room, file)) return e;
    if (!(renders::instrument_growth(room, file) > 1.0f)) return e;
    const auto growth_of = [&](const OverlayElement& x) {
        const auto kind = gpu_layer_kind(inputs, x);
        return renders::room_growth(x, kind, effective_speedometer_style(inputs, x, instance_style(x)), room, file);
    };
    const float growth = growth_of(e);
    if (!(growth > 1.0f)) return e;
    // An instrument fills the rect laid out for its look; a dial is laid out as the speedometer it is.
    const auto laid = [&](const OverlayElement& x) {
        const auto kind = gpu_layer_kind(inputs, x);
        const auto r = renders::grows_in_room(x, kind)
                           ? export_element_rect(inputs, frame, x, width, height, std::nullopt, instrument_rect_style(kind))
                           : export_element_rect(inputs, frame, x, width, height);
        return drawing::RectF{r.x - window.x, r.y - window.y, r.w, r.h};
    };
    std::vector<renders::RowPlace> row;
    for (const auto& other : frame.elements) {
        if (!renders::stands_at_foot(other)) continue;
        if (const float g = growth_of(other); g > 1.0f)
            row.push_back({&other, laid(other), true, false, g, !renders::grows_in_room(other, gpu_layer_kind(inputs, other))});
        else
            row.push_back(renders::still_in_row(other, laid(other), gpu_layer_kind(inputs, other)));
    }
    return renders::placed_at(e, renders::instrument_room(e, laid(e), growth, room, file, row), room);
}

}  // namespace

OverlayElement export_instrument_in_room(const DrawingInputs& inputs, const FrameInputs& frame, const OverlayElement& e,
                                         float width, float height) {
    // Laid out in the picture of a clip of another shape, they grow in it as in a file of its
    // shape. A reference viewport lays them out on a canvas of its own, whose texts keep to the
    // whole frame: nothing grows there.
    if (!frame.picture && inputs.reference_viewport) return e;
    const auto window = picture_rect(frame, width, height).value_or(drawing::RectF{0.0f, 0.0f, width, height});
    const drawing::SizeF room{window.w, window.h};
    auto own = export_grown_in_room(inputs, frame, e, width, height, window);
    if (!renders::grows_in_room(e, gpu_layer_kind(inputs, e))) return own;
    // A corner's column of instruments stands stacked in their look's size, as the canvas has it.
    const auto rect_of = [&](const OverlayElement& x) {
        const auto r =
            export_element_rect(inputs, frame, x, width, height, std::nullopt, instrument_rect_style(gpu_layer_kind(inputs, x)));
        return drawing::RectF{r.x - window.x, r.y - window.y, r.w, r.h};
    };
    std::vector<OverlayElement> members;
    members.reserve(frame.elements.size());
    for (const auto& other : frame.elements)
        if (other.id != e.id && renders::shares_column(other, e) && renders::grows_in_room(other, gpu_layer_kind(inputs, other)))
            members.push_back(export_grown_in_room(inputs, frame, other, width, height, window));
    std::vector<renders::ColumnInstrument> column;
    for (const auto& m : members) column.push_back({&m, rect_of(m)});
    const auto at = rect_of(own);
    // One at the middle of the foot keeps under the segment cards above it, as the canvas has it.
    std::vector<drawing::RectF> cards;
    for (const auto& other : frame.elements)
        if (renders::keeps_under(other, own)) {
            const auto r = export_element_rect(inputs, frame, other, width, height);
            cards.push_back({r.x - window.x, r.y - window.y, r.w, r.h});
        }
    const auto stacked = renders::instrument_under_cards(own, renders::instrument_column(own, at, column, room), cards, room,
                                                         drawing::SizeF{width, height});
    if (stacked == at) return own;
    return renders::placed_at(own, stacked, room);
}

std::optional<drawing::RectF> picture_rect(const FrameInputs& frame, float width, float height) {
    if (!frame.picture) return std::nullopt;
    const auto& p = *frame.picture;
    const float pw = width / std::max(p.extent_x, 1.0f), ph = height / std::max(p.extent_y, 1.0f);
    return drawing::RectF{-p.origin_x * pw, -p.origin_y * ph, pw, ph};
}

drawing::ElementStyleContext element_text_context(const DrawingInputs& inputs, const drawing::ElementStyleContext& base,
                                                  OverlayType kind) {
    drawing::ElementStyleContext ctx = base;
    if (auto it = inputs.kind_colours.find(kind); it != inputs.kind_colours.end())
        ctx.gradient_accent_color = it->second;
    else
        ctx.gradient_accent_color = inputs.gradient_accent;
    ctx.palette_id = "default";
    if (auto it = inputs.styles.cyberpunk_palette_overrides.find(kind); it != inputs.styles.cyberpunk_palette_overrides.end())
        if (drawing::is_known_palette(it->second)) ctx.palette_id = it->second;
    return ctx;
}

namespace {

// The lap list's measured size replaces its stored size in the read-back passes.
std::optional<OverlayElement> lap_times_sized(const DrawingInputs& inputs, const FrameInputs& frame, const OverlayElement& e,
                                              float W, float H) {
    std::optional<telemetry::LapState> lap;
    if (inputs.profiles.laps) lap = inputs.profiles.laps->state_at(frame.timeline_time);
    float h = 0.0f;
    if (e.measured_size.value)
        h = e.measured_size.value->second;
    else if (e.size.height)
        h = *e.size.height;
    else
        h = e.size.width * (W / H) / e.effective_aspect_ratio(std::nullopt, layout::override_metric_style(e));
    const auto& style = instance_style(e);
    const std::uint16_t limit = style.lap_times_max_rows ? std::min<std::uint16_t>(*style.lap_times_max_rows, 20) : 0;
    if (!inputs.routines || !inputs.routines->lap_rows_size) return std::nullopt;
    const auto size = inputs.routines->lap_rows_size(h, W / H, 1.0f, lap, limit);
    if (!size) return std::nullopt;
    OverlayElement copy = e;
    copy.measured_size.value = *size;
    return copy;
}

// The lap and sector tables and the motorsport dials, whose pictures change only with their values
// (a table with no lap yet not at all): while one draws the same, its pixels are kept and put back.
// The readouts' values change on most frames an export's worker draws: recording them first cost
// more than keeping saved.
bool kept_whole(OverlayType kind) {
    using enum OverlayType;
    switch (kind) {
        case LapCounter:
        case LapTimer:
        case LapTimes:
        case SectorTimes:
        case GForce:
        case LeanAngle: return true;
        default: return false;
    }
}

}  // namespace

void draw_export_overlays(const DrawingInputs& inputs, const OverlayFrameState& state, const FrameInputs& frame,
                          drawing::DrawTarget& target, OverlayPass pass, const drawing::CelebrationPlayer* celebration,
                          const GpuStepDraw* gpu_step, overlay::LottieCache* animations) {
    const auto size = target.size();
    const float W = size.w, H = size.h;
    const double t = frame.timeline_time;
    const auto plan = export_render_plan(inputs, frame.elements);
    const auto picture = picture_rect(frame, W, H);
    const bool small_square_raised = style::raised_on_small_square_file(inputs.styles);
    for (const auto& step : plan) {
        if (step.tag == RenderPlanStep::Tag::Gpu) {
            if (gpu_step && *gpu_step) (*gpu_step)(step);
            continue;
        }
        for (std::uint64_t i = step.first; i < step.end; ++i) {
            const OverlayElement* e = &frame.elements[i];
            if (!e->visible) continue;
            const float alpha = visibility_factor(*e, t) * e->opacity;
            if (!(alpha > 0.0f)) continue;
            std::optional<OverlayElement> sized;
            if (pass == OverlayPass::ReadBack && e->overlay_type == OverlayType::LapTimes) {
                sized = lap_times_sized(inputs, frame, *e, W, H);
                if (sized) e = &*sized;
            }
            const auto& style = instance_style(*e);
            const auto base = element_text_context(inputs, inputs.default_text_context, e->overlay_type);
            ElementContext ctx{inputs,    state,
                               frame,     *e,
                               style,     export_element_rect(inputs, frame, *e, W, H),
                               alpha,     resolve_element_text_context(inputs, base, *e, style),
                               base,      celebration,
                               animations};
            // The texts' least size and a grown widget's room follow the picture the overlays are
            // laid out in, in this file, as in the preview.
            const auto legibility = picture ? drawing::framed_legibility(*picture, {W, H}, 1.0f, alpha, small_square_raised)
                                            : drawing::overlay_legibility({W, H}, alpha, small_square_raised);
            const auto draw = [&](drawing::DrawTarget& f) { draw_element(f, ctx); };
            if (pass == OverlayPass::Composite && !celebration && kept_whole(e->overlay_type))
                drawing::draw_legibly_kept(target, legibility, static_cast<std::size_t>(i), draw);
            else
                drawing::draw_legibly(target, legibility, draw);
        }
    }
}

}  // namespace corvanta::compositor::headless
