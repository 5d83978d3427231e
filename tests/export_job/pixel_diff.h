#pragma once
// A frame of a file against what the preview drew for it: luma differences inside a rectangle.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvanta::export_::job::testing {

struct PixelRect {
    int x0, y0, x1, y1;
};

struct LumaDiff {
    double mean = 0, max = 0;
    int far = 0, n = 0;  // pixels more than 48 levels apart, pixels compared
};

// `file` has `file_channels` channels per pixel (3: opaque; 4: straight alpha, as a PNG holds it);
// `shown` is the preview's RGBA, premultiplied. Luma, since 4:2:0 chroma smears colour edges
// across two pixels, not brightness.
inline LumaDiff luma_diff(const std::vector<std::uint8_t>& file, int file_channels, const std::vector<std::uint8_t>& shown,
                          int width, int height, const PixelRect& rect) {
    LumaDiff d;
    double sum = 0;
    for (int y = std::max(rect.y0, 0); y < std::min(rect.y1, height); ++y)
        for (int x = std::max(rect.x0, 0); x < std::min(rect.x1, width); ++x) {
            const auto* a = &file[(static_cast<std::size_t>(y) * width + x) * file_channels];
            const auto* b = &shown[(static_cast<std::size_t>(y) * width + x) * 4];
            // A file with alpha holds straight colour: light a look adds above its alpha (the
            // trail's glow) cannot be stored, so the preview's is held at its alpha to compare.
            const bool straight = file_channels == 4;
            const double alpha = straight ? a[3] / 255.0 : 1.0;
            const auto held = [&](int c) { return straight ? std::min(b[c], b[3]) : b[c]; };
            const double la = alpha * (0.2126 * a[0] + 0.7152 * a[1] + 0.0722 * a[2]);
            const double lb = 0.2126 * held(0) + 0.7152 * held(1) + 0.0722 * held(2);
            const double e = std::abs(la - lb);
            sum += e;
            d.max = std::max(d.max, e);
            d.far += e > 48;
            ++d.n;
        }
    if (d.n > 0) d.mean = sum / d.n;
    return d;
}

}  // namespace corvanta::export_::job::testing
