#pragma once
// The preview's voxel-luxe widgets (splits, speed, metric): each finds its element's rectangle
// in the layout, enlarges it for the reflection and shadow, and fills one primitive.
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "compositor/drawing/legible_frame.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/voxel_luxe/content.h"

namespace corvanta::compositor::voxel_luxe {

// A frame of the aspect (16:9 when not finite and above 0) fitted and centred in w x h.
[[nodiscard]] drawing::RectF fit_frame(float w, float h, float aspect);

struct WidgetCommon {
    FrameCtx frame;
    float opacity = 1.0f;
    float aspect = 16.0f / 9.0f;
};

struct VoxelLuxeSplitsWidget {
    std::optional<std::size_t> active_row;
    std::vector<VoxelLuxeSplitsRow> rows;
    const layout::OverlayElement* element = nullptr;
    WidgetCommon common;
};

using SpeedDisplay = std::variant<VoxelLuxeReadout, ApexFrame, FlightCorridorFrame>;
struct VoxelLuxeSpeedWidget {
    SpeedDisplay display;
    const layout::OverlayElement* element = nullptr;
    WidgetCommon common;
    std::array<float, 4> intensities{};  // flame, wind, stars, fire
    style::SpeedometerStyle style = style::SpeedometerStyle::VoxelLuxe;
};

struct VoxelLuxeMetricWidget {
    VoxelLuxeReadout readout;
    VoxelLuxeControls controls;
    const layout::OverlayElement* element = nullptr;
    std::function<drawing::RectF(const drawing::RectF&)> content_rect;  // identity when empty
    WidgetCommon common;
    VoxelLuxeAssetPack asset_pack;
};

// The primitive and its rectangle (layout coordinates) a widget hands the renderer; none when it
// draws nothing.
struct WidgetPrimitive {
    VoxelLuxePrimitiveData data;
    drawing::RectF rect;
    // What the elements keep to in the frame they are laid out in (its room), when the layout's
    // maker knows it: texts keep to the least size of the file that frame shows, as the export's
    // do in its own.
    std::optional<drawing::Legibility> laid_out = std::nullopt;
};
[[nodiscard]] std::optional<WidgetPrimitive> widget_primitive(const VoxelLuxeSplitsWidget& w, const drawing::RectF& layout);
[[nodiscard]] std::optional<WidgetPrimitive> widget_primitive(const VoxelLuxeSpeedWidget& w, const drawing::RectF& layout);
[[nodiscard]] std::optional<WidgetPrimitive> widget_primitive(const VoxelLuxeMetricWidget& w, const drawing::RectF& layout);

}  // namespace corvanta::compositor::voxel_luxe
