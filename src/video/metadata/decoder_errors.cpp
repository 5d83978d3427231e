/*
 * Routes FFmpeg's log through one callback that first books decoder errors, then forwards the
 * message unchanged to the program's callback or FFmpeg's default.
 */
#include "video/metadata/decoder_errors.h"

#include <cstdarg>
#include <cstring>

#include "core/library_errors.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

namespace corvanta::video {

namespace {

bool is_video_decoder(void* context) {
    if (!context) return false;
    // An FFmpeg log context begins with a pointer to its AVClass, so the class name must match
    // before the cast to AVCodecContext is valid.
    const AVClass* cls = *static_cast<const AVClass* const*>(context);
    if (!cls || !cls->class_name || std::strcmp(cls->class_name, "AVCodecContext") != 0) return false;
    const auto* codec = static_cast<const AVCodecContext*>(context);
    return codec->codec_type == AVMEDIA_TYPE_VIDEO && codec->codec && av_codec_is_decoder(codec->codec);
}

void program_callback(void* context, int level, const char* format, va_list args) {
    // FFmpeg's levels grow with verbosity, so <= takes errors and anything graver.
    if (level <= AV_LOG_ERROR && !library_errors::report(context) && is_video_decoder(context))
        library_errors::note_unwatched_decoder_error();
    if (const auto onward = library_errors::program_log_callback())
        onward(context, level, format, args);
    else
        av_log_default_callback(context, level, format, args);
}

}  // namespace

void take_back_ffmpeg_log() { av_log_set_callback(&program_callback); }

}  // namespace corvanta::video
