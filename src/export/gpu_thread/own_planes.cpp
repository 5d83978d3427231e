/*
 * Copies a picture that still lies in libav's memory into byte buffers held by the message itself,
 * row by row and without padding, then drops the libav reference. A recycled set is taken first,
 * so that the resizing that follows works on its buffers; a message without a picture is left as
 * it is.
 */
#include "export/gpu_thread/own_planes.h"

#include <cstdint>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace corvanta::export_::gpu_thread {

void pack_into_own_buffers(service::PipelineMessage::VideoFrame& f, std::size_t bytes_per_sample,
                           service::Receiver<service::PlaneBuffers>* recycled) {
    if (!f.frame) return;
    if (recycled && f.y.empty()) {
        if (auto set = recycled->try_recv()) {
            f.y = std::move(set->y);
            f.u = std::move(set->u);
            f.v = std::move(set->v);
        }
    }
    const AVFrame* p = f.frame.get();
    const auto w = static_cast<std::size_t>(p->width) * bytes_per_sample;
    const auto h = static_cast<std::size_t>(p->height);
    const auto* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(p->format));
    // Without a descriptor the chroma is taken as 4:2:0: 1080 picture rows give 540 chroma rows,
    // where a 4:2:2 picture gives 1080.
    const std::size_t ch = desc && desc->log2_chroma_h == 0 ? h : h / 2;
    auto pack = [](service::Bytes& dst, const std::uint8_t* src, std::size_t stride, std::size_t row, std::size_t rows) {
        dst.resize(row * rows);
        for (std::size_t r = 0; r < rows; ++r) std::memcpy(dst.data() + r * row, src + r * stride, row);
    };
    pack(f.y, p->data[0], static_cast<std::size_t>(p->linesize[0]), w, h);
    pack(f.u, p->data[1], static_cast<std::size_t>(p->linesize[1]), w / 2, ch);
    pack(f.v, p->data[2], static_cast<std::size_t>(p->linesize[2]), w / 2, ch);
    f.y_stride = w;
    f.u_stride = w / 2;
    f.v_stride = w / 2;
    // Released last, since p and the source planes point into this frame.
    f.frame.reset();
}

}  // namespace corvanta::export_::gpu_thread
