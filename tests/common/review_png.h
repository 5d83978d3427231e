#pragma once
// Pictures written for a person to look at: only into $CORVANTA_TEST_PNG_DIR, nothing when it is
// unset. Read-backs are premultiplied RGBA8 (what "over" blending onto a clear target leaves), the
// same layout Cairo's ARGB32 holds, so they go in unchanged; the backdrop variant composites them
// the way the product composites an overlay on video.
#include <algorithm>
#include <array>
#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace corvanta::testing {

inline std::optional<std::filesystem::path> review_png_dir() {
    const char* env = std::getenv("CORVANTA_TEST_PNG_DIR");
    if (env == nullptr || *env == '\0') return std::nullopt;
    std::error_code ec;
    std::filesystem::create_directories(env, ec);
    if (ec) return std::nullopt;
    return std::filesystem::path(env);
}

// The path for a picture of that name, or nothing when pictures are not asked for.
inline std::optional<std::filesystem::path> review_png_path(std::string_view name) {
    auto dir = review_png_dir();
    if (!dir) return std::nullopt;
    return *dir / name;
}

// Premultiplied RGBA8 into a PNG file (Cairo un-premultiplies on writing).
inline bool write_premultiplied_png(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int w, int h) {
    if (w <= 0 || h <= 0 || rgba.size() < std::size_t(w) * std::size_t(h) * 4) return false;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            const auto* p = &rgba[(std::size_t(y) * w + x) * 4];
            const std::uint32_t a = p[3];
            // A channel above alpha is not a premultiplied value; clamp so Cairo's data stays valid.
            const auto c = [&](int i) { return std::min<std::uint32_t>(p[i], a); };
            row[x] = (a << 24) | (c(0) << 16) | (c(1) << 8) | c(2);
        }
    }
    cairo_surface_mark_dirty(s);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

// Premultiplied RGBA8 composited over an opaque backdrop: colour + backdrop x (1 - alpha).
inline std::vector<std::uint8_t> over_backdrop(const std::vector<std::uint8_t>& rgba, std::array<std::uint8_t, 3> backdrop) {
    std::vector<std::uint8_t> out(rgba.size());
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const int a = rgba[i + 3];
        for (int c = 0; c < 3; ++c) out[i + c] = std::uint8_t(std::min(255, rgba[i + c] + (backdrop[c] * (255 - a) + 127) / 255));
        out[i + 3] = 255;
    }
    return out;
}

// Writes the picture when pictures are asked for; true when written or not asked for.
inline bool write_review_png(std::string_view name, const std::vector<std::uint8_t>& premultiplied_rgba, int w, int h) {
    const auto path = review_png_path(name);
    return !path || write_premultiplied_png(*path, premultiplied_rgba, w, h);
}

inline bool write_review_png_over(std::string_view name, const std::vector<std::uint8_t>& premultiplied_rgba, int w, int h,
                                  std::array<std::uint8_t, 3> backdrop) {
    const auto path = review_png_path(name);
    return !path || write_premultiplied_png(*path, over_backdrop(premultiplied_rgba, backdrop), w, h);
}

}  // namespace corvanta::testing
