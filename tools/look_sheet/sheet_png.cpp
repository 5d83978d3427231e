/*
 * Encodes RGBA byte pictures as PNG files by way of cairo image surfaces. Both writers fill a
 * surface through surface_of and then let cairo encode the file. The contact sheet first puts each
 * picture over the backdrop, then paints it scaled into a grid cell with its name below. The
 * owning pointers free each surface and context on every return path, and failures come back as a
 * Status.
 */
#include "sheet_png.h"

#include <algorithm>
#include <cairo.h>
#include <memory>

namespace corvanta::tools::look_sheet {

namespace {

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using ContextPtr = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Needs w * h * 4 bytes in `rgba` and doesn't check for them. Where cairo can't make the surface
// it comes back in its error state, so write_png tests the status again.
SurfacePtr surface_of(std::span<const std::uint8_t> rgba, int w, int h) {
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), &cairo_surface_destroy);
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return s;
    cairo_surface_flush(s.get());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < h; ++y) {
        // The stride is in bytes and may exceed w * 4, so each row's start is found from it.
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            const auto* p = &rgba[(std::size_t(y) * w + x) * 4];
            // An ARGB32 pixel is one native-endian word with alpha on top: bytes 255, 128, 0, 255
            // become 0xFFFF8000.
            row[x] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        }
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

}  // namespace

Status write_png(const std::filesystem::path& path, std::span<const std::uint8_t> opaque_rgba, int width, int height) {
    // Widening before the multiplication keeps a large picture's byte count from overflowing int.
    if (width <= 0 || height <= 0 || opaque_rgba.size() < std::size_t(width) * height * 4) return fail("picture has no pixels");
    auto s = surface_of(opaque_rgba, width, height);
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return fail("cannot make a surface for " + path.string());
    if (cairo_surface_write_to_png(s.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) return fail("cannot write " + path.string());
    return ok();
}

Status write_contact_sheet(const std::filesystem::path& path, std::span<const Picture> pictures, Backdrop backdrop, int columns) {
    if (pictures.empty() || columns <= 0) return fail("contact sheet has no pictures");
    constexpr int kCell = 640, kLabel = 28, kGap = 8;
    // Rounds up, so 11 pictures in 4 columns take 14 / 4 = 3 rows.
    const int rows = (int(pictures.size()) + columns - 1) / columns;
    const int w = columns * (kCell + kGap) + kGap, h = rows * (kCell + kLabel + kGap) + kGap;
    SurfacePtr sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), &cairo_surface_destroy);
    ContextPtr cr(cairo_create(sheet.get()), &cairo_destroy);
    cairo_set_source_rgb(cr.get(), 0.1, 0.1, 0.1);
    cairo_paint(cr.get());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        const auto opaque = over_backdrop(p, backdrop);
        auto s = surface_of(opaque, p.width, p.height);
        // Fits the longer side to the cell: 1920 x 1080 becomes 640 x 360, centred with 140 pixels
        // above and below.
        const double scale = double(kCell) / std::max(p.width, p.height);
        const double x = kGap + double(i % columns) * (kCell + kGap), y = kGap + double(i / columns) * (kCell + kLabel + kGap);
        cairo_save(cr.get());
        cairo_translate(cr.get(), x + (kCell - p.width * scale) / 2, y + (kCell - p.height * scale) / 2);
        cairo_scale(cr.get(), scale, scale);
        cairo_set_source_surface(cr.get(), s.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
        cairo_paint(cr.get());
        cairo_restore(cr.get());
        cairo_set_source_rgb(cr.get(), 0.9, 0.9, 0.9);
        cairo_select_font_face(cr.get(), "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr.get(), 16);
        cairo_move_to(cr.get(), x, y + kCell + 20);
        cairo_show_text(cr.get(), p.name.c_str());
    }
    if (cairo_surface_write_to_png(sheet.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        return fail("cannot write " + path.string());
    return ok();
}

}  // namespace corvanta::tools::look_sheet
