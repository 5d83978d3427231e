#pragma once
// How many frame threads a video decoder may use.

namespace corvanta {

// Each frame thread of a decoder holds its own pictures and context, so a decoder's memory grows
// with its thread count at the clip's own size: on many cores a 4K clip would take hundreds of
// megabytes for decoding alone. Eight threads still decode a 4K30 clip at about three times its
// rate; fewer cores get one thread each, plus one, as libavcodec's own choice would.
[[nodiscard]] int decoder_threads();

}  // namespace corvanta
