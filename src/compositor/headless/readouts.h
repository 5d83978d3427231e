#pragma once
// The export readouts: the frame's sample and the ride profiles are put into the preview's
// readout inputs, the preview's renders resolve each readout's label, value text, unit, fraction
// and colour, and the result goes to the readout routines; so both targets show the same texts.
// Also the services the other export drawing uses (effective styles, the element's context).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "compositor/canvas/lottie_cache.h"
#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/headless/drawing_inputs.h"
#include "compositor/headless/frame_inputs.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/headless/readout_routines.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/renders/graph_renders.h"
#include "compositor/renders/readout_inputs.h"
#include "compositor/segment_overlay/components/celebration.h"
#include "compositor/style_records/instance_style.h"

namespace corvanta::compositor::headless {

// Everything one element's drawing reads.
struct ElementContext {
    const DrawingInputs& inputs;
    const OverlayFrameState& state;
    const FrameInputs& frame;
    const layout::OverlayElement& element;
    const style::InstanceStyle& style;
    drawing::RectF rect;
    float alpha = 1.0f;
    drawing::ElementStyleContext text;  // resolved for the element
    // The layout's context with the kind's gradient accent and palette, before the element's own
    // settings: what the preview's readout renders start from.
    drawing::ElementStyleContext kind_text = text;
    // Plays the segment result's celebration; none draws the cards without it.
    const drawing::CelebrationPlayer* celebration = nullptr;
    // The loaded animations the layout's animation elements play; none shows their placeholder.
    overlay::LottieCache* animations = nullptr;
};

// The element's own style settings.
[[nodiscard]] const style::InstanceStyle& instance_style(const layout::OverlayElement& e);

// ---- effective styles --------------------------------------------------------------------------
[[nodiscard]] style::MetricStyle metric_style_for(const DrawingInputs& in, const layout::OverlayElement& e,
                                                  const style::InstanceStyle& s);
[[nodiscard]] style::SpeedometerStyle effective_speedometer_style(const DrawingInputs& in, const layout::OverlayElement& e,
                                                                  const style::InstanceStyle& s);
[[nodiscard]] style::ElevationGraphStyle effective_elevation_graph_style(const DrawingInputs& in, const layout::OverlayElement& e,
                                                                         const style::InstanceStyle& s);
[[nodiscard]] style::SplitsStyle effective_splits_style(const DrawingInputs& in, const layout::OverlayElement& e,
                                                        const style::InstanceStyle& s);

// The element's text context: the base with the element's accent, gradient accent, palette and
// its minimal-text style merged over the theme's entry for its kind.
[[nodiscard]] drawing::ElementStyleContext resolve_element_text_context(const DrawingInputs& in,
                                                                        const drawing::ElementStyleContext& base,
                                                                        const layout::OverlayElement& e,
                                                                        const style::InstanceStyle& s);

struct ReadoutFlags {
    bool theme_background = true;
    bool bold_labels = false;
    bool icon_labels = false;
};
[[nodiscard]] ReadoutFlags readout_flags(const DrawingInputs& in, const layout::OverlayElement& e, const style::InstanceStyle& s);

// ---- readouts of one element ------------------------------------------------------------------
// What the preview's renders read, filled from the export's inputs at the frame's times.
[[nodiscard]] renders::ReadoutInputs readout_inputs(const ElementContext& c);

// The draw_metric readout of a single-value kind; none for kinds drawn otherwise.
[[nodiscard]] std::optional<MetricReadout> metric_readout(const ElementContext& c);
[[nodiscard]] SpeedometerReadout speed_gauge_readout(const ElementContext& c);
[[nodiscard]] AverageMetricReadout section_avg_speed_readout(const ElementContext& c);
[[nodiscard]] AverageMetricReadout average_speed_readout(const ElementContext& c);
[[nodiscard]] ClockReadout clock_readout(const ElementContext& c);

// What the graph, map and compass renders read, at the frame.
[[nodiscard]] renders::GraphInputs graph_inputs(const ElementContext& c);

// Whether the frame's samples of the riders' tracks are read: a visible element that follows one
// rider's track, or two riders or more and a visible element that compares them.
[[nodiscard]] bool needs_rider_samples(const DrawingInputs& inputs, std::span<const layout::OverlayElement> elements);

// Draws one element through the readout routines; kinds whose routines are not available here
// draw nothing.
void draw_element(drawing::DrawTarget& target, const ElementContext& c);
// Where the other elements shown draw on this frame, each the box of its ink, that the progress
// card of `c` keeps clear of: what its Pixel Segment panel steps clear of on a small file.
[[nodiscard]] std::vector<drawing::RectF> progress_neighbours(const ElementContext& c, const drawing::DrawTarget& target);

}  // namespace corvanta::compositor::headless
