// The scene-surface prelude evaluated by a small compute shader and read back.
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>

#include "compositor/voxel_luxe/shaders.h"
#include "gl_fixture.h"

namespace corvanta::compositor::voxel_luxe {
namespace {

using namespace testing;

// std140 mirror of KelvoSceneSurfaceConfig.
struct SurfaceConfig {
    // In std140 a vec3 starts on a 16-byte boundary but fills only 12 bytes, so each three-float
    // array here needs a fourth float behind it. Where a scalar follows in the block, that scalar
    // takes the slot: luma_min sits at byte 28, right after the tint at 16. Elsewhere a pad fills
    // it, and the whole struct comes to 96 bytes.
    float fallback_color[3];
    float pad0;
    float fallback_reflection_tint[3];
    float luma_min;
    float luma_max;
    float shadow_dark_gain;
    float shadow_bright_gain;
    float reflection_dark_gain;
    float reflection_bright_gain;
    float tint_scene_mix;
    float tint_bright_accent_mix;
    float pad1;
    float reflection_tint_accent[3];
    float pad2;
    float scene_cool_bias[3];
    float pad3;
};

// The config struct and the kelvo_ functions are not declared in this text; they come from the
// prelude, so the probe compiles only after passing through with_scene_surface_prelude. The
// literal opens directly with the version directive because GLSL accepts nothing but comments and
// white space before it. Each o[] slot packs one or two results, which the test reads back as four
// floats per slot.
constexpr std::string_view kProbe = R"GLSL(#version 450 core
layout(local_size_x = 1) in;
layout(std140, binding = 0) uniform Cfg { KelvoSceneSurfaceConfig cfg; };
layout(std430, binding = 1) buffer Out { vec4 o[]; };
layout(binding = 2) uniform sampler2D scene;
void main() {
    o[0] = vec4(kelvo_surface_color(scene, vec2(-1.0, 1.0), vec2(1.0, -1.0), vec2(0.25, 0.25), 0.49, cfg), 0.0);
    o[1] = vec4(kelvo_surface_color(scene, vec2(-1.0, 1.0), vec2(1.0, -1.0), vec2(0.25, 0.25), 0.5, cfg), 0.0);
    o[2] = vec4(kelvo_surface_scene_uv(vec2(-1.0, 1.0), vec2(1.0, -1.0), vec2(0.0)),
                kelvo_surface_scene_uv(vec2(-1.0, 1.0), vec2(1.0, -1.0), vec2(1.0)));
    KelvoPlanarReflectionProjection p = KelvoPlanarReflectionProjection(0.5, 0.0, 0.7, 0.52, 1.0, 1.72);
    o[3] = vec4(kelvo_planar_reflection_project_uv(vec2(0.5, 0.50001), p), kelvo_planar_reflection_project_uv(vec2(0.5, 0.4), p));
    o[4] = vec4(kelvo_planar_reflection_premul_source(scene, vec2(1.2, 0.5)).a, kelvo_surface_reflection_tint(vec3(0.5), 0.2, cfg));
}
)GLSL";

// The three checks together pin a pure insertion: the version line still comes first, the body
// still ends the text, and the summed length rules out dropped or repeated characters.
TEST(ScenePrelude, FollowsTheVersionLineAndKeepsTheSource) {
    const std::string src = "#version 450 core\nvoid main() {}\n";
    const auto out = with_scene_surface_prelude(src);
    EXPECT_TRUE(out.starts_with("#version 450 core\nstruct KelvoSceneSurfaceConfig {"));
    EXPECT_TRUE(out.ends_with("\nvoid main() {}\n"));
    EXPECT_EQ(out.size(), src.size() + scene_surface_prelude().size());
}

class ScenePreludeGl : public corvanta::testing::HeadlessGlTest {};

// Checks the CPU struct's offsets against the linked program first, since the numeric results mean
// nothing if the uniform block is read from shifted bytes.
TEST_F(ScenePreludeGl, EvaluatesAsDescribed) {
    auto program = gpu::Program::compute("test::prelude_probe", with_scene_surface_prelude(kProbe));
    ASSERT_TRUE(program) << program.error().message;

    // The uniform block has no instance name, so its members are queried as "cfg.x" without the
    // block's name. The offsets picked lie around the vec3 boundaries and the end of the scalar
    // run, where a wrong pad would show: 0, 16, 28, 32, 56, 64 and 80.
    const struct {
        const char* name;
        std::size_t offset;
    } members[] = {{"cfg.fallback_color", offsetof(SurfaceConfig, fallback_color)},
                   {"cfg.fallback_reflection_tint", offsetof(SurfaceConfig, fallback_reflection_tint)},
                   {"cfg.luma_min", offsetof(SurfaceConfig, luma_min)},
                   {"cfg.luma_max", offsetof(SurfaceConfig, luma_max)},
                   {"cfg.tint_bright_accent_mix", offsetof(SurfaceConfig, tint_bright_accent_mix)},
                   {"cfg.reflection_tint_accent", offsetof(SurfaceConfig, reflection_tint_accent)},
                   {"cfg.scene_cool_bias", offsetof(SurfaceConfig, scene_cool_bias)}};
    for (const auto& m : members) {
        const GLuint index = glGetProgramResourceIndex(program->id(), GL_UNIFORM, m.name);
        ASSERT_NE(index, GL_INVALID_INDEX) << m.name;
        const GLenum prop = GL_OFFSET;
        // Starts at -1, which matches no member, so a query that writes nothing fails the
        // comparison.
        GLint offset = -1;
        glGetProgramResourceiv(program->id(), GL_UNIFORM, index, 1, &prop, 1, nullptr, &offset);
        EXPECT_EQ(static_cast<std::size_t>(offset), m.offset) << m.name;
    }

    SurfaceConfig cfg{{0.46f, 0.48f, 0.50f}, 0, {0.58f, 0.86f, 0.96f}, 0.18f, 0.78f, 0.68f, 1.22f, 1.24f, 0.64f, 0.48f, 0.36f, 0,
                      {0.62f, 0.88f, 0.98f}, 0, {0.04f, 0.08f, 0.10f}, 0};
    auto ubo = gpu::Buffer::create(sizeof(cfg), {reinterpret_cast<const std::uint8_t*>(&cfg), sizeof(cfg)});
    // Five vec4 of 16 bytes each, matching o[0] to o[4] in the probe and the 20 floats copied out
    // below.
    auto out = gpu::Buffer::create(5 * 16);
    ASSERT_TRUE(ubo && out);
    // Row 0 (the top) red, row 1 blue: uv (0.25, 0.25) of the whole screen is the top-left texel.
    auto scene = gpu::Texture::create_2d(2, 2, gpu::TextureFormat::Rgba8, "test::scene");
    ASSERT_TRUE(scene);
    const std::vector<std::uint8_t> px{255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    ASSERT_TRUE(scene->upload(px));
    auto sampler = gpu::Sampler::create();
    ASSERT_TRUE(sampler);
    // Binding points 0, 1 and 2 repeat the layout qualifiers in the probe; change them together.
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, ubo->id());
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, out->id());
    glBindTextureUnit(2, scene->id());
    glBindSampler(2, sampler->id());
    program->use();
    program->dispatch(1);
    const auto bytes = out->read(0, 5 * 16);
    float o[20];
    std::memcpy(o, bytes.data(), sizeof(o));

    EXPECT_NEAR(o[0], 0.46f, 1e-6f);  // 0.49: the fallback colour
    EXPECT_NEAR(o[2], 0.50f, 1e-6f);
    // The weight 0.5 already selects the scene, so the switch lies above 0.49 and includes 0.5.
    // The uv is the centre of a texel in the 2x2 texture, so filtering mixes in no blue.
    EXPECT_NEAR(o[4], 1.0f, 1e-6f);  // 0.5: the scene's top-left texel
    EXPECT_NEAR(o[6], 0.0f, 1e-6f);
    // The corners (-1, 1) and (1, -1) map to uv (0, 0) and (1, 1), so v runs downward from the
    // top.
    EXPECT_NEAR(o[8], 0.0f, 1e-6f);
    EXPECT_NEAR(o[9], 0.0f, 1e-6f);
    EXPECT_NEAR(o[10], 1.0f, 1e-6f);
    EXPECT_NEAR(o[11], 1.0f, 1e-6f);
    // target_length_y 0 takes the 0.0001 floor: road_t 0.1, eased 0.028.
    EXPECT_NEAR(o[12], 0.5f, 1e-5f);
    // 0.00001 past 0.5, divided by 0.0001, gives 0.1, and the result is about 0.6854. Floats near
    // 0.5 are about 6e-8 apart and the division magnifies that rounding, hence the wider
    // tolerance.
    EXPECT_NEAR(o[13], 0.7f - 0.028f * 0.52f, 2e-4f);
    // y 0.4 lies before 0.5, so the projection stays at its 0.7 start.
    EXPECT_NEAR(o[15], 0.7f, 1e-6f);
    EXPECT_EQ(o[16], 0.0f);            // outside the source: transparent
    EXPECT_NEAR(o[17], 0.58f, 1e-6f);  // no scene: the fallback tint
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
