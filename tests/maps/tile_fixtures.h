#pragma once
// Encoded tiles made in memory: PNG through the composer's own encoder, JPEG through stb, WebP
// through libwebp.
#include <cstdint>
#include <span>
#include <stb/stb_image_write.h>
#include <string>
#include <vector>
#include <webp/encode.h>

#include "maps/raster_compose.h"

namespace corvanta::maps::testing {

inline std::string solid_tile_png(std::uint32_t side, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(side) * side * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
    return *encode_rgba_png(px.data(), side, side);
}

inline std::string solid_tile_jpeg(int side, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(side) * side * 3);
    for (std::size_t i = 0; i < px.size(); i += 3) px[i] = r, px[i + 1] = g, px[i + 2] = b;
    std::string out;
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); }, &out,
        side, side, 3, px.data(), 95);
    return out;
}

// Lossless, so every pixel reads back as written.
inline std::string solid_tile_webp(int side, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(side) * side * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
    std::uint8_t* out = nullptr;
    const std::size_t size = WebPEncodeLosslessRGBA(px.data(), side, side, side * 4, &out);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    WebPFree(out);
    return bytes;
}

// A JPEG whose header declares 60000 x 60000 pixels: the start of a decompression bomb.
inline std::string jpeg_bomb() {
    std::string j = solid_tile_jpeg(16, 10, 20, 30);
    // The SOF0 marker holds height and width big-endian after its length and precision.
    for (std::size_t i = 0; i + 8 < j.size(); ++i)
        if (static_cast<unsigned char>(j[i]) == 0xFF && static_cast<unsigned char>(j[i + 1]) == 0xC0) {
            j[i + 5] = static_cast<char>(0xEA), j[i + 6] = static_cast<char>(0x60);
            j[i + 7] = static_cast<char>(0xEA), j[i + 8] = static_cast<char>(0x60);
            break;
        }
    return j;
}

inline std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace corvanta::maps::testing
