#pragma once
// What a full export draws: the layout's elements and the drawing inputs that do not change from
// frame to frame. Built by the user interface beside the ExportJob.
#include <memory>
#include <vector>

#include "compositor/headless/drawing_inputs.h"
#include "compositor/layout/overlay_element.h"

namespace corvanta::export_::gpu_thread {

struct ExportOverlay {
    std::vector<compositor::layout::OverlayElement> elements;  // drawing order
    compositor::headless::DrawingInputs drawing;
    // Read-back one frame late through the asynchronous queue; off composites each frame
    // synchronously (same pixels, slower).
    bool async_sdr = true;
};

using SharedOverlay = std::shared_ptr<const ExportOverlay>;

}  // namespace corvanta::export_::gpu_thread
