#pragma once
// The GPU thread's own copy of what a full export draws, taken from the job before the thread
// starts so that nothing borrowed from the job is held while the renderer is created.
#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "compositor/headless/drawing_inputs.h"
#include "compositor/headless/frame_inputs.h"
#include "compositor/headless/gpu_look_inputs.h"
#include "compositor/headless/track_inputs.h"
#include "compositor/layout/overlay_element.h"
#include "export/export_job.h"
#include "export/job/clip_pictures.h"
#include "export/job/sampling.h"

namespace corvanta::export_::gpu_thread {

// An earlier moment the reactive gauges run over before the first frame.
struct WarmupMoment {
    double timeline_time = 0.0;
    double telemetry_time = 0.0;
    std::optional<telemetry::TelemetryPoint> sample;
};

// Up to two seconds before the first frame at the effects' 60 Hz, with their samples; none
// without an angular side gauge in the layout.
[[nodiscard]] inline std::vector<WarmupMoment> gauge_warmup(const ExportJob& job, double first_frame_time) {
    std::vector<WarmupMoment> out;
    const auto& els = job.overlay_elements;
    if (std::none_of(els.begin(), els.end(), compositor::headless::is_angular_side_gauge)) return out;
    for (const double t : job::sampling::effect_warmup_times(first_frame_time)) {
        auto [a, sample] = job::sampling::frame_sample_at(job, t);
        out.push_back({t, a, std::move(sample)});
    }
    return out;
}

// The renderer's inputs of those moments; valid while `elements` and `moments` are.
[[nodiscard]] inline std::vector<compositor::headless::FrameInputs> warmup_frames(
    std::span<const compositor::layout::OverlayElement> elements, std::span<const WarmupMoment> moments) {
    std::vector<compositor::headless::FrameInputs> out;
    for (const auto& m : moments) {
        compositor::headless::FrameInputs in;
        in.elements = elements;
        in.sample = m.sample;
        in.timeline_time = m.timeline_time;
        in.timing_time = in.profile_time = m.telemetry_time;
        out.push_back(in);
    }
    return out;
}

// The riders' tracks the renderer gets once for the whole export (the companion list empty): only
// with two riders or more and a mini map showing; null otherwise.
[[nodiscard]] inline std::shared_ptr<const compositor::headless::TrackInputs> rider_track_inputs(const ExportJob& job) {
    if (!compositor::headless::draws_rider_tracks(job.overlay_drawing.athletes.size(), job.overlay_elements)) return nullptr;
    return std::make_shared<const compositor::headless::TrackInputs>(
        compositor::headless::TrackInputs{job.overlay_drawing.athletes, {}, job.rider_tracks});
}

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
    std::vector<WarmupMoment> gauge_warmup;
    // The job's tile state; the frames name the entry they fall back to.
    std::vector<compositor::drawing::tilemap::ComposedTileMap> tile_state;
    std::shared_ptr<const compositor::headless::TrackInputs> tracks;  // see rider_track_inputs
    std::vector<job::ClipPicture> clip_pictures;                      // clips fitted into the frame
};

using SharedOverlay = std::shared_ptr<const ExportOverlay>;

[[nodiscard]] inline SharedOverlay overlay_from_job(const ExportJob& job) {
    return std::make_shared<const ExportOverlay>(ExportOverlay{
        job.overlay_elements, job.overlay_drawing, job.async_sdr, job.segments, job.segment_theme, job.animation_tracks,
        job.animation_sources, gauge_warmup(job, job.clips.empty() ? 0.0 : job.clips.front().timeline_start), job.tile_state,
        rider_track_inputs(job), job::clip_pictures(job)});
}

}  // namespace corvanta::export_::gpu_thread
