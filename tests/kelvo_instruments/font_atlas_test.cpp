// The distance-field font atlas: shelf packing, the exact distance transform against a brute
// force, glyph records from a real font, and the upload.
#include "kelvo/instruments/font_atlas.h"

#include <cmath>
#include <epoxy/gl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "common/headless_gl_test.h"
#include "common/source_paths.h"
#include "core/half_float.h"
#include "core/panic.h"
#include "kelvo/text/area_lights.h"

namespace kelvo::instruments {
namespace {

// The font is read from the source tree's cache at run time. If the file is absent the stream
// yields nothing and the result is an empty vector, not an error, so a test that depends on the
// font has to check for that itself.
std::vector<std::uint8_t> display_font() {
    std::ifstream in(std::string(corvanta::testing::source_dir()) +
                         "/.cache/fonts/node_modules/@fontsource/orbitron/files/orbitron-latin-900-normal.woff2",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ShelfPacking, PlacesTallestFirstAndRoundsToPowersOfTwo) {
    struct Case {
        const char* what;
        std::vector<PackItem> items;
        std::uint32_t atlas_width;
        std::vector<PackedRect> rects;
        std::uint32_t width, height;
    };
    // Each rectangle lists the item's id, x, y, width and height, in the order of placement. In
    // the first case 500 + 300 = 800 leaves no room for another 300 within 1024, so that item
    // starts a row at y = 100, and the used height of 200 becomes 256. In the third, 10 + 15 fills
    // the 25 exactly, and the used size of 25 x 35 becomes 32 x 64. The result follows the space
    // used, so three items 10 wide give 32 although 64 was allowed.
    const std::vector<Case> cases = {
        {"widest first in a row, wrap when full",
         {{0, 300, 100}, {1, 300, 100}, {2, 500, 100}},
         1024,
         {{2, 0, 0, 500, 100}, {0, 500, 0, 300, 100}, {1, 0, 100, 300, 100}},
         1024,
         256},
        {"equal items keep their order",
         {{0, 10, 20}, {1, 10, 20}, {2, 10, 20}},
         64,
         {{0, 0, 0, 10, 20}, {1, 10, 0, 10, 20}, {2, 20, 0, 10, 20}},
         32,
         32},
        {"taller first, the row takes the tallest height",
         {{0, 10, 5}, {1, 10, 30}, {2, 15, 5}},
         25,
         {{1, 0, 0, 10, 30}, {2, 10, 0, 15, 5}, {0, 0, 30, 10, 5}},
         32,
         64},
        {"an item exactly as wide as the atlas", {{0, 2048, 10}}, 2048, {{0, 0, 0, 2048, 10}}, 2048, 16},
        {"no items", {}, 512, {}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = pack_shelves(c.items, c.atlas_width);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->rects, c.rects);
        EXPECT_EQ(p->width, c.width);
        EXPECT_EQ(p->height, c.height);
    }
    // One item that cannot fit fails the whole packing, even though the first item would have had
    // room.
    EXPECT_FALSE(pack_shelves({{0, 10, 10}, {1, 2049, 10}}, 2048)) << "one pixel wider than the atlas";
}

// The nearest-opposite-pixel search over the square window, as the field is defined.
std::vector<std::uint16_t> brute_force_sdf(const CoverageBitmap& b, std::uint32_t p, float r) {
    // The sizes are signed because the window below subtracts from x and y near the border, where
    // unsigned values would wrap around.
    const int W = int(b.width + 2 * p), H = int(b.height + 2 * p);
    std::vector<bool> in(std::size_t(W) * H, false);
    // The glyph is shifted by the padding on both axes and the border stays false, so padding
    // counts as outside. Coverage of 128 or more counts as inside.
    for (std::uint32_t y = 0; y < b.height; ++y)
        for (std::uint32_t x = 0; x < b.width; ++x) in[(y + p) * W + x + p] = b.pixels[y * b.width + x] >= 128;
    // The window must hold every pixel within r + 1, the largest distance recorded. A range of 5.5
    // gives R = 7, which covers 6.5.
    const int R = int(std::ceil(r)) + 1;
    std::vector<std::uint16_t> out(in.size());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool me = in[std::size_t(y) * W + x];
            // The search starts from the cap, so a pixel with no opposite neighbour within r + 1
            // gets exactly r + 1. The window's corners lie further away than that and cannot
            // change the result.
            float best = (r + 1) * (r + 1);
            for (int yy = std::max(0, y - R); yy <= std::min(H - 1, y + R); ++yy)
                for (int xx = std::max(0, x - R); xx <= std::min(W - 1, x + R); ++xx)
                    if (in[std::size_t(yy) * W + xx] != me)
                        best = std::min(best, float((xx - x) * (xx - x) + (yy - y) * (yy - y)));
            const float d = std::sqrt(best);
            // Distances are negative inside the glyph and positive outside, and the encoding turns
            // this round so that the inside gets the larger values.
            out[std::size_t(y) * W + x] = encode_distance(me ? -d : d, r);
        }
    return out;
}

TEST(DistanceField, ExactTransformEqualsTheWindowSearchOnRenderedGlyphs) {
    const auto font = display_font();
    ASSERT_FALSE(font.empty());
    auto raster = GlyphRasterizer::open(font, 96.0f);
    ASSERT_TRUE(raster) << raster.error();
    struct Case {
        char32_t ch;
        std::uint32_t padding;
        float range;
    };
    // Ranges with a fraction, wider than the padding, and the display's own settings.
    for (const auto& c : {Case{U'A', 14, 12.0f}, Case{U'8', 3, 5.5f}, Case{U'%', 6, 9.25f}}) {
        SCOPED_TRACE(static_cast<char>(c.ch));
        auto b = raster->rasterize(c.ch);
        ASSERT_TRUE(b) << b.error();
        // An empty bitmap would make the comparison below pass without testing any outline.
        ASSERT_GT(b->width * b->height, 0u);
        // The fields are compared as raw half-float words with no tolerance, so one differing
        // texel fails. In the "8" case the range of 5.5 exceeds the padding of 3, so the field is
        // cut off at the border before it has run out.
        EXPECT_EQ(coverage_to_sdf(*b, c.padding, c.range), brute_force_sdf(*b, c.padding, c.range));
    }
}

TEST(DistanceField, SmallFixturesGiveTheDefinedValues) {
    const auto half = [](float v) { return corvanta::float_to_half(v); };
    // One row: outside, inside; padding 2, range 4.
    CoverageBitmap edge{2, 1, {0, 255}, 0, 0, 0.0f};
    // Padding of 2 on each side turns the 2 x 1 bitmap into a field of 6 x 5, with its two pixels
    // in row 2, columns 2 and 3. The value is 0.5 - 0.5 x d / range, so one pixel outside gives
    // 0.375 and one pixel inside 0.625.
    const auto f = coverage_to_sdf(edge, 2, 4.0f);
    ASSERT_EQ(f.size(), 6u * 5u);
    EXPECT_EQ(f[2 * 6 + 2], half(0.5f - 0.5f / 4.0f)) << "outside next to the outline";
    EXPECT_EQ(f[2 * 6 + 3], half(0.5f + 0.5f / 4.0f)) << "inside next to the outline";
    EXPECT_EQ(f[0], half(0.5f - 0.5f * (std::sqrt(13.0f) / 4.0f))) << "corner: (dx, dy) = (3, 2)";

    // Nothing of the other class anywhere: |d| = r + 1, fully inside.
    CoverageBitmap full{3, 3, std::vector<std::uint8_t>(9, 200), 0, 0, 0.0f};
    // With no padding there is no outside pixel at all. The distance of -3 over a range of 2 would
    // give 1.25, which is clamped to 1.
    for (auto v : coverage_to_sdf(full, 0, 2.0f)) EXPECT_EQ(v, half(1.0f));
    // Coverage 127 is outside, 128 inside.
    CoverageBitmap threshold{2, 1, {127, 128}, 0, 0, 0.0f};
    // The two pixels are each other's nearest opposite, at distance 1, and a range of 1 puts them
    // at the two ends of the scale. A threshold moved by one step would put both in the same
    // class.
    const auto t = coverage_to_sdf(threshold, 0, 1.0f);
    EXPECT_EQ(t[0], half(0.0f));
    EXPECT_EQ(t[1], half(1.0f));

    // The encoding divides by the range, so a range of zero is treated as a caller's mistake and
    // panics instead of returning an error.
    EXPECT_THROW(coverage_to_sdf(edge, 2, 0.0f), corvanta::Panic);
}

TEST(FontAtlasBuild, GlyphRecordsFromTheDisplayFont) {
    FontAtlasConfig config;
    config.font_bytes = display_font();
    config.chars = "AB 7A";
    config.px_size = 64.0f;
    config.sdf_range_px = 6.0f;
    // The padding is one pixel more than the range, so the outline's field runs out before the
    // glyph's rectangle ends.
    config.padding_px = 7;
    config.atlas_width = 256;
    auto atlas = build_font_atlas_image(config);
    ASSERT_TRUE(atlas) << atlas.error().to_string();
    EXPECT_EQ(atlas->glyphs.size(), 4u) << "the repeated A keeps one entry";
    EXPECT_EQ(atlas->pixels.size(), std::size_t(atlas->width) * atlas->height);
    // A power of two has a single bit set, so clearing the lowest set bit must leave zero.
    EXPECT_EQ(atlas->width & (atlas->width - 1), 0u);
    EXPECT_EQ(atlas->height & (atlas->height - 1), 0u);
    EXPECT_GT(atlas->line_height, 64.0f);
    EXPECT_LT(atlas->line_height, 64.0f * 2.0f);

    // A space has no ink, so it takes no room in the atlas and its rectangle is all zeros. Only
    // its advance counts, and text would close up without it.
    const auto& space = atlas->glyphs.at(U' ');
    EXPECT_EQ(space.uv_min, (std::array<float, 2>{0, 0}));
    EXPECT_EQ(space.uv_max, (std::array<float, 2>{0, 0}));
    EXPECT_EQ(space.size, (std::array<std::uint32_t, 2>{0, 0}));
    EXPECT_GT(space.advance, 0.0f);

    const auto& a = atlas->glyphs.at(U'A');
    // The size includes 7 pixels of padding on each side, so only a width above 14 proves that
    // there is ink between them.
    ASSERT_GT(a.size[0], 14u);
    // Rectangle in texels from the UVs; its pixels hold the glyph's field.
    const auto x0 = std::uint32_t(std::lround(a.uv_min[0] * atlas->width)),
               y0 = std::uint32_t(std::lround(a.uv_min[1] * atlas->height));
    // The UVs are fractions of the final atlas size. Multiplying back and rounding recovers whole
    // texels despite float error.
    EXPECT_EQ(std::lround(a.uv_max[0] * atlas->width) - x0, a.size[0]);
    EXPECT_EQ(std::lround(a.uv_max[1] * atlas->height) - y0, a.size[1]);
    auto raster = GlyphRasterizer::open(config.font_bytes, 64.0f);
    const auto cov = raster->rasterize(U'A').value();
    // The field is computed again on its own, with the padding and range written out. They must
    // match the config above, or every texel comparison below fails.
    const auto field = coverage_to_sdf(cov, 7, 6.0f);
    for (std::uint32_t row = 0; row < a.size[1]; ++row)
        for (std::uint32_t col = 0; col < a.size[0]; ++col)
            ASSERT_EQ(atlas->pixels[(y0 + row) * atlas->width + x0 + col], field[row * a.size[0] + col]) << row << "," << col;
    EXPECT_EQ(a.offset[0], float(cov.xmin) - 7.0f);
    // Offsets count y downwards from the baseline while the bitmap's ymin counts upwards, hence
    // the sign change. With ymin = 0 and a height of 46, the top edge would be at -46 - 7 = -53.
    EXPECT_EQ(a.offset[1], -float(cov.ymin + std::int32_t(cov.height)) - 7.0f);
    EXPECT_LT(a.offset[1], -40.0f) << "a capital's top lies well above the baseline";

    // A glyph exactly as wide as the atlas fits; one pixel narrower an atlas refuses it.
    FontAtlasConfig one = config;
    one.chars = "A";
    // This is the padded width from the atlas built above, so the limit applies to the whole
    // rectangle and not just to the ink.
    one.atlas_width = a.size[0];
    EXPECT_TRUE(build_font_atlas_image(one));
    one.atlas_width = a.size[0] - 1;
    auto refused = build_font_atlas_image(one);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(), "glyph too large for atlas width");
}

TEST(FontAtlasBuild, UnreadableFontGivesTheParserText) {
    FontAtlasConfig config;
    config.font_bytes = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
    config.chars = "A";
    auto r = build_font_atlas_image(config);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, FontAtlasError::Kind::FontParse);
    // Searching backwards from position 0 can only match at the start, so this checks the prefix.
    // The next line requires some text from the parser after it, without fixing the wording.
    EXPECT_EQ(r.error().to_string().rfind("font parse failed: ", 0), 0u);
    EXPECT_GT(r.error().to_string().size(), std::string("font parse failed: ").size());
}

// The GL calls in the test below need a current context, so it runs on this fixture. The tests
// above work on memory alone and use none.
class FontAtlasUpload : public corvanta::testing::HeadlessGlTest {};

TEST_F(FontAtlasUpload, UploadsHalfFloatsAndRefusesAtlasesBeyondTheLimit) {
    FontAtlasConfig config;
    config.font_bytes = display_font();
    config.chars = "0123456789";
    config.px_size = 48.0f;
    config.sdf_range_px = 4.0f;
    config.padding_px = 5;
    config.atlas_width = 128;
    auto image = build_font_atlas_image(config);
    ASSERT_TRUE(image);
    // Kept for the comparison with the texture, which is built again from the same config. The
    // check therefore also relies on two builds giving identical pixels.
    const auto expected = image->pixels;

    // The limit is passed in, so the refusal can be tested on any GPU with an atlas that is in
    // fact small.
    auto limited = FontAtlas::upload(*image, image->height / 2);
    ASSERT_FALSE(limited);
    EXPECT_EQ(limited.error().to_string(),
              "atlas height " + std::to_string(image->height) + " exceeds the GPU limit " + std::to_string(image->height / 2));

    auto atlas = FontAtlas::create(config);
    ASSERT_TRUE(atlas) << atlas.error().to_string();
    EXPECT_EQ(atlas->texture->format(), corvanta::gpu::TextureFormat::R16F);
    std::vector<std::uint16_t> back(expected.size());
    // By default GL pads each row it returns to a multiple of four bytes. An alignment of 1 keeps
    // the rows tightly packed, as they are in the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The buffer size is given in bytes, two for each half float, and GL writes nothing if the
    // image would not fit.
    glGetTextureImage(atlas->texture->id(), 0, GL_RED, GL_HALF_FLOAT, GLsizei(back.size() * 2), back.data());
    EXPECT_EQ(back, expected);
    char label[64] = {};
    glGetObjectLabel(GL_TEXTURE, atlas->texture->id(), sizeof label, nullptr, label);
    EXPECT_STREQ(label, "kelvo::text::font_atlas");
    glGetObjectLabel(GL_SAMPLER, atlas->sampler->id(), sizeof label, nullptr, label);
    EXPECT_STREQ(label, "kelvo::text::font_atlas::sampler");
    EXPECT_EQ(atlas->glyphs.size(), 10u);
}

}  // namespace
}  // namespace kelvo::instruments
