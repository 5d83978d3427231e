#pragma once
// The routine the "export-service" thread runs for one job.
#include "export/export_error.h"
#include "export/export_job.h"
#include "export/service/export_event.h"

namespace corvanta::export_::service::export_thread::job {

// Runs one export job: checks, output, encoder, pipeline. Sends Started, Diagnostics and
// EncoderResolved itself; progress and completion come from the pipeline threads.
ExportResult run_export_job(ExportJob& job, const EventSender& events, const SharedFlag& cancel_flag,
                            const SharedFlag& pause_flag);

// Cancelled when the cancel flag is set; otherwise sleeps 50 ms at a time while paused. The
// continuous audio track waits here before each of its blocking steps.
ExportResult wait_while_paused(const std::atomic<bool>& cancel_flag, const std::atomic<bool>& pause_flag);

// The early checks of a full export: clips present, the first clip's file exists, no mix of
// 360 and regular clips.
ExportResult check_job_clips(const ExportJob& job);

}  // namespace corvanta::export_::service::export_thread::job
