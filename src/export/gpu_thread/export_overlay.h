#pragma once
// The GPU thread's own copy of what a full export draws, taken from the job before the thread
// starts so that nothing borrowed from the job is held while the renderer is created.
#include <memory>
#include <vector>

#include "compositor/headless/drawing_inputs.h"
#include "compositor/layout/overlay_element.h"
#include "export/export_job.h"

namespace corvanta::export_::gpu_thread {

struct ExportOverlay {
    std::vector<compositor::layout::OverlayElement> elements;  // drawing order
    compositor::headless::DrawingInputs drawing;
    // Read-back one frame late through the asynchronous queue; off composites each frame
    // synchronously (same pixels, slower).
    bool async_sdr = true;
    // The export's segments and theme; the GPU loop tracks them per frame when there are any.
    std::vector<ExportSegment> segments;
    compositor::segment_overlay::SegmentOverlayTheme segment_theme;
    std::vector<project::AnimationTrack> animation_tracks;
    std::vector<AnimationSource> animation_sources;
};

using SharedOverlay = std::shared_ptr<const ExportOverlay>;

[[nodiscard]] inline SharedOverlay overlay_from_job(const ExportJob& job) {
    return std::make_shared<const ExportOverlay>(ExportOverlay{job.overlay_elements, job.overlay_drawing, job.async_sdr,
                                                                  job.segments, job.segment_theme,
                                                                  job.animation_tracks, job.animation_sources});
}

}  // namespace corvanta::export_::gpu_thread
