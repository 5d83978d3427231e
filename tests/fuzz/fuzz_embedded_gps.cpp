// Any bytes as a whole video file read for its camera's GPS: the GoPro GPMF reader and the DJI
// readers (its metadata streams through FFmpeg, then its own camera-telemetry reader of the
// file's sample tables). Points or nothing; never more memory than the file's size allows.
#include "quiet_log.h"
#include "scratch_file.h"
#include "video/embedded_gps/dji_mp4.h"
#include "video/embedded_gps/gpmf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvanta::fuzz::silence_logs();
    corvanta::fuzz::ScratchFile file(data, size, ".mp4");
    if (!file.ok()) return 0;
    (void)corvanta::video::embedded_gps::gpmf::extract_gpmf_gps(file.path());
    (void)corvanta::video::embedded_gps::dji_mp4::probe_dji_mp4(file.path());
    return 0;
}
