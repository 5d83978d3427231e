#pragma once

#include <cstddef>

#include "export/service/pipeline_message.h"

namespace corvanta::export_::gpu_thread {

// Moves a zero-copy picture into the frame's own tightly packed planes, which the CPU blend writes
// into (bytes_per_sample 2 for 10-bit pictures). A frame without planes takes a set the encoder
// handed back through `recycled`, when one is there: a fresh set is zeroed and faulted in page by
// page.
void pack_into_own_buffers(service::PipelineMessage::VideoFrame& f, std::size_t bytes_per_sample,
                           service::Receiver<service::PlaneBuffers>* recycled = nullptr);

}  // namespace corvanta::export_::gpu_thread
