#pragma once
// Small records the overlay canvas holds: rider rows, map pictures, the segment overlays' state,
// the compass needle, the power side-gauge input, and the interaction state the layers read.
#include <chrono>
#include <compare>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "compositor/drawing/geometry.h"
#include "compositor/graphs/composed_tile_map.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/segment_overlay/state.h"
#include "compositor/style/style_enums.h"
#include "compositor/style_records/segment_overlay_settings.h"
#include "compositor/widgets/climb_profile.h"
#include "project/animation_tracks.h"
#include "project/project_enums.h"
#include "telemetry/track_id.h"

namespace corvanta::compositor::overlay {

using ElementId = layout::ElementId;

// A rider compared on the canvas, in display order.
struct AthleteRow {
    std::string name;
    std::optional<float> weight_kg;
    telemetry::TelemetryTrackId track_id;
    drawing::Rgba colour;
    bool operator==(const AthleteRow&) const = default;
};

using ClimbProfilePoint = drawing::climb_profile::ClimbSample;

// The part of the route the In..Out span covers, as fractions of the total distance.
struct ExportRangeFraction {
    bool valid = false;
    float start = 0.0f;
    float end = 0.0f;
    bool operator==(const ExportRangeFraction&) const = default;
};

// Elapsed seconds and distance at the start of the In..Out span.
struct ExportRangeStart {
    double elapsed_s = 0.0;
    double distance_m = 0.0;
    bool operator==(const ExportRangeStart&) const = default;
};

struct AveragedValues {
    std::optional<std::uint16_t> power_w;
    std::optional<std::uint8_t> heart_rate_bpm;
    bool operator==(const AveragedValues&) const = default;
};

// Normalized power and average power of one training series, with their presence.
struct TrainingValue {
    float normalized_power = 0.0f;
    float average_power = 0.0f;
    bool present = false;
    bool operator==(const TrainingValue&) const = default;
};

// The smoothed compass needle. `redraw_requested` is set while it still moves, so the next frame
// is drawn even when nothing else changed.
struct CompassAnimation {
    double angle = 0.0;
    double velocity = 0.0;
    std::optional<std::chrono::steady_clock::time_point> last_update;
    bool redraw_requested = false;
};

// ---- tile map ------------------------------------------------------------------------------

struct TileKey {
    std::uint32_t width_px = 0;
    std::uint32_t height_px = 0;
    std::int8_t zoom_offset = 0;
    style::TileMapStyle style = style::TileMapStyle::Streets;
    auto operator<=>(const TileKey&) const = default;
};

// The composed map picture, its geometry and its guarded slots (the tile-map drawing's record).
using ComposedTileMap = drawing::tilemap::ComposedTileMap;
using SharedTileState = drawing::tilemap::SharedTileState;

// ---- segment overlays ----------------------------------------------------------------------

// The segment overlays' state at the playhead, a copy of the editor's delivered by the playback update.
using SegmentOverlayState = segment_overlay::state::SegmentOverlayState;

// ---- power drawn as an angular side gauge --------------------------------------------------

struct PowerSideGaugeInput {
    drawing::RectF rect;
    const layout::OverlayElement* element = nullptr;
    float opacity = 1.0f;
    std::uint16_t gauge_max = 0;
    std::optional<std::uint16_t> instant_power;
    std::optional<std::uint16_t> displayed_power;
    std::optional<std::uint16_t> ftp;
};

struct PowerSideGaugeConfig {
    drawing::RectF rect;
    float opacity = 1.0f;
    float gauge_max = 1.0f;
    std::optional<float> value;  // displayed power / max, at most 1
    std::optional<std::uint16_t> instant_power;
    std::optional<std::uint16_t> ftp;  // zone marks come from it when set and not zero
    bool operator==(const PowerSideGaugeConfig&) const = default;
};

// The gauge input of a power element drawn as an angular side gauge.
[[nodiscard]] PowerSideGaugeConfig headless_power_side_gauge_config(const PowerSideGaugeInput& input);

// ---- pointer interaction -------------------------------------------------------------------

// Resize handles: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, 4 none.
inline constexpr std::uint8_t kNoHandle = 4;

struct ElementDrag {
    ElementId id;
    drawing::PointF press;     // pointer at press, relative to the canvas
    drawing::PointF position;  // element position at press
};

struct ElementResize {
    ElementId id;
    drawing::PointF press;
    float width = 0.0f;  // fractions at press
    float height = 0.0f;
    project::Anchor anchor = project::Anchor::TopLeft;
    std::uint8_t handle = kNoHandle;
};

struct ClipDrag {
    std::uint64_t clip_id = 0;
    drawing::PointF press;
    drawing::PointF position;
};

struct ClipResize {
    std::uint64_t clip_id = 0;
    drawing::PointF press;
    float size = 0.0f;
    std::uint8_t handle = kNoHandle;
};

struct ElementHandleHit {
    std::optional<ElementId> id;
    std::uint8_t handle = kNoHandle;
    bool operator==(const ElementHandleHit&) const = default;
};

struct ClipHandleHit {
    std::optional<std::uint64_t> clip_id;
    std::uint8_t handle = kNoHandle;
    bool operator==(const ClipHandleHit&) const = default;
};

// The pointer gesture of the canvas layers, kept by the toolkit with the widget between events;
// the drawing reads it for guides, chrome and decorations.
struct CanvasInteractionState {
    std::optional<ElementDrag> dragging;
    ElementResize resizing;  // handle kNoHandle: no resize
    std::optional<ClipDrag> dragging_clip;
    ClipResize resizing_clip;
    std::optional<float> snap_guide_x;  // fraction of the video width from the left
    std::optional<float> snap_guide_y;  // fraction of the video height from the top
    std::optional<ElementId> hovered_element;
    ElementHandleHit hovered_handle;
    std::optional<std::uint64_t> hovered_clip;
    ClipHandleHit hovered_clip_handle;
    std::optional<drawing::PointF> pointer;
    bool shift = false;
    bool control = false;

    [[nodiscard]] bool element_drag() const { return dragging.has_value(); }
    [[nodiscard]] bool clip_drag() const { return dragging_clip.has_value(); }
    [[nodiscard]] bool element_resize() const { return resizing.handle != kNoHandle; }
    [[nodiscard]] bool clip_resize() const { return resizing_clip.handle != kNoHandle; }
};

}  // namespace corvanta::compositor::overlay
