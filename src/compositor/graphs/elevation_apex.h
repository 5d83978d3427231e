#pragma once
// The input of the 3-D elevation instruments (the apex and anime looks of the elevation graph):
// the line cut to the range the 2-D graphs show, scaled for display, with the playhead, the
// current elevation and the axis labels. Built the same way for the preview and the export.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compositor/layout/overlay_element.h"
#include "compositor/style/style_enums.h"
#include "compositor/widgets/voxel_luxe_readout.h"
#include "telemetry/sparkline.h"

namespace corvanta::compositor::drawing::elevation::apex {

struct ApexElevationFrame {
    std::vector<std::pair<float, float>> points;  // x 0..1 along the range, y 0..1 from the bottom
    std::vector<std::size_t> segment_starts;      // indices into points where a new run begins
    std::optional<float> position;                // the playhead on the line, when it lies on it
    float progress = 0.0f;
    float marker_height = 0.0f;
    std::optional<float> elevation;  // m, or ft when imperial
    std::string elevation_unit;
    std::vector<std::string> axis_labels;
    std::string distance_unit;
    bool operator==(const ApexElevationFrame&) const = default;
};

struct ExportRange {
    bool valid = false;
    float start = 0.0f;  // fractions of the track
    float end = 0.0f;
};

// Never fails: no line gives an empty frame with "--" labels.
[[nodiscard]] ApexElevationFrame instrument_input(const std::optional<telemetry::ElevationSparkline>& line, float playhead,
                                                  bool has_elevation, double elevation_m, bool imperial, float elevation_scale,
                                                  style::ElevationViewRange view_range, bool export_length,
                                                  ExportRange export_range, std::size_t label_count);

// The element's voxel-luxe controls with the elevation label colour as the label colour.
[[nodiscard]] speedometer::voxel_luxe::VoxelLuxeControls elevation_instrument_controls(const layout::OverlayElement& element);

}  // namespace corvanta::compositor::drawing::elevation::apex
