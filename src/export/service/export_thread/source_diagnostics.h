#pragma once
// Codec, profile, pixel format and bit rate of a source's first video stream, read without
// decoding anything.
#include <string>

#include "core/result.h"
#include "export/export_job.h"

namespace corvanta::export_::service::export_thread::job {

Result<SourceVideoDiagnostics> probe_source_video_diagnostics(const std::string& path);

}  // namespace corvanta::export_::service::export_thread::job
