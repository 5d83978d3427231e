/*
 * Compares a recipe's manifest with the facts known about a GPU host, where an empty result means
 * supported and a report carries the issues and their display text. Most tests feed in a host made
 * by hand and need no GL; the last one queries the real adapter. RecipeGate wraps the same check
 * and remembers the text of its refusal.
 */
#include "kelvo/capabilities/capabilities.h"

#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "gpu/adapter.h"

namespace kelvo {
namespace {

// Only these three facts are filled in. The expected texts depend on the other defaults adding no
// issues of their own.
GpuCapabilities device(std::uint32_t groups, std::optional<gpu::Backend> backend = gpu::Backend::Gl) {
    GpuCapabilities c;
    c.max_bind_groups = groups;
    c.backend = backend;
    c.target_format = gpu::Format::Rgba8Unorm;
    return c;
}

TEST(KelvoCapabilities, ReportTexts) {
    auto low = check_capabilities(voxel_luxe_manifest(), device(2));
    ASSERT_TRUE(low);
    EXPECT_EQ(low->to_string(),
              "Voxel Luxe Speedometer (kelvo.recipe.voxel_luxe_speedometer.v1) is unsupported by this GPU host:\n"
              "  - max_bind_groups is 2, requires at least 4\n");

    auto noop = check_capabilities(angular_side_gauge_manifest(), device(4, gpu::Backend::Noop));
    ASSERT_TRUE(noop);
    EXPECT_EQ(to_string(noop->issues.at(0)), "backend Noop is unsupported; supported backends: Metal, Dx12, Vulkan, Gl");

    // Several issues keep the order backend, format, bind groups, features.
    RecipeManifest m;
    m.id = "t.v1";
    m.name = "T";
    m.backends = {gpu::Backend::Vulkan};
    m.target_formats = {gpu::Format::Rgba16Float};
    m.required_features = {{"timestamps", {1, 0}}};
    m.max_bind_groups = 4;
    // The host offers Gl, Rgba8Unorm, 2 bind groups and no timestamps feature, so it fails each of
    // the four requirements set above.
    auto all = check_capabilities(m, device(2));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->to_string(),
              "T (t.v1) is unsupported by this GPU host:\n"
              "  - backend Gl is unsupported; supported backends: Vulkan\n"
              "  - target format Rgba8Unorm is unsupported; supported formats: Rgba16Float\n"
              "  - max_bind_groups is 2, requires at least 4\n"
              "  - missing required feature timestamps\n");
}

TEST(KelvoCapabilities, UnknownOrUnlistedFactsPass) {
    RecipeManifest any;
    any.max_bind_groups = 2;
    EXPECT_FALSE(check_capabilities(any, device(4, gpu::Backend::BrowserWebGpu)));  // empty lists accept all
    RecipeManifest vulkan_only = any;
    vulkan_only.backends = {gpu::Backend::Vulkan};
    EXPECT_FALSE(check_capabilities(vulkan_only, device(4, std::nullopt)));  // unknown backend: no test
    EXPECT_FALSE(check_capabilities(any, device(4)));

    GpuCapabilities old_gl = device(4);
    old_gl.gl_version = std::array<int, 2>{4, 3};
    // Zero counts as a known limit and not as an absent fact, so it is reported beside the
    // version, where 4.3 falls short of 4.5.
    old_gl.max_vertex_storage_blocks = 0;
    auto report = check_capabilities(angular_side_gauge_manifest(), old_gl);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->to_string(),
              "Angular Side Gauge (kelvo.recipe.angular_side_gauge.v1) is unsupported by this GPU host:\n"
              "  - missing required feature OpenGL 4.5 core\n"
              "  - max_vertex_shader_storage_blocks is 0, requires at least 2\n");

    RecipeGate gate;
    // The gate must agree with the direct check, and its stored text lets a caller show the reason
    // later.
    EXPECT_FALSE(gate.allow(angular_side_gauge_manifest(), old_gl));
    EXPECT_EQ(gate.last_report(), report->to_string());
}

class KelvoGlHost : public testing::GlTest {};

TEST_F(KelvoGlHost, PassesAllThreeManifests) {
    const auto caps = gl_host_capabilities(gpu::query_adapter());
    EXPECT_EQ(caps.backend, gpu::Backend::Gl);
    EXPECT_EQ(caps.target_format, gpu::Format::Rgba8Unorm);
    EXPECT_EQ(caps.max_bind_groups, 4u);
    for (const auto* m : {&angular_side_gauge_manifest(), &speed_trail_manifest(), &voxel_luxe_manifest()}) {
        auto r = check_capabilities(*m, caps);
        // The streamed text is evaluated only when the expectation fails, so r is dereferenced
        // only when it holds a report.
        EXPECT_FALSE(r) << r->to_string();
    }
}

}  // namespace
}  // namespace kelvo
