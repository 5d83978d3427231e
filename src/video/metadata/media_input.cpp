/*
 * Opens a local media file in stages, each of which can end the attempt with an error text: sample
 * table check, container open, stream probe.
 */
#include "video/metadata/media_input.h"

#include "video/metadata/sample_tables.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

namespace corvanta::video {

void MediaInputCloser::operator()(AVFormatContext* ctx) const noexcept {
    if (ctx) avformat_close_input(&ctx);
}

Result<MediaInput> open_media_input(const std::string& path) {
    // FFmpeg allocates its index from the declared sample counts before reading any sample.
    if (auto tables = check_sample_tables_of(path); !tables) return fail(tables.error().message);
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    AVFormatContext* raw = nullptr;
    int rc = avformat_open_input(&raw, path.c_str(), nullptr, &opts);
    // avformat_open_input leaves the options it did not use in opts, so the dictionary is freed on
    // success and failure alike.
    av_dict_free(&opts);
    auto describe = [](int code) {
        char buf[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(code, buf, sizeof buf);
        return std::string(buf);
    };
    if (rc < 0) return fail(describe(rc));
    // Owned from here on, so a failed stream probe closes the context on return.
    MediaInput input(raw);
    if (rc = avformat_find_stream_info(raw, nullptr); rc < 0) return fail(describe(rc));
    return input;
}

}  // namespace corvanta::video
