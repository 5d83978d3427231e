#pragma once
// Embedded-GPS probes of imported clips. Extractions run one at a time, in the order they were
// asked for, on a queue thread of their own (never on the pool that runs dialogs and timers); a
// failing extractor is logged and the next clip still runs.
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/result.h"
#include "core/task_pool.h"
#include "ui/task.h"
#include "video/embedded_gps/dji_mp4.h"
#include "video/embedded_gps/embedded_gps.h"

namespace corvanta::app::tasks {

namespace fs = std::filesystem;

inline constexpr const char* kEmbeddedTelemetryTarget = "corvanta::app::embedded_telemetry";

// The extraction seam: nothing found, a result, or a failure of the worker itself.
template <class R>
struct EmbeddedGpsExtractor {
    std::function<Result<std::optional<R>>(const fs::path&)> extract;
    // The result's source in its debug name ("GoproGpmf", "DjiSrt").
    std::function<std::string(const R&)> source_name;
};

// The video readers: GoPro GPMF first, then a DJI SRT sidecar.
EmbeddedGpsExtractor<video::embedded_gps::EmbeddedGpsData> video_embedded_gps_extractor();

// The DJI MP4 probe for a clip in which the extraction found nothing: nothing when the file has no
// DJI metadata stream.
std::optional<video::embedded_gps::dji_mp4::DjiMp4ProbeResult> probe_dji_mp4(const fs::path& path);

// The process-wide queue of extractions.
SerialQueue& embedded_gps_probe_queue();

namespace detail {
void log_extraction_start(const fs::path& path);
void log_worker_failure(const std::string& error, const fs::path& path);
void log_extraction_complete(std::chrono::steady_clock::duration elapsed, const std::optional<std::string>& source,
                             const fs::path& path);
std::string failure_text(std::exception_ptr e);

// The queued work: start event, extraction, failure event, completion event.
template <class R>
std::optional<R> run_extraction(const EmbeddedGpsExtractor<R>& ex, const fs::path& path) {
    auto started = std::chrono::steady_clock::now();
    log_extraction_start(path);
    std::optional<R> result;
    std::optional<std::string> failure;
    try {
        auto r = ex.extract(path);
        if (r) {
            result = std::move(*r);
        } else {
            failure = r.error().message;
        }
    } catch (...) {
        failure = failure_text(std::current_exception());
    }
    if (failure) log_worker_failure(*failure, path);
    std::optional<std::string> source;
    if (result) {
        try {
            source = ex.source_name(*result);
        } catch (...) {
            source = "?";
        }
    }
    log_extraction_complete(std::chrono::steady_clock::now() - started, source, path);
    return result;
}
}  // namespace detail

// One clip's probe. The extraction is queued when the task is created, so clips keep the order
// in which the import asked for them; the task's own thread only waits for the answer.
// `wrap(fs::path, std::optional<R>, std::uint64_t clip_id)` builds the message.
template <class M, class R, class F>
ui::Task<M> embedded_gps_task(fs::path path, std::uint64_t clip_id, EmbeddedGpsExtractor<R> extractor, F wrap,
                              SerialQueue& queue = embedded_gps_probe_queue()) {
    auto done = std::make_shared<std::promise<std::optional<R>>>();
    auto answer = done->get_future().share();
    bool queued = queue.submit(
        [done, path, extractor = std::move(extractor)] { done->set_value(detail::run_extraction(extractor, path)); });
    if (!queued) done->set_value(std::nullopt);
    return ui::Task<M>::perform_on_thread([answer, path = std::move(path), clip_id, wrap = std::move(wrap)]() -> M {
        return M(wrap(path, answer.get(), clip_id));
    });
}

// DJI MP4 metadata probe: not queued; a failed worker gives `nothing_usable`.
// `wrap(P, fs::path, std::uint64_t clip_id)` builds the message.
template <class M, class P, class F>
ui::Task<M> dji_mp4_probe_task(fs::path path, std::uint64_t clip_id, std::function<P(const fs::path&)> probe, P nothing_usable,
                               F wrap) {
    return ui::Task<M>::perform([path = std::move(path), clip_id, probe = std::move(probe),
                                 nothing_usable = std::move(nothing_usable), wrap = std::move(wrap)]() -> M {
        P result = nothing_usable;
        try {
            if (probe) result = probe(path);
        } catch (...) {
            result = nothing_usable;
        }
        return M(wrap(std::move(result), path, clip_id));
    });
}

}  // namespace corvanta::app::tasks
