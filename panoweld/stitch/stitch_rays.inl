#pragma once
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace panoweld::stitch {

template <class RayFn>
RgbImage stitch_rays(const LensView& a, const LensView& b, std::uint32_t width, std::uint32_t height, const RayFn& ray) {
    RgbImage out(width, height);
    // Every task writes only its own rows.
    tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, height), [&](const tbb::blocked_range<std::uint32_t>& rows) {
        for (std::uint32_t y = rows.begin(); y != rows.end(); ++y) {
            std::uint8_t* px = out.at(0, y);
            for (std::uint32_t x = 0; x < width; ++x, px += 3) {
                const Colour c = shade(a, b, ray(x + 0.5, y + 0.5));
                px[0] = store_byte(c[0]);
                px[1] = store_byte(c[1]);
                px[2] = store_byte(c[2]);
            }
        }
    });
    return out;
}

}  // namespace panoweld::stitch
