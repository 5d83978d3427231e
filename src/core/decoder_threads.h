#pragma once
// How many frame threads a video decoder may use.
#include <cstddef>

namespace corvanta {

// Each frame thread of a decoder holds its own pictures and context, so a decoder's memory grows
// with its thread count at the clip's own size: on many cores a 4K clip would take hundreds of
// megabytes for decoding alone. Eight threads decode 4K at several times real time; fewer cores
// get one thread each, plus one, as libavcodec's own choice would.
[[nodiscard]] int decoder_threads(std::size_t cores);

// The same for this machine's cores.
[[nodiscard]] int decoder_threads();

}  // namespace corvanta
