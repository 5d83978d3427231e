#pragma once
// Process-wide allocator settings, applied once at start-up by every program that runs exports,
// the test programs among them (header only, so their shared main takes it without the library).
#include <malloc.h>

namespace corvanta {

// Serves large blocks (video frames, canvases, encoder buffers) from their own mappings for the
// whole run. Call before any thread starts.
//
// glibc raises its mmap threshold each time a mapped block is freed, up to 32 MiB: after the first
// frame-sized buffer goes back, every later one comes from a heap that keeps its high-water mark,
// and an export's peak grows by tens of megabytes over ffmpeg's for the same transcode. Each
// thread's arena then also keeps up to twice that threshold free at its top, so a process whose
// exports run on many threads holds gigabytes it no longer uses. A fixed threshold keeps large
// blocks mapped and returned on free; the buffers that matter are pooled and reused, so the extra
// mappings cost no measurable time.
inline void tune_allocator_for_frames() {
    constexpr int k_mmap_threshold = 256 * 1024;
    (void)mallopt(M_MMAP_THRESHOLD, k_mmap_threshold);
}

}  // namespace corvanta
