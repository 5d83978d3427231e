#pragma once
// The export request the user interface builds and hands to the export service. The service
// and its threads read it; nothing here writes to it except the tile prefetch.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compositor/headless/drawing_inputs.h"
#include "compositor/headless/track_inputs.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/segment_overlay/state.h"
#include "export/size_estimate.h"
#include "project/animation_tracks.h"
#include "project/export_enums.h"
#include "telemetry/track.h"
#include "telemetry/track_id.h"
#include "telemetry/track_manager.h"
#include "timeline/clip_reframe.h"
#include "timeline/telemetry_anchor.h"
#include "video/insv_frames/lens_damage.h"

namespace panoweld::rig {
class Rig;
}

namespace corvanta::export_ {

using project::ExportFormat;

// Output size family. Tags are fixed: Fhd1080 1, Qhd1440 2, Uhd2160 3, Custom 4.
struct ExportResolution {
    enum class Kind : std::uint8_t { Fhd1080 = 1, Qhd1440 = 2, Uhd2160 = 3, Custom = 4 };
    Kind kind = Kind::Fhd1080;
    std::uint32_t width = 0;   // Custom only
    std::uint32_t height = 0;  // Custom only

    static ExportResolution fhd1080() { return {Kind::Fhd1080, 0, 0}; }
    static ExportResolution qhd1440() { return {Kind::Qhd1440, 0, 0}; }
    static ExportResolution uhd2160() { return {Kind::Uhd2160, 0, 0}; }
    static ExportResolution custom(std::uint32_t w, std::uint32_t h) { return {Kind::Custom, w, h}; }
    bool operator==(const ExportResolution&) const = default;
};

enum class ExportAspectRatio : std::uint8_t { Original, Landscape16x9, Portrait9x16, Square1x1, Portrait4x5 };

// Codec, profile, pixel format and bit rate of the source's first video stream.
struct SourceVideoDiagnostics {
    std::optional<std::uint64_t> source_bitrate_bps;
    std::optional<double> source_bitrate_mbps;
    std::optional<std::string> source_codec;
    std::optional<std::string> source_profile;
    std::optional<std::string> source_pix_fmt;
    bool operator==(const SourceVideoDiagnostics&) const = default;
};

// Where a clip's telemetry comes from when it has its own clock (a sync time or a group offset),
// the same anchor the preview maps the clip through.
using ClipTelemetryMapping = timeline::TelemetryAnchor;

struct ExportClip {
    enum class Kind : std::uint8_t { Regular, Dual360 };
    Kind kind = Kind::Regular;
    std::filesystem::path source_path;
    std::optional<std::filesystem::path> recording_path;  // 360 recordings
    double source_start = 0;                              // In point, source seconds
    double source_end = 0;                                // Out point
    double fps = 30;
    double timeline_start = 0;
    bool flip_horizontal = false;
    bool flip_vertical = false;
    std::uint32_t output_width = 0;  // the size recorded with the clip
    std::uint32_t output_height = 0;
    std::optional<ClipTelemetryMapping> telemetry_mapping;
    std::optional<telemetry::TelemetryTrackId> bound_track;
    // 360 clips: the timeline's camera and levelling over the recording, and the rig the editor
    // prepared (absent: the export reads the recording's own).
    std::optional<::corvanta::timeline::ClipReframe> reframe;
    std::shared_ptr<const panoweld::rig::Rig> rig;
    // Where the editor found a lens that cannot be decoded: drawn grey, as the preview draws it.
    std::vector<::corvanta::video::insv_frames::LensDamage> damaged_lenses;
};

// A visible Strava segment as the export's segment overlays draw it; the job's own copy, so the
// export threads never read the editor's list.
struct ExportSegment {
    std::string name;
    std::optional<std::vector<std::pair<float, float>>> stream_points;  // (elapsed s, metres) of the PR effort
    std::optional<std::vector<float>> gradient_profile;
    double start_distance_m = 0;
    double end_distance_m = 0;
    std::uint8_t climb_category = 0;
    double start_time_seconds = 0;
    double end_time_seconds = 0;
    std::uint32_t start_index = 0;
    std::uint32_t end_index = 0;
    std::uint32_t elapsed_time = 0;
    float distance = 0;
    float average_grade = 0;
    float max_grade = 0;
    std::optional<std::uint32_t> pr_elapsed_time;
    std::optional<std::uint32_t> second_best_time;
    std::optional<std::uint32_t> kom_elapsed_time;
    std::optional<std::uint32_t> pr_rank;
    std::optional<std::uint32_t> kom_rank;
    std::optional<telemetry::TelemetryTrackId> source_track_id;
    bool is_pr = false;             // known and true
    bool is_kom = false;            // known and true
    std::optional<bool> kom_value;  // as stored
    bool has_ghost_data = false;
    std::optional<compositor::segment_overlay::state::SegmentResultSummary> pr_ghost_comparison;
};

struct TimeRange {
    double start = 0;
    double end = 0;
};

struct AnimationSource {
    std::string key;  // the clips' animation id
    std::shared_ptr<const std::string> bytes;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct ExportJob {
    // Output
    std::filesystem::path output_path;  // a file, or a folder for a PNG sequence
    // The permission bits of the files written (before the umask): the project's, so the export of
    // a private project is private. None: the system's default for a new file.
    std::optional<unsigned> file_mode;
    ExportFormat format = ExportFormat::Mp4H264;
    bool overlay_only = false;
    std::optional<double> overlay_fps;
    bool export_comparison_separately = false;
    // What the file will take, measured from a few seconds of this export (the dialog's told
    // size): the checks of the disk refuse by it. None: nothing was measured.
    std::optional<SizeRange> told_size;

    // Encoding
    bool hardware_acceleration = true;
    bool hdr = false;
    std::uint8_t quality_tier = 1;  // 0, 1, 2
    double bitrate_scale = 1.0;
    std::uint8_t nvenc_preset = 7;  // 0..6 = p1..p7, 7 = by tier
    ExportResolution resolution;
    ExportAspectRatio aspect_ratio = ExportAspectRatio::Original;
    float reframe_x = 0.5F;
    float reframe_y = 0.5F;
    double speed_multiplier = 1.0;
    std::optional<std::string> adapter_name;
    project::ExportGraphicsBackend graphics_backend = project::ExportGraphicsBackend::Auto;

    // Audio
    bool audio_muted = false;
    float audio_volume = 1.0F;

    // Clips and time span
    std::vector<ExportClip> clips;
    std::vector<ExportSegment> segments;                             // visible ones, in list order
    compositor::segment_overlay::SegmentOverlayTheme segment_theme;  // the editor's theme in force
    std::optional<TimeRange> time_range;

    // Telemetry
    telemetry::TrackManager tracks;
    std::optional<telemetry::TelemetryTrack> telemetry_track;
    double telemetry_offset = 0;
    std::optional<double> total_distance_m;

    // Overlays: the layout's elements in drawing order, and the drawing inputs that stay the same
    // for the whole export (styles, per-kind colours, text context, ride figures, profiles).
    std::vector<compositor::layout::OverlayElement> overlay_elements;
    compositor::headless::DrawingInputs overlay_drawing;
    // Each compared rider's route and length (riders listed in `overlay_drawing.athletes`): the
    // mini map draws the riders beside the main one from them.
    compositor::headless::TrackLookup rider_tracks;
    std::vector<project::AnimationTrack> animation_tracks;
    // The Lottie documents the clips name, loaded again on the GPU thread for its own cache.
    std::vector<AnimationSource> animation_sources;
    // Read-back one frame late through the asynchronous queue; off composites each frame
    // synchronously (same pixels, slower).
    bool async_sdr = true;

    // Map
    bool include_map = false;
    // The composed maps of the first tile-map view the prefetch filled, along the route: the frame's
    // position picks the one a tile map falls back to when none of its own view matches.
    std::vector<compositor::drawing::tilemap::ComposedTileMap> tile_state;

    std::optional<SourceVideoDiagnostics> source_diagnostics;
};

}  // namespace corvanta::export_
