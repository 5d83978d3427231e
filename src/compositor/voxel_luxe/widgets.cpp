/*
 * Turns a splits, speed or metric widget into a primitive and the rectangle it is drawn in. Each
 * overload fits a frame of the wanted aspect into the layout, finds the element within it, fills
 * in content, controls and asset pack, then enlarges the rectangle where the look spills past its
 * element. The content fractions stored beside the rectangle tell how much of it belongs to the
 * element, so the two must change together. Nothing is returned when the element is missing, the
 * opacity is not above zero or a side falls below one pixel.
 */
#include "compositor/voxel_luxe/widgets.h"

#include <cmath>

#include "compositor/voxel_luxe/sizing.h"

namespace corvanta::compositor::voxel_luxe {

namespace {

// Undoes the 1.3 by which the splits rectangle is heightened: a 100 px element is drawn in 130 px,
// and 130 times this is 100 again.
constexpr float kSpillHeight = 0.7692308f;  // 1 / 1.3

// NaN and negative lengths become 0; infinity passes through.
float part(float v) { return std::isnan(v) || v < 0.0f ? 0.0f : v; }

// The fitted frame and the element's rectangle in it, or none when nothing may be drawn.
struct Fitted {
    // Placed from the layout's corner, while `element` is placed from the frame's; callers add
    // layout, frame and element offsets to get the final position.
    drawing::RectF frame;
    drawing::RectF element;
};
std::optional<Fitted> fit(const layout::OverlayElement* e, const WidgetCommon& c, const drawing::RectF& layout,
                          std::optional<style::SpeedometerStyle> speedometer) {
    // The comparisons are negated so that NaN is refused too. The null check here is what lets
    // callers dereference the element once a fit is returned.
    if (!e || !(layout.w >= 1.0f) || !(layout.h >= 1.0f) || !(c.opacity > 0.0f)) return std::nullopt;
    const auto frame = fit_frame(layout.w, layout.h, c.aspect);
    return Fitted{frame, e->pixel_rect(frame.w, frame.h, speedometer, std::nullopt)};
}

VoxelLuxePrimitiveData base(const layout::OverlayElement& e, const WidgetCommon& c) {
    VoxelLuxePrimitiveData d;
    d.overlay_id = e.id;
    d.opacity = c.opacity;
    d.frame = c.frame;
    return d;
}

std::optional<WidgetPrimitive> finish(VoxelLuxePrimitiveData d, drawing::RectF rect) {
    // Checked again on the final rectangle, because an element can be under a pixel in a layout
    // that is large enough.
    if (!(rect.w >= 1.0f) || !(rect.h >= 1.0f)) return std::nullopt;
    return WidgetPrimitive{std::move(d), rect};
}

}  // namespace

// Largest rectangle of the given aspect centred in w x h, with 16:9 standing in for an aspect that
// is not finite and positive. At aspect 2, a 1000 x 1000 area gives 1000 x 500 at y 250, and a
// 2000 x 500 area gives 1000 x 500 at x 500.
drawing::RectF fit_frame(float w, float h, float aspect) {
    const float a = std::isfinite(aspect) && aspect > 0.0f ? aspect : 16.0f / 9.0f;
    w = part(w);
    h = part(h);
    if (w == 0.0f || h == 0.0f) return {0, 0, 0, 0};
    if (a > w / h) return {0.0f, (h - w / a) * 0.5f, w, w / a};
    return {(w - a * h) * 0.5f, 0.0f, a * h, h};
}

std::optional<WidgetPrimitive> widget_primitive(const VoxelLuxeSplitsWidget& w, const drawing::RectF& layout) {
    if (w.rows.empty()) return std::nullopt;
    const auto f = fit(w.element, w.common, layout, std::nullopt);
    if (!f) return std::nullopt;
    auto d = base(*w.element, w.common);
    d.content = SplitsContent{w.rows, w.active_row, ThreeDigitalSplitsControls::from_element(w.element->style), {}};
    d.controls = VoxelLuxeControls::from_element(*w.element);
    d.asset_pack = {VoxelLuxeAssetPack::Kind::Luxe, 0};
    d.content_height_fraction = kSpillHeight;
    d.content_width_fraction = 1.0f;
    const float x = layout.x + f->frame.x + f->element.x, y = layout.y + f->frame.y + f->element.y;
    // Grows downward only: the top left corner and the width stay the element's.
    return finish(std::move(d), {x, y, f->element.w, f->element.h * 1.3f});
}

std::optional<WidgetPrimitive> widget_primitive(const VoxelLuxeSpeedWidget& w, const drawing::RectF& layout) {
    // The style goes into the fit because the element's pixel rectangle is asked for per
    // speedometer style.
    const auto f = fit(w.element, w.common, layout, w.style);
    if (!f) return std::nullopt;
    auto d = base(*w.element, w.common);
    d.controls = VoxelLuxeControls::from_element(*w.element);
    // The order of the intensities is fixed: flame, wind, stars, fire.
    d.flame_intensity = w.intensities[0];
    d.wind_intensity = w.intensities[1];
    d.stars_intensity = w.intensities[2];
    d.fire_intensity = w.intensities[3];
    if (const auto* r = std::get_if<VoxelLuxeReadout>(&w.display))
        d.content = MetricContent{r->value, r->unit_label};
    else if (const auto* a = std::get_if<ApexFrame>(&w.display))
        d.content = *a;
    else
        d.content = std::get<FlightCorridorFrame>(w.display);
    const float x = layout.x + f->frame.x + f->element.x, y = layout.y + f->frame.y + f->element.y;
    const auto& r = f->element;
    using S = style::SpeedometerStyle;
    // These two styles fill exactly the element's rectangle, so they leave before the spill is
    // applied and keep the primitive's default content fractions. Readability and reflection are
    // forced off whatever the element's controls say.
    if (w.style == S::ApexChronograph || w.style == S::FlightCorridor) {
        d.controls.readability = style::VoxelLuxeAmount::Off;
        d.controls.reflection = style::VoxelLuxeAmount::Off;
        d.asset_pack = {
            w.style == S::ApexChronograph ? VoxelLuxeAssetPack::Kind::ApexChronograph : VoxelLuxeAssetPack::Kind::FlightCorridor,
            0};
        return finish(std::move(d), {x, y, r.w, r.h});
    }
    d.asset_pack = w.style == S::PixelGlow
                       ? VoxelLuxeAssetPack{VoxelLuxeAssetPack::Kind::PixelGlow, static_cast<std::uint8_t>(d.controls.pixel_font)}
                       : VoxelLuxeAssetPack{VoxelLuxeAssetPack::Kind::Luxe, 0};
    // Room for the flame is asked for only when a plain value is shown, even if the controls
    // enable it.
    const auto spill =
        spill_placement({x, y, r.w, r.h}, d.controls.flame_enabled && std::holds_alternative<MetricContent>(d.content));
    d.content_height_fraction = spill.height_fraction;
    d.content_width_fraction = spill.width_fraction;
    d.content_top_room = spill.top_room;
    return finish(std::move(d), spill.rect);
}

std::optional<WidgetPrimitive> widget_primitive(const VoxelLuxeMetricWidget& w, const drawing::RectF& layout) {
    const auto f = fit(w.element, w.common, layout, std::nullopt);
    if (!f) return std::nullopt;
    auto d = base(*w.element, w.common);
    d.content = MetricContent{w.readout.value, w.readout.unit_label};
    d.controls = w.controls;
    d.asset_pack = w.asset_pack;
    // The optional callback gets the element's rectangle before the layout and frame offsets are
    // added, so it must answer in those same frame coordinates.
    const auto c0 = w.content_rect ? w.content_rect(f->element) : f->element;
    const auto spill = spill_placement({layout.x + c0.x + f->frame.x, layout.y + c0.y + f->frame.y, c0.w, c0.h}, false);
    d.content_height_fraction = spill.height_fraction;
    d.content_width_fraction = spill.width_fraction;
    return finish(std::move(d), spill.rect);
}

}  // namespace corvanta::compositor::voxel_luxe
