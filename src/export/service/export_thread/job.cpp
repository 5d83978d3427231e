/*
 * Surrounds an export run with a check of the clip list, a blocking wait while paused, and the
 * hand-over to run_full_export. run_export_job calls neither of the other two itself.
 */
#include "export/service/export_thread/job.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "export/job/export_job_body.h"

namespace corvanta::export_::service::export_thread::job {

// Cancel wins over pause: it is tested on entry and after each 50 ms sleep, so a paused job
// notices it within about one sleep.
ExportResult wait_while_paused(const std::atomic<bool>& cancel_flag, const std::atomic<bool>& pause_flag) {
    if (cancel_flag.load()) return export_fail(ExportError::cancelled());
    while (pause_flag.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (cancel_flag.load()) return export_fail(ExportError::cancelled());
    }
    return {};
}

ExportResult check_job_clips(const ExportJob& job) {
    if (job.clips.empty()) return encoding_fail("No clips provided for export");
    const ExportClip& first = job.clips.front();
    std::error_code ec;
    (void)std::filesystem::status(first.source_path, ec);
    // ec is tested before exists overwrites it; the non-throwing calls turn an unreadable path
    // into the same error as a missing file.
    if (ec || !std::filesystem::exists(first.source_path, ec)) {
        return encoding_fail("Video file not found: \"" + first.source_path.string() +
                             "\". The file may have been moved, renamed, or the drive may not be connected.");
    }
    for (const ExportClip& clip : job.clips) {
        if (clip.kind != first.kind)
            return encoding_fail("360° clips can't be exported together with regular clips yet. Export them separately.");
    }
    return {};
}

ExportResult run_export_job(ExportJob& job, const EventSender& events, const SharedFlag& cancel_flag,
                            const SharedFlag& pause_flag) {
    return export_::job::run_full_export(job, events, cancel_flag, pause_flag);
}

}  // namespace corvanta::export_::service::export_thread::job
