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

// A part of a frame, on fractions of its pixels.
struct Window {
    double x = 0, y = 0, width = 0, height = 0;
};

// A clip of another size than the first: its picture of width x height, fitted into the first
// clip's frame_width x frame_height as the preview fits it, then cropped and scaled with that frame.
struct FitParams {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t frame_width = 0;
    std::uint32_t frame_height = 0;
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
    // The part of the frame the output shows exactly, within crop_params: cut out at the output's
    // size, so that the picture keeps the output's shape to its pixels.
    std::optional<Window> kept = std::nullopt;
};

// Filters joined by commas without blanks. With `fit`, the picture is another clip's, fitted in one
// scale at the output size where the graph crops and scales.
[[nodiscard]] std::string build_filter_spec(const FilterSpecInputs& in, const std::optional<FitParams>& fit = std::nullopt);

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

// Where a fitted clip's picture lands in the scaled frame of to_width x to_height (before any
// turn) that `kept` (a part of the first clip's frame) fills: each edge on the even pixel nearest
// the exact one, so no edge strays a pixel from the preview's; past the frame's edges where the
// crop cuts into it.
struct PlacedPicture {
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;
};
[[nodiscard]] PlacedPicture placed_picture(const FitParams& fit, const std::optional<Window>& kept, std::uint32_t to_width,
                                           std::uint32_t to_height);

// The filters that bring a picture of one size into the frame of another, its aspect kept: a
// scale to the frame when the shapes match, else a scale to fit inside and black bars around
// ("scale=...,pad=..."). The export's frames are planned with the first clip's size; a later clip
// of another size goes through this first.
[[nodiscard]] std::string fit_filter(std::uint32_t from_width, std::uint32_t from_height, std::uint32_t to_width,
                                     std::uint32_t to_height);

// The filters that turn a picture clockwise by 90, 180 or 270 degrees as probed (-180 and -90 too);
// empty for any other value.
[[nodiscard]] std::string turn_filter(std::int32_t degrees);

}  // namespace corvanta::export_::service::utils::filter_utils
