/*
 * Builds small maps from solid-colour tiles and checks the composed picture pixel by pixel.
 * Encoded tiles go in through add_encoded_tile, which decodes and stores them or refuses them;
 * compose_to_tilemap then pastes them on a grey canvas and returns a PNG, which the tests decode
 * again. The default centre is longitude and latitude 0, where four tiles meet from zoom 1
 * upwards, so expected positions can be worked out by hand.
 */
#include "maps/raster_compose.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "maps/slippy.h"
#include "maps/tile_fixtures.h"

namespace corvanta::maps {
namespace {

using testing::bytes_of;

struct Decoded {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    [[nodiscard]] std::array<std::uint8_t, 4> at(int x, int y) const {
        // Rows follow one another without padding, four bytes to a pixel; x and y must lie inside
        // the picture, as nothing checks them.
        const auto* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

Decoded decode(const ComposedTileMap& m) {
    Decoded d;
    int n = 0;
    // The last argument asks for four channels whatever the file holds, so the offsets in at()
    // fit.
    stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(m.png->data()), static_cast<int>(m.png->size()), &d.w,
                                        &d.h, &n, 4);
    // A failed decode leaves rgba empty. The pixels are copied because the decoder's buffer is
    // freed on the next line.
    if (px) d.rgba.assign(px, px + static_cast<std::size_t>(d.w) * d.h * 4);
    stbi_image_free(px);
    return d;
}

RasterComposer composer(std::uint32_t view, std::uint8_t zoom, std::uint32_t tile = 512, std::uint8_t shift = 0) {
    RasterComposer c;
    c.width = c.height = view;
    c.zoom = zoom;
    c.tile_size = tile;
    c.scale_shift = shift;
    return c;
}

constexpr std::array<std::uint8_t, 4> kGrey{30, 30, 30, 255};

// The canvas is the view scaled by the shift plus one tile of margin on each side: 500 * 2 + 2 *
// 1024 = 3048, and 3048 / 2 = 1524 logical. With shift 0 both sizes are 200 + 2 * 512 = 1224.
TEST(RasterComposer, CanvasGeometryFollowsTheScaleShift) {
    struct Case {
        std::uint32_t view, tile;
        std::uint8_t shift;
        std::uint32_t canvas, logical, tile_pixels;
    };
    for (const Case& c : {Case{500, 1024, 1, 3048, 1524, 1024}, Case{200, 512, 0, 1224, 1224, 512}}) {
        auto comp = composer(c.view, 3, c.tile, c.shift);
        ASSERT_TRUE(comp.add_encoded_tile(4, 4, bytes_of(testing::solid_tile_png(c.tile, 200, 10, 10))));
        const auto m = comp.compose_to_tilemap();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->canvas_width, c.canvas);
        EXPECT_EQ(m->canvas_height, c.canvas);
        EXPECT_EQ(m->logical_width, c.logical);
        EXPECT_EQ(m->logical_height, c.logical);
        EXPECT_EQ(m->tile_pixels, c.tile_pixels);
        EXPECT_EQ(m->margin, c.tile_pixels);
        EXPECT_EQ(m->bearing, 0.0);
        EXPECT_EQ(decode(*m).w, static_cast<int>(c.canvas));
    }
}

TEST(RasterComposer, PastesTilesAtTheirWorldPlaceAndLeavesTheRestGrey) {
    // Zoom 1 around (0, 0): the canvas (1024 + 0 view) has the corner of four tiles at its centre.
    auto c = composer(0, 1);
    ASSERT_TRUE(c.add_encoded_tile(1, 1, bytes_of(testing::solid_tile_png(512, 200, 0, 0))));
    ASSERT_TRUE(c.add_encoded_tile(0, 0, bytes_of(testing::solid_tile_jpeg(512, 0, 0, 200))));
    const auto d = decode(*c.compose_to_tilemap());
    ASSERT_EQ(d.w, 1024);
    // At zoom 1 the world is 2 * 512 = 1024 pixels wide with its centre at 512, so canvas and
    // world coincide and tile (1, 1) begins at (512, 512).
    EXPECT_EQ(d.at(512, 512), (std::array<std::uint8_t, 4>{200, 0, 0, 255}));  // first pixel of (1, 1)
    EXPECT_EQ(d.at(1023, 1023), (std::array<std::uint8_t, 4>{200, 0, 0, 255}));
    const auto blue = d.at(0, 0);
    // JPEG is lossy, so the blue tile is checked within a margin where the PNG tile is compared
    // exactly.
    EXPECT_LT(blue[0], 10);
    EXPECT_GT(blue[2], 190);
    EXPECT_EQ(d.at(1000, 10), kGrey);  // tile (1, 0) never arrived
    EXPECT_EQ(d.at(10, 1000), kGrey);
    // Two of the four tiles the view needs are still absent; composing worked all the same.
    EXPECT_FALSE(c.is_complete());
    ASSERT_TRUE(c.add_encoded_tile(1, 0, bytes_of(testing::solid_tile_png(512, 1, 1, 1))));
    ASSERT_TRUE(c.add_encoded_tile(0, 1, bytes_of(testing::solid_tile_png(512, 1, 1, 1))));
    EXPECT_TRUE(c.is_complete());
}

TEST(RasterComposer, TilesOutsideTheCanvasLeaveItGreyAndALaterTileReplacesAnEarlier) {
    auto far = composer(0, 5);
    // At zoom 5 longitude 100 falls at about column 24.9 of 32, and the canvas is two tiles wide,
    // so tile (0, 0) is far outside it.
    far.center_lon = 100.0;
    ASSERT_TRUE(far.add_encoded_tile(0, 0, bytes_of(testing::solid_tile_png(512, 255, 0, 0))));
    const auto grey = decode(*far.compose_to_tilemap());
    for (auto [x, y] : {std::pair{0, 0}, {512, 512}, {1023, 1023}}) EXPECT_EQ(grey.at(x, y), kGrey);

    auto c = composer(0, 0);
    ASSERT_TRUE(c.add_encoded_tile(0, 0, bytes_of(testing::solid_tile_png(512, 255, 0, 0))));
    ASSERT_TRUE(c.add_encoded_tile(0, 0, bytes_of(testing::solid_tile_png(512, 0, 255, 0))));
    // At zoom 0 the single tile covers 256 to 767 on the canvas, so this pixel is inside it and
    // shows the second tile's green.
    EXPECT_EQ(decode(*c.compose_to_tilemap()).at(512, 512), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
}

// The composer hands the drawing its pixels decoded: the same ones the PNG decodes to, so the
// first draw of a new map only uploads them.
TEST(RasterComposer, AComposedMapArrivesDecoded) {
    auto c = composer(0, 1);
    ASSERT_TRUE(c.add_encoded_tile(1, 1, bytes_of(testing::solid_tile_png(512, 200, 40, 7))));
    ASSERT_TRUE(c.add_encoded_tile(0, 0, bytes_of(testing::solid_tile_jpeg(512, 0, 90, 200))));
    const auto m = c.compose_to_tilemap();
    ASSERT_TRUE(m && m->slots);
    // The slot must be filled by composing itself, before anything has asked for the pixels.
    const auto slot = m->slots->decoded.get();
    ASSERT_TRUE(slot && *slot);
    // Decodes the PNG separately as the reference, so lossy input tiles do not matter: both sides
    // start from the finished canvas.
    const auto from_png = compositor::drawing::tilemap::decode_map_png(*m->png, m->canvas_width, m->canvas_height);
    ASSERT_TRUE(from_png);
    EXPECT_EQ((*slot)->width, from_png->width);
    EXPECT_EQ((*slot)->height, from_png->height);
    EXPECT_TRUE((*slot)->pixels == from_png->pixels);
    EXPECT_EQ(compositor::drawing::tilemap::decoded_pixels(*m), *slot);  // nothing decoded again
}

TEST(RasterComposer, BrokenTilesAreRefusedAndNothingIsStored) {
    const std::string png = testing::solid_tile_png(512, 1, 2, 3);
    // Pairs of tile bytes and the start of the expected message. Where the text ends in a colon
    // and a space, the decoder's own reason follows and is left unchecked. The 2049 tile is one
    // pixel over the limit of 2048 per side.
    const std::pair<std::string, std::string> cases[] = {
        {"<html><body>Not a tile</body></html>", "decode tile (3, 5) at z=4: "},
        {png.substr(0, png.size() / 2), "decode tile (3, 5) at z=4: "},
        {testing::jpeg_bomb(), "decode tile (3, 5) at z=4: image of 60000 x 60000 exceeds 2048 x 2048"},
        // 52 bytes of Radiance HDR whose run count of 0 once kept the decoder looping for good.
        {std::string("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 8\n\x02\x02\x00\x08", 50) + std::string(2, '\0'),
         "decode tile (3, 5) at z=4: not a PNG, JPEG or WebP image"},
        {std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14), "decode tile (3, 5) at z=4: not a PNG, JPEG or WebP image"},
        {std::string("BM") + std::string(60, '\0'), "decode tile (3, 5) at z=4: not a PNG, JPEG or WebP image"},
        {testing::solid_tile_webp(2049, 1, 2, 3), "decode tile (3, 5) at z=4: image of 2049 x 2049 exceeds 2048 x 2048"},
        {testing::solid_tile_webp(16, 1, 2, 3).substr(0, 30), "decode tile (3, 5) at z=4: "},
    };
    for (const auto& [bytes, prefix] : cases) {
        auto c = composer(100, 4);
        const auto added = c.add_encoded_tile(3, 5, bytes_of(bytes));
        ASSERT_FALSE(added);
        // A search that may only match at position 0, in other words a test for how the message
        // starts.
        EXPECT_EQ(added.error().message.rfind(prefix, 0), 0u) << added.error().message;
        EXPECT_TRUE(c.tiles.empty());
        // With no tile stored there is nothing to compose, so the result is empty and not a plain
        // grey map.
        EXPECT_FALSE(c.compose_to_tilemap());
    }
}

// A tile server may answer WebP: it decodes to the same pixels a PNG of them would.
TEST(RasterComposer, AWebPTileIsDecodedLikeAPng) {
    auto c = composer(100, 4);
    ASSERT_TRUE(c.add_encoded_tile(3, 5, bytes_of(testing::solid_tile_webp(512, 200, 40, 7))));
    ASSERT_EQ(c.tiles.size(), 1u);
    const TileImage& tile = c.tiles.begin()->second;
    EXPECT_EQ(tile.width, 512u);
    EXPECT_EQ(tile.height, 512u);
    ASSERT_EQ(tile.rgba.size(), 512u * 512u * 4u);
    // Compared exactly, unlike the JPEG tile above, so the fixture's colour has to survive its
    // WebP encoding unchanged.
    EXPECT_EQ((std::array{tile.rgba[0], tile.rgba[1], tile.rgba[2], tile.rgba[3]}),
              (std::array<std::uint8_t, 4>{200, 40, 7, 255}));
}

TEST(RasterComposer, AViewBeyondThePolesIsCompleteButComposesNothing) {
    auto c = composer(10, 2);
    c.center_lat = 89.99;  // every covering row lies north of row 0
    // The world is 2048 pixels high at zoom 2, and latitude 89.99 lies about 2020 pixels above its
    // top edge. The canvas is 10 + 2 * 512 = 1034 high and reaches only 517 down from there, so it
    // touches no row.
    EXPECT_TRUE(slippy::tiles_covering_view(c.center_lon, c.center_lat, 2, c.canvas_width(), c.canvas_height(), 512, 0).empty());
    // Complete means that no needed tile is absent, which also holds when none is needed; callers
    // cannot take it as a promise that composing gives a map.
    EXPECT_TRUE(c.is_complete());
    EXPECT_FALSE(c.compose_to_tilemap());
}

}  // namespace
}  // namespace corvanta::maps
