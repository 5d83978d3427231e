/*
 * Turns the GPU steps of a render plan into UI elements, each a primitive stretched over the whole
 * layer box that finds its own place inside it. The builders read the canvas at its current time,
 * return no layer for an element that is hidden or fully faded, and collect the look's inputs
 * before wrapping the primitive. Placement waits until the box is known: the closures made here
 * keep copies of the element and the framing and work out the frame when they are called with a
 * box. The slot separates the editor's view from the export dialog's, in the instance ids as well
 * as in the layer ids.
 */
#include "app/views/video/gpu_layers.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <memory>

#include "compositor/canvas/render_pass.h"
#include "compositor/canvas/render_plan.h"
#include "compositor/gpu_effects/preview_primitives.h"
#include "compositor/headless/gpu_look_inputs.h"
#include "compositor/headless/instrument_looks.h"
#include "compositor/headless/voxel_luxe_looks.h"
#include "compositor/layout/overlay_settings.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/renders/graph_renders.h"
#include "compositor/renders/instrument_room.h"
#include "compositor/renders/motorsport_renders.h"
#include "compositor/renders/segment_renders.h"
#include "compositor/voxel_luxe/primitive.h"
#include "compositor/voxel_luxe/widgets.h"

namespace corvanta::app::views::video {

namespace {

namespace fx = compositor::gpu_effects;
namespace render_plan = compositor::overlay::render_plan;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

float element_opacity(const compositor::overlay::OverlayCanvas& canvas, const OverlayElement& e) {
    return compositor::overlay::visibility_factor(e, canvas.current_time) * std::clamp(e.opacity, 0.0f, 1.0f);
}

// The picture's aspect, 16:9 while the video's is unknown. The voxel-luxe speed and metric widgets
// only start with this value; their closures replace it with the aspect of the real frame.
float aspect_of(const compositor::overlay::OverlayCanvas& canvas) { return canvas.video_aspect.value_or(16.0f / 9.0f); }

// The frame the 2-D widgets lay the elements out in, for the layer's box: at an output aspect the
// part of the picture the export keeps, so a GPU look sits where the export draws it.
fx::LayoutFrame layout_frame(const compositor::overlay::OverlayCanvas& canvas) {
    // The framing is taken once, here, while the box comes later and may differ from call to call.
    // framing.rect gets only the box's size, so its result is relative to the box's corner and the
    // offset has to be added: a rect at (0, 20) in a box at (100, 50) ends up at (100, 70).
    return [framing = compositor::overlay::layout_framing(canvas)](const compositor::drawing::RectF& box) {
        auto f = framing.rect(box.w, box.h);
        f.x += box.x;
        f.y += box.y;
        return f;
    };
}
// A frame without height, as in a collapsed box, would divide by zero, so it counts as 16:9. A
// 1600 by 800 frame gives 2.
float aspect_of(const compositor::drawing::RectF& frame) { return frame.h > 0.0f ? frame.w / frame.h : 16.0f / 9.0f; }

// Gathers what the look builders need from the canvas. The result is a short-lived view and not a
// snapshot, because the sample is held by pointer.
compositor::headless::GpuLookSource look_source(const compositor::overlay::OverlayCanvas& canvas) {
    compositor::headless::GpuLookSource s;
    // Points into the canvas's own optional, so the source must not outlive the canvas or a change
    // of its sample. Null means there is no sample at this time.
    s.sample = canvas.current_sample ? &*canvas.current_sample : nullptr;
    s.telemetry_time = canvas.telemetry_time;
    s.imperial = canvas.unit_system == 1;
    // The ride's sport, as the export takes it.
    s.sport = corvanta::telemetry::sport_of_byte(canvas.track_sport).value_or(corvanta::telemetry::SportType::Cycling);
    // Unlike the ride's sport above, this gets no Cycling fallback: a byte that names no sport
    // stays empty.
    s.project_sport = corvanta::telemetry::sport_of_byte(canvas.activity_sport);
    s.speed_max_mps = canvas.styles.speed_gauge_max_mps;
    s.speed_decimal = canvas.styles.speed_show_decimal;
    s.max_power_display = canvas.styles.max_power_display;
    // Zero stands for an FTP that isn't set, so readers of this field have to expect it.
    s.ftp = canvas.ftp.value_or(0);
    s.max_heart_rate = compositor::layout::effective_max_hr(canvas.max_hr, canvas.max_hr_offset);
    s.wbal = canvas.wbal_sample;
    return s;
}

// The export dialog draws the same looks as the editor's preview at another size: its instances
// are kept apart from the editor's (the GPU pipelines key them by the element's id), and so are
// its layers' ids.
telemetry::Uuid instance_id(const telemetry::Uuid& id, std::uint8_t slot) {
    // The editor keeps the element's id as it is, so its instances can be found by that id.
    if (slot == fx::kEditorSlot) return id;
    telemetry::Uuid out = id;
    // XOR with a fixed mask is reversible, so two different ids stay different within a slot. With
    // slot 1 the mask is 0xA4, and a last byte of 0x10 becomes 0xB4. The mask for byte 14 is never
    // zero, so the result differs from the original id even for a slot whose mask for byte 15
    // would be zero.
    out.bytes[15] ^= static_cast<std::uint8_t>(0xA5u ^ slot);
    out.bytes[14] ^= 0x5Au;
    return out;
}
std::string layer_id(std::uint8_t slot, std::string_view what, const telemetry::Uuid& id) {
    // Takes the unchanged element id, since the prefix already keeps the views apart. Each slot
    // other than the export dialog's gets the "preview" prefix.
    return fmt::format("{}.{}.{}", slot == fx::kExportDialogSlot ? "export_preview" : "preview", what, id.to_string());
}

// The element fills the layer instead of taking the look's size, because the primitive needs the
// whole box to work out the frame and its place in it.
ui::Element full(std::shared_ptr<ui::GpuPrimitive> p, std::string id) {
    auto el = ui::primitive(std::move(p));
    el.width(ui::Length::fill()).height(ui::Length::fill()).id(std::move(id));
    return el;
}

// A speedometer (speed gauge or section average) in a voxel-luxe look: its readout or dial frame.
std::shared_ptr<ui::GpuPrimitive> voxel_luxe_speed(const compositor::overlay::OverlayCanvas& canvas, const OverlayElement& e,
                                                   const telemetry::Uuid& key, const fx::FrameCtx& ctx, float opacity) {
    namespace vl = compositor::voxel_luxe;
    const auto style = canvas.element_speedometer_style(e);
    const float ratio = compositor::headless::look_effect_inputs(look_source(canvas)).speed_ratio.value;
    auto look =
        compositor::headless::voxel_luxe_speedometer_look(compositor::renders::canvas_readout_inputs(canvas), e, style, ratio);
    // No look means no layer: the null travels back to gpu_step_layer, which then returns none.
    if (!look) return nullptr;
    // The look's content decides the display. A plain metric becomes a readout, an apex or flight
    // corridor frame is copied as it is, and content of another kind gives no primitive.
    vl::SpeedDisplay display;
    if (const auto* m = std::get_if<vl::MetricContent>(&look->content))
        display = vl::VoxelLuxeReadout{m->unit_label, m->value};
    else if (const auto* a = std::get_if<vl::ApexFrame>(&look->content))
        display = *a;
    else if (const auto* f = std::get_if<vl::FlightCorridorFrame>(&look->content))
        display = *f;
    else
        return nullptr;
    // The apex dial of a narrow upright file stands where the file draws it, grown.
    auto owned = std::make_shared<OverlayElement>(compositor::renders::canvas_instrument_placed(canvas, e));
    // The id is changed on this copy, so the canvas's layout keeps its own.
    owned->id = key;
    // The widget holds only a raw pointer to the element. The closure below must go on capturing
    // `owned`, or that pointer dangles as soon as this function returns.
    vl::VoxelLuxeSpeedWidget widget{std::move(display), owned.get(), {ctx, opacity, aspect_of(canvas)}, look->intensities, style};
    return std::make_shared<vl::VoxelLuxeWidgetPrimitive>(
        [owned, widget, frame = layout_frame(canvas),
         framing = compositor::overlay::layout_framing(canvas)](const compositor::drawing::RectF& box) mutable {
            // Worked out again on each call, so a resized box gets a new frame and aspect. Writing
            // the aspect into the captured widget is what makes the closure mutable.
            const auto f = frame(box);
            widget.common.aspect = aspect_of(f);
            auto w = vl::widget_primitive(widget, f);
            // Legibility is measured on the whole box, not on the frame inside it.
            // widget_primitive can return null, which is passed on unchanged.
            if (w) w->laid_out = framing.legibility(box, 1.0f);
            return w;
        });
}

// A single metric in the voxel-luxe or retro-pixel look: the readout the 2-D looks would show.
std::shared_ptr<ui::GpuPrimitive> voxel_luxe_metric(const compositor::overlay::OverlayCanvas& canvas, const OverlayElement& e,
                                                    const telemetry::Uuid& key, const fx::FrameCtx& ctx, float opacity) {
    namespace vl = compositor::voxel_luxe;
    // Follows the same path as voxel_luxe_speed, but the element stays where the layout puts it,
    // and the style is the one resolved for this element.
    auto look = compositor::headless::voxel_luxe_metric_look(compositor::renders::canvas_readout_inputs(canvas), e,
                                                             canvas.resolve_element_style(e), {});
    if (!look) return nullptr;
    const auto* m = std::get_if<vl::MetricContent>(&look->content);
    // Only metric content can be shown as a readout; other content gives no layer.
    if (!m) return nullptr;
    // Shared with the closure for the same reason as in the speed widget: the widget refers to
    // this element by raw pointer, and the copy carries the view's instance id.
    auto owned = std::make_shared<OverlayElement>(e);
    owned->id = key;
    vl::VoxelLuxeMetricWidget widget{vl::VoxelLuxeReadout{m->unit_label, m->value},
                                     look->controls,
                                     owned.get(),
                                     {},
                                     {ctx, opacity, aspect_of(canvas)},
                                     look->pack};
    return std::make_shared<vl::VoxelLuxeWidgetPrimitive>(
        [owned, widget, frame = layout_frame(canvas),
         framing = compositor::overlay::layout_framing(canvas)](const compositor::drawing::RectF& box) mutable {
            const auto f = frame(box);
            widget.common.aspect = aspect_of(f);
            auto w = vl::widget_primitive(widget, f);
            if (w) w->laid_out = framing.legibility(box, 1.0f);
            return w;
        });
}

// A look placed over the element's rectangle in the letterboxed video of the widget's bounds.
std::shared_ptr<ui::GpuPrimitive> placed_look(const compositor::overlay::OverlayCanvas& canvas, const OverlayElement& e,
                                              compositor::headless::VoxelLuxeLook look, const telemetry::Uuid& id, float opacity,
                                              const fx::FrameCtx& ctx, std::optional<compositor::style::MetricStyle> rect_style,
                                              compositor::drawing::PointF moved = {}) {
    namespace vl = compositor::voxel_luxe;
    // The element is copied and the look moved into the closure, so the primitive doesn't depend
    // on the caller's objects or on the canvas when it is asked for its place later.
    auto make = [e, look = std::move(look), id, opacity, ctx, frame = layout_frame(canvas),
                 framing = compositor::overlay::layout_framing(canvas), rect_style,
                 moved](const compositor::drawing::RectF& box) -> std::optional<vl::WidgetPrimitive> {
        const auto f = frame(box);
        // `moved`, a share of the frame, moves the element's place and nothing of the frame's.
        auto at = f;
        // The shift scales with the frame: 0.1 across and -0.05 down in a 1600 by 900 frame move
        // the element 160 right and 45 up. Only the origin changes, so the aspect passed below is
        // still that of the unshifted frame.
        at.x += moved.x * f.w;
        at.y += moved.y * f.h;
        // An empty result means the look has no place in this box, and nothing is drawn for it.
        auto placed = compositor::headless::place_look_in_video(look, id, e, at, aspect_of(f), rect_style, opacity, ctx);
        if (!placed) return std::nullopt;
        return vl::WidgetPrimitive{std::move(placed->data), placed->rect, framing.legibility(box, 1.0f)};
    };
    return std::make_shared<vl::VoxelLuxeWidgetPrimitive>(std::move(make));
}

// The instrument looks: the Apex and anime instruments and the elevation graph's readout panel.
std::optional<compositor::headless::VoxelLuxeLook> instrument_look(const compositor::overlay::OverlayCanvas& canvas,
                                                                   const OverlayElement& e, std::uint8_t kind) {
    // Kinds other than the Apex and anime instruments end up as the elevation panel, so the caller
    // has to filter the kind first, as gpu_step_layer does.
    const auto in = compositor::renders::canvas_graph_inputs(canvas);
    if (kind == render_plan::kApexInstrument) return compositor::headless::apex_instrument_look(in, e);
    if (kind == render_plan::kAnimeInstrument) return compositor::headless::anime_instrument_look(in, e);
    // The element's own graph style wins over the canvas-wide one.
    const auto style = e.style.elevation_graph_style.value_or(canvas.styles.elevation_graph_style);
    return compositor::headless::elevation_panel_look(in, e, style == compositor::style::ElevationGraphStyle::RetroPixel);
}

}  // namespace

std::vector<ui::Element> segment_panel_layers(const compositor::overlay::OverlayCanvas& canvas, std::size_t index,
                                              std::uint8_t slot) {
    std::vector<ui::Element> out;
    // The index is checked against the layout before use, and segment_state must hold a value
    // because it is dereferenced below.
    if (index >= canvas.layout.elements.size() || !canvas.has_segments || !canvas.segment_state) return out;
    const OverlayElement& e = canvas.layout.elements[index];
    const float opacity = element_opacity(canvas, e);
    if (!e.visible || !(opacity > 0.0f)) return out;
    // One frame context serves all panels of this call, which keeps them on the same moment.
    const auto ctx = fx::frame_ctx_at(canvas.current_time);
    std::optional<double> distance;
    if (canvas.current_sample) distance = canvas.current_sample->distance_m;
    // Where the file draws it: on a small file moved clear of the elements around it. Where the
    // file has no place for it, the canvas draws the 2-D card and this layer nothing.
    const auto moved = compositor::renders::segment_panel_move(canvas, e);
    // An engaged move of zero still draws; only an empty one drops the layers.
    if (!moved) return out;
    for (auto& p : compositor::headless::segment_panel_looks(*canvas.segment_state, e, canvas.current_time, distance,
                                                             canvas.unit_system != 1)) {
        // A panel's own fade multiplies the element's: 0.5 and 0.4 give 0.2. A panel that has
        // faded out is skipped without ending the loop, so the others keep their order.
        const float alpha = opacity * p.opacity;
        if (!(alpha > 0.0f)) continue;
        const auto id = p.id;
        // Instance and layer ids come from the panel's id, not the element's, as one element can
        // yield several panels. They share one shift and so keep their arrangement.
        out.push_back(full(placed_look(canvas, e, std::move(p.look), instance_id(id, slot), alpha, ctx, std::nullopt, *moved),
                           layer_id(slot, "segment_panel", id)));
    }
    return out;
}

// Handles the kinds that make at most one layer. The Pixel Segment panel can make several and goes
// through segment_panel_layers instead.
std::optional<ui::Element> gpu_step_layer(const compositor::overlay::OverlayCanvas& canvas, std::uint8_t kind, std::size_t index,
                                          std::uint8_t slot) {
    if (index >= canvas.layout.elements.size()) return std::nullopt;
    const OverlayElement& e = canvas.layout.elements[index];
    const float opacity = element_opacity(canvas, e);
    if (!e.visible || !(opacity > 0.0f)) return std::nullopt;
    // The view's id for the GPU instance. Layer ids below still use e.id, because layer_id adds
    // the view itself.
    const auto key = instance_id(e.id, slot);
    const auto ctx = fx::frame_ctx_at(canvas.current_time);
    if (kind == render_plan::kAngularSideGauge) {
        auto source = look_source(canvas);
        // A power gauge shows the power the element's readout shows.
        std::optional<compositor::renders::ReadoutInputs> readouts;
        // `source` keeps a pointer to these readouts. They are declared outside this block so that
        // they are still alive when the gauge frame is built from the source.
        if (e.overlay_type == OverlayType::Power) {
            readouts = compositor::renders::canvas_readout_inputs(canvas);
            source.readouts = &*readouts;
        }
        // The pipeline sizes the gauge to the rectangle it is laid over.
        fx::AngularSideGaugePrimitive::Draw d{compositor::headless::angular_side_gauge_frame(e, opacity, source),
                                              e,
                                              ctx,
                                              aspect_of(canvas),
                                              slot,
                                              layout_frame(canvas)};
        return full(std::make_shared<fx::AngularSideGaugePrimitive>(std::move(d)), layer_id(slot, "gauge", e.id));
    }
    if (kind == render_plan::kSpeedTrail) {
        const auto speed = compositor::headless::look_effect_inputs(look_source(canvas)).speed_ratio;
        // Without a valid speed there is no trail at all, rather than one at ratio zero.
        if (!speed.valid) return std::nullopt;
        // The trail finds its instance by the element's id, so it gets a copy with the view's key.
        OverlayElement keyed = e;
        keyed.id = key;
        fx::SpeedTrailPrimitive::Draw d{std::move(keyed),    ctx, speed.value, speed.value, opacity, aspect_of(canvas),
                                        layout_frame(canvas)};
        return full(std::make_shared<fx::SpeedTrailPrimitive>(std::move(d)), layer_id(slot, "trail", e.id));
    }
    if (kind == render_plan::kVoxelLuxeSpeedometer) {
        if (auto p = voxel_luxe_speed(canvas, e, key, ctx, opacity))
            return full(std::move(p), layer_id(slot, "voxel_luxe", e.id));
    }
    if (kind == render_plan::kVoxelLuxeReadout) {
        if (auto p = voxel_luxe_metric(canvas, e, key, ctx, opacity))
            return full(std::move(p), layer_id(slot, "voxel_luxe", e.id));
    }
    if (kind == render_plan::kThreeDDigitalSplits) {
        // Stays empty when the canvas has no splits. The look is still asked for, so the panel
        // keeps its layer with nothing to list.
        std::optional<compositor::drawing::SplitsView> view;
        // Read at the track time the laps use, as the 2-D splits panel does.
        if (canvas.splits)
            view = compositor::renders::recent_splits_at(*canvas.splits, canvas.lap_time.value_or(canvas.telemetry_time),
                                                         canvas.unit_system == 1);
        return full(placed_look(canvas, e, compositor::headless::splits_panel_look(view, e), key, opacity, ctx, std::nullopt),
                    layer_id(slot, "voxel_luxe", e.id));
    }
    if (kind == render_plan::kApexInstrument || kind == render_plan::kAnimeInstrument ||
        kind == render_plan::kVoxelLuxeElevationGraph) {
        // Placed where the file draws it: on a small upright file grown in its row.
        if (auto look = instrument_look(canvas, e, kind))
            return full(placed_look(canvas, compositor::renders::canvas_instrument_placed(canvas, e), std::move(*look), key,
                                    opacity, ctx, compositor::headless::instrument_rect_style(kind)),
                        layer_id(slot, "voxel_luxe", e.id));
    }
    // Reached by kinds without a branch above, and by voxel-luxe kinds whose look came back empty.
    return std::nullopt;
}

std::optional<ui::Element> gauge_prune_layer(const compositor::overlay::OverlayCanvas& canvas, std::uint8_t slot) {
    // Lists each gauge in the layout without testing visibility or opacity, so a gauge that is
    // only hidden or faded at this time still counts as live. The ids are those of this view, so
    // each view has its own list.
    auto live = std::make_shared<std::vector<telemetry::Uuid>>();
    for (const auto& e : canvas.layout.elements)
        if (compositor::headless::is_angular_side_gauge(e)) live->push_back(instance_id(e.id, slot));
    if (live->empty()) return std::nullopt;
    // fmt prints the 8-bit slot as a number, so slot 0 gives "preview.gauge_prune.0".
    return full(std::make_shared<fx::AngularSideGaugePrunePrimitive>(slot, std::move(live)),
                fmt::format("{}.gauge_prune.{}", slot == fx::kExportDialogSlot ? "export_preview" : "preview", slot));
}

}  // namespace corvanta::app::views::video
