/*
 * Covers environment maps in two halves. The first needs no GL: mip counts and roughness, the sky
 * formula, half-float conversion and decoding of Radiance images, with many damaged inputs. The
 * second builds cube maps on a headless GL context, reads single texels back and compares them
 * with the CPU sky formula or with a gradient image whose colours tell where they were sampled.
 */
#include <cmath>
#include <cstdlib>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <limits>
#include <stb/stb_image_write.h>

#include "common/headless_gl_test.h"
#include "core/half_float.h"
#include "gpu/context.h"
#include "kelvo/environment/environment_map.h"

namespace kelvo::environment {
namespace {

std::vector<float> texel(const corvanta::gpu::Texture& cube, std::uint32_t level, std::uint32_t face, std::uint32_t x,
                         std::uint32_t y) {
    std::vector<float> out(4);
    // For a cube map the face is the z offset of the region, in GL's order +X, -X, +Y, -Y, +Z, -Z.
    // The 16 is the size of the output in bytes, four floats.
    glGetTextureSubImage(cube.id(), static_cast<GLint>(level), static_cast<GLint>(x), static_cast<GLint>(y),
                         static_cast<GLint>(face), 1, 1, 1, GL_RGBA, GL_FLOAT, 16, out.data());
    return out;
}

// A W x H Radiance image whose colour encodes its position: r = column / W, g = row / H, b = 0.25.
std::vector<std::uint8_t> gradient_hdr(int w, int h) {
    std::vector<float> px(static_cast<std::size_t>(w * h * 3));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* p = &px[static_cast<std::size_t>((y * w + x) * 3)];
            // Adding 0.5 samples the texel's centre, so column 0 of 64 holds 0.5 / 64 and not 0.
            p[0] = (x + 0.5f) / static_cast<float>(w);
            p[1] = (y + 0.5f) / static_cast<float>(h);
            p[2] = 0.25f;
        }
    std::vector<std::uint8_t> out;
    stbi_write_hdr_to_func(
        [](void* ctx, void* data, int size) {
            // The writer hands over its output in pieces, so each call appends. The vector comes
            // through the context pointer because the lambda must stay free of captures to serve
            // as a C callback.
            auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, w, h, 3, px.data());
    return out;
}

TEST(KelvoEnvironment, MipChainAndRoughness) {
    struct Case {
        std::uint32_t face;
        std::uint32_t mips;
        std::vector<float> roughness;  // levels 1 and up
    };
    // The counts fit halving the face, rounded down, until it is at most 8: 128, 64, 32, 16, 8 is
    // five levels, and 17, 8 is two. Roughness rises evenly to 1 at the last level, so level 1 of
    // five has 1 / 4.
    const std::vector<Case> cases = {
        {128, 5, {0.25f, 0.5f, 0.75f, 1.0f}},
        {256, 6, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}},
        {9, 2, {1.0f}},
        {8, 1, {}},
        {17, 2, {1.0f}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(environment_mip_count(c.face), c.mips) << c.face;
        // A chain of one level has no expected values, so level_roughness is not called for it.
        for (std::uint32_t k = 0; k < c.roughness.size(); ++k)
            EXPECT_FLOAT_EQ(level_roughness(k + 1, c.mips), c.roughness[k]) << c.face << " level " << k + 1;
    }
}

TEST(KelvoEnvironment, SkyFormulaAndHalfFloats) {
    SkySettings sky;
    sky.sun_dir = {0, 0, 1};
    sky.sun_color = {0, 0, 0};
    const Vec3 top = sky_radiance(sky, {0, 0.6f, 0.8f});
    EXPECT_FLOAT_EQ(top[0], 0.55f);
    EXPECT_FLOAT_EQ(sky_radiance(sky, {0, -0.3f, 0.95f})[2], 0.28f);
    // Both directions lie on the horizon, so with a black sun they must match even though one
    // points straight at it.
    EXPECT_FLOAT_EQ(sky_radiance(sky, {0, 0, 1})[0], sky_radiance(sky, {1, 0, 0})[0]) << "sun off";
    sky.sun_color = {1, 1, 1};
    const float near = sky_radiance(sky, {std::sin(0.01f), 0, std::cos(0.01f)})[0];
    // The default settings serve as the sky without this sun. The white sun adds 1.15 at 0.01
    // radians from its centre and nothing at 0.3. Both directions have height 0, so one base value
    // fits both.
    const float base = sky_radiance(SkySettings{}, {std::sin(0.01f), 0, std::cos(0.01f)})[0];
    EXPECT_NEAR(near - base, 1.15f, 1e-4f);
    EXPECT_NEAR(sky_radiance(sky, {std::sin(0.3f), 0, std::cos(0.3f)})[0], base, 1e-6f);

    // 65520 lies midway between the largest half, 65504, and 65536, and rounds up to infinity.
    // 5.96e-8 is 2^-24, the smallest subnormal half.
    const std::vector<std::pair<float, std::uint16_t>> halves = {
        {1.0f, 0x3C00}, {65520.0f, 0x7C00}, {-2.0f, 0xC000}, {5.96046448e-8f, 0x0001}, {0.0f, 0x0000}};
    for (const auto& [f, h] : halves) EXPECT_EQ(corvanta::float_to_half(f), h) << f;
    // All exponent bits set and a nonzero mantissa: with a zero mantissa the result would be
    // infinity instead of NaN.
    EXPECT_EQ(corvanta::float_to_half(std::numeric_limits<float>::quiet_NaN()) & 0x7C00, 0x7C00);
    EXPECT_NE(corvanta::float_to_half(std::numeric_limits<float>::quiet_NaN()) & 0x3FF, 0);
}

TEST(KelvoEnvironment, HdrDecodeErrors) {
    const std::string junk = "this is not an image";
    auto bad = decode_hdr({reinterpret_cast<const std::uint8_t*>(junk.data()), junk.size()});
    ASSERT_FALSE(bad);
    // rfind with position 0 tests for a prefix; the reason after it is left open.
    EXPECT_EQ(bad.error().to_string().rfind("HDR decode failed: ", 0), 0u);

    // A header promising 20000 x 20000 texels is refused before any pixel is decoded.
    const std::string huge = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 20000 +X 20000\n";
    // Three floats per texel would take 4.8 billion bytes. The input has no pixel data either, so
    // the text also shows that the size limit is checked before the data length.
    auto big = decode_hdr({reinterpret_cast<const std::uint8_t*>(huge.data()), huge.size()});
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error().to_string(), "HDR decode failed: image of 20000 x 20000 exceeds the 512 MiB decode limit");

    // A header with no pixel data after it is an error, not a picture of zeros; so is data cut
    // short of what its scanlines need.
    const std::string bare = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 5460 +X 8192\n";
    // 8192 x 5460 texels at 12 bytes stay just under 512 MiB, so this input gets past the size
    // limit. A run covers at most 127 texels, so each channel needs 65 runs of 2 bytes; four
    // channels plus the 4-byte line header make 524 bytes, times 5460 lines.
    auto empty = decode_hdr({reinterpret_cast<const std::uint8_t*>(bare.data()), bare.size()});
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().to_string(),
              "HDR decode failed: pixel data of 0 bytes is too short for 8192 x 5460 (at least 2861040 bytes)");
    auto cut = gradient_hdr(64, 32);
    const std::string_view text(reinterpret_cast<const char*>(cut.data()), cut.size());
    // The 6 skips the resolution text itself, so exactly 100 bytes of pixel data remain.
    cut.resize(text.find("+X 64\n") + 6 + 100);  // 32 scanlines need at least 384 bytes
    EXPECT_FALSE(decode_hdr(cut));

    // Radiance run-length coding starts at a width of 8, so the 4 x 2 image is stored flat and the
    // 64 x 32 one goes through the run-length path.
    for (auto [w, h] : {std::pair{4, 2}, std::pair{64, 32}}) {
        auto good = gradient_hdr(w, h);
        auto img = decode_hdr(good);
        ASSERT_TRUE(img) << img.error().to_string();
        EXPECT_EQ(img->width, static_cast<std::uint32_t>(w));
        EXPECT_EQ(img->rgb.size(), static_cast<std::size_t>(w * h * 3));
    }
}

std::vector<std::uint8_t> bytes_of_text(const std::string& s) { return {s.begin(), s.end()}; }

// Crafted files a few bytes long: each is refused with its reason at once (a run count of 0 once
// made the decoder spin forever).
TEST(KelvoEnvironment, HdrCraftedScanlinesAreRefused) {
    const std::string head8 = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 8\n";
    // Two marker bytes, then the line width with its high byte first. The explicit size keeps the
    // embedded zero byte.
    const std::string rle8 = std::string("\x02\x02\x00\x08", 4);
    // A valid run-length line: every channel one run of 8.
    const std::string runs = std::string("\x88\x10\x88\x20\x88\x30\x88\x81", 8);
    // The same line as four literal runs of 8 bytes.
    std::string literals;
    for (const char v : {'\x10', '\x20', '\x30', '\x81'}) literals += "\x08" + std::string(8, v);
    struct Case {
        const char* name;
        std::string file;
        // Compared with the bare message, which lacks the "HDR decode failed: " that to_string
        // puts in front.
        const char* error;  // nullptr: decodes
    };
    // A count above 128 is a run of count minus 128, otherwise that many literal bytes follow:
    // 0x88 is a run of 8, and 0x89 overruns the line. The second line cut short has 47 bytes
    // against a minimum of 24, so it passes the length check and must be caught while decoding.
    // The flat case needs 32 bytes per line and has 40 for two.
    const Case cases[] = {
        {"run count 0", head8 + rle8 + std::string("\x00\x10\x88\x20\x88\x30\x88\x81", 8),
         "run-length data of scanline 1 is damaged"},
        {"literal count 0", head8 + rle8 + std::string(8, '\0'), "run-length data of scanline 1 is damaged"},
        {"run past the line", head8 + rle8 + std::string("\x89\x10\x88\x20\x88\x30\x88\x81", 8),
         "run-length data of scanline 1 is damaged"},
        {"literal past the line", head8 + rle8 + std::string("\x09\x10\x88\x20\x88\x30\x88\x81", 8),
         "run-length data of scanline 1 is damaged"},
        {"wrong line width", head8 + std::string("\x02\x02\x00\x09", 4) + runs, "scanline 1 has the wrong width"},
        {"too short for its lines", head8 + rle8 + runs.substr(0, 6),
         "pixel data of 10 bytes is too short for 8 x 1 (at least 12 bytes)"},
        {"second line cut short", "#?RADIANCE\n\n-Y 2 +X 8\n" + rle8 + literals + rle8 + runs.substr(0, 3),
         "run-length data of scanline 2 is damaged"},
        {"0 x 0", "#?RADIANCE\n\n-Y 0 +X 0\n", "image of 0 x 0 has no pixels"},
        {"other format", "#?RADIANCE\nFORMAT=32-bit_rle_xyze\n\n-Y 1 +X 1\n\x80\x80\x80\x80", "unsupported pixel format"},
        {"other orientation", "#?RADIANCE\n\n+X 1 -Y 1\n\x80\x80\x80\x80", "unsupported or missing resolution line"},
        {"no end of header", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n", "the header does not end"},
        {"flat lines cut short", "#?RGBE\n\n-Y 2 +X 8\n" + std::string(40, '\x80'), "pixel data ends in scanline 2 of 2"},
        {"run-length", head8 + rle8 + runs, nullptr},
        {"flat", "#?RGBE\n\n-Y 1 +X 2\n" + std::string("\x10\x20\x30\x81\x00\x00\x00\x00", 8), nullptr},
    };
    for (const Case& c : cases) {
        auto img = decode_hdr(bytes_of_text(c.file));
        if (c.error) {
            ASSERT_FALSE(img) << c.name;
            EXPECT_EQ(img.error().message, c.error) << c.name;
            continue;
        }
        ASSERT_TRUE(img) << c.name << ": " << img.error().to_string();
        // 0x10 x 2^(0x81 - 136) = 16 / 128.
        EXPECT_FLOAT_EQ(img->rgb[0], 0.125f) << c.name;
        EXPECT_FLOAT_EQ(img->rgb[1], 0.25f) << c.name;
        EXPECT_FLOAT_EQ(img->rgb[2], 0.375f) << c.name;
        // The flat image's second pixel is four zero bytes, and a zero exponent means black. In
        // the run-length image all pixels are equal, so its last blue value is 48 / 128.
        EXPECT_FLOAT_EQ(img->rgb.back(), c.file.ends_with(std::string(4, '\0')) ? 0.0f : 0.375f) << c.name;
    }
}

// Adds nothing to its base; it gives the GL tests a suite name of their own.
class KelvoEnvironmentGl : public corvanta::testing::HeadlessGlTest {
protected:
};

TEST_F(KelvoEnvironmentGl, SkyFacesMatchTheFormula) {
    SkySettings sky;
    sky.resolution = 16;
    auto map = build_sky_environment(sky);
    ASSERT_TRUE(map) << map.error().message;
    EXPECT_EQ(map->mip_count, 2u);
    // Up, down and one side face, so the sky is checked at both ends of the gradient and near the
    // horizon.
    for (std::uint32_t face : {2u, 3u, 0u}) {
        const Vec3 want = sky_radiance(sky, face_direction(face, 8, 8, 16));
        const auto got = texel(*map->texture, 0, face, 8, 8);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 1e-3f) << "face " << face << " channel " << c;
    }
    // Fixed numbers besides the formula: a mistake shared by sky_radiance and the cube map would
    // pass the loop above but not these.
    EXPECT_NEAR(texel(*map->texture, 0, 2, 8, 8)[0], 0.55f, 1e-3f);
    EXPECT_NEAR(texel(*map->texture, 0, 3, 8, 8)[0], 0.35f, 1e-3f);
    // The prefiltered level of the zenith face leans towards the horizon but stays within the gradient.
    const auto rough = texel(*map->texture, 1, 2, 4, 4);
    // Level 1 is 8 texels wide, so (4, 4) is again next to the centre. The bounds are the
    // gradient's two ends, with a little room for rounding above.
    EXPECT_LE(rough[0], 0.5501f);
    EXPECT_GE(rough[0], 0.35f);
}

TEST_F(KelvoEnvironmentGl, EquirectCentreAndErrors) {
    const auto hdr = gradient_hdr(64, 32);
    auto map = equirect_to_cubemap(hdr, 16);
    ASSERT_TRUE(map) << map.error();
    // +X at its centre looks at the image centre: r and g near 0.5 (RGBE keeps about 1 % precision).
    const auto c = texel(*map->texture, 0, 0, 8, 8);
    // Column 32 of 64 holds 32.5 / 64, about 0.508, so the tolerance covers the half-texel offset
    // as well as the coding.
    EXPECT_NEAR(c[0], 0.5f, 0.03f);
    EXPECT_NEAR(c[1], 0.5f, 0.03f);
    EXPECT_NEAR(c[2], 0.25f, 0.01f);
    // +Y looks at the top rows.
    EXPECT_LT(texel(*map->texture, 0, 2, 8, 8)[1], 0.1f);

    const std::string junk = "garbage";
    // The decoder's failure comes through with its prefix, here as plain text rather than an error
    // object.
    auto bad = equirect_to_cubemap({reinterpret_cast<const std::uint8_t*>(junk.data()), junk.size()}, 16);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().rfind("HDR decode failed: ", 0), 0u);
}

}  // namespace
}  // namespace kelvo::environment
