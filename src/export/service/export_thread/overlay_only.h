#pragma once
// Overlay-only export: the overlays alone, without video, as a ProRes 4444 movie with alpha (for
// laying over the footage in another editor). Runs on the export service thread; decodes nothing.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "export/export_error.h"
#include "export/export_job.h"
#include "export/service/export_event.h"

namespace corvanta::export_::service::export_thread::overlay {

class StagedPngSequence;

struct OverlayTiming {
    double fps = 30.0;
    double duration_seconds = 0.0;
    double start_seconds = 0.0;
    double speed = 1.0;
    std::uint64_t frame_count = 0;
};

struct ProgressBase {
    std::uint64_t frames_before = 0;
    std::uint64_t total_frames = 0;
    std::chrono::steady_clock::time_point started_at;
};

struct OverlayPassResult {
    std::string encoder;
    std::uint64_t output_bytes = 0;
    std::uint64_t frames_written = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::filesystem::path written_path{};         // the finished temporary, renamed once every pass succeeded
    std::shared_ptr<StagedPngSequence> staged{};  // the finished frames, moved in once every pass succeeded
};

// Frame rate, span, speed and frame count, or the texts of a job with nothing to time.
[[nodiscard]] ExportOutcome<OverlayTiming> overlay_timing(const ExportJob& job);

// The pass's output size, rounded as the full export rounds sizes (width to 8, height to 4). At the
// original aspect it is the frame the video file of the first clip (first_width x first_height)
// would have, so that the overlays lie over that clip as they were laid out; without a clip (zeros)
// it is the landscape size of the resolution.
[[nodiscard]] std::pair<std::uint32_t, std::uint32_t> overlay_output_size(const ExportResolution& resolution,
                                                                          ExportAspectRatio aspect, std::uint32_t first_width,
                                                                          std::uint32_t first_height);
// The size of the job's pass: its first clip's frame at the original aspect.
[[nodiscard]] std::pair<std::uint32_t, std::uint32_t> overlay_output_size(const ExportJob& job);

// The encoder frame rate: the NTSC rates as exact fractions, every other rate rounded to whole.
struct FrameRate {
    int num = 30;
    int den = 1;
};
[[nodiscard]] FrameRate prores_frame_rate(double fps);

// "ride.mov" -> "ride_comparison.mov"; a folder "ride.v2" -> "ride.v2_comparison"; "", "/" and
// names ending in "." or ".." come back unchanged.
[[nodiscard]] std::filesystem::path comparison_path(const std::filesystem::path& primary, bool folder);

// One pass into job.output_path.
[[nodiscard]] ExportOutcome<OverlayPassResult> export_overlay_only(const ExportJob& job, const OverlayTiming& timing,
                                                                   const ProgressBase& base, const EventSender& events,
                                                                   const SharedFlag& cancel, const SharedFlag& pause);

// The whole export: timing, Started, one or two passes, Diagnostics, Completed.
[[nodiscard]] ExportResult run_overlay_only_export(ExportJob& job, const EventSender& events, const SharedFlag& cancel,
                                                   const SharedFlag& pause);

}  // namespace corvanta::export_::service::export_thread::overlay
