#include "app/tasks/embedded_gps.h"

#include "core/log.h"

namespace corvanta::app::tasks {

SerialQueue& embedded_gps_probe_queue() {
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
    std::string src = source ? "Some(" + *source + ")" : std::string("None");
    log::event(log::Level::Info, kEmbeddedTelemetryTarget, "[EMBEDDED-GPS] extraction complete",
               {{"elapsed_ms", ms}, {"found", source ? "true" : "false"}, {"source", src}, {"path", path.string()}});
}

std::string failure_text(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "Unknown panic payload";
    }
}

}  // namespace detail
}  // namespace corvanta::app::tasks
