/*
 * Builds bind groups against a declared layout and checks, on live GL, that binding numbers turn
 * into GL slots, that a group keeps its resources alive, and that mismatched entries are refused.
 * The layout comes first; a builder then takes resources by binding number, and build() gives
 * either a shared group or an error with a message. The main test proves the result by sampling
 * the group's texture in a compute shader and reading the output buffer back.
 */
#include "kelvo/util/bind_group.h"

#include <cstring>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

namespace kelvo {
namespace {

class KelvoBindGroup : public testing::GlTest {};

TEST_F(KelvoBindGroup, BindsAtTheGroupFormulaAndKeepsWhatItNames) {
    auto layout = BindGroupLayoutBuilder("test::layout", 1)
                      .entry(0, StageCompute, BindingKind::UniformBuffer)
                      .entry(2, StageCompute, BindingKind::Texture, 3)
                      .entry(3, StageCompute, BindingKind::Sampler)
                      .build();
    ASSERT_TRUE(layout) << layout.error().message;
    auto buffer = std::make_shared<const gpu::Buffer>(*gpu::Buffer::create(16));
    auto sampler = std::make_shared<const gpu::Sampler>(*gpu::Sampler::create(gpu::Filter::Nearest));
    auto texture = gpu::Texture::create_2d(1, 1, gpu::TextureFormat::Rgba8, "test::owned");
    ASSERT_TRUE(texture);
    const std::uint8_t texel[4] = {10, 20, 30, 40};
    ASSERT_TRUE(texture->upload(texel));
    // The GL name is saved before the texture is moved into the builder, so its deletion can still
    // be checked once the group is gone.
    const auto texture_name = texture->id();

    std::shared_ptr<const BindGroup> group;
    {
        BindGroupBuilder builder("test::group", *layout);
        builder.buffer(0, buffer).owned_texture(2, std::move(*texture)).sampler(3, sampler);
        auto built = builder.build();
        ASSERT_TRUE(built) << built.error().message;
        group = *built;
    }
    ASSERT_EQ(group->entries().size(), 3u);
    EXPECT_EQ(group->entries()[0].binding, 0u);

    // The owned texture outlived its builder: a compute pass still samples it through the group.
    auto program = gpu::Program::compute("test::sample", R"(#version 450
        layout(local_size_x = 1) in;
        layout(binding = 10) uniform sampler2D tex;
        layout(std430, binding = 0) buffer Out { vec4 v; };
        void main() { v = texture(tex, vec2(0.5)); })");
    ASSERT_TRUE(program) << program.error().message;
    auto out = gpu::Buffer::create(16);
    // In group 1, binding b lands on GL slot 8 + b: the buffer at 0 is queried at index 8, and the
    // texture at 2 is read from the shader's unit 10.
    group->bind();
    GLint bound = 0;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 8, &bound);
    EXPECT_EQ(static_cast<gpu::GlName>(bound), buffer->id());  // group 1, binding 0
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, out->id());
    program->dispatch(1);
    const auto bytes = out->read(0, 16);
    float v[4];
    std::memcpy(v, bytes.data(), 16);
    // Texel bytes come back as normalised floats, so 10 reads as about 0.039 and 40 as about
    // 0.157.
    EXPECT_NEAR(v[0], 10 / 255.0, 1e-3);
    EXPECT_NEAR(v[3], 40 / 255.0, 1e-3);

    // This drops the last reference, so the texture handed over to the group must be deleted with
    // it.
    group.reset();
    EXPECT_FALSE(glIsTexture(texture_name));
}

TEST_F(KelvoBindGroup, RefusesEntriesTheLayoutLacks) {
    auto layout = BindGroupLayoutBuilder("test::layout", 1).entry(0, StageFragment, BindingKind::UniformBuffer).build();
    auto buffer = std::make_shared<const gpu::Buffer>(*gpu::Buffer::create(16));
    BindGroupBuilder wrong_binding("test::group", *layout);
    wrong_binding.buffer(1, buffer);
    EXPECT_EQ(wrong_binding.build().error().message, "test::group: binding 1 is not in layout test::layout");
    BindGroupBuilder wrong_kind("test::group", *layout);
    wrong_kind.sampler(0, std::make_shared<const gpu::Sampler>(*gpu::Sampler::create()));
    EXPECT_FALSE(wrong_kind.build());
    // Repeating binding 0 is refused by the layout itself, even though the two kinds differ.
    EXPECT_FALSE(BindGroupLayoutBuilder("test::dup", 0)
                     .entry(0, StageFragment, BindingKind::UniformBuffer)
                     .entry(0, StageFragment, BindingKind::Texture)
                     .build());
}

}  // namespace
}  // namespace kelvo
