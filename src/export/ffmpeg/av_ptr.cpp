/*
 * Releases FFmpeg objects for their owning pointers and turns FFmpeg error codes into text. Each
 * deleter gets its pointer by value, so a free function that takes an address clears only that
 * local copy.
 */
#include "export/ffmpeg/av_ptr.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace corvanta::export_::av {

void FrameDeleter::operator()(AVFrame* p) const noexcept { av_frame_free(&p); }
void PacketDeleter::operator()(AVPacket* p) const noexcept { av_packet_free(&p); }
void CodecContextDeleter::operator()(AVCodecContext* p) const noexcept { avcodec_free_context(&p); }
void InputDeleter::operator()(AVFormatContext* p) const noexcept { avformat_close_input(&p); }
void OutputDeleter::operator()(AVFormatContext* p) const noexcept {
    if (!p) return;
    // The file is closed before the context that holds its handle is freed. Formats flagged
    // AVFMT_NOFILE do their own I/O, so pb is left alone.
    if (p->oformat && !(p->oformat->flags & AVFMT_NOFILE) && p->pb) avio_closep(&p->pb);
    avformat_free_context(p);
}
void FilterGraphDeleter::operator()(AVFilterGraph* p) const noexcept { avfilter_graph_free(&p); }
void SwsDeleter::operator()(SwsContext* p) const noexcept { sws_freeContext(p); }
void DictionaryDeleter::operator()(AVDictionary* p) const noexcept { av_dict_free(&p); }

std::string error_text(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    // A negative result means FFmpeg has no description for the code, so the number itself is
    // reported.
    if (av_strerror(code, buf, sizeof buf) < 0) return "Error number " + std::to_string(code) + " occurred";
    return buf;
}

}  // namespace corvanta::export_::av
