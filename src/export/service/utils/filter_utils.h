#pragma once
// The FFmpeg filter chain between the export's buffer source and sink.
#include <cstdint>
#include <optional>
#include <string>

namespace corvanta::export_::service::utils::filter_utils {

struct CropParams {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
};

struct FilterSpecInputs {
    std::optional<CropParams> crop_params;
    std::uint32_t output_width = 0;
    std::uint32_t output_height = 0;
    std::int32_t rotation = 0;  // as probed, not normalised
    bool use_yuv422_filter = false;
    bool gpu_transform = false;
    bool export_flip_h = false;
    bool export_flip_v = false;
    bool use_ffmpeg_hdr = false;
    bool is_hdr_export = false;
};

// Filters joined by commas without blanks.
[[nodiscard]] std::string build_filter_spec(const FilterSpecInputs& in);

// Where the fitting filter puts a picture in a frame of another size: its aspect kept, on even
// sizes, centred on even offsets; the whole frame when the shapes match.
struct FittedPicture {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
[[nodiscard]] FittedPicture fitted_picture(std::uint32_t from_width, std::uint32_t from_height, std::uint32_t to_width,
                                           std::uint32_t to_height);

// The filters that bring a picture of one size into the frame of another, its aspect kept: a
// scale to the frame when the shapes match, else a scale to fit inside and black bars around
// ("scale=...,pad=..."). The export's frames are planned with the first clip's size; a later clip
// of another size goes through this first.
[[nodiscard]] std::string fit_filter(std::uint32_t from_width, std::uint32_t from_height, std::uint32_t to_width,
                                     std::uint32_t to_height);

}  // namespace corvanta::export_::service::utils::filter_utils
