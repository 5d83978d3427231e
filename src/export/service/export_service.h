#pragma once
// The export service: one long-lived "export-service" thread that runs one ExportJob at a time.
// The user interface keeps the handle, sends Start/Cancel, sets the pause flag, and drains events
// on its poll. Dropping the handle sends Shutdown and joins the thread.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "export/export_error.h"
#include "export/export_job.h"
#include "export/service/export_event.h"
#include "export/service/power_guard.h"

namespace corvanta::export_::service {

// The body that runs one job (normally export_thread::job::run_export_job).
using JobRunner = std::function<ExportResult(ExportJob& job, const EventSender& events, const SharedFlag& cancel_flag,
                                             const SharedFlag& pause_flag)>;

struct ServiceOptions {
    JobRunner runner;                                   // empty: run_export_job
    std::shared_ptr<power_guard::PowerPlatform> power;  // empty: logind
};

class ExportService {
public:
    // Starts the "export-service" thread; ServiceInit when it cannot be created.
    static ExportOutcome<std::unique_ptr<ExportService>> spawn();
    static ExportOutcome<std::unique_ptr<ExportService>> spawn(ServiceOptions options);

    ExportService(const ExportService&) = delete;
    ExportService& operator=(const ExportService&) = delete;
    // Sends Shutdown and joins; waits for a running job to end (cancel first for a quick stop).
    ~ExportService();

    // Clears the cancel and pause flags, discards stale events, queues the job.
    ExportResult start_export(ExportJob job);
    // Sets the cancel flag (after clearing pause); never blocks, never fails.
    void cancel();
    // Pause and resume write the shared flag directly.
    void set_paused(bool paused);

    // Every pending event (the user interface's 50 ms poll).
    std::vector<ExportEvent> drain_events();

    [[nodiscard]] bool is_paused() const { return pause_flag_->load(); }
    [[nodiscard]] bool is_cancel_requested() const { return cancel_flag_->load(); }
    // A job queued or running: only then has a cancel anything to stop.
    [[nodiscard]] bool has_job() const { return jobs_->load() > 0; }

private:
    ExportService() = default;

    Sender<ExportCommand> command_tx_;
    Receiver<ExportEvent> event_rx_;
    SharedFlag running_;
    SharedFlag cancel_flag_;
    SharedFlag pause_flag_;
    std::shared_ptr<std::atomic<int>> jobs_ = std::make_shared<std::atomic<int>>(0);
    std::thread thread_;
};

// Body of the "export-service" thread.
void export_service_loop(Receiver<ExportCommand> commands, EventSender events, SharedFlag running, SharedFlag cancel_flag,
                         SharedFlag pause_flag, const ServiceOptions& options, const std::shared_ptr<std::atomic<int>>& jobs);

}  // namespace corvanta::export_::service
