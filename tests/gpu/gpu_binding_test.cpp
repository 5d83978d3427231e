/*
 * Each test gets its own headless GL context from the fixture, makes textures, buffers or
 * framebuffers through the binding layer, and compares what the GPU gives back with numbers worked
 * out by hand. Sampling tests bind a texture and a sampler to a unit, then pass a shader body to
 * the fixture's compute helper, which returns one vec4 as floats. The blending test draws and
 * reads its targets directly, and the last test queries GL state. Units and binding points in the
 * C++ calls must match the layout qualifiers in the shader strings.
 */
#include <cstdlib>
#include <cstring>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <string>

#include "gpu/adapter.h"
#include "gpu/binding.h"
#include "gpu/context.h"
#include "gpu/format_names.h"
#include "gpu/resources.h"

namespace corvanta::gpu {
namespace {

class GpuBinding : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no GL call runs without a
    // context.
    void SetUp() override {
        // Must come before the context is created, so that it cannot depend on an X display named
        // in the environment. The variable stays unset for the rest of the process.
        unsetenv("DISPLAY");
        auto ctx = HeadlessContext::create();
        ASSERT_TRUE(ctx) << ctx.error().message;
        context_ = std::move(*ctx);
    }
    // Runs a one-invocation compute shader whose `main` writes vec4 `v` (storage binding 0).
    std::array<float, 4> compute_vec4(const std::string& body) {
        // The body is appended after the version line and the Out block, so it may declare its own
        // uniforms but must leave storage binding 0 alone and assign v.
        auto program = Program::compute("test::probe",
                                        "#version 450 core\nlayout(local_size_x = 1) in;\n"
                                        "layout(std430, binding = 0) buffer Out { vec4 v; };\n" +
                                            body);
        EXPECT_TRUE(program) << program.error().message;
        // One vec4 is four 4-byte floats, 16 bytes in std430.
        auto out = Buffer::create(16);
        bind_storage_buffer(0, *out);
        program->dispatch(1);
        const auto bytes = out->read(0, 16);
        std::array<float, 4> v{};
        std::memcpy(v.data(), bytes.data(), 16);
        return v;
    }
    // Outlives the test body's locals, so their GL objects are destroyed while the context still
    // exists.
    std::unique_ptr<HeadlessContext> context_;
};

TEST_F(GpuBinding, LimitsTheEffectsNeed) {
    const auto l = query_adapter().limits;
    // OpenGL itself allows a driver to offer zero storage blocks in vertex shaders, so a 4.5
    // context alone does not guarantee this.
    EXPECT_GE(l.max_vertex_storage_blocks, 2u);
    EXPECT_GE(l.max_uniform_buffer_bindings, 32u);
    EXPECT_GE(l.max_storage_buffer_bindings, 32u);
    EXPECT_GE(l.max_color_attachments, 2u);
    EXPECT_GT(l.max_label_length, 0u);
}

TEST_F(GpuBinding, FormatNamesAndStorage) {
    EXPECT_EQ(format_name(Format::Rgba16Float), "Rgba16Float");
    EXPECT_EQ(format_name(Format::Bgra8UnormSrgb), "Bgra8UnormSrgb");
    EXPECT_EQ(texture_format(Format::Rg16Float), TextureFormat::Rg16F);
    // The format has a name but no storage counterpart, and the lookup reports that with an empty
    // result.
    EXPECT_FALSE(texture_format(Format::Bgra8Unorm));
    for (auto f : {TextureFormat::R16F, TextureFormat::Rg16F, TextureFormat::Depth32F, TextureFormat::Depth24Stencil8})
        EXPECT_TRUE(Texture::create_2d(4, 4, f)) << static_cast<int>(f);
}

TEST_F(GpuBinding, IntegerTexturesReadBackWithTexelFetch) {
    auto t = Texture::create_2d(3, 1, TextureFormat::R8UI);
    ASSERT_TRUE(t);
    const std::uint8_t values[] = {7, 36, 200};
    ASSERT_TRUE(t->upload(values));
    bind_texture(1, *t);
    // Sampler 0 detaches any sampler object from the unit, leaving the texture's own filter
    // settings in force.
    bind_sampler(1, 0);
    // A linear default filter would make the texture incomplete and every fetch 0.
    const auto v = compute_vec4(R"(layout(binding = 1) uniform usampler2D heat;
        void main() { v = vec4(texelFetch(heat, ivec2(0, 0), 0).r, texelFetch(heat, ivec2(1, 0), 0).r,
                               texelFetch(heat, ivec2(2, 0), 0).r, 1.0); })");
    // Unsigned integer texels are not normalised: 200 arrives as 200, not 200/255, and is exact as
    // a float.
    EXPECT_EQ(v[0], 7.0f);
    EXPECT_EQ(v[1], 36.0f);
    EXPECT_EQ(v[2], 200.0f);
}

TEST_F(GpuBinding, CubeMapsViewsAndVolumes) {
    auto cube = Texture::create_cube(4, 3, TextureFormat::Rgba16F, "test::cube");
    ASSERT_TRUE(cube) << cube.error().message;
    // Face +Y (layer 2) of level 0 set to one colour; sampling straight up finds it.
    std::vector<std::uint16_t> half(4 * 4 * 4, 0x3c00);                 // 1.0
    // Each texel has four half floats, so a step of 4 touches red only; the other channels stay
    // 1.0.
    for (std::size_t i = 0; i < half.size(); i += 4) half[i] = 0x3800;  // red 0.5
    // Level 0, offset (0, 0), layer 2, extent 4x4x1: 64 halves of 2 bytes make 128 bytes.
    ASSERT_TRUE(cube->upload_region(0, 0, 0, 2, 4, 4, 1, {reinterpret_cast<const std::uint8_t*>(half.data()), half.size() * 2}));
    auto view = Texture::create_view(*cube, TextureKind::Cube, 0, 1, 0, 6, "test::cube_level0");
    ASSERT_TRUE(view) << view.error().message;
    EXPECT_EQ(view->levels(), 1u);
    EXPECT_FALSE(Texture::create_view(*cube, TextureKind::Cube, 0, 1, 0, 4));   // a cube needs six faces
    EXPECT_FALSE(Texture::create_view(*cube, TextureKind::Tex2d, 2, 2, 0, 1));  // levels 2..3 of 3
    bind_texture(2, *view);
    auto sampler = Sampler::create(Filter::Nearest);
    bind_sampler(2, sampler->id());
    auto v =
        compute_vec4("layout(binding = 2) uniform samplerCube env;\nvoid main() { v = textureLod(env, vec3(0, 1, 0), 0.0); }");
    EXPECT_FLOAT_EQ(v[0], 0.5f);
    EXPECT_FLOAT_EQ(v[1], 1.0f);

    auto volume = Texture::create_3d(2, 2, 2, TextureFormat::R8, "test::volume");
    ASSERT_TRUE(volume);
    const std::uint8_t slice[] = {255, 255, 255, 255};
    ASSERT_TRUE(volume->upload_region(0, 0, 0, 1, 2, 2, 1, slice));
    // A depth of 2 has slices 0 and 1 only, so an offset of 2 must be refused.
    EXPECT_FALSE(volume->upload_region(0, 0, 0, 2, 2, 2, 1, slice));  // past the last slice
    bind_texture(3, *volume);
    bind_sampler(3, sampler->id());
    v = compute_vec4(
        "layout(binding = 3) uniform sampler3D vol;\nvoid main() { v = vec4(texelFetch(vol, ivec3(0, 0, 0), 0).r, "
        "texelFetch(vol, ivec3(1, 1, 1), 0).r, 0, 0); }");
    EXPECT_EQ(v[0], 0.0f);
    // R8 is normalised, so the uploaded 255 reads as 255/255 = 1.0.
    EXPECT_EQ(v[1], 1.0f);
}

TEST_F(GpuBinding, ComparisonSamplerPassesWhenTheReferenceIsNotFarther) {
    auto depth = Texture::create_2d(1, 1, TextureFormat::Depth32F);
    ASSERT_TRUE(depth);
    const float stored = 0.5f;
    ASSERT_TRUE(depth->upload({reinterpret_cast<const std::uint8_t*>(&stored), 4}));
    auto cmp = Sampler::create_comparison();
    ASSERT_TRUE(cmp);
    bind_texture(4, *depth);
    bind_sampler(4, cmp->id());
    // The third coordinate is the reference, compared as reference <= stored: 0.4 and 0.5 pass
    // against 0.5, while 0.6 fails. 0.5 is exact in binary, so the equal case does not hang on
    // rounding.
    const auto v = compute_vec4(
        "layout(binding = 4) uniform sampler2DShadow shadow;\n"
        "void main() { v = vec4(texture(shadow, vec3(0.5, 0.5, 0.4)), texture(shadow, vec3(0.5, 0.5, 0.5)),"
        " texture(shadow, vec3(0.5, 0.5, 0.6)), 0); }");
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 1.0f);
    EXPECT_EQ(v[2], 0.0f);
}

TEST_F(GpuBinding, SeveralTargetsBlendEachTheirOwnWay) {
    auto a = Texture::create_2d(2, 2, TextureFormat::Rgba8);
    auto b = Texture::create_2d(2, 2, TextureFormat::Rgba8);
    const Texture* targets[] = {&*a, &*b};
    auto fb = Framebuffer::create_targets(targets, nullptr, "test::mrt");
    ASSERT_TRUE(fb) << fb.error().message;
    const float white[4] = {1, 1, 1, 1};
    glClearNamedFramebufferfv(fb->id(), GL_COLOR, 0, white);
    glClearNamedFramebufferfv(fb->id(), GL_COLOR, 1, white);
    // Vertices (-1, -1), (3, -1) and (-1, 3) form one triangle that covers the whole clip square
    // without a vertex buffer.
    auto program = Program::graphics("test::mrt", R"(#version 450
        void main() { gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0); })",
                                     R"(#version 450
        layout(location = 0) out vec4 c0;
        layout(location = 1) out vec4 c1;
        void main() { c0 = vec4(0, 0, 0, 0.5); c1 = vec4(0, 0, 0, 0.5); })");
    ASSERT_TRUE(program) << program.error().message;
    // The core profile refuses to draw without a bound vertex array, even when the shader reads no
    // attributes.
    auto vao = VertexArray::create();
    fb->bind();
    const auto over = BlendState::straight_over();
    set_blend(0, &over);
    set_blend(1, nullptr);
    program->use();
    vao->bind();
    glDrawArrays(GL_TRIANGLES, 0, 3);
    set_blend(0, nullptr);
    const auto pa = read_texture(*a).value();
    const auto pb = read_texture(*b).value();
    // 0 * 0.5 + 1 * (1 - 0.5) = 0.5, or 127.5 of 255, which may round either way; hence the
    // tolerance of 1.
    EXPECT_NEAR(pa[0], 128, 1);  // black at half alpha over white
    EXPECT_EQ(pb[0], 0);         // written as is
    EXPECT_NEAR(pb[3], 128, 1);
}

TEST_F(GpuBinding, LongLabelsAreCutAndStateComesBack) {
    auto buffer = Buffer::create(16);
    const std::string long_label(1000, 'x');
    (void)take_gl_error();
    // The pending error was drained just before, so the next check reports on this call alone.
    set_label(GL_BUFFER, buffer->id(), long_label);
    EXPECT_EQ(take_gl_error(), "");
    GLsizei len = 0;
    // Larger than the 1000-character label, so a shortened result comes from the label's cut and
    // not from this query.
    char text[2048] = {};
    glGetObjectLabel(GL_BUFFER, buffer->id(), sizeof text, &len, text);
    // The returned length leaves out the terminator, which the limit counts: a limit of 256 would
    // leave 255 characters.
    EXPECT_EQ(static_cast<std::uint32_t>(len) + 1, query_adapter().limits.max_label_length);

    glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    // Values unlike those set inside the guarded block, so state that leaked out would show.
    glViewport(1, 2, 3, 4);
    glEnable(GL_SCISSOR_TEST);
    {
        // Has to be constructed before the changes below, since it brings back the state found at
        // that point when the scope ends.
        GlStateGuard guard;
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        glViewport(0, 0, 64, 64);
        glDisable(GL_SCISSOR_TEST);
        const auto over = BlendState::straight_over();
        set_blend(0, &over);
    }
    GLint origin = 0, viewport[4] = {};
    glGetIntegerv(GL_CLIP_ORIGIN, &origin);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(origin, GL_LOWER_LEFT);
    EXPECT_EQ(viewport[2], 3);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    // Blending was off when the guard was made, so the enable done through set_blend must be
    // undone too.
    EXPECT_FALSE(glIsEnabledi(GL_BLEND, 0));
    EXPECT_EQ(take_gl_error(), "");
}

}  // namespace
}  // namespace corvanta::gpu
