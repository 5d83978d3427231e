#pragma once
// What the voxel-luxe pipeline shows for the instrument looks: the Apex and anime instruments, the
// elevation graph's readout panel, the 3D Digital splits panel and the Pixel Segment panels. Built
// once for the preview's layers and the export's steps from the same inputs, so both draw the same
// values.
#include <optional>
#include <vector>

#include "compositor/headless/voxel_luxe_looks.h"
#include "compositor/renders/graph_renders.h"
#include "compositor/segment_overlay/state.h"
#include "compositor/widgets/splits.h"

namespace corvanta::compositor::headless {

// The metric style an instrument element's rectangle is computed for: Apex for kind 7, Anime for
// kind 8, none for every other kind.
[[nodiscard]] std::optional<style::MetricStyle> instrument_rect_style(std::uint8_t gpu_kind);

// An Apex instrument (heart rate, power, cadence, elevation graph); none for other kinds.
[[nodiscard]] std::optional<VoxelLuxeLook> apex_instrument_look(const renders::GraphInputs& in, const layout::OverlayElement& e);

// An anime instrument (heart rate, power, cadence, elevation graph); none for other kinds.
[[nodiscard]] std::optional<VoxelLuxeLook> anime_instrument_look(const renders::GraphInputs& in, const layout::OverlayElement& e);

// The "ELEV" readout panel over a voxel-luxe (or, `retro`, retro-pixel) elevation graph: the
// current elevation of the element's sample.
[[nodiscard]] std::optional<VoxelLuxeLook> elevation_panel_look(const renders::GraphInputs& in, const layout::OverlayElement& e,
                                                                bool retro);

// The 3D Digital splits panel: the finished splits and the running one with their paces.
[[nodiscard]] VoxelLuxeLook splits_panel_look(const std::optional<drawing::SplitsView>& view, const layout::OverlayElement& e);

// One Pixel Segment panel: its own overlay id (one effect per panel) and the factor its opacity
// is multiplied by.
struct SegmentPanelLook {
    VoxelLuxeLook look;
    telemetry::Uuid id;
    float opacity = 1.0f;
};
// Every panel of the state's segments, the active ones first. `now` is on the clock of the
// entries' times.
[[nodiscard]] std::vector<SegmentPanelLook> segment_panel_looks(const segment_overlay::state::SegmentOverlayState& state,
                                                                const layout::OverlayElement& e, double now,
                                                                std::optional<double> distance_m, bool metric);

// The id of a segment's panel of an element: stable for the segment, distinct between segments.
[[nodiscard]] telemetry::Uuid segment_panel_id(const telemetry::Uuid& element, std::size_t segment_index);

}  // namespace corvanta::compositor::headless
