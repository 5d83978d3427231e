#include "export/service/utils/filter_utils.h"

#include <array>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <string_view>
#include <vector>

namespace corvanta::export_::service::utils::filter_utils {

namespace {
// Every HDR source is declared BT.2020 HLG before linearising, PQ sources included.
constexpr std::array<std::string_view, 6> kToneMap{
    "setparams=color_primaries=bt2020:color_trc=arib-std-b67:colorspace=bt2020nc:range=tv",
    "zscale=t=linear:npl=100",
    "format=gbrpf32le",
    "zscale=p=bt709",
    "tonemap=tonemap=hable:desat=0",
    "zscale=t=bt709:m=bt709:r=tv",
};
}  // namespace

std::string build_filter_spec(const FilterSpecInputs& in) {
    std::string_view format;
    if (in.is_hdr_export)
        format = "yuv420p10le";
    else if (in.use_yuv422_filter)
        format = "yuv422p10le:color_spaces=bt709:color_ranges=tv";
    else
        format = "yuv420p:color_spaces=bt709:color_ranges=tv";
    const bool tone_map = in.use_ffmpeg_hdr && !in.is_hdr_export;

    std::vector<std::string> parts;
    if (tone_map)
        for (std::string_view f : kToneMap) parts.emplace_back(f);

    if (!in.gpu_transform) {
        if (in.crop_params) {
            const CropParams& c = *in.crop_params;
            parts.push_back(fmt::format("crop={}:{}:{}:{}", c.width, c.height, c.x, c.y));
        }
        const bool swap = in.rotation == -90 || in.rotation == 90 || in.rotation == 270;
        const std::uint32_t w = swap ? in.output_height : in.output_width;
        const std::uint32_t h = swap ? in.output_width : in.output_height;
        parts.push_back(fmt::format("scale={}:{}:flags=lanczos+accurate_rnd+full_chroma_int", w, h));
        switch (in.rotation) {
            case 90: parts.emplace_back("transpose=1"); break;
            case 270:
            case -90: parts.emplace_back("transpose=2"); break;
            case 180:
            case -180:
                parts.emplace_back("vflip");
                parts.emplace_back("hflip");
                break;
            default: break;
        }
        if (in.export_flip_h) parts.emplace_back("hflip");
        if (in.export_flip_v) parts.emplace_back("vflip");
    }
    parts.push_back(fmt::format("format={}", format));
    return fmt::format("{}", fmt::join(parts, ","));
}

}  // namespace corvanta::export_::service::utils::filter_utils
