/*
 * Checks three GPU pieces of the liquid text on a headless GL context: the area-light bundle, the
 * matcap loader and the particle pass. A test creates the resource, then compares its size, format
 * or the contents read back from the GPU with numbers worked out by hand. Half-float texels go
 * through halves() from the fixture header before they are compared. Bad input is judged by the
 * text of the returned error, so a change of wording in the loaders shows up here.
 */
#include <cmath>
#include <cstring>
#include <epoxy/gl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <sys/stat.h>

#include "common/headless_gl_test.h"
#include "kelvo/liquid_text/area_lighting.h"
#include "kelvo/liquid_text/matcap.h"
#include "kelvo/liquid_text/particle_pass.h"
#include "renderer_fixture.h"

namespace kelvo::liquid_text::testing {
namespace {

namespace fs = std::filesystem;

class LiquidTextGl : public corvanta::testing::HeadlessGlTest {};

TEST_F(LiquidTextGl, AreaLightingKeepsSlotsAndConvertsTablesToHalves) {
    std::array<kelvo::text::AreaLight, 4> lights{};
    lights[2].enabled = true;
    lights[2].position[0] = 1.5f;
    lights[2].half_width = 0.25f;
    lights[2].two_sided = true;
    lights[2].color[0] = 20.0f;
    auto bundle = AreaLighting::create(lights);
    ASSERT_TRUE(bundle) << bundle.error().message;
    // The block is 68 floats, 272 bytes: four slots of 16 floats, then four floats whose first is
    // the number of lights that are on. Slot 2 therefore covers floats 32 to 47, with the position
    // from 32, the half width at 35, the enabled flag at 43, the colour from 44 and the two-sided
    // flag at 47.
    const auto bytes = bundle->uniform_buffer->read(0, 272);
    std::array<float, 68> block{};
    std::memcpy(block.data(), bytes.data(), 272);
    for (int i = 0; i < 64; ++i) {
        if (i >= 32 && i < 48) continue;  // slot 2
        EXPECT_EQ(block[i], 0.0f) << i;
    }
    EXPECT_EQ(block[32], 1.5f);
    EXPECT_EQ(block[35], 0.25f);
    EXPECT_EQ(block[43], 1.0f);  // enabled
    EXPECT_EQ(block[44], 20.0f);
    EXPECT_EQ(block[47], 1.0f);  // two-sided
    EXPECT_EQ(block[64], 1.0f);  // one light on
    EXPECT_EQ(bundle->ltc1->width(), 64u);
    EXPECT_EQ(bundle->ltc2->format(), gpu::TextureFormat::Rgba16F);

    std::vector<float> table(64 * 64 * 4, 0.5f);
    // Below the smallest normal half (about 6.1e-5) values fall on steps of 2^-24. 2e-05 is 335.5
    // steps and rounds to 336, which reads back as 2.0027e-05, so small table entries must survive
    // as subnormals and not be flushed to zero.
    table[3] = 2e-05f;
    table[4] = 1e6f;  // beyond the half range
    auto tex = create_ltc_texture("probe", table);
    ASSERT_TRUE(tex) << tex.error().message;
    const auto back = halves(gpu::read_texture(*tex).value());
    EXPECT_NEAR(back[3], 2.0027e-05f, 1e-9);
    EXPECT_TRUE(std::isinf(back[4]));
    EXPECT_EQ(back[5], 0.5f);
    // 64 x 64 texels of four values make 16384. A shorter span has to be refused before upload,
    // since GL would read past its end.
    auto short_table = create_ltc_texture("probe", std::span<const float>(table).first(100));
    ASSERT_FALSE(short_table);
    EXPECT_EQ(short_table.error().message, "LTC table probe has 100 values, not 16384");
}

TEST_F(LiquidTextGl, MatcapsAreCheckedBeforeDecoding) {
    const fs::path dir = fs::temp_directory_path() / ("liquid_text_matcaps_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::uint8_t px[2 * 3 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255};
    const fs::path good = dir / "good.png";
    ASSERT_TRUE(stbi_write_png(good.c_str(), 3, 2, 4, px, 12));
    auto tex = load_matcap(good);
    ASSERT_TRUE(tex) << tex.error().message;
    EXPECT_EQ(tex->width(), 3u);
    EXPECT_EQ(tex->height(), 2u);
    EXPECT_EQ(tex->format(), gpu::TextureFormat::Rgba8Srgb);

    // The same file claiming 20000 pixels across in its header: refused without decoding.
    std::ifstream in(good, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::uint32_t wide = 20000;
    // The width of a PNG sits big-endian in bytes 16 to 19, after the 8-byte signature and the
    // length and type of the first chunk. 20000 is 0x4E20, so the bytes become 00 00 4E 20. The
    // height stays 2, as the expected message shows.
    bytes[16] = static_cast<char>(wide >> 24), bytes[17] = static_cast<char>(wide >> 16);
    bytes[18] = static_cast<char>(wide >> 8), bytes[19] = static_cast<char>(wide);
    const fs::path huge = dir / "huge.png";
    std::ofstream(huge, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const fs::path junk = dir / "junk.png";
    std::ofstream(junk) << "not an image";
    // A picture of another format under a matcap's name is not decoded at all.
    const fs::path radiance = dir / "radiance.png";
    std::ofstream(radiance, std::ios::binary) << "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n\x80\x80\x80\x81";
    const fs::path pipe = dir / "pipe.png";
    // Opening a FIFO for reading blocks until a writer appears, so the loader has to look at the
    // file type first or this test would hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        fs::path path;
        const char* cause;
    };
    for (const Case& c :
         {Case{huge, "image of 20000 x 2 pixels is too large"}, Case{junk, ""}, Case{dir / "missing.png", "cannot read the file"},
          Case{radiance, "not a PNG or JPEG image"}, Case{pipe, "cannot read the file (Not a regular file)"}}) {
        auto r = load_matcap(c.path);
        ASSERT_FALSE(r) << c.path;
        const std::string prefix = "open " + c.path.string() + ": ";
        // rfind with position 0 is a starts-with test. The empty cause for the junk file thus
        // checks the path prefix alone and leaves the decoder's own wording open.
        EXPECT_EQ(r.error().message.rfind(prefix + c.cause, 0), 0u) << r.error().message;
    }
    fs::remove_all(dir);
}

TEST_F(LiquidTextGl, ParticlesAddSoftDiscsBehindNothingNearer) {
    auto particles = TextParticles::create();
    ASSERT_TRUE(particles) << particles.error().message;
    auto colour = gpu::Texture::create_2d(32, 32, gpu::TextureFormat::Rgba16F, "test::colour");
    auto velocity = gpu::Texture::create_2d(32, 32, gpu::TextureFormat::Rg16F, "test::velocity");
    auto depth = gpu::Texture::create_2d(32, 32, gpu::TextureFormat::Depth32F, "test::depth");
    // The order sets the attachment numbers: colour is 0 and velocity is 1, which the clears in
    // draw() rely on.
    const gpu::Texture* targets[] = {&*colour, &*velocity};
    auto fb = gpu::Framebuffer::create_targets(targets, &*depth);
    ASSERT_TRUE(fb) << fb.error().message;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0.5f, 1};  // z 0 at depth 0.5

    // Clears both colour attachments and the depth before drawing, so no call sees what an earlier
    // one left. The two parameters choose how near the existing depth is and what the particles
    // are added to.
    auto draw = [&](float clear_depth, float base) {
        fb->bind();
        const float grey[4] = {base, base, base, base};
        const float zero[4] = {0, 0, 0, 0};
        glClearNamedFramebufferfv(fb->id(), GL_COLOR, 0, grey);
        glClearNamedFramebufferfv(fb->id(), GL_COLOR, 1, zero);
        glClearNamedFramebufferfv(fb->id(), GL_DEPTH, 0, &clear_depth);
        particles->draw();
        EXPECT_TRUE(gpu::check_gl("particles"));
        return halves(gpu::read_texture(*colour).value());
    };
    particles->upload(identity);
    EXPECT_EQ(particles->instance_count(), 0u);
    EXPECT_EQ(draw(1.0f, 0.25f)[0], 0.25f);  // nothing alive: the target is untouched

    kelvo::text::TextParticleSpawn spawn;
    spawn.size = 1.0f;  // half the view across
    spawn.lifetime = 2.0f;
    const float origin[3] = {0, 0, 0};
    particles->system().spawn(origin, 1, spawn);
    particles->upload(identity);
    ASSERT_EQ(particles->instance_count(), 1u);
    const float life = particles->system().particles()[0].life;
    // The expected alpha follows the life the particle really has after spawning. With 1.5 s left
    // of 2 s the age is 0.25 and the fade 0.75, so the centre would read 0.25 + 0.75 = 1.0.
    const float fade = 1.0f - std::clamp(1.0f - life / 2.0f, 0.0f, 1.0f);  // 1 - age
    const auto lit = draw(1.0f, 0.25f);
    // Pixel (16, 16) of the 32-wide target starts at float (16 * 32 + 16) * 4 = 2112, and its
    // alpha is three further on.
    const std::size_t centre = (16 * 32 + 16) * 4;
    EXPECT_NEAR(lit[centre + 3], 0.25f + fade, 2e-3);  // added on top of what was there
    EXPECT_EQ(lit[(1 * 32 + 1) * 4 + 3], 0.25f);       // outside the disc
    const auto velocity_back = halves(gpu::read_texture(*velocity).value());
    // The pass has the velocity target bound but must leave it at its cleared zero.
    for (float v : velocity_back) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(draw(0.25f, 0.0f)[centre + 3], 0.0f);  // behind something nearer: hidden
}

}  // namespace
}  // namespace kelvo::liquid_text::testing
