// Any bytes as the text tags of a video container: the creation time and the ISO 6709 location
// are read or refused, and a location read lies on the globe.
#include <cmath>
#include <cstdlib>

#include "quiet_log.h"
#include "video/metadata/metadata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvanta::fuzz::silence_logs();
    const auto text = corvanta::fuzz::text_of(data, size);
    (void)corvanta::video::metadata::parse_creation_time(text);
    if (auto at = corvanta::video::metadata::parse_iso6709(text);
        at && !(std::fabs(at->first) <= 90 && std::fabs(at->second) <= 180))
        std::abort();
    return 0;
}
