#pragma once
// 8-bit RGB picture, rows from the top, three bytes per pixel.
#include <cstdint>
#include <vector>

namespace panoweld::stitch {

struct RgbImage {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels;

    RgbImage() = default;
    RgbImage(std::uint32_t w, std::uint32_t h) : width(w), height(h), pixels(std::size_t(w) * h * 3, 0) {}
    const std::uint8_t* at(std::uint32_t x, std::uint32_t y) const { return &pixels[(std::size_t(y) * width + x) * 3]; }
    std::uint8_t* at(std::uint32_t x, std::uint32_t y) { return &pixels[(std::size_t(y) * width + x) * 3]; }
};

}  // namespace panoweld::stitch
