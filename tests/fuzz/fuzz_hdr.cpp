// Any bytes as a Radiance HDR environment map: an image of the size its header states, or an
// error; never a loop and never more than the decode limit.
#include <cstdlib>
#include <span>

#include "kelvo/environment/environment_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto img = kelvo::environment::decode_hdr(std::span<const std::uint8_t>(data, size));
    if (img && img->rgb.size() != static_cast<std::size_t>(img->width) * img->height * 3) std::abort();
    return 0;
}
