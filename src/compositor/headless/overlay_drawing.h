#pragma once
// The export overlay drawing: every overlay element of one export frame drawn onto a 2-D target
// (an ExportFrame in the renderer), in layout order, with the same visibility, placement and
// per-element text context as the preview. GPU looks are interleaved through the render plan.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "compositor/canvas/lottie_cache.h"
#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/headless/drawing_inputs.h"
#include "compositor/headless/frame_inputs.h"
#include "compositor/headless/track_inputs.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/segment_overlay/components/celebration.h"
#include "telemetry/track_id.h"

namespace corvanta::compositor::headless {

// What the renderer keeps between frames for the drawing.
struct OverlayFrameState {
    std::optional<double> overlay_time_override;
    std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint> frame_samples;
    std::optional<TileMapComposite> tile_state;
    // Shared, so the drawing workers' per-frame copies of this state stay cheap; null until set.
    std::shared_ptr<const TrackInputs> tracks;
};

// The composite paths draw lap lists at their stored size; the read-back paths measure them.
enum class OverlayPass : std::uint8_t { Composite, ReadBack };

struct RenderPlanStep {
    enum class Tag : std::uint8_t { Canvas = 0, Gpu = 1 };
    Tag tag = Tag::Canvas;
    std::uint8_t kind = 9;  // GPU layer kind of a GPU step
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    bool operator==(const RenderPlanStep&) const = default;
};

// The GPU layer kind of an element (0..8), or 9 for drawn on the canvas.
[[nodiscard]] std::uint8_t gpu_layer_kind(const DrawingInputs& inputs, const layout::OverlayElement& element);
[[nodiscard]] std::vector<RenderPlanStep> export_render_plan(const DrawingInputs& inputs,
                                                             std::span<const layout::OverlayElement> elements);

// Visibility factor of an element at time t (0..1), before its opacity: the preview's.
[[nodiscard]] float visibility_factor(const layout::OverlayElement& element, double t);

// The element's rectangle in a W x H export frame, through the reference viewport when one is set.
[[nodiscard]] drawing::RectF export_element_rect(const DrawingInputs& inputs, const layout::OverlayElement& element, float width,
                                                 float height);
// The same with the style hints the rectangle is computed for (the GPU looks name their own).
[[nodiscard]] drawing::RectF export_element_rect(const DrawingInputs& inputs, const layout::OverlayElement& element, float width,
                                                 float height, std::optional<style::SpeedometerStyle> speedometer,
                                                 std::optional<style::MetricStyle> metric);
// The element's rectangle in this frame: in the frame's clip picture when it has one.
[[nodiscard]] drawing::RectF export_element_rect(const DrawingInputs& inputs, const FrameInputs& frame,
                                                 const layout::OverlayElement& element, float width, float height);
[[nodiscard]] drawing::RectF export_element_rect(const DrawingInputs& inputs, const FrameInputs& frame,
                                                 const layout::OverlayElement& element, float width, float height,
                                                 std::optional<style::SpeedometerStyle> speedometer,
                                                 std::optional<style::MetricStyle> metric);
// The element as the file places it: a GPU instrument of a small upright file (or of an upright
// clip picture in it) where renders::instrument_room grows it, among the frame's elements; `e`
// itself elsewhere, and where a reference viewport lays the overlays out.
[[nodiscard]] layout::OverlayElement export_instrument_in_room(const DrawingInputs& inputs, const FrameInputs& frame,
                                                               const layout::OverlayElement& e, float width, float height);
// The frame's clip picture in its W x H pixels, none when the frame shows it whole.
[[nodiscard]] std::optional<drawing::RectF> picture_rect(const FrameInputs& frame, float width, float height);
// What the frame's overlays are laid out in: its clip picture, else the inputs' viewport.
[[nodiscard]] const std::optional<ReferenceViewport>& frame_viewport(const DrawingInputs& inputs, const FrameInputs& frame);

// Copy of the default context with the kind's gradient accent and built-in cyberpunk palette.
[[nodiscard]] drawing::ElementStyleContext element_text_context(const DrawingInputs& inputs,
                                                                const drawing::ElementStyleContext& base,
                                                                layout::OverlayType kind);

// Called for each GPU step of the plan, in draw order, between the canvas steps around it.
using GpuStepDraw = std::function<void(const RenderPlanStep& step)>;

// Draws every element of the frame onto the target (size W x H from the target). The target is
// not cleared here.
// `celebration` plays the segment result celebration; none leaves it out. Without `gpu_step` the
// GPU steps draw nothing. The animation elements play from `animations`; without it, or where it
// holds no frame of theirs, they show their placeholder, as the preview does.
void draw_export_overlays(const DrawingInputs& inputs, const OverlayFrameState& state, const FrameInputs& frame,
                          drawing::DrawTarget& target, OverlayPass pass, const drawing::CelebrationPlayer* celebration = nullptr,
                          const GpuStepDraw* gpu_step = nullptr, overlay::LottieCache* animations = nullptr);

}  // namespace corvanta::compositor::headless
