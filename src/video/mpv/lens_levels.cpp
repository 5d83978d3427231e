#include "video/mpv/lens_levels.h"

#include "core/log.h"
#include "video/metadata/media_input.h"

extern "C" {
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
        return st->codecpar->color_range == AVCOL_RANGE_JPEG || st->codecpar->format == AV_PIX_FMT_YUVJ420P;
    }
    return false;
}

}  // namespace corvanta::video::mpv
