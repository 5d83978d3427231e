#pragma once
// A picture handed to an encoder carries the encoder's colour description: ProRes writes the
// frame's own primaries, transfer and matrix into every frame header, so an untagged picture
// would be marked unspecified while the container says BT.709.
struct AVCodecContext;
struct AVFrame;

namespace corvanta::export_::av {

void tag_as_encoder(AVFrame* frame, const AVCodecContext* encoder);

}  // namespace corvanta::export_::av
