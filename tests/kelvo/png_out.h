#pragma once
// Writes RGBA8 read-backs as PNG files for looking at (straight alpha in, Cairo's premultiplied
// ARGB32 out).
#include <cairo.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kelvo::testing {

// Where the pictures go: $KELVO_LOOKS_DIR, else kelvo_looks/ under the working folder.
inline std::filesystem::path looks_dir() {
    const char* env = std::getenv("KELVO_LOOKS_DIR");
    std::filesystem::path dir = env && *env ? std::filesystem::path(env) : std::filesystem::current_path() / "kelvo_looks";
    std::filesystem::create_directories(dir);
    return dir;
}

inline bool write_png(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const auto* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            const std::uint32_t a = p[3];
            auto pm = [&](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pm(p[0]) << 16) | (pm(p[1]) << 8) | pm(p[2]);
        }
    }
    cairo_surface_mark_dirty(s);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace kelvo::testing

namespace kelvo::testing {

// The same picture composited over an opaque backdrop, for looking at light looks.
inline bool write_png_over(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int w, int h,
                           std::array<std::uint8_t, 3> backdrop) {
    std::vector<std::uint8_t> out(rgba.size());
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const int a = rgba[i + 3];
        for (int c = 0; c < 3; ++c) out[i + c] = static_cast<std::uint8_t>((rgba[i + c] * a + backdrop[c] * (255 - a) + 127) / 255);
        out[i + 3] = 255;
    }
    return write_png(path, out, w, h);
}

}  // namespace kelvo::testing
