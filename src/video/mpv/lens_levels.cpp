/*
 * Opens a recording and inspects its stream headers, without decoding, for the lenses' colour
 * range and number. Both functions pass over attached pictures, and neither reports a file that
 * will not open as an error to its caller.
 */
#include "video/mpv/lens_levels.h"

#include <fmt/format.h>

#include "core/log.h"
#include "video/metadata/media_input.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace corvanta::video::mpv {

bool lenses_full_range(const std::filesystem::path& path) {
    auto input = open_media_input(path.string());
    if (!input) {
        log::warn("corvanta::video::mpv::lens_levels", "lens range unknown, taken as video range: {}", input.error().message);
        return false;
    }
    for (unsigned i = 0; i < (*input)->nb_streams; ++i) {
        const AVStream* st = (*input)->streams[i];
        if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (st->disposition & AV_DISPOSITION_ATTACHED_PIC)) continue;
        // The first lens stream decides for both. An untagged stream still counts as full range if
        // its format is YUVJ420P.
        return st->codecpar->color_range == AVCOL_RANGE_JPEG || st->codecpar->format == AV_PIX_FMT_YUVJ420P;
    }
    return false;
}

std::optional<std::string> lens_streams_problem(const std::filesystem::path& path) {
    auto input = open_media_input(path.string());
    if (!input) return std::nullopt;
    unsigned lenses = 0;
    for (unsigned i = 0; i < (*input)->nb_streams; ++i) {
        const AVStream* st = (*input)->streams[i];
        // The condition adds 0 or 1: audio, two lenses and a cover picture give 2.
        lenses += st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC);
    }
    if (lenses == 2) return std::nullopt;
    if (lenses == 0) return "the recording holds no lens stream; a 360 recording needs two";
    if (lenses == 1) return "the recording holds one lens stream; a 360 recording needs two";
    // Reached with three or more.
    return fmt::format("the recording holds {} video streams; a 360 recording has two lens streams", lenses);
}

}  // namespace corvanta::video::mpv
