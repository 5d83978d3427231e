/*
 * Turns an overlay element and the current readings into a look (content, controls, asset pack,
 * effect intensities, area), then into a placed item with a pixel rectangle. The speedometer and
 * metric functions build the look and return nullopt for a style or element type they don't
 * handle. place_look_in_video finds the element's rectangle inside the fitted video and hands it
 * to place_voxel_luxe_look, which enlarges it where the look needs room beyond the element. No
 * state is kept between calls, so the look is moved from one step to the next.
 */
#include "compositor/headless/voxel_luxe_looks.h"

#include <algorithm>
#include <cmath>

#include "compositor/drawing/recording_frame.h"
#include "compositor/renders/metric_readouts.h"
#include "compositor/voxel_luxe/elevation_panel_box.h"
#include "compositor/voxel_luxe/readouts.h"
#include "compositor/voxel_luxe/sizing.h"
#include "compositor/voxel_luxe/widgets.h"

namespace corvanta::compositor::headless {

namespace {

namespace vl = voxel_luxe;
using layout::OverlayType;

// Must stay the reciprocal of the 1.3f in the Splits case: a 100-pixel element gets a 130-pixel
// rectangle, and 130 x 0.7692308 brings the content back to 100.
constexpr float kSpillHeight = 0.7692308f;  // 1 / 1.3

// The finite check comes first because clamp would let NaN through; infinity also gives 0, not 1.
float unit01(double v) { return std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, 1.0)) : 0.0f; }

// Up to the peak (a peak of 0 counts as none).
float peaked(bool on, std::optional<std::uint32_t> peak, double v, float ratio) {
    if (!on) return 0.0f;
    if (peak && *peak != 0) return unit01(v / *peak);
    // Without a usable peak the caller's ratio drives the effect, whatever the speed.
    return unit01(ratio);
}

// From the minimum up to the peak.
float ranged(bool on, std::optional<std::uint32_t> minimum, std::optional<std::uint32_t> peak, double v, float ratio) {
    // With minimum 20 and peak 60, a value of 30 gives (30 - 20) / (60 - 20) = 0.25, and anything
    // under 20 gives 0.
    if (!on) return 0.0f;
    const double lo = minimum.value_or(0);
    if (v < lo) return 0.0f;
    // A minimum at or above the peak leaves no range to divide by, so the effect jumps to full
    // strength once the minimum is reached.
    if (peak && *peak != 0) return lo >= *peak ? 1.0f : unit01((v - lo) / (*peak - lo));
    return unit01(ratio);
}

vl::VoxelLuxeAssetPack pixel_or_luxe(bool pixel, const vl::VoxelLuxeControls& c) {
    if (pixel) return {vl::VoxelLuxeAssetPack::Kind::PixelGlow, static_cast<std::uint8_t>(c.pixel_font)};
    return {vl::VoxelLuxeAssetPack::Kind::Luxe, 0};
}

vl::MetricContent metric_of(const vl::VoxelLuxeReadout& r) { return {r.value, r.unit_label}; }

}  // namespace

// Results are ordered flame, wind, stars, pixel fire, and place_voxel_luxe_look reads them by
// index. Peaks and minimums are compared in the displayed unit: 10 m/s is 36 km/h, so a flame peak
// of 60 gives 0.6. A missing or non-finite speed counts as 0, yet an effect without a peak still
// follows the ratio, provided no minimum above 0 holds it back.
std::array<float, 4> speed_effect_intensities(const vl::VoxelLuxeControls& c, std::optional<double> speed_mps, bool imperial,
                                              float ratio) {
    const double s = speed_mps && std::isfinite(*speed_mps) ? *speed_mps : 0.0;
    const double v = s * (imperial ? 2.23694 : 3.6);
    return {peaked(c.flame_enabled, c.flame_peak_value, v, ratio), peaked(c.wind_enabled, c.wind_peak_value, v, ratio),
            ranged(c.stars_enabled, c.stars_min_value, c.stars_peak_value, v, ratio),
            ranged(c.pixel_fire_enabled, c.pixel_fire_min_value, c.pixel_fire_peak_value, v, ratio)};
}

// Section averages take their speed from the section statistics, live gauges from the current
// sample; altitude comes from the sample in both cases.
std::optional<VoxelLuxeLook> voxel_luxe_speedometer_look(const renders::ReadoutInputs& in, const layout::OverlayElement& e,
                                                         style::SpeedometerStyle look, float ratio) {
    using S = style::SpeedometerStyle;
    if (look != S::VoxelLuxe && look != S::PixelGlow && look != S::ApexChronograph && look != S::FlightCorridor)
        return std::nullopt;
    const bool section = e.overlay_type == OverlayType::SectionAvgSpeed;
    if (!section && e.overlay_type != OverlayType::SpeedGauge) return std::nullopt;
    const auto* sample = in.current_sample;
    const std::optional<double> altitude = sample ? sample->elevation_m : std::nullopt;
    std::optional<double> speed;
    if (section)
        speed = in.section_stats ? in.section_stats->average_speed_mps : std::nullopt;
    else if (sample)
        speed = sample->speed_mps;
    const bool decimal = renders::styles_of(in).speed_show_decimal;

    VoxelLuxeLook out;
    out.controls = vl::VoxelLuxeControls::from_element(e);
    out.intensities = speed_effect_intensities(out.controls, speed, in.imperial, ratio);
    // These two looks share one readout and return early, so they never reach the section check or
    // the flame spill below.
    if (look == S::ApexChronograph || look == S::FlightCorridor) {
        auto maximum = renders::styles_of(in).speed_gauge_max_mps;
        // A race passes the dial's and the corridor's own full scale (120 km/h, 80 mph) and pins
        // their needle: without a maximum of the layout's, they reach the sport's speeds, as the
        // other speed gauges do.
        const auto sport = in.project_sport ? in.project_sport : in.sport;
        // A maximum set in the layout wins over the sport's. The value is kept in m/s: 155 mph is
        // about 69.3 and 250 km/h about 69.4.
        if (!maximum && sport == telemetry::SportType::Motorsport) {
            const auto unit = e.style.speed_unit.value_or(style::SpeedUnit::Auto);
            // An explicit unit on the element overrides the imperial setting; only Auto follows
            // it.
            const bool mph = unit == style::SpeedUnit::Mph || (unit == style::SpeedUnit::Auto && in.imperial);
            maximum = mph ? 155.0 / 2.23694 : 250.0 / 3.6;
        }
        const auto frame = vl::speed_readout_with_unit(e, speed, maximum, altitude, in.imperial);
        if (look == S::ApexChronograph) {
            out.content = frame;
            out.pack = {vl::VoxelLuxeAssetPack::Kind::ApexChronograph, 0};
        } else {
            std::optional<float> distance;
            if (sample && sample->distance_m) distance = static_cast<float>(*sample->distance_m);
            out.content = vl::FlightCorridorFrame{frame.speed, distance, frame.unit, frame.maximum};
            out.pack = {vl::VoxelLuxeAssetPack::Kind::FlightCorridor, 0};
        }
        out.controls.readability = style::VoxelLuxeAmount::Off;
        out.controls.reflection = style::VoxelLuxeAmount::Off;
        // The element's own rectangle is kept even with the flame enabled.
        out.area = LookArea::Element;
        return out;
    }
    if (section) {
        const auto r = vl::section_average_readout(e, speed, altitude, in.imperial, decimal);
        // A section without a readout yields no look, whereas a missing live speed is passed on as
        // NaN and still yields one.
        if (!r) return std::nullopt;
        out.content = metric_of(*r);
    } else {
        out.content = metric_of(vl::speed_readout(e, speed.value_or(std::nan("")), altitude, in.imperial, decimal));
    }
    out.pack = pixel_or_luxe(look == S::PixelGlow, out.controls);
    // Depends on the flame being enabled, not on its intensity, so the rectangle doesn't change
    // size as the speed varies.
    if (out.controls.flame_enabled) out.area = LookArea::FlameSpill;
    return out;
}

// Reuses the text of the ordinary metric readouts, so value and unit are resolved in one place.
// Effect intensities and area keep their defaults, and nullopt comes back when either the text or
// the readout made from it is absent.
std::optional<VoxelLuxeLook> voxel_luxe_metric_look(const renders::ReadoutInputs& in, const layout::OverlayElement& e,
                                                    style::MetricStyle look, const drawing::ElementStyleContext& kind_context) {
    if (look != style::MetricStyle::VoxelLuxe && look != style::MetricStyle::RetroPixel) return std::nullopt;
    switch (e.overlay_type) {
        case OverlayType::SectionAvgGrade:
        case OverlayType::HeartRate:
        case OverlayType::Power:
        case OverlayType::Cadence:
        case OverlayType::Elevation:
        case OverlayType::Gradient: break;
        default: return std::nullopt;
    }
    // Only the texts are resolved: nothing is drawn on this frame.
    drawing::RecordingFrame unused{{1.0f, 1.0f}};
    // The one-pixel rectangle and scale of 1 only fill the target's fields.
    const renders::ReadoutTarget target{unused, {0, 0, 1, 1}, 1.0f, e, kind_context, look};
    const auto text = renders::resolve_metric_text(in, target);
    if (!text) return std::nullopt;
    const auto readout = vl::VoxelLuxeReadout::from_label_and_value(e.overlay_type, text->label, text->value, text->unit);
    if (!readout) return std::nullopt;
    VoxelLuxeLook out;
    out.content = metric_of(*readout);
    out.controls = vl::VoxelLuxeControls::from_element(e);
    out.pack = pixel_or_luxe(look == style::MetricStyle::RetroPixel, out.controls);
    return out;
}

// Takes the look by value and moves content and controls out of it; pack, intensities and area are
// separate members and stay readable afterwards.
std::optional<PlacedVoxelLuxe> place_voxel_luxe_look(VoxelLuxeLook look, const telemetry::Uuid& id, const drawing::RectF& r,
                                                     float opacity, const vl::FrameCtx& frame) {
    PlacedVoxelLuxe p;
    p.data.overlay_id = id;
    p.data.content = std::move(look.content);
    p.data.controls = std::move(look.controls);
    p.data.asset_pack = look.pack;
    p.data.opacity = opacity;
    p.data.frame = frame;
    p.data.flame_intensity = look.intensities[0];
    p.data.wind_intensity = look.intensities[1];
    p.data.stars_intensity = look.intensities[2];
    p.data.fire_intensity = look.intensities[3];
    switch (look.area) {
        case LookArea::Element: p.rect = r; break;
        case LookArea::Splits:
            p.data.content_height_fraction = kSpillHeight;
            p.rect = {r.x, r.y, r.w, r.h * 1.3f};
            break;
        case LookArea::Spill:
        case LookArea::FlameSpill:
        case LookArea::ElevationPanel: {
            const auto spill = look.area == LookArea::ElevationPanel ? vl::elevation_panel_placement(r)
                                                                     : vl::spill_placement(r, look.area == LookArea::FlameSpill);
            // The fractions tell what share of the enlarged rectangle the content takes, so they
            // must come from the same placement as the rectangle.
            p.data.content_height_fraction = spill.height_fraction;
            p.data.content_width_fraction = spill.width_fraction;
            p.data.content_top_room = spill.top_room;
            p.rect = spill.rect;
            break;
        }
    }
    // Tested on the final rectangle, after any enlargement. The negated comparison also rejects
    // NaN, which a plain "less than 1" would let pass.
    if (!(p.rect.w >= 1.0f) || !(p.rect.h >= 1.0f)) return std::nullopt;
    return p;
}

std::optional<PlacedVoxelLuxe> place_look_in_video(VoxelLuxeLook look, const telemetry::Uuid& id, const layout::OverlayElement& e,
                                                   const drawing::RectF& bounds, float aspect,
                                                   std::optional<style::MetricStyle> rect_style, float opacity,
                                                   const vl::FrameCtx& frame) {
    // Written as negations so that NaN bounds or opacity end here too.
    if (!(bounds.w >= 1.0f) || !(bounds.h >= 1.0f) || !(opacity > 0.0f)) return std::nullopt;
    const auto video = vl::fit_frame(bounds.w, bounds.h, aspect);
    auto r = e.pixel_rect(video.w, video.h, std::nullopt, rect_style);
    // pixel_rect works from the video's size alone, so its result is shifted by the video's offset
    // within the bounds and by the bounds' own origin: 5 with offsets 20 and 100 becomes 125.
    r.x += bounds.x + video.x;
    r.y += bounds.y + video.y;
    return place_voxel_luxe_look(std::move(look), id, r, opacity, frame);
}

}  // namespace corvanta::compositor::headless
