/*
 * Renders SVG text into straight-alpha RGBA pixels and keeps the results for reuse. `get` builds a
 * key from the icon's id, pixel size and packed tint, and calls `rasterize_svg` only when that key
 * is absent. `end_frame` advances the frame counter that `get` stamps on entries, and it evicts by
 * the age of that stamp. It therefore has to be called once per frame for ages to mean frames.
 */
#include "ui/svg_raster.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <librsvg/rsvg.h>
#include <memory>

#include "core/log.h"

namespace corvanta::ui {

namespace {
constexpr const char* kTarget = "corvanta::ui::textures";
}  // namespace

// The flag in bit 31 keeps a black tint (0x80000000) distinct from no tint (0). Red 1, green 0.5,
// blue 0 packs to 0x80FF8000, as 127.5 rounds up to 128.
std::uint32_t pack_tint(std::optional<Color> c) {
    if (!c) return 0;
    auto b = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return 1u << 31 | b(c->r) << 16 | b(c->g) << 8 | b(c->b);  // tint alpha comes from the icon
}

std::vector<std::uint8_t> rasterize_svg(const std::string& text, int w, int h, std::optional<Color> tint) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 0);
    // A zero side gives an empty buffer. Later failures return a full-sized one, so callers can
    // rely on w * h * 4 bytes.
    if (w <= 0 || h <= 0) return rgba;
    // No base file: the renderer then loads no external reference the text might name.
    GError* err = nullptr;
    std::unique_ptr<RsvgHandle, decltype(&g_object_unref)> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &err), g_object_unref);
    std::unique_ptr<GError, decltype(&g_error_free)> error(err, g_error_free);
    if (!handle) {
        log::warn(kTarget, "svg does not parse: {}", error ? error->message : "unknown error");
        return rgba;
    }
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> owned(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy);
    cairo_surface_t* surface = owned.get();
    {
        std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface), cairo_destroy);
        RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
        GError* render_err = nullptr;
        // A render failure is only logged: whatever was drawn before it is still converted below.
        if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &render_err)) {
            std::unique_ptr<GError, decltype(&g_error_free)> failed(render_err, g_error_free);
            log::warn(kTarget, "svg does not render: {}", failed ? failed->message : "unknown error");
        }
    }
    // Cairo requires a flush before the pixels are read directly; the drawing context is already
    // destroyed by the end of the block above.
    cairo_surface_flush(surface);
    const std::uint8_t* src = cairo_image_surface_get_data(surface);
    // Rows may be padded, so source rows are stepped by the stride while the output is packed
    // tightly.
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = src + y * stride + x * 4;  // B G R A, premultiplied
            std::uint8_t* q = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            std::uint8_t a = p[3];
            // With a tint, only the icon's coverage survives: its own colours are replaced and its
            // alpha is scaled by the tint's.
            if (tint) {
                q[0] = static_cast<std::uint8_t>(std::lround(tint->r * 255));
                q[1] = static_cast<std::uint8_t>(std::lround(tint->g * 255));
                q[2] = static_cast<std::uint8_t>(std::lround(tint->b * 255));
                q[3] = static_cast<std::uint8_t>(std::lround(a * tint->a));
            } else if (a) {
                // Undoes the premultiplication: a stored red of 64 at alpha 128 gives 64 * 255 /
                // 128 = 127. Pixels with zero alpha skip the division and stay zero from the
                // initial fill.
                q[0] = static_cast<std::uint8_t>(std::min(255, p[2] * 255 / a));
                q[1] = static_cast<std::uint8_t>(std::min(255, p[1] * 255 / a));
                q[2] = static_cast<std::uint8_t>(std::min(255, p[0] * 255 / a));
                q[3] = a;
            }
        }
    return rgba;
}

const std::vector<std::uint8_t>& SvgRasterCache::get(const SvgData& svg, int width, int height, std::optional<Color> tint) {
    auto key = std::make_tuple(svg.id, width, height, pack_tint(tint));
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        // A blank result from text that fails to parse is cached too, so its warning is not
        // repeated while the entry lives.
        it = entries_.emplace(key, Entry{rasterize_svg(svg.text, width, height, tint), frame_}).first;
        ++rasterizations_;
    }
    it->second.last_used = frame_;
    // Map nodes do not move, so the reference survives later insertions, but not the `end_frame`
    // that evicts the entry.
    return it->second.rgba;
}

void SvgRasterCache::end_frame(std::uint64_t keep) {
    // With keep = 600, an entry last used in frame 0 survives the end of frame 600 and goes at the
    // end of frame 601. Stamps never exceed `frame_`, so the unsigned difference cannot wrap.
    std::erase_if(entries_, [&](const auto& kv) { return frame_ - kv.second.last_used > keep; });
    ++frame_;
}

}  // namespace corvanta::ui
