/*
 * Builds FFmpeg filter chains as plain text, keeping no state between calls. build_filter_spec
 * collects its steps in running order: tone mapping, crop and scale, turn, flips, pixel format.
 * Where a clip is fitted or an exact window is kept, placed_picture computes the edges in output
 * pixels and append_fitted writes them as scale, crop and pad. fit_filter is a separate route for
 * a picture that only has to fit inside a frame, with its geometry from fitted_picture.
 */
#include "export/service/utils/filter_utils.h"

#include <algorithm>
#include <array>
#include <cmath>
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

constexpr std::string_view kScaleFlags = "flags=lanczos+accurate_rnd+full_chroma_int";

// One scale to the placed picture's size, the part outside the frame cut off, black bars around.
void append_fitted(std::vector<std::string>& parts, const PlacedPicture& p, std::uint32_t w, std::uint32_t h) {
    // Signed 64-bit copies, because the picture's edges can be negative or lie past the frame.
    const std::int64_t fw = w, fh = h;
    const std::int64_t l = std::max<std::int64_t>(p.left, 0), t = std::max<std::int64_t>(p.top, 0);
    const std::int64_t r = std::min(p.right, fw), b = std::min(p.bottom, fh);
    parts.push_back(fmt::format("scale={}:{}:{}", p.right - p.left, p.bottom - p.top, kScaleFlags));
    // The offsets count from the scaled picture's own corner. Edges -100 to 2020 in a 1920 wide
    // frame give a scale to 2120, then a crop of 1920 at 100. exact=1 stops FFmpeg from rounding
    // the crop to the chroma grid.
    if (l != p.left || t != p.top || r != p.right || b != p.bottom)
        parts.push_back(fmt::format("crop={}:{}:{}:{}:exact=1", r - l, b - t, l - p.left, t - p.top));
    // Edges 240 to 1680 in a 1920 wide frame leave bars of 240 on both sides.
    if (l > 0 || t > 0 || r < fw || b < fh) parts.push_back(fmt::format("pad={}:{}:{}:{}:color=black", w, h, l, t));
}

// The part of the first clip's frame the output shows: the exact window where there is one, else
// the crop's pixels.
std::optional<Window> kept_window(const FilterSpecInputs& in) {
    if (in.kept) return in.kept;
    if (!in.crop_params) return std::nullopt;
    const CropParams& c = *in.crop_params;
    return Window{double(c.x), double(c.y), double(c.width), double(c.height)};
}
}  // namespace

PlacedPicture placed_picture(const FitParams& fit, const std::optional<Window>& kept, std::uint32_t to_width,
                             std::uint32_t to_height) {
    const double fw = fit.frame_width, fh = fit.frame_height;
    // With a zero size the picture takes the whole output, and the divisions below never see a
    // zero.
    if (fit.width == 0 || fit.height == 0 || fw <= 0 || fh <= 0 || to_width == 0 || to_height == 0)
        return {0, 0, to_width, to_height};
    // The picture in the first clip's frame, exactly: its aspect kept, centred.
    const double a = double(fit.width) / double(fit.height);
    double x = 0, y = 0, pw = fw, ph = fh;
    // A picture wider than the frame fills its width: 1920 x 800 in 1920 x 1080 gets y = 140.
    // Otherwise it fills the height: 1440 x 1080 gets x = 240.
    if (a > fw / fh) {
        ph = fw / a;
        y = (fh - ph) / 2;
    } else {
        pw = fh * a;
        x = (fw - pw) / 2;
    }
    // A window without area counts as none, which also keeps the divisors of sx and sy above zero.
    const bool cropped = kept && kept->width > 0 && kept->height > 0;
    const double cx = cropped ? kept->x : 0.0, cy = cropped ? kept->y : 0.0;
    const double cw = cropped ? kept->width : fw, ch = cropped ? kept->height : fh;
    const double sx = to_width / cw, sy = to_height / ch;
    // Nearest even number, halves away from zero: 100.9 gives 100, 101 gives 102.
    const auto even = [](double v) { return 2 * std::llround(v / 2); };
    // An edge within a pixel of the frame's far side reaches it (an odd frame's too: the crop cuts).
    const auto far = [&](double v, std::uint32_t to) {
        // This matters for odd sizes: with to = 1081, an edge at 1080.5 rounds to 1080 and would
        // leave a black line, so it becomes 1082 and append_fitted crops the surplus.
        const std::int64_t e = even(v);
        return e < std::int64_t(to) && v > double(to) - 1.0 ? std::int64_t(to) + to % 2 : e;
    };
    // Edges are rounded, not sizes, so an error in one edge doesn't move the opposite one.
    PlacedPicture p{even((x - cx) * sx), even((y - cy) * sy), far((x + pw - cx) * sx, to_width),
                    far((y + ph - cy) * sy, to_height)};
    // At least two pixels each way, since a size of 0 tells FFmpeg's scale to keep the input's
    // size.
    p.right = std::max(p.right, p.left + 2);
    p.bottom = std::max(p.bottom, p.top + 2);
    return p;
}

std::string build_filter_spec(const FilterSpecInputs& in, const std::optional<FitParams>& fit) {
    std::string_view format;
    if (in.is_hdr_export)
        format = "yuv420p10le";
    else if (in.use_yuv422_filter)
        format = "yuv422p:color_spaces=bt709:color_ranges=tv";
    else
        format = "yuv420p:color_spaces=bt709:color_ranges=tv";
    const bool tone_map = in.use_ffmpeg_hdr && !in.is_hdr_export;

    std::vector<std::string> parts;
    if (tone_map)
        for (std::string_view f : kToneMap) parts.emplace_back(f);

    // With gpu_transform only tone mapping and the pixel format remain in the chain.
    if (!in.gpu_transform) {
        // With a fit, the crop is measured in the first clip's frame, not in this picture, so it
        // goes through kept_window instead.
        if (in.crop_params && !fit) {
            const CropParams& c = *in.crop_params;
            parts.push_back(fmt::format("crop={}:{}:{}:{}", c.width, c.height, c.x, c.y));
        }
        // Scaling comes before the turn, so a quarter turn needs the sides swapped: a 1080 x 1920
        // output at 90 is scaled to 1920 x 1080 first. These values must match the transposing
        // cases of turn_filter.
        const bool swap = in.rotation == -90 || in.rotation == 90 || in.rotation == 270;
        const std::uint32_t w = swap ? in.output_height : in.output_width;
        const std::uint32_t h = swap ? in.output_width : in.output_height;
        if (fit) {
            append_fitted(parts, placed_picture(*fit, kept_window(in), w, h), w, h);
        } else if (in.crop_params && in.kept) {
            // The crop's pixels scaled so that the kept window fills the output, then cut out there.
            const CropParams& c = *in.crop_params;
            const Window inside{in.kept->x - c.x, in.kept->y - c.y, in.kept->width, in.kept->height};
            // Picture and frame are the same here, so no bars arise. A crop of 102 pixels at x =
            // 100 with a kept window of 100 at 101, for an output 1000 wide, is scaled to 1020 and
            // cut at 10.
            append_fitted(parts, placed_picture({c.width, c.height, c.width, c.height}, inside, w, h), w, h);
        } else {
            parts.push_back(fmt::format("scale={}:{}:{}", w, h, kScaleFlags));
        }
        if (std::string turn = turn_filter(in.rotation); !turn.empty()) parts.push_back(std::move(turn));
        // The flips follow the turn, so they mirror the picture as it is shown upright.
        if (in.export_flip_h) parts.emplace_back("hflip");
        if (in.export_flip_v) parts.emplace_back("vflip");
    }
    parts.push_back(fmt::format("format={}", format));
    return fmt::format("{}", fmt::join(parts, ","));
}

FittedPicture fitted_picture(std::uint32_t from_width, std::uint32_t from_height, std::uint32_t to_width,
                             std::uint32_t to_height) {
    if (from_width == 0 || from_height == 0 || to_width == 0 || to_height == 0) return {0, 0, to_width, to_height};
    // Compared as whole-number products: 1280 x 720 into 1920 x 1080 is a plain scale.
    const std::uint64_t wide = std::uint64_t(from_width) * to_height;
    const std::uint64_t tall = std::uint64_t(from_height) * to_width;
    // Rounds down to even but not below 2; the min calls below keep that floor inside a frame one
    // pixel wide or high.
    auto even = [](double v) { return std::max<std::uint32_t>(2, static_cast<std::uint32_t>(v / 2.0) * 2); };
    std::uint32_t w = to_width;
    std::uint32_t h = to_height;
    if (wide > tall) h = std::min(to_height, even(double(to_width) * from_height / from_width));
    if (wide < tall) w = std::min(to_width, even(double(to_height) * from_width / from_height));
    // Half the margin, rounded down to even: a margin of 320 gives 160, a margin of 6 gives 2 and
    // leaves 4 on the far side.
    return {(to_width - w) / 4 * 2, (to_height - h) / 4 * 2, w, h};
}

std::string turn_filter(std::int32_t degrees) {
    switch (degrees) {
        case 90: return "transpose=1";
        case 180:
        case -180: return "vflip,hflip";
        case 270:
        case -90: return "transpose=2";
        default: return {};
    }
}

std::string fit_filter(std::uint32_t from_width, std::uint32_t from_height, std::uint32_t to_width, std::uint32_t to_height) {
    constexpr std::string_view kFlags = "flags=lanczos+accurate_rnd+full_chroma_int";
    const FittedPicture p = fitted_picture(from_width, from_height, to_width, to_height);
    if (p.width == to_width && p.height == to_height) return fmt::format("scale={}:{}:{}", to_width, to_height, kFlags);
    return fmt::format("scale={}:{}:{},pad={}:{}:{}:{}:color=black", p.width, p.height, kFlags, to_width, to_height, p.x, p.y);
}

}  // namespace corvanta::export_::service::utils::filter_utils
