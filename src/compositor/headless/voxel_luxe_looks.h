#pragma once
// What a voxel-luxe speedometer or metric readout hands the voxel-luxe pipeline, built once for
// the preview's widgets and the export's steps from the same readout inputs, so both show the
// same value, unit, asset pack and effect intensities.
#include <array>
#include <cstdint>
#include <optional>

#include "compositor/drawing/element_style_context.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/renders/readout_inputs.h"
#include "compositor/voxel_luxe/content.h"

namespace corvanta::compositor::headless {

// Where a look draws relative to its element's rectangle.
enum class LookArea : std::uint8_t {
    Element,         // the dial, instrument and panel looks keep the rectangle
    Spill,           // the voxel-luxe and pixel readouts draw beyond it (reflection, side glow)
    FlameSpill,      // a speedometer readout with its flame on: spilled, and the plume's room above
    Splits,          // the splits panel's reflection hangs below it
    ElevationPanel,  // the readout panel at the graph's top left (56 % x 44 %), then spilled
};

struct VoxelLuxeLook {
    voxel_luxe::VoxelLuxeContent content;
    voxel_luxe::VoxelLuxeControls controls;
    voxel_luxe::VoxelLuxeAssetPack pack;
    std::array<float, 4> intensities{};  // flame, wind, stars, fire
    LookArea area = LookArea::Spill;
};

// The four speed-reactive intensities of the controls at a speed (m/s; none counts as 0), each 0
// when its effect is off: flame and wind follow their peak (else `ratio`), stars and pixel fire
// rise from their minimum to their peak (else `ratio`).
[[nodiscard]] std::array<float, 4> speed_effect_intensities(const voxel_luxe::VoxelLuxeControls& controls,
                                                            std::optional<double> speed_mps, bool imperial, float ratio);

// A speed gauge or section average in one of the four speedometer looks (voxel luxe, pixel glow,
// apex chronograph, flight corridor); none for other looks and for a section average without a
// readout. `ratio` is the frame's normalised speed (0 when unknown).
[[nodiscard]] std::optional<VoxelLuxeLook> voxel_luxe_speedometer_look(const renders::ReadoutInputs& in,
                                                                       const layout::OverlayElement& e,
                                                                       style::SpeedometerStyle look, float ratio);

// A single-value readout (heart rate, power, cadence, elevation, gradient, section grade) in the
// voxel-luxe or retro-pixel metric look, with the texts the 2-D readouts resolve; none when the
// kind gives no readout.
[[nodiscard]] std::optional<VoxelLuxeLook> voxel_luxe_metric_look(const renders::ReadoutInputs& in,
                                                                  const layout::OverlayElement& e, style::MetricStyle look,
                                                                  const drawing::ElementStyleContext& kind_context);

// The primitive of a look over the element's rectangle (frame pixels): the rectangle it covers
// (by the look's area) and the fraction of it the content fills. None under one pixel.
struct PlacedVoxelLuxe {
    voxel_luxe::VoxelLuxePrimitiveData data;
    drawing::RectF rect;
};
[[nodiscard]] std::optional<PlacedVoxelLuxe> place_voxel_luxe_look(VoxelLuxeLook look, const telemetry::Uuid& id,
                                                                   const drawing::RectF& element_rect, float opacity,
                                                                   const voxel_luxe::FrameCtx& frame);

// The same on the preview: the element placed in the video picture letterboxed into the widget's
// bounds (`aspect` 16:9 unless a positive finite number), its rectangle computed for `rect_style`.
// None for bounds under one pixel or an opacity of 0 or less.
[[nodiscard]] std::optional<PlacedVoxelLuxe> place_look_in_video(VoxelLuxeLook look, const telemetry::Uuid& id,
                                                                 const layout::OverlayElement& e, const drawing::RectF& bounds,
                                                                 float aspect, std::optional<style::MetricStyle> rect_style,
                                                                 float opacity, const voxel_luxe::FrameCtx& frame);

}  // namespace corvanta::compositor::headless
