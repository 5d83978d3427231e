// Any bytes as a dual-lens recording loaded for stitching (no sidecars beside it): its camera
// facts, IMU rows and frame times from the records at its end, or an error.
#include "panoweld/insv/recording.h"
#include "quiet_log.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvanta::fuzz::silence_logs();
    corvanta::fuzz::ScratchFile file(data, size, ".insv");
    if (file.ok()) (void)panoweld::insv::load_recording(file.path());
    return 0;
}
