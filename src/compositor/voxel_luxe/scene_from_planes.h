#pragma once
// The picture under a voxel-luxe look, made on the CPU from the decoded frame the export already
// holds: on a software GL the compute pass and its fence cost more than this loop.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvanta::compositor::voxel_luxe {

// One 8-bit limited-range 4:2:0 picture, planes read in place.
struct Yuv420View {
    const std::uint8_t* y = nullptr;
    const std::uint8_t* u = nullptr;
    const std::uint8_t* v = nullptr;
    std::size_t y_length = 0, u_length = 0, v_length = 0;
    std::size_t y_stride = 0, u_stride = 0, v_stride = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The matrix's chroma weights: V->R, U->G, V->G, U->B.
struct ChromaWeights {
    float v_to_r = 0, u_to_g = 0, v_to_g = 0, u_to_b = 0;
};

// R, G, B, 255 bytes, width x height, rows packed: the compositor's YUV to RGBA pass done here,
// chroma read bilinearly at each pixel's centre with the edges clamped, as the GPU samples it.
// False (and `rgba` untouched) when the width or height is odd or zero or a plane is too short.
[[nodiscard]] bool yuv420_to_rgba(const Yuv420View& picture, const ChromaWeights& weights, std::vector<std::uint8_t>& rgba);

// Picture pixels, ends exclusive.
struct PixelRegion {
    std::uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const PixelRegion&) const = default;
};

// The same pixels for a part of the picture only (a look reads the picture under itself): rows of
// (x1 - x0) pixels packed, each byte the one yuv420_to_rgba gives there. The region is clipped to
// the picture, its left edge moved to an even column; `region` returns what was converted. False
// (and `rgba` untouched) as yuv420_to_rgba, or when nothing of the region lies in the picture.
[[nodiscard]] bool yuv420_region_to_rgba(const Yuv420View& picture, const ChromaWeights& weights, PixelRegion& region,
                                         std::vector<std::uint8_t>& rgba);

}  // namespace corvanta::compositor::voxel_luxe
