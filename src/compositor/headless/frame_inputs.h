#pragma once
// What every frame entry point of the headless compositor draws the overlay from, the key that
// lets the composite paths reuse the previous overlay, and the tile-map frame state.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

#include "compositor/graphs/composed_tile_map.h"
#include "compositor/headless/reference_viewport.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/style/style_enums.h"
#include "telemetry/point.h"

namespace corvanta::compositor::segment_overlay::state {
struct SegmentOverlayState;
}

namespace corvanta::compositor::headless {

// The frame's segment overlay state as the compositor sees it: the counts and the display flag
// that decide whether the overlay changed, and the state itself, handed unchanged to the segment
// routines.
struct SegmentStateRef {
    std::uint64_t active_count = 0;
    std::uint64_t finished_count = 0;
    bool display = false;
    const segment_overlay::state::SegmentOverlayState* state = nullptr;
};

struct FrameInputs {
    std::span<const layout::OverlayElement> elements;  // drawing order
    std::optional<telemetry::TelemetryPoint> sample;
    float ride_progress = 0.0f;  // 0..1
    std::optional<double> heading;
    std::optional<SegmentStateRef> segment_state;
    double timeline_time = 0.0;  // visibility windows
    double timing_time = 0.0;    // the telemetry clock: the GPU looks
    double profile_time = 0.0;   // ride profiles
    // The active ride's own clock (its offset and drift applied), which its laps, sectors,
    // splits, pace, sections and grade are counted in, as the preview reads them.
    std::optional<double> track_time;
    const void* animation_input = nullptr;  // handed to the animation clips, none when null
    std::span<const void* const> animation_clips;
    // A clip of another shape than the export's frame is fitted into it; the overlays are laid out
    // in its picture, as the preview lays them in the picture it shows. None: the whole frame.
    std::optional<ReferenceViewport> picture;

    // The ride's own clock, else the telemetry clock.
    [[nodiscard]] double ride_clock() const { return track_time.value_or(timing_time); }
};

struct OverlayCacheKey {
    std::optional<telemetry::TelemetryPoint> sample;
    std::uint64_t active_segments = 0;
    std::uint64_t finished_segments = 0;
    bool segment_display = false;
    std::int64_t timeline_ms = 0;
    std::int64_t timing_ms = 0;
    std::int64_t overlay_ms = 0;  // the overlay-time override when set, else the timeline time
    std::int64_t profile_ms = 0;
    std::int64_t track_ms = 0;
    std::uint32_t progress_thousandths = 0;
    bool operator==(const OverlayCacheKey&) const = default;
};

// trunc(seconds x 1000), saturating, NaN as 0.
[[nodiscard]] std::int64_t key_millis(double seconds);
// trunc(progress x 1000), negative and NaN as 0, saturating at the u32 limit.
[[nodiscard]] std::uint32_t key_thousandths(float progress);

[[nodiscard]] OverlayCacheKey build_overlay_cache_key(std::optional<double> overlay_time_override, const FrameInputs& inputs);

// ---- tile-map frame state -------------------------------------------------------------------

// One prefetched composed map of the export: the tile-map drawing's record.
using TileMapComposite = drawing::tilemap::ComposedTileMap;

}  // namespace corvanta::compositor::headless
