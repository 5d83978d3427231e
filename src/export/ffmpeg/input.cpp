/*
 * Checks a file's sample tables before FFmpeg opens it, then returns a probed, owned input; also
 * turns codec ids into upper-case names.
 */
#include "export/ffmpeg/input.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "video/metadata/sample_tables.h"

namespace corvanta::export_::av {

Result<InputPtr> open_input_file(const std::filesystem::path& path) {
    // FFmpeg would size its index by the counts the file declares.
    if (auto tables = video::check_sample_tables_of(path.string()); !tables) return fail(tables.error().message);
    AVFormatContext* raw = nullptr;
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    const int r = avformat_open_input(&raw, path.c_str(), nullptr, &opts);
    // The open call leaves unused options in this dictionary, so it is freed before the result is
    // checked.
    av_dict_free(&opts);
    if (r < 0) return fail(error_text(r));
    // Owned from here, so a failed probe closes the input on return; a failed open has already
    // freed its context.
    InputPtr input(raw);
    const int info = avformat_find_stream_info(input.get(), nullptr);
    if (info < 0) return fail(error_text(info));
    return input;
}

std::string codec_id_name(int codec_id) {
    std::string name = avcodec_get_name(static_cast<AVCodecID>(codec_id));
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

}  // namespace corvanta::export_::av
