/*
 * Exercises the GPU layer against a live GL context: adapter limits, a compute dispatch, a
 * textured draw, failure results and fences. The two drawing tests take the same path: create the
 * resources, bind them by hand to the units that the shader text names, run, then read the result
 * back and compare exact bytes. Creation calls give results that are tested before use, so a
 * failure ends the test at an ASSERT instead of reaching through an error.
 */
#include <cstdlib>
#include <cstring>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "common/headless_gl_test.h"
#include "gpu/adapter.h"
#include "gpu/context.h"
#include "gpu/resources.h"

namespace corvanta::gpu {
namespace {

class Gpu : public corvanta::testing::HeadlessGlTest {
protected:
};

TEST_F(Gpu, AdapterFacts) {
    const auto a = query_adapter();
    EXPECT_FALSE(a.renderer.empty());
    // Folds the version into one number, so 4.5 gives 45 and 4.6 gives 46. The shaders here
    // declare version 450, and glCreateVertexArrays and glBindTextureUnit entered the core in 4.5.
    EXPECT_GE(a.major * 10 + a.minor, 45);
    EXPECT_GE(a.limits.max_texture_size, 4096u);
    EXPECT_GE(a.limits.max_compute_invocations, 128u);
    EXPECT_STREQ(backend_name(a.backend), "Gl");
    // The classifier takes a plain string, so both outcomes are checked whatever adapter runs the
    // test.
    EXPECT_TRUE(is_software_renderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_FALSE(is_software_renderer("NVIDIA GeForce RTX 3060/PCIe/SSE2"));
}

TEST_F(Gpu, ComputeShaderWritesBufferAndImage) {
    // Each invocation writes one buffer element, and only the first 16 also write a texel.
    // Invocation 6 stores 43 in values[6] and writes texel (2, 1) with red 6/255, which rgba8
    // keeps as byte 6, and blue 1.0, kept as 255.
    auto program = Program::compute("test::squares", R"(#version 450
        layout(local_size_x = 64) in;
        layout(std430, binding = 0) buffer Out { uint values[]; };
        layout(rgba8, binding = 1) uniform writeonly image2D img;
        void main() {
            uint i = gl_GlobalInvocationID.x;
            values[i] = i * i + 7u;
            if (i < 16u) imageStore(img, ivec2(int(i % 4u), int(i / 4u)), vec4(float(i) / 255.0, 0.0, 1.0, 1.0));
        })");
    ASSERT_TRUE(program) << program.error().message;
    auto buffer = Buffer::create(256 * sizeof(std::uint32_t));
    auto texture = Texture::create_2d(4, 4, TextureFormat::Rgba8, "test::image");
    ASSERT_TRUE(buffer && texture);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffer->id());
    // Unit 1 and the format must match the shader's layout(rgba8, binding = 1), or the store would
    // not reach this texture as intended.
    glBindImageTexture(1, texture->id(), 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA8);
    // The argument counts groups, not invocations: 4 groups of 64 cover elements 0 to 255 exactly
    // once.
    program->dispatch(256 / 64);
    auto fence = Fence::insert();
    // The limit is five seconds in nanoseconds, so a stalled queue fails the test instead of
    // hanging it.
    EXPECT_TRUE(fence.wait(5'000'000'000ull));

    const auto bytes = buffer->read(0, buffer->size());
    std::vector<std::uint32_t> values(256);
    std::memcpy(values.data(), bytes.data(), bytes.size());
    for (std::uint32_t i = 0; i < 256; ++i) ASSERT_EQ(values[i], i * i + 7) << i;

    const auto pixels = read_texture(*texture);
    ASSERT_TRUE(pixels);
    for (int i = 0; i < 16; ++i) {
        // Pixels are tightly packed rows of four bytes: pixel 6 has red at byte 24 and blue at
        // byte 26.
        EXPECT_EQ((*pixels)[static_cast<size_t>(i) * 4], i);
        EXPECT_EQ((*pixels)[static_cast<size_t>(i) * 4 + 2], 255);
    }
}

TEST_F(Gpu, TexturedQuadRendersIntoFramebuffer) {
    // 2 x 2 texture given as Cairo-style B, G, R, A rows: top red, green; bottom blue, white.
    const std::uint8_t bgra[] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    auto source = Texture::create_2d(2, 2, TextureFormat::Rgba8);
    ASSERT_TRUE(source);
    // The layout argument makes the upload reorder channels: the first texel's bytes 0, 0, 255,
    // 255 must read back as 255, 0, 0, 255.
    ASSERT_TRUE(source->upload(bgra, UploadLayout::Bgra8));
    auto target = Texture::create_2d(4, 4, TextureFormat::Rgba8);
    ASSERT_TRUE(target);
    auto fb = Framebuffer::create(*target);
    ASSERT_TRUE(fb) << fb.error().message;
    // Nearest filtering keeps texel colours unmixed, so each source texel fills a 2 x 2 block of
    // the target and exact comparison works.
    auto sampler = Sampler::create(Filter::Nearest);
    ASSERT_TRUE(sampler);
    // The corners come from gl_VertexID alone, so no vertex buffer is needed: ids 0 to 3 give
    // (0,0), (1,0), (0,1) and (1,1), which is triangle strip order. Id 1 lands at clip position
    // (1, 1) with uv (1, 0).
    auto program = Program::graphics("test::quad", R"(#version 450
        out vec2 uv;
        void main() {
            vec2 p = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
            uv = p;
            // Offscreen: clip-space y = +1 is row 0 (the top) and v = 0 samples texture row 0.
            gl_Position = vec4(p.x * 2.0 - 1.0, 1.0 - p.y * 2.0, 0.0, 1.0);
        })",
                                     R"(#version 450
        in vec2 uv;
        layout(binding = 0) uniform sampler2D tex;
        out vec4 colour;
        void main() { colour = texture(tex, uv); })");
    ASSERT_TRUE(program) << program.error().message;
    // A core profile refuses to draw with no vertex array bound, even when the shader reads no
    // attributes.
    GLuint vao = 0;
    glCreateVertexArrays(1, &vao);
    fb->bind();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    program->use();
    glBindTextureUnit(0, source->id());
    glBindSampler(0, sampler->id());
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDeleteVertexArrays(1, &vao);
    ASSERT_TRUE(check_gl("draw"));

    const auto pixels = read_texture(*target);
    ASSERT_TRUE(pixels);
    // Widens one pixel's bytes to ints for comparison; (3, 1) is pixel 7, starting at byte 28.
    auto at = [&](int x, int y) {
        const auto* p = pixels->data() + (static_cast<size_t>(y) * 4 + x) * 4;
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    // One sample from each quadrant, so a flip on either axis or a red and blue swap would show.
    EXPECT_EQ(at(0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(at(3, 1), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(at(1, 3), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(at(3, 3), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST_F(Gpu, ShaderErrorsNameTheShader) {
    auto bad =
        Program::compute("test::broken", "#version 450\nlayout(local_size_x = 1) in;\nvoid main() { undefined_call(); }\n");
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().message.starts_with("test::broken: compute shader: ")) << bad.error().message;
    // The vertex stage is valid here, so the message has to name the fragment stage.
    auto bad_fragment = Program::graphics("test::frag", "#version 450\nvoid main() { gl_Position = vec4(0); }\n",
                                          "#version 450\nvoid main() { x = 1; }\n");
    ASSERT_FALSE(bad_fragment);
    EXPECT_TRUE(bad_fragment.error().message.starts_with("test::frag: fragment shader: ")) << bad_fragment.error().message;
}

TEST_F(Gpu, InvalidResourcesAreErrors) {
    EXPECT_FALSE(Texture::create_2d(0, 4, TextureFormat::R8));
    EXPECT_FALSE(Texture::create_2d(1u << 20, 4, TextureFormat::R8));
    auto t = Texture::create_2d(4, 4, TextureFormat::Rg8);
    ASSERT_TRUE(t);
    const std::uint8_t few[4] = {};
    // A 4 x 4 two-channel texture needs 32 bytes; four are too few.
    EXPECT_FALSE(t->upload(few));
    // 64 bytes would suit 16 four-byte texels, yet a two-channel texture must still refuse the
    // BGRA layout.
    EXPECT_FALSE(t->upload(std::vector<std::uint8_t>(64), UploadLayout::Bgra8));
    auto half = Texture::create_2d(2, 1, TextureFormat::Rgba16F);
    ASSERT_TRUE(half);
    const std::uint16_t one_half[8] = {0x3C00, 0x3800, 0, 0x3C00, 0, 0, 0, 0};  // 1.0, 0.5, 0, 1
    ASSERT_TRUE(half->upload({reinterpret_cast<const std::uint8_t*>(one_half), sizeof(one_half)}));
    auto back = read_texture(*half);
    ASSERT_TRUE(back);
    // Two texels of four 16-bit halves make 16 bytes. Comparing raw bits shows that neither
    // direction converts the values to 8 bits.
    EXPECT_EQ(back->size(), 16u);
    EXPECT_EQ(std::memcmp(back->data(), one_half, 16), 0);
}

TEST_F(Gpu, FenceWaitsTellSignalledFromErrors) {
    // A fence never inserted counts as signalled; an inserted one signals once the queue drains.
    Fence empty;
    EXPECT_EQ(empty.wait_for(0), FenceWait::Signalled);
    auto fence = Fence::insert_flushed();
    EXPECT_EQ(fence.wait_for(5'000'000'000ull), FenceWait::Signalled);
    EXPECT_TRUE(fence.wait(0));

    // GL keeps an error flag until it is read, so a leftover one would be mistaken for the error
    // provoked below.
    EXPECT_EQ(take_gl_error(), "");
    glBindTexture(GL_TEXTURE_2D, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, 0x1234);  // not a filter: GL_INVALID_ENUM
    EXPECT_EQ(take_gl_error(), "GL_INVALID_ENUM");
    EXPECT_EQ(take_gl_error(), "");
}

}  // namespace
}  // namespace corvanta::gpu
