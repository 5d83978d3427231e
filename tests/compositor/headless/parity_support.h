#pragma once
// The text runs of a frame as (content, x, y), for comparing what the two targets draw, and the
// export's overlay pass over a layout with one sample at one time.
#include <string>
#include <tuple>
#include <vector>

#include "compositor/drawing/recording_frame.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/layout/overlay_element.h"
#include "telemetry/point.h"

namespace corvanta::compositor::headless::testing {

using TextRun = std::tuple<std::string, float, float>;

inline std::vector<TextRun> text_runs(const drawing::RecordingFrame& frame) {
    std::vector<TextRun> runs;
    for (const auto& op : frame.ops_of<drawing::TextOp>())
        runs.emplace_back(op.run.content, op.run.position.x, op.run.position.y);
    return runs;
}

inline void draw_export_at(const DrawingInputs& inputs, const std::vector<layout::OverlayElement>& elements,
                           const telemetry::TelemetryPoint& sample, double time, drawing::DrawTarget& target) {
    OverlayFrameState state;
    FrameInputs frame;
    frame.elements = elements;
    frame.sample = sample;
    frame.timeline_time = frame.timing_time = frame.profile_time = time;
    draw_export_overlays(inputs, state, frame, target, OverlayPass::Composite);
}

}  // namespace corvanta::compositor::headless::testing
