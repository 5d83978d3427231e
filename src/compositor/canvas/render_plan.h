#pragma once
// The render plan: the ordered overlay elements cut into runs drawn on one 2-D canvas layer and
// single elements drawn by a GPU primitive of their own. The preview and the exporter build it
// with the same kind choice.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "compositor/layout/overlay_element.h"
#include "compositor/style_records/theme_type.h"

namespace corvanta::compositor::overlay {

class OverlayCanvas;

struct RenderPlanStep {
    enum class Variant : std::uint8_t { Canvas, Gpu };
    Variant variant = Variant::Canvas;
    std::uint64_t start = 0;  // Canvas: [start, end)
    std::uint64_t end = 0;
    std::uint8_t gpu_kind = 9;  // Gpu: the primitive kind 0..8
    std::uint64_t element = 0;  // Gpu: the element index

    [[nodiscard]] static RenderPlanStep canvas(std::uint64_t start, std::uint64_t end) {
        return {Variant::Canvas, start, end, 9, 0};
    }
    [[nodiscard]] static RenderPlanStep gpu(std::uint8_t kind, std::uint64_t element) {
        return {Variant::Gpu, 0, 0, kind, element};
    }
    bool operator==(const RenderPlanStep&) const = default;
};

}  // namespace corvanta::compositor::overlay

namespace corvanta::compositor::overlay::render_plan {

// GPU primitive kinds; 9 means drawn on the canvas.
inline constexpr std::uint8_t kSpeedTrail = 0;
inline constexpr std::uint8_t kVoxelLuxeSpeedometer = 1;
inline constexpr std::uint8_t kVoxelLuxeReadout = 2;
inline constexpr std::uint8_t kVoxelLuxeElevationGraph = 3;
inline constexpr std::uint8_t kThreeDDigitalSplits = 4;
inline constexpr std::uint8_t kPixelSegmentPanel = 5;
inline constexpr std::uint8_t kAngularSideGauge = 6;
inline constexpr std::uint8_t kApexInstrument = 7;
inline constexpr std::uint8_t kAnimeInstrument = 8;
inline constexpr std::uint8_t kCanvas = 9;

// Style-override kind: the override's variant number (0 angular side gauge .. 6 segment theme),
// 7 for none.
inline constexpr std::uint8_t kNoOverride = 7;

// The primitive kind of one element from its resolved style bytes. Pure.
[[nodiscard]] std::uint8_t gpu_layer_kind(std::uint8_t override_kind, layout::OverlayType type, std::uint8_t speedometer_style,
                                          std::uint8_t metric_style, std::uint8_t elevation_graph_style,
                                          std::uint8_t splits_style, bool retro_pixel_segment);

// The primitive kind of an element of the canvas, with `app_segment_theme` for segment progress
// elements without their own theme.
[[nodiscard]] std::uint8_t element_gpu_kind(const OverlayCanvas& canvas, const layout::OverlayElement& element,
                                            segment_overlay::ThemeType app_segment_theme);

// The plan of the first `count` elements of the canvas's layout (at most the layout's size).
[[nodiscard]] std::vector<RenderPlanStep> build_render_plan(const OverlayCanvas& canvas,
                                                            segment_overlay::ThemeType app_segment_theme, std::size_t count);
// The same over precomputed kinds (one per element).
[[nodiscard]] std::vector<RenderPlanStep> plan_from_kinds(const std::vector<std::uint8_t>& kinds);

}  // namespace corvanta::compositor::overlay::render_plan
