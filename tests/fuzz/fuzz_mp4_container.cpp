// Any bytes as an MP4 or MOV clip: the sample-table check, then the container and its metadata
// text as the editor reads them on import. A crafted file must not make FFmpeg allocate from
// counts it declares, whatever the order of its boxes (the seeds hold such files).
#include <span>

#include "quiet_log.h"
#include "scratch_file.h"
#include "video/metadata/metadata.h"
#include "video/metadata/sample_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvanta::fuzz::silence_logs();
    (void)corvanta::video::check_sample_tables(std::span<const std::uint8_t>(data, size));
    corvanta::fuzz::ScratchFile file(data, size, ".mp4");
    if (file.ok()) (void)corvanta::video::metadata::extract_video_metadata(file.path());
    return 0;
}
