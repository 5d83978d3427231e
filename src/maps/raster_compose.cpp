/*
 * Builds one map picture out of separate encoded tiles. Tiles are decoded, checked for size and
 * stored by column and row; composing pastes them around the map centre onto one RGBA canvas,
 * which is then delivered both as a PNG and as premultiplied BGRA pixels. Composing does not ask
 * for completeness: areas without a tile keep the fill colour, so a caller that needs a full map
 * checks is_complete() first.
 */
#include "maps/raster_compose.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <memory>
#include <png.h>

#include "core/images/image_decode.h"
#include "core/numeric.h"
#include "maps/slippy.h"

namespace corvanta::maps {

Result<TileImage> decode_tile_image(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return fail("empty image");
    // A tile server answers PNG, JPEG or WebP; bytes of any other format are not decoded at all.
    auto header =
        images::read_image_header(bytes, {images::ImageFormat::Png, images::ImageFormat::Jpeg, images::ImageFormat::Webp});
    if (!header) return tl::unexpected(header.error());
    // The header first: a picture that declares a huge size is refused before any pixel memory.
    if (header->width > kMaxTileSide || header->height > kMaxTileSide)
        return fail(fmt::format("image of {} x {} exceeds {} x {}", header->width, header->height, kMaxTileSide, kMaxTileSide));
    auto pixels = images::decode_rgba(bytes, *header);
    if (!pixels) return tl::unexpected(pixels.error());
    return TileImage{header->width, header->height, std::move(*pixels)};
}

// Expects 8-bit RGBA rows from top to bottom without padding; `rgba` must hold width * height * 4
// bytes, which is not checked here.
Result<std::string> encode_rgba_png(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0) return fail("empty image");
    // Frees the libpng structures on every return, including the one reached by longjmp. The
    // destroy call accepts null pointers, so the early returns need no clean-up of their own.
    struct Writer {
        png_structp png = nullptr;
        png_infop info = nullptr;
        ~Writer() { png_destroy_write_struct(&png, &info); }
    } w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!w.png) return fail("png_create_write_struct failed");
    w.info = png_create_info_struct(w.png);
    if (!w.info) return fail("png_create_info_struct failed");
    // Built before setjmp because the write callback appends to it, and a jump back must find it
    // already constructed.
    std::string out;
    // libpng reports errors by longjmp; nothing with a destructor is created after this point.
    if (setjmp(png_jmpbuf(w.png))) return fail("PNG encoding failed");
    png_set_write_fn(
        w.png, &out,
        [](png_structp p, png_bytep data, png_size_t size) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
        },
        [](png_structp) {});
    png_set_IHDR(w.png, w.info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(w.png, 1);  // speed before size
    // One fixed filter, which stores each byte as its difference from the pixel to the left,
    // spares libpng from trying several on each row.
    png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(w.png, w.info);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (std::uint32_t y = 0; y < height; ++y) png_write_row(w.png, const_cast<png_bytep>(rgba + y * stride));
    png_write_end(w.png, nullptr);
    return out;
}

// The view is widened by 1024 logical pixels, 512 on each side since the map is centred, and then
// doubled once per shift. A width of 800 with scale_shift 1 gives (800 + 1024) << 1 = 3648.
std::uint32_t RasterComposer::canvas_width() const { return (width + 1024u) << scale_shift; }
std::uint32_t RasterComposer::canvas_height() const { return (height + 1024u) << scale_shift; }

// Compares the stored tiles with those the present centre, zoom and canvas size call for; surplus
// tiles do no harm.
bool RasterComposer::is_complete() const {
    for (const auto& xy :
         slippy::tiles_covering_view(center_lon, center_lat, zoom, canvas_width(), canvas_height(), tile_size, 0))
        if (!tiles.contains(xy)) return false;
    return true;
}

// A second tile for the same column and row replaces the first. When decoding fails, the stored
// tiles stay as they were.
Status RasterComposer::add_encoded_tile(std::uint32_t x, std::uint32_t y, std::span<const std::uint8_t> bytes) {
    auto image = decode_tile_image(bytes);
    if (!image) return fail(fmt::format("decode tile ({}, {}) at z={}: {}", x, y, zoom, image.error().message));
    tiles.insert_or_assign({x, y}, std::move(*image));
    return ok();
}

std::optional<std::vector<std::uint8_t>> RasterComposer::paste_canvas() const {
    if (tiles.empty()) return std::nullopt;
    const std::uint32_t W = canvas_width(), H = canvas_height();
    // Widened before multiplying: 32768 x 32768 x 4 would wrap to 0 in 32 bits.
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(W) * H * 4);
    for (std::size_t i = 0; i < canvas.size(); i += 4) std::memcpy(&canvas[i], kUncoveredRgba, 4);
    const double S = tile_size;
    // World pixel position of the canvas's top left corner. With a centre column of 10.5, tiles of
    // 512 and W = 1824, left is 5376 - 912 = 4464.
    const double left = slippy::tile_column(center_lon, zoom) * S - W / 2.0;
    const double top = slippy::tile_row(center_lat, zoom) * S - H / 2.0;
    // Tiles are spaced by tile_size but copied at their own pixel size, without scaling, so a
    // smaller image leaves fill colour beside it.
    for (const auto& [xy, image] : tiles) {
        // Tile position relative to the canvas, negative when the tile starts before its edge.
        // With left = 4464, column 8 lands at 4096 - 4464 = -368, so a 512-pixel tile gives c0 =
        // 368 and c1 = 512: its last 144 columns go to canvas column 0 onwards.
        const std::int64_t tx = saturating_cast<std::int64_t>(std::round(xy.first * S - left));
        const std::int64_t ty = saturating_cast<std::int64_t>(std::round(xy.second * S - top));
        // Only the part of the tile inside the canvas is copied, a row at a time.
        const std::int64_t c0 = std::max<std::int64_t>(0, -tx), c1 = std::min<std::int64_t>(image.width, W - tx);
        const std::int64_t r0 = std::max<std::int64_t>(0, -ty), r1 = std::min<std::int64_t>(image.height, H - ty);
        // A tile wholly outside the canvas has an empty range; without this test a negative width
        // would turn into a huge memcpy length.
        if (c0 >= c1 || r0 >= r1) continue;
        for (std::int64_t r = r0; r < r1; ++r)
            std::memcpy(&canvas[(static_cast<std::size_t>(ty + r) * W + static_cast<std::size_t>(tx + c0)) * 4],
                        &image.rgba[(static_cast<std::size_t>(r) * image.width + static_cast<std::size_t>(c0)) * 4],
                        static_cast<std::size_t>(c1 - c0) * 4);
    }
    return canvas;
}

// Swaps red and blue and scales each colour by alpha. Adding 127 before the division rounds to
// nearest: 201 at alpha 128 gives 25855 / 255 = 101, where plain truncation would give 100. Alpha
// 255 leaves colours unchanged and alpha 0 turns them to 0.
compositor::drawing::tilemap::DecodedMap premultiplied_bgra(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height) {
    compositor::drawing::tilemap::DecodedMap out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    const std::uint8_t* s = rgba;
    std::uint8_t* d = out.pixels.data();
    for (std::size_t i = 0, count = static_cast<std::size_t>(width) * height; i < count; ++i, s += 4, d += 4) {
        const unsigned a = s[3];
        d[0] = static_cast<std::uint8_t>((s[2] * a + 127) / 255);
        d[1] = static_cast<std::uint8_t>((s[1] * a + 127) / 255);
        d[2] = static_cast<std::uint8_t>((s[0] * a + 127) / 255);
        d[3] = static_cast<std::uint8_t>(a);
    }
    return out;
}

// Gives nothing when no tile is stored or the PNG cannot be encoded; the encoder's message is not
// passed on. PNG and decoded pixels come from the same canvas, so they show the same picture.
std::optional<ComposedTileMap> RasterComposer::compose_to_tilemap() const {
    auto canvas = paste_canvas();
    if (!canvas) return std::nullopt;
    auto png = encode_rgba_png(canvas->data(), canvas_width(), canvas_height());
    if (!png) return std::nullopt;
    ComposedTileMap map;
    map.png = std::make_shared<const std::string>(std::move(*png));
    // The pixels are at hand here, off the UI thread: drawing the map never decodes its PNG.
    map.slots->decoded.set(std::make_shared<const compositor::drawing::tilemap::DecodedMap>(
        premultiplied_bgra(canvas->data(), canvas_width(), canvas_height())));
    map.center_lon = center_lon;
    map.center_lat = center_lat;
    map.bearing = 0.0;
    // Canvas sizes count scaled pixels, logical sizes leave the shift out. For a width of 800 and
    // scale_shift 1 the canvas is 3648 wide and the logical width 1824, while tile_pixels and
    // margin are 1024.
    map.canvas_width = canvas_width();
    map.canvas_height = canvas_height();
    map.logical_width = width + 1024u;
    map.logical_height = height + 1024u;
    map.tile_pixels = 512u * (scale_shift + 1u);
    map.margin = map.tile_pixels;
    map.zoom = zoom;
    return map;
}

}  // namespace corvanta::maps
