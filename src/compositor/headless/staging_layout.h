#pragma once
// Sizes and row pitches of the headless compositor's textures and staging buffers. Every staging
// row is rounded up to a multiple of 256 bytes; packed outputs hold four samples per texel.
#include <cstdint>

namespace corvanta::compositor::headless {

// n rounded up to the next multiple of 256 (32-bit arithmetic).
[[nodiscard]] constexpr std::uint32_t align256(std::uint32_t n) { return n % 256 == 0 ? n : (n / 256 + 1) * 256; }

struct StagingLayout {
    std::uint32_t y_output_pitch = 0;       // align256(w)
    std::uint32_t uv_output_pitch = 0;      // align256(w/2)
    std::uint32_t rgba_pitch = 0;           // align256(4w)
    std::uint32_t yuva_pitch = 0;           // align256(2w)
    std::uint32_t y_upload_pitch = 0;       // align256(sw)
    std::uint32_t uv_upload_pitch = 0;      // align256(sw/2)
    std::uint32_t y_output_size = 0;        // pitch x h
    std::uint32_t uv_output_size = 0;       // pitch x chroma rows (h/2, or h for 4:2:2)
    std::uint32_t rgba_size = 0;            // pitch x h
    std::uint32_t yuva_size = 0;            // pitch x h
    std::uint32_t y_upload_size = 0;        // pitch x sh
    std::uint32_t uv_upload_size = 0;       // pitch x source chroma rows (sh/2, or sh for 4:2:2)
    std::uint32_t packed_luma_width = 0;    // w/4 texels
    std::uint32_t packed_chroma_width = 0;  // w/8 texels
};

// With `full_height_chroma` the chroma planes are 4:2:2: half the width, every row.
[[nodiscard]] constexpr StagingLayout staging_layout(std::uint32_t w, std::uint32_t h, std::uint32_t sw, std::uint32_t sh,
                                                     bool full_height_chroma = false) {
    StagingLayout l;
    l.y_output_pitch = align256(w);
    l.uv_output_pitch = align256(w / 2);
    l.rgba_pitch = align256(4 * w);
    l.yuva_pitch = align256(2 * w);
    l.y_upload_pitch = align256(sw);
    l.uv_upload_pitch = align256(sw / 2);
    l.y_output_size = l.y_output_pitch * h;
    l.uv_output_size = l.uv_output_pitch * (full_height_chroma ? h : h / 2);
    l.rgba_size = l.rgba_pitch * h;
    l.yuva_size = l.yuva_pitch * h;
    l.y_upload_size = l.y_upload_pitch * sh;
    l.uv_upload_size = l.uv_upload_pitch * (full_height_chroma ? sh : sh / 2);
    l.packed_luma_width = w / 4;
    l.packed_chroma_width = w / 8;
    return l;
}

// Workgroup counts of the four composite passes and of the YUVA pass for an output size.
struct DispatchSizes {
    struct Xyz {
        std::uint32_t x, y, z;
        bool operator==(const Xyz&) const = default;
    };
    Xyz yuv_to_rgba, alpha_blend, rgba_to_y, rgba_to_uv, rgba_to_yuva;
};

[[nodiscard]] constexpr DispatchSizes dispatch_sizes(std::uint32_t w, std::uint32_t h, bool full_height_chroma = false) {
    auto g = [](std::uint32_t n) { return (n + 15) / 16; };
    return {{g(w), g(h), 1},
            {g(w), g(h), 1},
            {g(w / 4), g(h), 1},
            {g(w / 8), g(full_height_chroma ? h : h / 2), 1},
            {g(w / 4), g(h), 1}};
}

}  // namespace corvanta::compositor::headless
