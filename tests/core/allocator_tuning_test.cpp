// Every test program starts as the editor does, with large blocks served from mappings of their
// own: a frame-sized block freed and taken again still comes from its own mapping, so a program
// that runs export after export gives each one's frames back instead of keeping them in a heap.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <malloc.h>
#include <thread>

namespace corvanta {
namespace {

// Through a pointer the compiler cannot see through, so no allocation is elided.
void* (*volatile allocate)(std::size_t) = std::malloc;
void (*volatile release)(void*) = std::free;

std::size_t mapped_bytes() { return mallinfo2().hblkhd; }

// One 1080p RGBA frame, taken and freed `rounds` times; true when every one was a mapping of its
// own while it was held.
bool frames_mapped_each_time(int rounds) {
    constexpr std::size_t kFrame = 1920 * 1080 * 4;
    for (int i = 0; i < rounds; ++i) {
        const std::size_t before = mapped_bytes();
        void* frame = allocate(kFrame);
        if (!frame) return false;
        std::memset(frame, i, kFrame);
        const bool mapped = mapped_bytes() >= before + kFrame;
        release(frame);
        if (!mapped) return false;
    }
    return true;
}

// On the main thread and on a worker's, whose arena of its own would otherwise keep what it freed.
TEST(AllocatorTuning, TheTestProgramGivesFreedFramesBackAsTheEditorDoes) {
    EXPECT_TRUE(frames_mapped_each_time(3)) << "on the main thread";
    bool on_worker = false;
    std::thread([&] { on_worker = frames_mapped_each_time(3); }).join();
    EXPECT_TRUE(on_worker) << "on a worker thread";
}

}  // namespace
}  // namespace corvanta
