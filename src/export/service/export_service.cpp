/*
 * Runs exports one after another on a background thread and gives the user interface a handle to
 * start, cancel, pause and follow them. spawn links the two sides with a bounded command channel,
 * a bounded event channel, three shared flags and a job count. The loop takes a Start, runs the
 * job behind a guard that turns exceptions into errors, cleans up and reports a failure, then
 * lowers the count. Cancel and pause travel through the flags because the loop reads no commands
 * while a job runs. On destruction the event receiver has to close before the join.
 */
#include "export/service/export_service.h"

#include <chrono>
#include <exception>
#include <pthread.h>
#include <system_error>

#include "core/log.h"
#include "core/panic.h"
#include "core/thread_setup.h"
#include "export/service/encoder_candidates.h"
#include "export/service/export_thread/job.h"
#include "export/service/failure_stage.h"
#include "export/service/output_checks.h"

namespace corvanta::export_::service {

namespace {

constexpr std::string_view kTarget = "corvanta::export::service";

SharedFlag make_flag(bool v) { return std::make_shared<std::atomic<bool>>(v); }

// Runs the job; an exception escaping it (a panic, a library throw) becomes an export error
// so that one broken job never ends the service or the editor.
ExportResult run_job_guarded(const ServiceOptions& options, ExportJob& job, const EventSender& events,
                             const SharedFlag& cancel_flag, const SharedFlag& pause_flag) {
    try {
        return options.runner(job, events, cancel_flag, pause_flag);
    } catch (const Panic& p) {
        log::error(kTarget, "Export job panicked: {}", p.what());
        return encoding_fail(std::string("Export job panicked: ") + p.what());
    } catch (const std::exception& e) {
        // The exception is still current only inside the handler, so it has to be reported before
        // returning.
        report_escaped_exception(std::current_exception());
        log::error(kTarget, "Export job panicked: {}", e.what());
        return encoding_fail(std::string("Export job panicked: ") + e.what());
    } catch (...) {
        report_escaped_exception(std::current_exception());
        log::error(kTarget, "Export job panicked: Unknown panic payload");
        return encoding_fail("Export job panicked: Unknown panic payload");
    }
}

void run_one_job(const ServiceOptions& options, ExportJob& job, const EventSender& events, const SharedFlag& cancel_flag,
                 const SharedFlag& pause_flag) {
    // Copied up front because the runner receives the job by mutable reference, and the cleanup
    // needs the path as it was on entry.
    const std::filesystem::path output_path = job.output_path;
    power_guard::PowerGuard guard = power_guard::PowerGuard::acquire(options.power);

    ExportResult result = run_job_guarded(options, job, events, cancel_flag, pause_flag);
    // Success sends nothing from here; the encode stage reports completion itself.
    if (!result) {
        const ExportError& error = result.error();
        // Only the temporary file the export wrote is removed; the target is never touched here.
        remove_partial_output(partial_output_path(output_path));
        if (error.is_cancelled()) {
            events.send(ExportEvent::Cancelled{});
        } else {
            ExportEvent::Failed failed;
            const EncoderList encoders =
                filter_available_encoders(base_encoder_candidates(job.format, job.hardware_acceleration));
            if (!encoders.empty()) failed.encoder = encoders.front();
            if (!job.clips.empty())
                failed.output_resolution = std::pair{job.clips.front().output_width, job.clips.front().output_height};
            failed.stage = classify_failure_stage(error);
            failed.message = error.display();
            // Has to come before the send, which moves the message away.
            log::event(log::Level::Error, kTarget, "Export failed",
                       {{"error", failed.message},
                        {"stage", failed.stage ? failure_stage_name(*failed.stage) : std::string_view("none")}});
            events.send(std::move(failed));
        }
    }
    // Released after the cleanup and the outcome event, so the guard spans those as well as the
    // run.
    guard.release();
}

}  // namespace

void export_service_loop(Receiver<ExportCommand> commands, EventSender events, SharedFlag running, SharedFlag cancel_flag,
                         SharedFlag pause_flag, const ServiceOptions& options, const std::shared_ptr<std::atomic<int>>& jobs) {
    while (running->load()) {
        RecvStatus status = RecvStatus::Ok;
        // The timeout lets an idle loop see running turn false without a command arriving. No
        // command with a status other than Closed just means another round.
        std::optional<ExportCommand> command = commands.recv_timeout(std::chrono::milliseconds(100), &status);
        if (!command) {
            if (status == RecvStatus::Closed) break;
            continue;
        }
        if (std::holds_alternative<ExportCommand::Shutdown>(command->value)) break;
        if (auto* start = std::get_if<ExportCommand::Start>(&command->value)) {
            run_one_job(options, start->job, events, cancel_flag, pause_flag);
            // Lowered only after run_one_job returns, so has_job() stays true through the cleanup
            // and the failure event.
            jobs->fetch_sub(1);
        }
        // Cancel works through the flag; the command itself is only a wake-up.
    }
}

ExportOutcome<std::unique_ptr<ExportService>> ExportService::spawn() { return spawn(ServiceOptions{}); }

ExportOutcome<std::unique_ptr<ExportService>> ExportService::spawn(ServiceOptions options) {
    // Defaults are filled in before the options move into the thread, so the loop can call the
    // runner without testing it.
    if (!options.runner) options.runner = export_thread::job::run_export_job;
    if (!options.power) options.power = power_guard::logind_power_platform();

    std::unique_ptr<ExportService> service(new ExportService());
    // The handle keeps the command sender and the event receiver; the thread owns the opposite
    // ends. Once the thread ends, its command receiver is gone and the send in start_export fails.
    auto [command_tx, command_rx] = make_pipe<ExportCommand>(kCommandChannelCapacity);
    auto [event_tx, event_rx] = make_pipe<ExportEvent>(kEventChannelCapacity);
    service->command_tx_ = std::move(command_tx);
    service->event_rx_ = std::move(event_rx);
    // The flags must exist before the thread starts, since the lambda copies these shared
    // pointers.
    service->running_ = make_flag(true);
    service->cancel_flag_ = make_flag(false);
    service->pause_flag_ = make_flag(false);

    try {
        service->thread_ = std::thread([commands = std::move(command_rx), events = std::move(event_tx),
                                        running = service->running_, cancel = service->cancel_flag_, pause = service->pause_flag_,
                                        jobs = service->jobs_, opts = std::move(options)]() mutable {
            prepare_current_thread("export-service");
            try {
                export_service_loop(std::move(commands), std::move(events), running, cancel, pause, opts, jobs);
            } catch (...) {
                // Nothing may escape a thread: the service ends and later starts fail.
                report_escaped_exception(std::current_exception());
            }
        });
    } catch (const std::system_error& e) {
        // The half-built service is destroyed on this return. Its thread is not joinable, so the
        // destructor only clears the running flag.
        return export_fail(ExportError::ServiceInit{std::string("Failed to spawn export thread: ") + e.what()});
    }
    return service;
}

ExportService::~ExportService() {
    // Nobody reads events any more: dropping the receiving end makes the job's blocked sends
    // fail instead of waiting forever on a full channel while we join.
    event_rx_.close();
    if (thread_.joinable()) {
        command_tx_.send(ExportCommand::Shutdown{});
        // A second way out besides Shutdown: the loop tests this flag before it takes another
        // command.
        running_->store(false);
        thread_.join();
    } else if (running_) {
        running_->store(false);
    }
}

ExportResult ExportService::start_export(ExportJob job) {
    // Call this with no job in flight. The flags are shared by all jobs, so clearing them would
    // withdraw a cancel meant for one still running, and the drain below would swallow its events.
    cancel_flag_->store(false);
    pause_flag_->store(false);
    std::size_t drained = 0;
    while (event_rx_.try_recv()) ++drained;
    if (drained > 0) log::warn(kTarget, "Drained {} stale progress messages before starting new export", drained);
    // Raised before the send: the thread could otherwise finish the job and subtract first, and
    // has_job() would miss a job already queued. A failed send takes it back.
    jobs_->fetch_add(1);
    if (!command_tx_.send(ExportCommand::Start{std::move(job)})) {
        jobs_->fetch_sub(1);
        return encoding_fail("Failed to start export: sending on a disconnected channel");
    }
    return {};
}

void ExportService::cancel() {
    log::warn(kTarget, "Export cancel requested — setting cancellation flag");
    // Lifted before the cancel is set, so a job that waits while paused is not held back from
    // noticing it.
    pause_flag_->store(false);
    cancel_flag_->store(true);
    (void)command_tx_.try_send(ExportCommand::Cancel{});
}

void ExportService::set_paused(bool paused) { pause_flag_->store(paused); }

// Takes what is queued and returns at once, with an empty list when there is nothing. Regular
// calls keep room in the bounded channel, on which a job's sends would otherwise wait.
std::vector<ExportEvent> ExportService::drain_events() {
    std::vector<ExportEvent> out;
    while (auto e = event_rx_.try_recv()) out.push_back(std::move(*e));
    return out;
}

}  // namespace corvanta::export_::service
