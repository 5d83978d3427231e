#pragma once
// The CPU blend of an overlay over a decoded 8-bit YUV 4:2:0 frame: the reference the GPU path is
// checked against, and the path of adapters whose GPU compositing cannot be used. 32-bit floating
// point per sample, like the compute passes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "compositor/headless/composite_shaders.h"
#include "core/result.h"

namespace corvanta::compositor::headless {

enum class OverlayByteOrder : std::uint8_t {
    Rgba,  // R, G, B, A: the RGBA read-back
    Bgra,  // B, G, R, A: Cairo's pixels as drawn
};

// Premultiplied 8-bit overlay pixels, rows of 4 x width bytes.
struct OverlayPixels {
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    OverlayByteOrder order = OverlayByteOrder::Rgba;
};

struct SdrPlanes {
    std::vector<std::uint8_t> y;
    std::vector<std::uint8_t> u;
    std::vector<std::uint8_t> v;
};

// Takes the planes over and returns them blended (a new Y, U and V changed in place), or the text
// of the first failed check. `matrix` is the frame's own YUV matrix, used both ways. With
// `full_height_chroma` the planes are 4:2:2, each chroma sample the mean of a pixel pair of a row.
[[nodiscard]] Result<SdrPlanes> blend_overlay_sdr(std::vector<std::uint8_t> y, std::vector<std::uint8_t> u,
                                                  std::vector<std::uint8_t> v, std::size_t y_stride, std::size_t u_stride,
                                                  std::size_t v_stride, std::size_t width, std::size_t height,
                                                  const OverlayPixels& overlay, ColorMatrix matrix = ColorMatrix::Bt709,
                                                  bool full_height_chroma = false);

// One frame's 8-bit 4:2:0 planes, or 4:2:2 ones (a chroma row for every row), changed in place.
struct SdrPlaneRefs {
    std::uint8_t* y = nullptr;
    std::uint8_t* u = nullptr;
    std::uint8_t* v = nullptr;
    std::size_t y_length = 0, u_length = 0, v_length = 0;
    std::size_t y_stride = 0, u_stride = 0, v_stride = 0;
    bool full_height_chroma = false;
};

// What the integer blend runs on: the widest vector code the machine has (thirty-two pixels at a
// time in 16-bit lanes with AVX-512 and its byte permutes, sixteen in 32-bit lanes with AVX-512
// alone, eight with AVX2), the sixteen-pixel code even where wider is there, the eight-pixel
// code, or scalar code only; all give the same bytes.
enum class BlendInstructions : std::uint8_t { Best, Avx512, Avx2, Scalar };

// The same blend in integers, in one pass on the calling thread: tables for the YUV to RGB step,
// fixed point for the rest. A sample differs from blend_overlay_sdr's by at most 1 (the two round
// differently where a value falls within a fraction of a step of a half). Only the overlay rows
// [first_row, end_row) are looked at; every other row must be transparent.
[[nodiscard]] Status blend_overlay_sdr_fixed(const SdrPlaneRefs& planes, std::size_t width, std::size_t height,
                                             const OverlayPixels& overlay, ColorMatrix matrix, std::size_t first_row = 0,
                                             std::size_t end_row = SIZE_MAX,
                                             BlendInstructions instructions = BlendInstructions::Best);

// Overlay pixels, ends exclusive.
struct OverlayBox {
    std::size_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The same blend looking only inside the boxes, which may overlap (each pixel is blended once);
// every overlay pixel outside them must be transparent.
[[nodiscard]] Status blend_overlay_sdr_fixed_in(const SdrPlaneRefs& planes, std::size_t width, std::size_t height,
                                                const OverlayPixels& overlay, ColorMatrix matrix,
                                                std::span<const OverlayBox> boxes,
                                                BlendInstructions instructions = BlendInstructions::Best);

// The same, leaving every overlay pixel inside the boxes transparent, for a caller that clears the
// overlay before drawing on it again: each pair of rows is wiped right after it is blended, while
// it is still in cache, where a clear would fetch it all again. `pixels` is the overlay's own
// memory, the memory overlay.data points to. On a failed check nothing is blended or wiped.
[[nodiscard]] Status blend_overlay_sdr_fixed_in_wiping(const SdrPlaneRefs& planes, std::size_t width, std::size_t height,
                                                       std::uint8_t* pixels, const OverlayPixels& overlay,
                                                       ColorMatrix matrix, std::span<const OverlayBox> boxes,
                                                       BlendInstructions instructions = BlendInstructions::Best);

}  // namespace corvanta::compositor::headless
