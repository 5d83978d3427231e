#include "export/service/export_thread/output_geometry.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace corvanta::export_::service::export_thread::job {

namespace {

// Truncate toward zero, clamp to the u32 range; NaN and negatives give 0.
std::uint32_t to_u32(float v) {
    if (std::isnan(v) || v <= 0.0F) return 0;
    if (v >= 4294967040.0F) return 4294967295U;
    return static_cast<std::uint32_t>(v);
}

// The output's width and height in whole numbers (the original aspect has none).
std::pair<std::uint32_t, std::uint32_t> target_sides(ExportAspectRatio aspect) {
    switch (aspect) {
        case ExportAspectRatio::Landscape16x9: return {16, 9};
        case ExportAspectRatio::Portrait9x16: return {9, 16};
        case ExportAspectRatio::Square1x1: return {1, 1};
        case ExportAspectRatio::Portrait4x5: return {4, 5};
        case ExportAspectRatio::Original: break;
    }
    return {1, 1};
}

// The fixed-aspect output of a size family whose landscape short side is `base`.
std::pair<std::uint32_t, std::uint32_t> family_size(ExportAspectRatio aspect, std::uint32_t long_side, std::uint32_t short_side) {
    switch (aspect) {
        case ExportAspectRatio::Landscape16x9: return {long_side, short_side};
        case ExportAspectRatio::Portrait9x16: return {short_side, long_side};
        case ExportAspectRatio::Square1x1: return {short_side, short_side};
        case ExportAspectRatio::Portrait4x5: return {short_side, short_side * 5 / 4};
        case ExportAspectRatio::Original: break;
    }
    return {long_side, short_side};
}

std::pair<std::uint32_t, std::uint32_t> fit_into(float d, std::uint32_t w, std::uint32_t h) {
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    if (d > fw / fh) return {w, to_u32(fw / d)};
    return {to_u32(d * fh), h};
}

}  // namespace

OutputGeometry compute_output_geometry(std::uint32_t stored_width, std::uint32_t stored_height, std::uint32_t display_width,
                                       std::uint32_t display_height, std::int32_t rotation, ExportAspectRatio aspect,
                                       float reframe_x, float reframe_y, const ExportResolution& resolution) {
    OutputGeometry g;
    if (aspect == ExportAspectRatio::Original) {
        g.crop_enabled = false;
        g.crop_width = g.display_width = display_width;
        g.crop_height = g.display_height = display_height;
    } else {
        // A quarter-turned clip is shown upright: the shape and the focus are the shown picture's,
        // the crop is taken in the stored frame, so both turn with it (a turn of 90 is clockwise).
        const bool quarter = rotation == 90 || rotation == 270 || rotation == -90;
        const auto [shown_num, shown_den] = target_sides(aspect);
        const std::uint32_t num = quarter ? shown_den : shown_num, den = quarter ? shown_num : shown_den;
        if (rotation == 90) {
            std::tie(reframe_x, reframe_y) = std::pair{reframe_y, 1.0F - reframe_x};
        } else if (quarter) {
            std::tie(reframe_x, reframe_y) = std::pair{1.0F - reframe_y, reframe_x};
        }
        // Compared as whole numbers: a picture of the shape already is kept whole.
        const std::uint64_t wide = std::uint64_t(stored_width) * den, shape = std::uint64_t(stored_height) * num;
        double kw = stored_width, kh = stored_height;
        if (shape < wide)
            kw = double(stored_height) * num / den;
        else if (shape > wide)
            kh = double(stored_width) * den / num;
        const double sw = stored_width, sh = stored_height;
        const auto focus = [](float f) { return std::isfinite(f) ? std::clamp(double(f), 0.0, 1.0) : 0.5; };
        g.kept_width = kw;
        g.kept_height = kh;
        g.kept_x = (sw - kw) * focus(reframe_x);
        g.kept_y = (sh - kh) * focus(reframe_y);
        // The even pixels that hold it: cropped at the source, cut out exactly at the output's size.
        const auto cover = [](double from, double size, std::uint32_t whole, std::uint32_t& at, std::uint32_t& length) {
            // A focus given as a float lands a few millionths off a whole pixel: that pixel holds it.
            constexpr double kNoise = 1e-3;
            const double lo = std::floor((from + kNoise) / 2.0) * 2.0;
            const double hi = std::min(std::ceil((from + size - kNoise) / 2.0) * 2.0, double(whole));
            at = std::uint32_t(std::max(lo, 0.0));
            length = std::uint32_t(std::max(hi - double(at), 0.0));
        };
        g.crop_enabled = true;
        cover(g.kept_x, kw, stored_width, g.crop_x, g.crop_width);
        cover(g.kept_y, kh, stored_height, g.crop_y, g.crop_height);
        if (quarter) {
            g.display_width = g.crop_height;
            g.display_height = g.crop_width;
        } else {
            g.display_width = g.crop_width;
            g.display_height = g.crop_height;
        }
    }

    const float d = static_cast<float>(g.display_width) / static_cast<float>(g.display_height);
    std::pair<std::uint32_t, std::uint32_t> out;
    const bool original = aspect == ExportAspectRatio::Original;
    // A size of the aspect's own family is the size the dialog names (1080 x 1350 at 4:5); a size
    // fitted to the source or given by the caller is rounded down to whole blocks.
    bool family = !original;
    switch (resolution.kind) {
        case ExportResolution::Kind::Fhd1080: out = original ? fit_into(d, 1920, 1080) : family_size(aspect, 1920, 1080); break;
        case ExportResolution::Kind::Qhd1440: out = original ? fit_into(d, 2560, 1440) : family_size(aspect, 2560, 1440); break;
        case ExportResolution::Kind::Uhd2160: out = original ? fit_into(d, 3840, 2160) : family_size(aspect, 3840, 2160); break;
        case ExportResolution::Kind::Custom: {
            const bool within = resolution.width <= 1280 && resolution.height <= 720;
            family = family && within;
            // At the original aspect a size within 1280 x 720 fits the picture, as the other families
            // do: 720p of an upright clip is upright, not the clip squeezed into 1280 x 720. A larger
            // size is kept as given.
            if (!within)
                out = {resolution.width, resolution.height};
            else if (original)
                out = fit_into(d, resolution.width, resolution.height);
            else
                out = family_size(aspect, 1280, 720);
            break;
        }
        default: out = original ? std::pair{g.display_width, g.display_height} : family_size(aspect, 1920, 1080); break;
    }
    g.output_width = family ? out.first : out.first / 8 * 8;
    g.output_height = family ? out.second : out.second / 4 * 4;
    return g;
}

}  // namespace corvanta::export_::service::export_thread::job
