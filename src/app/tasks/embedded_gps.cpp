/*
 * Binds the extraction and probe templates to the real video readers, and holds the parts that
 * need no template: the shared queue, the log events and the text of a caught exception.
 */
#include "app/tasks/embedded_gps.h"

#include "core/log.h"

namespace corvanta::app::tasks {

EmbeddedGpsExtractor<video::embedded_gps::EmbeddedGpsData> video_embedded_gps_extractor() {
    return {[](const fs::path& path) -> Result<std::optional<video::embedded_gps::EmbeddedGpsData>> {
                return video::embedded_gps::extract_embedded_gps(path.string());
            },
            [](const video::embedded_gps::EmbeddedGpsData& data) {
                // The source's enum value is the index into the text table, so the two must keep
                // the same order.
                return std::string(telemetry::kEmbeddedTelemetrySourceTexts[static_cast<std::size_t>(data.source)]);
            }};
}

std::optional<video::embedded_gps::dji_mp4::DjiMp4ProbeResult> probe_dji_mp4(const fs::path& path) {
    return video::embedded_gps::dji_mp4::probe_dji_mp4(path.string());
}

SerialQueue& embedded_gps_probe_queue() {
    // Built on the first call and shared by every later caller, which is what puts all default
    // extractions in one line.
    static SerialQueue queue("embedded-gps");
    return queue;
}

namespace detail {

void log_extraction_start(const fs::path& path) {
    log::event(log::Level::Info, kEmbeddedTelemetryTarget, "[EMBEDDED-GPS] extraction start", {{"path", path.string()}});
}

void log_worker_failure(const std::string& error, const fs::path& path) {
    log::event(log::Level::Warn, kEmbeddedTelemetryTarget, "Embedded GPS blocking task failed",
               {{"error", error}, {"path", path.string()}});
}

void log_extraction_complete(std::chrono::steady_clock::duration elapsed, const std::optional<std::string>& source,
                             const fs::path& path) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    // A found source is logged as, for example, Some(DjiSrt), and a missing one as None.
    std::string src = source ? "Some(" + *source + ")" : std::string("None");
    log::event(log::Level::Info, kEmbeddedTelemetryTarget, "[EMBEDDED-GPS] extraction complete",
               {{"elapsed_ms", ms}, {"found", source ? "true" : "false"}, {"source", src}, {"path", path.string()}});
}

std::string failure_text(std::exception_ptr e) {
    try {
        // Rethrowing is the only way to reach the exception's type; the pointer must not be null.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "Unknown panic payload";
    }
}

}  // namespace detail
}  // namespace corvanta::app::tasks
