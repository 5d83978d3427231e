/*
 * Draws SVG text onto a target by way of a bitmap: the document is rendered into a new pixel
 * buffer, and that image is then drawn into the destination rectangle. Failures to parse or render
 * come back as errors carrying the library's message when it gives one.
 */
#include "compositor/drawing/image.h"

#include <cairo.h>
#include <cmath>
#include <fmt/format.h>
#include <librsvg/rsvg.h>

#include "core/c_handle.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing {

namespace {
// Caps one image at 8192 x 8192 x 4 bytes, 256 MiB, and keeps the casts to int below in range.
constexpr std::uint32_t k_max_side = 8192;
void unref(gpointer p) { g_object_unref(p); }
}  // namespace

Result<Image> render_svg(std::string_view svg, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0 || width > k_max_side || height > k_max_side)
        return fail(fmt::format("Invalid SVG size {}x{}", width, height));
    GError* error = nullptr;
    // No base file: external references in the document are not followed.
    std::unique_ptr<RsvgHandle, CDeleter<unref>> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle) {
        std::string reason = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        return fail("Invalid SVG: " + reason);
    }
    Image image;
    image.width = width;
    image.height = height;
    // Zero is transparent in premultiplied ARGB, so what the document leaves unpainted stays
    // see-through.
    image.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    // The surface draws straight into `image.pixels` without owning it: the vector must not be
    // resized while the surface is in use.
    CHandle<cairo_surface_t, cairo_surface_destroy> surface(
        cairo_image_surface_create_for_data(image.pixels.data(), CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                            static_cast<int>(height), static_cast<int>(width * 4)));
    CHandle<cairo_t, cairo_destroy> cr(cairo_create(surface.get()));
    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    const gboolean ok = rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error);
    if (!ok) {
        std::string reason = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        return fail("Invalid SVG: " + reason);
    }
    // Completes any pending drawing before the bytes are handed out.
    cairo_surface_flush(surface.get());
    return image;
}

Status draw_svg(DrawTarget& frame, std::string_view svg, const RectF& dst, float opacity) {
    if (!std::isfinite(dst.w) || !std::isfinite(dst.h) || dst.w < 1 || dst.h < 1) return ok();
    // A 100.4 x 20 rectangle is rendered at 101 x 20 pixels, then fitted to `dst`; a side above
    // 8192 comes back as an error.
    auto image = render_svg(svg, count_sat_u32(std::ceil(dst.w)), count_sat_u32(std::ceil(dst.h)));
    if (!image) return tl::unexpected(image.error());
    ImageOptions options;
    options.opacity = opacity;
    frame.draw_image(image->ref(), dst, options);
    return ok();
}

}  // namespace corvanta::compositor::drawing
