#pragma once
// Commands to the export service and the events it and its threads report to the user interface.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "export/export_job.h"
#include "export/service/pipe.h"
#include "video/insv_frames/lens_damage.h"

namespace corvanta::export_::service {

struct PipelineStatCounters;

// Per-stage time totals of one export, in whole milliseconds.
struct ExportPipelineStats {
    std::uint64_t decode_ms_total = 0;
    std::uint64_t frame_count = 0;
    std::uint64_t filter_ms_total = 0;
    std::uint64_t render_ms_total = 0;
    std::uint64_t readback_ms_total = 0;
    std::uint64_t encode_frame_ms_total = 0;
    // The encoder waiting for its next frame: the stages before it holding the export back.
    std::uint64_t encode_idle_ms_total = 0;
    // The part of it before the first frame arrived (the pipeline starting up).
    std::uint64_t encode_startup_idle_ms = 0;
    bool operator==(const ExportPipelineStats&) const = default;

    // Nanosecond totals turned into whole milliseconds; the count copied (pipeline_stats.h).
    static ExportPipelineStats from_counters(const PipelineStatCounters& counters);
};

enum class ExportFailureStage : std::uint8_t { Tiles, Decode, Composite, Encode, Mux, Other };

// "tiles", "decode", "composite", "encode", "mux", "other".
std::string_view failure_stage_name(ExportFailureStage stage);

struct ExportEvent {
    struct TilePrefetchProgress {
        std::uint64_t done = 0;
        std::uint64_t total = 0;
    };
    struct TilePrefetchDone {
        std::uint64_t requested = 0;
        std::uint64_t fetched = 0;
        std::uint64_t failed = 0;
    };
    struct Warning {
        std::string message;
    };
    struct Started {
        std::uint64_t total_frames = 0;
    };
    struct Diagnostics {
        std::optional<SourceVideoDiagnostics> source;
        std::optional<ExportPipelineStats> stats;
    };
    struct EncoderResolved {
        std::string encoder;
        std::optional<std::string> preset;
    };
    struct Progress {
        std::optional<double> eta_seconds;
        std::uint64_t frames_done = 0;
        std::uint64_t total_frames = 0;
        double fps = 0;
    };
    struct Completed {
        std::optional<std::uint64_t> peak_rss_bytes;
        std::filesystem::path output_path;
        std::string encoder;
        double elapsed_seconds = 0;
        std::uint64_t file_size_bytes = 0;
        std::uint64_t total_frames = 0;
        std::uint64_t frames_encoded = 0;
        double average_fps = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };
    struct Failed {
        std::string message;
        std::optional<std::string> encoder;
        std::optional<std::pair<std::uint32_t, std::uint32_t>> output_resolution;
        std::optional<ExportFailureStage> stage;
    };
    struct Cancelled {};
    struct DiskSpaceLow {
        double available_gb = 0;
        double remaining_gb = 0;
    };
    struct GpuInfo {
        std::string adapter_name;
        std::string backend;
    };
    // A lens of a 360 recording met bad data the editor had not found: the export draws it grey.
    struct LensDamaged {
        std::filesystem::path recording;
        video::insv_frames::LensDamage damage;
    };

    using Value = std::variant<TilePrefetchProgress, TilePrefetchDone, Warning, Started, Diagnostics, EncoderResolved, Progress,
                               Completed, Failed, Cancelled, DiskSpaceLow, GpuInfo, LensDamaged>;

    template <typename T>
    requires std::is_constructible_v<Value, T&&> ExportEvent(T&& v)
        : value(std::forward<T>(v)) {}  // NOLINT(google-explicit-constructor)

    template <typename T>
    [[nodiscard]] bool is() const noexcept {
        return std::holds_alternative<T>(value);
    }
    template <typename T>
    [[nodiscard]] const T* get_if() const noexcept {
        return std::get_if<T>(&value);
    }

    Value value;
};

struct ExportCommand {
    struct Start {
        ExportJob job;
    };
    struct Cancel {};
    struct Shutdown {};
    using Value = std::variant<Start, Cancel, Shutdown>;

    template <typename T>
    requires std::is_constructible_v<Value, T&&> ExportCommand(T&& v)
        : value(std::forward<T>(v)) {}  // NOLINT(google-explicit-constructor)

    Value value;
};

// The service's running, cancel and pause flags, shared with the job's threads.
using SharedFlag = std::shared_ptr<std::atomic<bool>>;

using EventSender = Sender<ExportEvent>;
using EventReceiver = Receiver<ExportEvent>;

inline constexpr std::size_t kEventChannelCapacity = 32;
inline constexpr std::size_t kCommandChannelCapacity = 4;

}  // namespace corvanta::export_::service
