/*
 * Overwrites a frame's four colour fields with the encoder's; only the tags change, the pixels are
 * not converted, and a null argument changes nothing.
 */
#include "export/ffmpeg/colour_tags.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace corvanta::export_::av {

void tag_as_encoder(AVFrame* frame, const AVCodecContext* encoder) {
    if (frame == nullptr || encoder == nullptr) return;
    frame->color_primaries = encoder->color_primaries;
    frame->color_trc = encoder->color_trc;
    frame->colorspace = encoder->colorspace;
    frame->color_range = encoder->color_range;
}

}  // namespace corvanta::export_::av
