#include "core/allocator_tuning.h"

#include <malloc.h>

namespace corvanta {

void tune_allocator_for_frames() {
    // glibc raises its mmap threshold each time a mapped block is freed, up to 32 MiB: after the
    // first frame-sized buffer goes back, every later one comes from a heap that keeps its
    // high-water mark, and an export's peak grows by tens of megabytes over ffmpeg's for the same
    // transcode. A fixed threshold keeps large blocks mapped and returned on free; the buffers
    // that matter are pooled and reused, so the extra mappings cost no measurable time.
    constexpr int k_mmap_threshold = 256 * 1024;
    (void)mallopt(M_MMAP_THRESHOLD, k_mmap_threshold);
}

}  // namespace corvanta
