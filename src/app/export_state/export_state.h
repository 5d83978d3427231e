#pragma once
// The export part of AppState: the application-wide run status (kept while the dialog is
// closed), the dialog's record with its job state, and the performance record of the running
// export that feeds the completion and failure analytics.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "export/export_job.h"
#include "export/service/export_event.h"
#include "project/export_enums.h"

namespace corvanta::export_::service {
class ExportService;  // held by ExportServiceHandle; export_service.h has the whole class
}

namespace corvanta::app {

using project::ExportFormat;
using project::ExportQuality;
using project::ExportQualityLevel;
using project::MapOrientation;
using project::OverlayFps;

// A small tagged union with the accessors every state here needs.
template <class... Ts>
struct StateVariant {
    using Value = std::variant<Ts...>;
    Value value;

    StateVariant() = default;
    template <class T>
    requires(std::is_constructible_v<Value, T&&> && !std::is_same_v<std::remove_cvref_t<T>, StateVariant>) StateVariant(T&& v)
        : value(std::forward<T>(v)) {}  // NOLINT(google-explicit-constructor)

    template <class T>
    [[nodiscard]] bool is() const noexcept {
        return std::holds_alternative<T>(value);
    }
    template <class T>
    [[nodiscard]] const T* get_if() const noexcept {
        return std::get_if<T>(&value);
    }
    template <class T>
    [[nodiscard]] T* get_if() noexcept {
        return std::get_if<T>(&value);
    }
    bool operator==(const StateVariant&) const = default;
};

namespace export_status {
struct Idle {
    bool operator==(const Idle&) const = default;
};
struct Running {
    std::optional<double> eta_seconds;
    std::uint64_t current_frame = 0;
    std::uint64_t total_frames = 0;
    bool operator==(const Running&) const = default;
};
struct Paused {
    std::uint64_t current_frame = 0;
    std::uint64_t total_frames = 0;
    bool operator==(const Paused&) const = default;
};
struct Completed {
    std::filesystem::path output_path;
    double elapsed_seconds = 0;
    bool operator==(const Completed&) const = default;
};
struct Failed {
    std::string message;
    bool operator==(const Failed&) const = default;
};
struct Cancelled {
    bool operator==(const Cancelled&) const = default;
};
}  // namespace export_status

// The export as the whole application sees it. While Running or Paused the 50 ms poll runs and
// autosave waits.
struct ExportRunStatus : StateVariant<export_status::Idle, export_status::Running, export_status::Paused,
                                      export_status::Completed, export_status::Failed, export_status::Cancelled> {
    using StateVariant::StateVariant;
    using Idle = export_status::Idle;
    using Running = export_status::Running;
    using Paused = export_status::Paused;
    using Completed = export_status::Completed;
    using Failed = export_status::Failed;
    using Cancelled = export_status::Cancelled;

    [[nodiscard]] bool in_progress() const noexcept { return is<Running>() || is<Paused>(); }
};

namespace export_job_state {
struct Idle {
    bool operator==(const Idle&) const = default;
};
struct FileExists {
    std::string file_name;
    bool operator==(const FileExists&) const = default;
};
struct Preparing {
    std::uint64_t tiles_loaded = 0;
    std::uint64_t tiles_total = 0;
    bool operator==(const Preparing&) const = default;
};
struct Running {
    std::optional<double> eta_seconds;
    std::uint64_t frames_done = 0;
    std::uint64_t total_frames = 0;
    double fps = 0;
    bool operator==(const Running&) const = default;
};
struct Completed {
    std::filesystem::path output_path;
    std::uint64_t file_size_bytes = 0;
    double elapsed_seconds = 0;
    bool operator==(const Completed&) const = default;
};
struct Failed {
    std::string message;
    bool operator==(const Failed&) const = default;
};
struct Paused {
    std::uint64_t frames_done = 0;
    std::uint64_t total_frames = 0;
    double fps = 0;
    bool operator==(const Paused&) const = default;
};
struct Cancelled {
    std::uint8_t percent = 0;
    bool operator==(const Cancelled&) const = default;
};
}  // namespace export_job_state

// The job as the open dialog shows it; each variant selects one card.
struct ExportJobState
    : StateVariant<export_job_state::Idle, export_job_state::FileExists, export_job_state::Preparing, export_job_state::Running,
                   export_job_state::Completed, export_job_state::Failed, export_job_state::Paused, export_job_state::Cancelled> {
    using StateVariant::StateVariant;
    using Idle = export_job_state::Idle;
    using FileExists = export_job_state::FileExists;
    using Preparing = export_job_state::Preparing;
    using Running = export_job_state::Running;
    using Completed = export_job_state::Completed;
    using Failed = export_job_state::Failed;
    using Paused = export_job_state::Paused;
    using Cancelled = export_job_state::Cancelled;
};

struct LowDiskSpaceWarning {
    double available_gb = 0;
    double needed_gb = 0;
    bool operator==(const LowDiskSpaceWarning&) const = default;
};

inline constexpr std::uint8_t kExportSpeedCount = 5;

// The export dialog's record, present in AppState while the dialog is open.
// The dialog's settings a file's size follows, with the stretch of the timeline it covers: a size
// measured stands for these settings only.
struct SizeSettings {
    ExportFormat format = ExportFormat::Mp4H264;
    ExportQuality quality = ExportQuality::Medium1080p;
    ExportQualityLevel quality_level = ExportQualityLevel::Maximum;
    OverlayFps overlay_fps = OverlayFps::Fps30;
    std::uint8_t speed = 0;
    bool preserve_hdr = false, hardware_acceleration = true, separate_comparison = false;
    double start = 0, end = 0;
    bool operator==(const SizeSettings&) const = default;
};

// A few seconds of the export written off the UI thread to measure what the whole file takes.
struct SizeSample {
    std::uint64_t number = 0;  // the answer names it
    SizeSettings settings;
    double file_seconds = 0;  // of the whole file
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
};

struct ExportDialogState {
    // The size told: measured for these settings, the sample under way, and settings whose sample
    // could not be written (the estimate from the codec's bounds stands for those).
    std::optional<std::pair<SizeSettings, export_::SizeRange>> measured_size;
    std::optional<SizeSample> size_sample;
    std::optional<SizeSettings> size_unmeasured;
    std::optional<LowDiskSpaceWarning> low_disk_space;
    // The running job's non-fatal problems, in arrival order; the result card lists them.
    std::vector<std::string> warnings;
    std::string file_name;  // without extension, exactly as typed
    std::optional<std::filesystem::path> output_folder;
    std::optional<std::filesystem::path> output_path;  // derived: see refresh_output_path
    ExportJobState job_state;
    std::optional<std::uint32_t> custom_bitrate;
    bool use_trim_points = false;
    bool advanced_options_expanded = true;
    bool hardware_acceleration = true;
    bool include_map = true;
    MapOrientation map_orientation = MapOrientation::FollowDirection;
    bool separate_comparison = false;
    bool preserve_hdr = false;
    ExportFormat format = ExportFormat::Mp4H264;
    ExportQuality quality = ExportQuality::Medium1080p;
    ExportQualityLevel quality_level = ExportQualityLevel::Maximum;
    OverlayFps overlay_fps = OverlayFps::Fps30;
    std::uint8_t speed = 0;  // index of 1x, 2x, 4x, 8x, 16x

    void refresh_output_path();
    void set_file_name(std::string name);
    void set_output_folder(std::optional<std::filesystem::path> folder);
    void set_format(ExportFormat f);
    void reset_job_state() { job_state = ExportJobState::Idle{}; }
};

// Figures of the running export collected for the completion and failure analytics.
struct ExportPerfStats {
    using TimePoint = std::chrono::steady_clock::time_point;
    std::optional<std::uint64_t> peak_rss_bytes;
    std::optional<TimePoint> tile_prefetch_start;
    std::optional<std::uint64_t> tile_prefetch_ms;
    std::uint32_t tiles_requested = 0, tiles_fetched = 0, tiles_failed = 0;
    std::optional<std::string> tile_skip_reason;
    std::optional<TimePoint> encode_start;
    std::optional<TimePoint> last_progress;
    std::optional<std::uint64_t> encode_ms;
    std::optional<std::uint64_t> finalize_ms;
    std::vector<float> fps_samples;
    std::optional<export_::SourceVideoDiagnostics> source_diagnostics;
    std::optional<export_::service::ExportPipelineStats> stage_timings;

    // Empties the record but keeps the samples' storage.
    void reset();
};

}  // namespace corvanta::app

namespace corvanta::app {

// Stops the service in the one order that cannot hang: cancel (which also clears pause), then the
// service's own teardown drops the event receiver before it sends Shutdown and joins, so a job
// blocked on a full event channel wakes up.
struct ExportServiceStopper {
    void operator()(export_::service::ExportService* service) const noexcept;
};
using ExportServiceHandle = std::unique_ptr<export_::service::ExportService, ExportServiceStopper>;

}  // namespace corvanta::app
