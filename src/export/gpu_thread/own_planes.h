#pragma once

#include <cstddef>

#include "export/service/pipeline_message.h"

namespace corvanta::export_::gpu_thread {

// Moves a zero-copy picture into the frame's own tightly packed planes, which the CPU blend writes
// into (bytes_per_sample 2 for 10-bit pictures).
void pack_into_own_buffers(service::PipelineMessage::VideoFrame& f, std::size_t bytes_per_sample);

}  // namespace corvanta::export_::gpu_thread
